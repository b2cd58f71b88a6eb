/*
 * Reads the library service from the shared session after the main thread check; all three
 * contexts end up here.
 */
#include "app/config/dependencies/LibraryServiceKey.h"

#include "app/config/clients/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

namespace pagemoor {

LibraryServiceKey::Value LibraryServiceKey::liveValue()
{
    assertMainThread("LibraryServiceKey");
    return tessellor::TessellorSession::shared().libraryService();
}

} // namespace pagemoor
