#pragma once

#include "tessellor/bookview/QNBookLocation.h"

namespace tessellor {

// A range of book text, such as the current selection.
struct QNBookTextRange {
    QNBookLocation startLocation;
    QNBookLocation endLocation;
    QString text;
};

} // namespace tessellor
