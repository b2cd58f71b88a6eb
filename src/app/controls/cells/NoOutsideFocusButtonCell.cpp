/*
 * Returns an empty path whatever the frame, which leaves no outline for a ring.
 */
#include "app/controls/cells/NoOutsideFocusButtonCell.h"

namespace pagemoor {

QPainterPath NoOutsideFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    Q_UNUSED(frame);
    return {};
}

} // namespace pagemoor
