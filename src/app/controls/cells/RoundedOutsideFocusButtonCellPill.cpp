/*
 * Traces the frame itself; a wide one at y 0 and 30 high gets radius 15, so its ends become half
 * circles.
 */
#include "app/controls/cells/RoundedOutsideFocusButtonCellPill.h"

namespace pagemoor {

QPainterPath RoundedOutsideFocusButtonCellPill::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, frame.center().y(), frame.center().y());
    return path;
}

} // namespace pagemoor
