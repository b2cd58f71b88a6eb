/*
 * Offers the whole frame as the mask while Full Keyboard Access is on, else an empty path; the
 * setting is read on each call.
 */
#include "app/controls/OuterBorderSearchFieldCell.h"

#include "app/views/AccessibilitySettings.h"

QPainterPath OuterBorderSearchFieldCell::focusRingMask(const QRectF &frame) const
{
    QPainterPath mask;
    if (AccessibilitySettings::shared().isFullKeyboardAccessEnabled())
        mask.addRect(frame);
    return mask;
}
