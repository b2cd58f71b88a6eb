#pragma once

#include <memory>

namespace tessellor {
class LibraryService;
}

namespace pagemoor {

// The framework's library service that the platform installed in the session, or null before.
// Live, preview and test values are the same; produced on the main thread only.
struct LibraryServiceKey
{
    using Value = std::shared_ptr<tessellor::LibraryService>;

    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue() { return liveValue(); }
};

} // namespace pagemoor
