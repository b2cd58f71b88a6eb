/*
 * Replaces QSlider's painting and mouse handling with its own, while value, range and signals stay
 * with QSlider. Geometry flows from fraction() to knobRect() and barRect(), which subclasses may
 * override; painting uses both, and the mouse code maps the pointer through barRect(). A left
 * press opens a drag, moves update the value and the release closes it, with the start, continue
 * and stop hooks called along the way.
 */
#include "app/controls/sliders/DrawnSlider.h"

#include "app/style/PaletteColors.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

namespace pagemoor {

DrawnSlider::DrawnSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    // The framework's defaults for a scrubber's filled and empty parts.
    m_filledColor = palette().color(QPalette::Mid);
    m_emptyColor = palette().color(QPalette::Base);
    setMinimumHeight(24);
    followLayoutDirection();
}

void DrawnSlider::followLayoutDirection()
{
    // QSlider mirrors its values in right-to-left layout; the knob here
    // stands where it would in left-to-right, so undo the mirroring.
    setInvertedAppearance(layoutDirection() == Qt::RightToLeft);
}

void DrawnSlider::changeEvent(QEvent *event)
{
    // Needed again here because the direction can change after construction.
    if (event->type() == QEvent::LayoutDirectionChange)
        followLayoutDirection();
    QSlider::changeEvent(event);
}

void DrawnSlider::setBarColors(const QColor &filled, const QColor &empty)
{
    m_filledColor = filled;
    m_emptyColor = empty;
    update();
}

qreal DrawnSlider::fraction() const
{
    // An empty range would divide by zero below.
    if (maximum() == minimum())
        return 0;
    return qreal(value() - minimum()) / qreal(maximum() - minimum());
}

qreal DrawnSlider::roundKnobSide() const
{
    return std::min<qreal>(20, height());
}

QRectF DrawnSlider::roundKnobRect() const
{
    const qreal side = roundKnobSide();
    // At the bottom of a tall slider, so a bubble has room above it.
    const qreal y = std::max<qreal>(0, height() - side - 2);
    // The knob travels the width less its own side, so it stays inside at both ends. At 220 x 24
    // with the value halfway, side is 20 and the knob is at x 100, y 2, its centre at 110.
    return QRectF(fraction() * (width() - side), y, side, side);
}

QRectF DrawnSlider::barRect() const
{
    const qreal side = roundKnobSide();
    const QRectF knob = roundKnobRect();
    // Inset by half a knob at each end, so the bar runs between the knob centre's two extremes: 10
    // to 210 in a slider 220 wide.
    return QRectF(side / 2, knob.center().y() - 2, width() - side, 4);
}

QRectF DrawnSlider::knobRect() const
{
    return roundKnobRect();
}

void DrawnSlider::drawSliderBar(QPainter &painter, const QRectF &bar)
{
    // The empty colour covers the whole bar first and the filled part is painted over it.
    painter.fillRect(bar, m_emptyColor);
    const qreal k = knobRect().center().x();
    const QRectF filled = layoutDirection() == Qt::RightToLeft
        ? QRectF(k, bar.top(), bar.width() - k, bar.height())
        : QRectF(bar.left(), bar.top(), k, bar.height());
    painter.fillRect(filled, m_filledColor);
}

void DrawnSlider::drawRoundKnobShape(QPainter &painter, const QRectF &knob)
{
    const qreal s = std::min(knob.width(), knob.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PaletteColors::navbarAndButtonsForeground());
    // For a 20-pixel knob this disc is 16 across and the one drawn over it 14, which leaves the
    // ring.
    painter.drawEllipse(QRectF(knob.left() + 2, knob.top() + 2, s - 4, s - 4));
    painter.setBrush(PaletteColors::allOnes());
    painter.drawEllipse(QRectF(knob.left() + 3, knob.top() + 3, s - 6, s - 6));
    painter.restore();
}

void DrawnSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSliderBar(painter, barRect());
    drawKnob(painter, knobRect());
}

void DrawnSlider::setValueAt(qreal x)
{
    const QRectF bar = barRect();
    // At least 1, so a slider with no room for a bar does not divide by zero.
    const qreal travel = std::max<qreal>(1, bar.width());
    const qreal f = std::clamp((x - bar.left()) / travel, 0.0, 1.0);
    // Pointer positions past the ends are clamped. On a bar from 10 to 210 with range 0 to 10, x =
    // 110 gives 0.5 and so value 5.
    setValue(minimum() + qRound(f * (maximum() - minimum())));
}

void DrawnSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = true;
    startTracking();
    // The slider must be down before the value changes, since QSlider emits sliderMoved only in
    // that state.
    setSliderDown(true);
    setValueAt(event->position().x());
    event->accept();
}

void DrawnSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count only after a left press on this slider; hovering with mouse tracking on is
    // passed over.
    if (!m_tracking) {
        event->ignore();
        return;
    }
    setValueAt(event->position().x());
    // Called after the value is set, so a subclass sees the new one.
    continueTracking();
    update();
}

void DrawnSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = false;
    // Emits sliderReleased before the subclass's stopTracking runs.
    setSliderDown(false);
    stopTracking();
    update();
}

} // namespace pagemoor
