/*
 * Reads the library service from the shared Tessellor session at each call, after the main-thread
 * check.
 */
#include "app/config/LibraryServiceKey.h"

#include "app/config/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

LibraryServiceKey::Value LibraryServiceKey::liveValue()
{
    assertMainThread("LibraryServiceKey");
    return tessellor::TessellorSession::shared().libraryService();
}
