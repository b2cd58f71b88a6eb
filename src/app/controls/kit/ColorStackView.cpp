/*
 * Paints one solid colour behind a margin-free box layout, but only while a layer is wanted; until
 * then a new colour is just stored.
 */
#include "app/controls/kit/ColorStackView.h"

#include <QPainter>

namespace pagemoor {

ColorStackView::ColorStackView(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent),
      m_layout(new QBoxLayout(orientation == Qt::Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void ColorStackView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    if (m_wantsLayer)
        update();
}

void ColorStackView::setWantsLayer(bool wants)
{
    m_wantsLayer = wants;
    if (wants)
        repaint(); // shown at once, not at the next display pass
}

void ColorStackView::paintEvent(QPaintEvent *)
{
    if (!m_wantsLayer)
        return;
    QPainter painter(this);
    // Asked for at each paint, so a view with no colour of its own takes the palette's default at
    // that moment.
    painter.fillRect(rect(), backgroundColor());
}

} // namespace pagemoor
