/*
 * Paints a filled rounded box with a triangle centred on its top or bottom edge. The setters store
 * a value and call update(), so the change shows at the next paintEvent(), which works out both
 * shapes from the widget's current size.
 */
#include "app/views/popovers/InfoBubbleView.h"

#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

InfoBubbleView::InfoBubbleView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void InfoBubbleView::setArrowColor(const QColor &color)
{
    m_arrowColor = color;
    update();
}

void InfoBubbleView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void InfoBubbleView::setArrowDirection(ArrowDirection direction)
{
    m_arrowDirection = direction;
    update();
}

void InfoBubbleView::setColorArrow(bool on)
{
    m_colorArrow = on;
    update();
}

void InfoBubbleView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool up = m_arrowDirection == ArrowDirection::up;
    // The box gives up 8 px on the arrow's side: at 100 by 50 with the arrow up it runs from y 8
    // to 50, and the triangle joins (42, 8), (50, 0) and (58, 8).
    const QRectF body = QRectF(rect()).adjusted(0, up ? arrowHeight : 0, 0, up ? 0 : -arrowHeight);
    QPainterPath path;
    path.addRoundedRect(body, 6, 6);
    const qreal cx = width() / 2.0;
    QPainterPath arrow;
    if (up) {
        arrow.moveTo(cx - arrowHeight, body.top());
        arrow.lineTo(cx, 0);
        arrow.lineTo(cx + arrowHeight, body.top());
    } else {
        arrow.moveTo(cx - arrowHeight, body.bottom());
        arrow.lineTo(cx, height());
        arrow.lineTo(cx + arrowHeight, body.bottom());
    }
    arrow.closeSubpath();
    // Until a valid background colour is set, the box takes the arrow's colour.
    const QColor fill = m_colorArrow || !m_backgroundColor.isValid() ? m_arrowColor : m_backgroundColor;
    painter.fillPath(path, fill);
    painter.fillPath(arrow, m_arrowColor);
}

} // namespace pagemoor
