/*
 * Traces the frame unchanged; the radius of 6 is an absolute length, Qt's default for rounded
 * rectangles.
 */
#include "app/controls/cells/RoundedOutsideFocusButtonCell.h"

namespace pagemoor {

QPainterPath RoundedOutsideFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, 6, 6);
    return path;
}

} // namespace pagemoor
