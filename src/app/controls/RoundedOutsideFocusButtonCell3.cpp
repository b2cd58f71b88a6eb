/*
 * Passes the frame through roundedSquare() first, then rounds the result's corners by 18.
 */
#include "app/controls/RoundedOutsideFocusButtonCell3.h"
#include "app/controls/FocusRingGeometry.h"

QPainterPath RoundedOutsideFocusButtonCell3::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(roundedSquare(frame), 18, 18);
    return path;
}
