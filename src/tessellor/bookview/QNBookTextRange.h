#pragma once

#include "tessellor/bookview/BookViewLocation.h"

namespace tessellor {

// A range of book text, such as the current selection.
struct QNBookTextRange {
    BookViewLocation startLocation;
    BookViewLocation endLocation;
    QString text;
};

} // namespace tessellor
