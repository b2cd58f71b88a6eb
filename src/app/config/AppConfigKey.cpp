/*
 * Hands out the session's application configuration, after asserting that the caller is on the
 * main thread.
 */
#include "app/config/AppConfigKey.h"

#include "app/config/MainThread.h"

#include "tessellor/core/AppConfig.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

AppConfigKey::Value AppConfigKey::liveValue()
{
    assertMainThread("AppConfigKey");
    return tessellor::TessellorSession::appConfig();
}
