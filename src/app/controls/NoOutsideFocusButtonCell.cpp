/*
 * Returns an empty path for every frame, leaving nothing to outline.
 */
#include "app/controls/NoOutsideFocusButtonCell.h"

QPainterPath NoOutsideFocusButtonCell::focusRingShape(const QRectF &frame) const
{
    Q_UNUSED(frame);
    return {};
}
