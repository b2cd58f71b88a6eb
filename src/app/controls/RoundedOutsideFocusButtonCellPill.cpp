/*
 * Uses the vertical centre as radius: a frame from y 0, 24 high, gives 12.
 */
#include "app/controls/RoundedOutsideFocusButtonCellPill.h"

QPainterPath RoundedOutsideFocusButtonCellPill::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, frame.center().y(), frame.center().y());
    return path;
}
