#include "app/views/basic/BasicBox.h"

#include "app/style/PaletteColors.h"

#include <QPainter>

namespace pagemoor {

BasicBox::BasicBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
}

void BasicBox::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

QColor BasicBox::backgroundColor() const
{
    return m_backgroundColor.value_or(PaletteColors::defaultBackground());
}

void BasicBox::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void BasicBox::setWantsLayer(bool wants)
{
    m_wantsLayer = wants;
    update();
}

void BasicBox::paintEvent(QPaintEvent *event)
{
    if (m_wantsLayer) {
        QPainter painter(this);
        painter.fillRect(rect(), backgroundColor());
    }
    QFrame::paintEvent(event);
}

} // namespace pagemoor
