/*
 * Fills the field's rounded shape, then lets BasicTextField paint text and border over it.
 */
#include "app/controls/text/BasicTextFieldWithBackground.h"

#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

void BasicTextFieldWithBackground::setBackgroundColor(const std::optional<QColor> &color)
{
    m_background = color;
    // Setting a colour turns the layer on, which painting requires; clearing it leaves the layer
    // flag as it was, since the border uses it too.
    if (color)
        setWantsLayer(true);
    update();
}

void BasicTextFieldWithBackground::paintEvent(QPaintEvent *event)
{
    if (m_background && wantsLayer()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius(), cornerRadius());
        painter.fillPath(shape, *m_background);
    }
    BasicTextField::paintEvent(event);
}

} // namespace pagemoor
