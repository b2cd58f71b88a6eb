/*
 * Takes only the height and centre from the frame: 100 x 40 at the origin gives a 42 x 42 square
 * at (29, -1).
 */
#include "app/controls/cells/FocusRingGeometry.h"
#include "app/controls/cells/RoundedOutsideFocusButtonCell3.h"

namespace pagemoor {

QPainterPath RoundedOutsideFocusButtonCell3::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(roundedSquare(frame), 18, 18);
    return path;
}

} // namespace pagemoor
