#pragma once

#include <QRectF>

namespace tessellor {

// Where a menu for a selection, highlight or image should point, in the book
// view's coordinates (y grows downwards; the top edge is the minimum y).
struct QNPopupMenuLocation {
    QRectF targetRect;
};

} // namespace tessellor
