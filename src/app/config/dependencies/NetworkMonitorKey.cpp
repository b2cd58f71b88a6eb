/*
 * Checks the thread, then takes the network monitor from the shared session, whichever of the
 * three contexts asked.
 */
#include "app/config/dependencies/NetworkMonitorKey.h"

#include "app/config/clients/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

namespace pagemoor {

NetworkMonitorKey::Value NetworkMonitorKey::liveValue()
{
    assertMainThread("NetworkMonitorKey");
    return tessellor::TessellorSession::shared().networkMonitor();
}

} // namespace pagemoor
