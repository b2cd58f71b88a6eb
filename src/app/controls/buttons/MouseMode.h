#pragma once

#include <QMetaType>

namespace pagemoor {

// What a button's tracking area does when the pointer enters and leaves it;
// kept in the area's user info under "mode".
enum class MouseMode {
    mouseOver = 0,
    alternateImage = 1,
    alternateImageAndLabel = 2,
    textColorOnMouseOver = 3,
    trackingDelegate = 4,
    backgroundOnMouseOver = 5,
    circleOnMouseOver = 6,
};

} // namespace pagemoor

Q_DECLARE_METATYPE(pagemoor::MouseMode)
