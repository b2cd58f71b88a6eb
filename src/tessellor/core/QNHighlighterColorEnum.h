#pragma once

namespace tessellor {

// Colour of a highlighter. The raw values are stored with every highlighter
// and exchanged with the application, so they never change.
enum class QNHighlighterColorEnum : int {
    pink = 0,
    yellow = 1,
    green = 2,
    blue = 3,
    purple = 4,
    red = 5,
    orange = 6,
    teal = 7,
    darkBlue = 8,
    brown = 9,
};

} // namespace tessellor
