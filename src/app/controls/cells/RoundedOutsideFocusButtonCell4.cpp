/*
 * Builds the ring from the enlarged square but takes the radius from the frame: at y 0 and 40
 * high, a 42 px square gets radius 20.
 */
#include "app/controls/cells/FocusRingGeometry.h"
#include "app/controls/cells/RoundedOutsideFocusButtonCell4.h"

namespace pagemoor {

QPainterPath RoundedOutsideFocusButtonCell4::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(roundedSquare(frame), frame.center().y(), frame.center().y());
    return path;
}

} // namespace pagemoor
