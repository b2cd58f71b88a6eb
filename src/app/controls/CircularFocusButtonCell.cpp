/*
 * The ring is the ellipse that fills the frame, a circle when the frame is square.
 */
#include "app/controls/CircularFocusButtonCell.h"

QPainterPath CircularFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    QPainterPath path;
    path.addEllipse(frame);
    return path;
}
