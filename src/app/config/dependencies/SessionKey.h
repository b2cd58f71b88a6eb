#pragma once

#include <memory>

namespace tessellor {
class Session;
}

namespace pagemoor {

// The framework's session (always there).
// Live, preview and test values are the same; produced on the main thread only.
struct SessionKey
{
    using Value = tessellor::Session *;

    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue() { return liveValue(); }
};

} // namespace pagemoor
