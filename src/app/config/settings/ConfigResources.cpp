#include "app/config/settings/ConfigResources.h"

#include <QtGlobal>

// Outside the namespace: the resource macro declares a global function.
static void registerConfigResources()
{
    Q_INIT_RESOURCE(pagemoor_config_resources);
}

namespace pagemoor {

void ConfigResources::ensureLoaded()
{
    static const bool loaded = [] {
        registerConfigResources();
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace pagemoor
