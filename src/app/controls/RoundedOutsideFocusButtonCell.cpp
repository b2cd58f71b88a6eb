/*
 * Outlines the frame with fixed corners, whatever the button's size.
 */
#include "app/controls/RoundedOutsideFocusButtonCell.h"

QPainterPath RoundedOutsideFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, 6, 6);
    return path;
}
