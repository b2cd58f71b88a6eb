/*
 * Fetches the user service from the shared session behind the main thread check, for tests and
 * previews too.
 */
#include "app/config/dependencies/UserServiceKey.h"

#include "app/config/clients/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

namespace pagemoor {

UserServiceKey::Value UserServiceKey::liveValue()
{
    assertMainThread("UserServiceKey");
    return tessellor::TessellorSession::shared().userService();
}

} // namespace pagemoor
