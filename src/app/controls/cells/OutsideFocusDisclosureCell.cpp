/*
 * Lowers the top edge and keeps the bottom in place: a frame from y 0 to 20 gives a ring from 5 to
 * 20.
 */
#include "app/controls/cells/OutsideFocusDisclosureCell.h"

namespace pagemoor {

QPainterPath OutsideFocusDisclosureCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(QRectF(frame.x(), frame.y() + 5, frame.width(), frame.height() - 5), 6, 6);
    return path;
}

} // namespace pagemoor
