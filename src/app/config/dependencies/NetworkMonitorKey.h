#pragma once

#include <memory>

namespace tessellor {
class NetworkMonitor;
}

namespace pagemoor {

// The framework's network monitor that the platform installed in the session, or null before.
// Live, preview and test values are the same; produced on the main thread only.
struct NetworkMonitorKey
{
    using Value = std::shared_ptr<tessellor::NetworkMonitor>;

    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue() { return liveValue(); }
};

} // namespace pagemoor
