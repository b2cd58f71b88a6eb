#pragma once

#include "tessellor/core/DelegateLifetime.h"

#include <QRectF>

namespace tessellor {

// The owner of a menu shown for a selection or a highlight: the book view
// tells it when the reader's interaction hides the target, where the target
// went afterwards, and when the menu has no target any more. Called on the
// GUI thread, never after the delegate is destroyed.
class QNMenuInteractionDelegate : public DelegateLifetime
{
public:
    virtual void hideMenuForInteraction() = 0;
    // The target's new place, in the coordinates of the location's view.
    virtual void showMenuWithUpdatedTargetRect(const QRectF &rect) = 0;
    virtual void dismissMenu() = 0;
};

} // namespace tessellor
