/*
 * Returns the whole frame as the mask or an empty path, reading the accessibility setting on each
 * call.
 */
#include "app/controls/text/OuterBorderSearchFieldCell.h"

#include "app/style/AccessibilitySettings.h"

namespace pagemoor {

QPainterPath OuterBorderSearchFieldCell::focusRingMask(const QRectF &frame) const
{
    QPainterPath mask;
    if (AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
        mask.addRect(frame);
    return mask;
}

} // namespace pagemoor
