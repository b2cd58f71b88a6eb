#pragma once

#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/logging/CrashLogMessage.h"
#include "app/config/logging/NonFatalError.h"

#include <QString>
#include <QVariantMap>

namespace pagemoor {

// The parameters of an analytics event: text keys, values of any kind.
using AnalyticsParameters = QVariantMap;

// A back end of analytics: events, the user, crash-report context and
// breadcrumbs, non-fatal errors.
class AnalyticsLoggerType
{
public:
    virtual ~AnalyticsLoggerType() = default;

    virtual void setUserID(const QString &id) = 0;
    virtual void setUserProperty(const QString &value, const QString &name) = 0;
    virtual void logEvent(AnalyticsEvent event, const AnalyticsParameters &parameters) = 0;
    virtual void setCrashContext(const QString &value, const QString &key) = 0;
    virtual void setCrashContext(bool value, const QString &key) = 0;
    virtual void crashLog(CrashLogMessage message) = 0;
    virtual void crashLog(CrashLogMessage message, const QString &detail) = 0;
    virtual void logNonFatalException(const NonFatalError &error) = 0;
};

} // namespace pagemoor
