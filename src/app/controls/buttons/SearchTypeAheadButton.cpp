/*
 * Paints a suggestion from whichever of its three optional parts are set. The text position comes
 * from offset and not from the icon, so both lines stay put when there is no icon.
 */
#include "app/controls/buttons/SearchTypeAheadButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/style/SystemFonts.h"

#include <QPainter>

namespace pagemoor {

SearchTypeAheadButton::SearchTypeAheadButton(QWidget *parent) : BasicButton(parent) {}

void SearchTypeAheadButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QColor textColor = palette().color(QPalette::ButtonText);
    if (sideImage)
        KitDrawing::drawImage(painter, QRectF(17, 5, 14, 12), *sideImage);
    // With the default offset x is 43, which in a 300-wide button leaves 238 for the top line.
    const qreal x = offset + 17 + 14;
    if (topString)
        topString->draw(painter, QRectF(x, 0, width() - x - 19, topHeight), SystemFonts::system16(), textColor);
    if (bottomString)
        bottomString->draw(painter, QPointF(x, height() - 20), SystemFonts::system16(), textColor);
}

} // namespace pagemoor
