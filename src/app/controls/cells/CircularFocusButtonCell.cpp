/*
 * Supplies an ellipse that touches all four frame edges, a circle when the frame is square.
 */
#include "app/controls/cells/CircularFocusButtonCell.h"

namespace pagemoor {

QPainterPath CircularFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addEllipse(frame);
    return path;
}

} // namespace pagemoor
