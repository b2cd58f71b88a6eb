#pragma once

#include <memory>

namespace tessellor {
class AppConfig;
}

namespace pagemoor {

// The brand configuration as the framework keeps it (TessellorSession's
// configuration); cast it to AppConfiguration for the brand fields.
// Live, preview and test values are the same; read on the main thread only.
struct AppConfigKey
{
    using Value = std::shared_ptr<tessellor::AppConfig>;

    static Value liveValue();
    static Value previewValue() { return liveValue(); }
    static Value testValue() { return liveValue(); }
};

} // namespace pagemoor
