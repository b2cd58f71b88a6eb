#pragma once

namespace pagemoor {

// The resources of this library (the brand file, the package information,
// the default cover): a static library's resources must be registered by
// hand before the first lookup.
class ConfigResources
{
public:
    static void ensureLoaded();
};

} // namespace pagemoor
