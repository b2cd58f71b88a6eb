/*
 * Draws one of two knobs, chosen by useCustomStyle: a narrow bar-shaped one with its own geometry,
 * or the inherited round one with a text bubble above it. The style is consulted in the geometry
 * as well as in the painting, so both stay in step, and the inherited mouse code follows through
 * barRect(). The bubble depends on a flag that dragging and setTooltipValue both write, and on the
 * text and shouldShowTooltip.
 */
#include "app/controls/sliders/ReadingSpeedSliderCell.h"

#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

ReadingSpeedSliderCell::ReadingSpeedSliderCell(QWidget *parent) : DrawnSlider(parent)
{
    // Room for the custom knob: 24 high with 6 above and below.
    setMinimumHeight(36);
}

void ReadingSpeedSliderCell::setTooltipValue(const std::optional<QString> &value)
{
    m_tooltipValue = value;
    // Overrides whatever a drag last set. After a release hides the bubble, the text is kept and
    // the next drag shows it again.
    m_showBubble = value.has_value();
    update();
}

void ReadingSpeedSliderCell::setColors(const QColor &filled, const QColor &empty, const QColor &knob)
{
    if (useCustomStyle)
        m_knobColor = knob;
    // Also schedules the repaint, so a new knob colour needs no update() of its own.
    setBarColors(filled, empty);
}

QRectF ReadingSpeedSliderCell::barRect() const
{
    if (!useCustomStyle)
        return DrawnSlider::barRect();
    // The knob may stand past the bar's end by its own width.
    return QRectF(0, 6 + 12 - 2, width() - knobThickness, 4);
}

QRectF ReadingSpeedSliderCell::knobRect() const
{
    if (!useCustomStyle)
        return DrawnSlider::knobRect();
    // The left edge, not the centre, follows the value: in a slider 208 wide the bar is 200, so
    // the knob spans 100 to 108 at half and 200 to 208 at the maximum.
    return QRectF(fraction() * barRect().width(), 6, 8, 24);
}

void ReadingSpeedSliderCell::drawKnob(QPainter &painter, const QRectF &knob)
{
    if (!useCustomStyle) {
        drawRoundKnob(painter, knob);
        return;
    }
    const qreal t = knobThickness;
    // Narrows the shape around the knob's centre when the knob is wider than the thickness; at 8
    // for both, the shape equals the knob.
    const QRectF shape = t > knob.width() ? knob : QRectF(knob.center().x() - t / 2, knob.top(), t, knob.height());
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRoundedRect(shape, 4, 4);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(path, Qt::IntersectClip);
    painter.fillPath(path, m_knobColor);
    painter.restore();
}

QFont ReadingSpeedSliderCell::bubbleFont() const
{
    return SystemFonts::systemFont(12, QFont::Medium);
}

bool ReadingSpeedSliderCell::bubbleVisible() const
{
    // An empty text counts as none, and the custom style has no bubble at all. Callers rely on
    // this test before they dereference m_tooltipValue.
    return !useCustomStyle && shouldShowTooltip && m_showBubble && m_tooltipValue && !m_tooltipValue->isEmpty();
}

QRectF ReadingSpeedSliderCell::bubbleBodyRect() const
{
    if (!bubbleVisible())
        return {};
    const QRectF knob = knobRect();
    const QFontMetricsF metrics(bubbleFont());
    const qreal W = metrics.horizontalAdvance(*m_tooltipValue) + 12;
    const qreal H = metrics.height() + 12;
    qreal x = knob.center().x() - W / 2;
    // The right limit is applied first and the left one last, so a text too wide for the slider
    // keeps its beginning in view. With width 208, W 40 and the knob's centre at 198, x goes from
    // 178 to 166.
    x = std::min(x, width() - W - 2);
    if (x <= 2)
        x = 2;
    // Measured up from the knob. With a 20-pixel knob the body's top comes to height() - 74, so a
    // slider has to be at least that tall to hold it.
    const qreal y = knob.top() - 46;
    return QRectF(x - 8, y - 6, W + 16, H + 12);
}

void ReadingSpeedSliderCell::drawRoundKnob(QPainter &painter, const QRectF &knob)
{
    drawRoundKnobShape(painter, knob);
    if (!bubbleVisible())
        return;

    const QString text = *m_tooltipValue;
    const QFont font = bubbleFont();
    const QFontMetricsF metrics(font);
    const qreal tw = metrics.horizontalAdvance(text);
    const qreal th = metrics.height();
    const QRectF B = bubbleBodyRect();
    // Takes off the margins bubbleBodyRect added; T then only serves as the box whose centre
    // places the text, aligned to whole pixels.
    const QRectF inner = B.adjusted(8, 6, -8, -6);
    const QRectF T = inner.adjusted(-6, -2, 6, 2).toAlignedRect();

    // Capped at half the shorter side, so opposite corners cannot overlap.
    const qreal r = std::min<qreal>(10, std::min(B.width(), B.height()) / 2);
    // The pointer is 16 wide at its base, so its tip keeps 8 plus a 2-pixel gap from the rounded
    // corners.
    const qreal p = std::max(B.left() + r + 2 + 8, std::min(B.center().x(), B.right() - r - 2 - 8));

    // Straight top edge, pointer in the bottom edge facing the knob below.
    QPainterPath path;
    // The outline runs clockwise from the top left; Qt counts arc angles anticlockwise, hence the
    // sweeps of -90. The bottom edge is thus drawn right to left, entering the pointer at p + 8
    // and leaving it at p - 8.
    path.moveTo(B.left() + r, B.top());
    path.lineTo(B.right() - r, B.top());
    path.arcTo(QRectF(B.right() - 2 * r, B.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(B.right(), B.bottom() - r);
    path.arcTo(QRectF(B.right() - 2 * r, B.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
    path.lineTo(p + 8, B.bottom());
    path.cubicTo(QPointF(p + 8, B.bottom()), QPointF(p + 4, B.bottom() + 10), QPointF(p, B.bottom() + 10));
    path.cubicTo(QPointF(p - 4, B.bottom() + 10), QPointF(p - 8, B.bottom()), QPointF(p - 8, B.bottom()));
    path.lineTo(B.left() + r, B.bottom());
    path.arcTo(QRectF(B.left(), B.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
    path.lineTo(B.left(), B.top() + r);
    path.arcTo(QRectF(B.left(), B.top(), 2 * r, 2 * r), 180, -90);
    path.closeSubpath();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow one pixel below.
    for (int spread = 4; spread >= 1; --spread) {
        // Each pass fills the body grown by `spread` pixels, from 4 down to 1, with alphas 12, 14,
        // 17 and 22. The layers add up, so the shadow is darkest next to the body.
        QPainterPathStroker stroker;
        stroker.setWidth(spread * 2);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.fillPath(stroker.createStroke(path.translated(0, 1)).united(path.translated(0, 1)),
                         QColor(0, 0, 0, int(0.35 * 255 / (spread + 3))));
    }
    painter.fillPath(path, PaletteColors::qntFrost9());
    painter.setPen(QPen(PaletteColors::qntWhite(), 0.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setFont(font);
    painter.setPen(PaletteColors::qntWhite());
    // drawText takes the baseline, so the ascent is added to the top of the vertically centred
    // line.
    painter.drawText(QPointF(T.center().x() - tw / 2, T.center().y() - th / 2 + metrics.ascent()), text);
    painter.restore();
}

void ReadingSpeedSliderCell::startTracking()
{
    // Runs before the press sets the value; update() only schedules the paint, so the bubble first
    // appears at the new position.
    m_showBubble = true;
    update();
}

void ReadingSpeedSliderCell::continueTracking()
{
    update();
}

void ReadingSpeedSliderCell::stopTracking()
{
    m_showBubble = false;
    update();
}

} // namespace pagemoor
