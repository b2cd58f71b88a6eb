/*
 * Returns the frame itself as a rectangular path, without inset or rounding.
 */
#include "app/controls/cells/OutsideFocusButtonCell.h"

namespace pagemoor {

QPainterPath OutsideFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRect(frame);
    return path;
}

} // namespace pagemoor
