#pragma once

namespace tessellor {

// How the EPUB view draws its scroll bar: the web engine's own, or the
// framework's styled one.
enum class QNEpubCustomScrollbarEnum : int {
    system = 0,
    custom = 1,
};

} // namespace tessellor
