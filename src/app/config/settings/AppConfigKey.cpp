#include "app/config/settings/AppConfigKey.h"

#include "app/config/clients/MainThread.h"

#include "tessellor/core/AppConfig.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"

namespace pagemoor {

AppConfigKey::Value AppConfigKey::liveValue()
{
    assertMainThread("AppConfigKey");
    return tessellor::TessellorSession::appConfig();
}

} // namespace pagemoor
