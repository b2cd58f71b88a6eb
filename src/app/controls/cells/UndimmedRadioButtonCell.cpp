/*
 * Draws a disabled cell with its flag raised for the length of the call, so drawing code that asks
 * isEnabled() does not dim it.
 */
#include "app/controls/cells/UndimmedRadioButtonCell.h"

namespace pagemoor {

void UndimmedRadioButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame, const BasicButton &button)
{
    if (isEnabled()) {
        OutsideFocusButtonCell::drawWithFrame(painter, frame, button);
        return;
    }
    setEnabled(true);
    OutsideFocusButtonCell::drawWithFrame(painter, frame, button);
    // Only the disabled case gets here, so false restores the flag.
    setEnabled(false);
}

} // namespace pagemoor
