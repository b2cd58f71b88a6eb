#pragma once

#include <QImage>

namespace pagemoor {

// The small images the kit draws itself, by their asset names.
namespace KitImages {

// A transparent image of `width` x `height` points to draw into, `scale`
// pixels a point, so that it stays sharp on dense screens.
QImage canvas(int width, int height, int scale);

// "DropdownArrows": an up and a down chevron, 8 x 11, white.
QImage dropdownArrows();
// "DisabledDropDownArrow": a down chevron, 8 x 5, black (tinted before use).
QImage disabledDropDownArrow();
// "missing_image": a grey frame with a crossed-out picture, 64 x 64.
QImage missingImage();

} // namespace KitImages

} // namespace pagemoor
