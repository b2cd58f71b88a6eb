/*
 * Outlines the unmodified frame with fixed corners of radius 18.
 */
#include "app/controls/RoundedOutsideFocusButtonCell2.h"

QPainterPath RoundedOutsideFocusButtonCell2::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRoundedRect(frame, 18, 18);
    return path;
}
