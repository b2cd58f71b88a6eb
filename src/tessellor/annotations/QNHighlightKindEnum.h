#pragma once

namespace tessellor {

// Which highlights a highlight filter keeps. The raw values are exchanged
// with the application.
enum class QNHighlightKindEnum : int {
    all = 0,
    withNotes = 1,
};

} // namespace tessellor
