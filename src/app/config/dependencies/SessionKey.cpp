/*
 * Hands out the address of the shared session itself, so callers hold a plain pointer without
 * ownership.
 */
#include "app/config/dependencies/SessionKey.h"

#include "app/config/clients/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

namespace pagemoor {

SessionKey::Value SessionKey::liveValue()
{
    assertMainThread("SessionKey");
    return &tessellor::TessellorSession::shared();
}

} // namespace pagemoor
