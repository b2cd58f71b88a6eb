/*
 * Returns the address of the shared session itself rather than one of its services; main thread
 * only.
 */
#include "app/config/SessionKey.h"

#include "app/config/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

SessionKey::Value SessionKey::liveValue()
{
    assertMainThread("SessionKey");
    return &tessellor::TessellorSession::shared();
}
