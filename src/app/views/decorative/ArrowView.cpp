/*
 * Builds the callout's outline as one path and uses it twice: paintEvent() strokes it, and
 * fitBackground() hands it, shifted into window coordinates, to the tint widget. The tint is made
 * in the window when the view is shown, then refitted when the view moves or resizes or the window
 * resizes. colorArrow and arrowColor are read in tintWindow(), so a later change to them reaches
 * the tint at the next show.
 */
#include "app/views/decorative/ArrowView.h"

#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"
#include "app/views/decorative/ArrowColorBackgroundView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace pagemoor {

ArrowView::ArrowView(QWidget *parent)
    : BasicView(parent), arrowColor(PaletteColors::allOnes()),
      myBorderColor(colorFromHex(QStringLiteral("#5B5E63")))
{
}

QPointF ArrowView::arrowTip() const
{
    const qreal mid = width() / 2.0;
    return arrowDirection == ArrowDirection::up ? QPointF(mid, 1) : QPointF(mid, height() - 1);
}

QPainterPath ArrowView::outline() const
{
    // Drawn for an arrow on top; an arrow below is the mirror image. R is
    // the bounds inset by 1, E the box's top edge, Y the arrow's tip, and
    // corners and arrow flanks are cubic curves.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // In a 100 x 60 view, r spans 1 to 99 across and 1 to 59 down: the tip is at (50, 1), the
    // box's top edge at y = 13, and the arrow meets that edge at x = 38 and x = 62.
    const qreal l = r.left(), rt = r.right(), b = r.bottom(), m = r.center().x();
    const qreal y = r.top(), e = y + arrowDepth;
    QPainterPath path;
    path.moveTo(m - 12, e);
    path.cubicTo(m - 8, e, m - 4, y, m, y);
    path.cubicTo(m + 4, y, m + 8, e, m + 12, e);
    path.lineTo(rt - 8, e);
    path.cubicTo(rt - 4, e, rt, e + 4, rt, e + 8);
    path.lineTo(rt, b - 8);
    path.cubicTo(rt, b - 4, rt - 4, b, rt - 8, b);
    path.lineTo(l + 8, b);
    path.cubicTo(l + 4, b, l, b - 4, l, b - 8);
    path.lineTo(l, e + 8);
    path.cubicTo(l, e + 4, l + 4, e, l + 8, e);
    path.closeSubpath();
    if (arrowDirection == ArrowDirection::up)
        return path;
    // Maps y to height - y, so at height 60 the tip moves from y = 1 to y = 59, matching
    // arrowTip().
    return QTransform(1, 0, 0, -1, 0, height()).map(path);
}

void ArrowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 px pen reaches 1 px to each side of the path, which is the room the inset in outline()
    // leaves.
    painter.setPen(QPen(myBorderColor, 2));
    painter.drawPath(outline());
}

void ArrowView::showEvent(QShowEvent *event)
{
    tintWindow();
    BasicView::showEvent(event);
}

void ArrowView::tintWindow()
{
    // The window is the popover's frame; a view that is its own window has
    // no frame to tint.
    QWidget *frame = window();
    if (!colorArrow || frame == this)
        return;
    // The view may be shown in a different window than last time; the old tint is then deleted and
    // a new one made in the current window.
    if (!m_background || m_background->parentWidget() != frame) {
        if (m_background)
            delete m_background.data();
        m_background = new ArrowColorBackgroundView(frame);
        frame->installEventFilter(this);
    }
    m_background->setBgColor(arrowColor);
    fitBackground();
    // A new child widget is stacked on top of its siblings, so the tint has to be lowered behind
    // the popover's content.
    m_background->lower();
    m_background->show();
}

void ArrowView::fitBackground()
{
    if (!m_background)
        return;
    QWidget *frame = m_background->parentWidget();
    m_background->setGeometry(frame->rect());
    m_background->setShape(outline().translated(mapTo(frame, QPointF(0, 0))));
}

void ArrowView::resizeEvent(QResizeEvent *event)
{
    BasicView::resizeEvent(event);
    fitBackground();
}

void ArrowView::moveEvent(QMoveEvent *event)
{
    BasicView::moveEvent(event);
    fitBackground();
}

bool ArrowView::eventFilter(QObject *watched, QEvent *event)
{
    if (m_background && watched == m_background->parentWidget() && event->type() == QEvent::Resize)
        fitBackground();
    return BasicView::eventFilter(watched, event);
}

} // namespace pagemoor
