/*
 * Shrinks the frame before inscribing the ellipse: a 30 x 20 frame gives an oval of 24 x 14.
 */
#include "app/controls/cells/CircularFocusInsetButtonCell.h"

namespace pagemoor {

QPainterPath CircularFocusInsetButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addEllipse(frame.adjusted(3, 3, -3, -3));
    return path;
}

} // namespace pagemoor
