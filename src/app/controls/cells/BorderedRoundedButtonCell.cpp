#include "app/controls/cells/BorderedRoundedButtonCell.h"

#include "app/style/PaletteColors.h"

#include <QPainter>

namespace pagemoor {

void BorderedRoundedButtonCell::drawInterior(QPainter &painter, const QRectF &frame, const BasicButton &button)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(PaletteColors::qntCloud4(), 0.5));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, so the hairline lies inside the button.
    painter.drawRoundedRect(frame.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.restore();
    RoundedOutsideFocusButtonCell::drawInterior(painter, frame, button);
}

} // namespace pagemoor
