#pragma once

#include "tessellor/core/QNAppConfig.h"

namespace tessellor {

// The configuration handed to TessellorSession::configure(). Besides what the
// framework reads (QNAppConfig) it keeps the framework's version text, which
// the session stores into it when it is configured.
class AppConfig : public QNAppConfig
{
public:
    virtual void setTessellorVersion(const QString &version) = 0;
    virtual QString getTessellorVersion() const = 0;
};

} // namespace tessellor
