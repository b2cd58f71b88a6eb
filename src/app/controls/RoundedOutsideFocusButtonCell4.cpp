/*
 * Rounds the roundedSquare() result, but takes the radius from the original frame's vertical
 * centre.
 */
#include "app/controls/RoundedOutsideFocusButtonCell4.h"
#include "app/controls/FocusRingGeometry.h"

QPainterPath RoundedOutsideFocusButtonCell4::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(roundedSquare(frame), frame.center().y(), frame.center().y());
    return path;
}
