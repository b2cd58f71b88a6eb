/*
 * Fetches the user service anew from the shared session at each call, on the main thread only.
 */
#include "app/config/UserServiceKey.h"

#include "app/config/MainThread.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

UserServiceKey::Value UserServiceKey::liveValue()
{
    assertMainThread("UserServiceKey");
    return tessellor::TessellorSession::shared().userService();
}
