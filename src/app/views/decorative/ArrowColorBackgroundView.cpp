/*
 * Paints one flat colour over a path, or over the full rectangle while the path is empty; both
 * setters schedule a repaint.
 */
#include "app/views/decorative/ArrowColorBackgroundView.h"

#include "app/style/PaletteColors.h"

#include <QPainter>

namespace pagemoor {

ArrowColorBackgroundView::ArrowColorBackgroundView(QWidget *parent)
    : QWidget(parent), m_bgColor(PaletteColors::allOnes())
{
    // The tint shares the popover's window with its working views, so clicks and focus must pass
    // it by.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ArrowColorBackgroundView::setBgColor(const QColor &color)
{
    m_bgColor = color;
    update();
}

void ArrowColorBackgroundView::setShape(const QPainterPath &shape)
{
    m_shape = shape;
    update();
}

void ArrowColorBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_shape.isEmpty()) {
        painter.fillRect(rect(), m_bgColor);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(m_shape, m_bgColor);
}

} // namespace pagemoor
