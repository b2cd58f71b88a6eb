/*
 * Fills the widget's whole area with an antialiased rectangle, its corners rounded by 2, in the
 * unselected-button colour.
 */
#include "app/views/TickMarkBox.h"

#include "app/controls/PaletteColors.h"

#include <QPainter>
#include <QPainterPath>

void TickMarkBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 2, 2);
    painter.fillPath(path, PaletteColors::unselectedButton());
}
