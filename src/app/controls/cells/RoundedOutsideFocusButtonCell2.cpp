/*
 * Traces the frame unchanged; where it is less than 36 px high, Qt limits the vertical radius to
 * half the height.
 */
#include "app/controls/cells/RoundedOutsideFocusButtonCell2.h"

namespace pagemoor {

QPainterPath RoundedOutsideFocusButtonCell2::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, 18, 18);
    return path;
}

} // namespace pagemoor
