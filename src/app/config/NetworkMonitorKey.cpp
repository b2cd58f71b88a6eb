/*
 * Takes the network monitor from the shared Tessellor session, checking the thread before the
 * session is touched.
 */
#include "app/config/NetworkMonitorKey.h"

#include "app/config/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

NetworkMonitorKey::Value NetworkMonitorKey::liveValue()
{
    assertMainThread("NetworkMonitorKey");
    return tessellor::TessellorSession::shared().networkMonitor();
}
