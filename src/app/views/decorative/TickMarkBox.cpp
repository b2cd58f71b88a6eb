/*
 * Paints one filled rounded rectangle the size of the widget; the base class's paintEvent() is not
 * called, so nothing it draws appears.
 */
#include "app/views/decorative/TickMarkBox.h"

#include "app/style/PaletteColors.h"

#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

void TickMarkBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 2, 2);
    painter.fillPath(path, PaletteColors::unselectedButton());
}

} // namespace pagemoor
