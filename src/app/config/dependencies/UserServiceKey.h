#pragma once

#include <memory>

namespace tessellor {
class UserService;
}

namespace pagemoor {

// The framework's user service that the platform installed in the session, or null before.
// Live, preview and test values are the same; produced on the main thread only.
struct UserServiceKey
{
    using Value = std::shared_ptr<tessellor::UserService>;

    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue() { return liveValue(); }
};

} // namespace pagemoor
