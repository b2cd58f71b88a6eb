/*
 * Builds the callout as one path, box united with arrow, which paintEvent fills only when
 * colorArrow is set and then strokes.
 */
#include "app/views/ArrowView.h"

#include <QPainter>
#include <QPainterPath>

ArrowView::ArrowView(QWidget *parent)
    : BasicView(parent)
    , arrowColor(Qt::white)
    , myBorderColor(0x5B, 0x5E, 0x63)
{
}

QPointF ArrowView::arrowTip() const
{
    const qreal mid = width() / 2.0;
    return arrowDirection == ArrowDirection::up ? QPointF(mid, 1) : QPointF(mid, height() - 1);
}

QPainterPath ArrowView::outline() const
{
    const bool up = arrowDirection == ArrowDirection::up;
    // The 1 px inset keeps the 2 px outline, centred on the path, inside the widget. At height 100
    // with the arrow up, the box runs from y = 13 to 99 and the tip is at y = 1.
    const QRectF box = QRectF(rect()).adjusted(1, up ? arrowDepth + 1 : 1, -1, up ? -1 : -arrowDepth - 1);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    QPainterPath arrow;
    const qreal mid = width() / 2.0;
    const qreal edge = up ? box.top() : box.bottom();
    arrow.moveTo(mid - arrowWidth / 2, edge);
    arrow.lineTo(arrowTip());
    arrow.lineTo(mid + arrowWidth / 2, edge);
    arrow.closeSubpath();
    return path.united(arrow);
}

void ArrowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = outline();
    if (colorArrow)
        painter.fillPath(shape, arrowColor);
    painter.setPen(QPen(myBorderColor, 2));
    painter.drawPath(shape);
}
