/*
 * Registers the compiled-in Qt resources once per process, however often ensureLoaded() is called.
 */
#include "app/config/ConfigResources.h"

#include <QtGlobal>

// Must stay outside any namespace, because Q_INIT_RESOURCE does not work inside one.
static void registerConfigResources()
{
    Q_INIT_RESOURCE(pagemoor_config_resources);
}

void ConfigResources::ensureLoaded()
{
    static const bool loaded = [] {
        registerConfigResources();
        return true;
    }();
    Q_UNUSED(loaded);
}
