/*
 * Outlines the frame itself, with square corners and no inset.
 */
#include "app/controls/OutsideFocusButtonCell.h"

QPainterPath OutsideFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addRect(frame);
    return path;
}
