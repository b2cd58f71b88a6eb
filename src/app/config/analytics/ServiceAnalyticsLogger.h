#pragma once

#include "app/config/analytics/AnalyticsLoggerType.h"

namespace pagemoor {

// The analytics back end of the running application: events (within the
// service's limits) to the local analytics service, everything else to the
// crash reporter, and a debug log line for events, the user id and non-fatal
// errors.
class ServiceAnalyticsLogger : public AnalyticsLoggerType
{
public:
    void setUserID(const QString &id) override;
    void setUserProperty(const QString &value, const QString &name) override;
    void logEvent(AnalyticsEvent event, const AnalyticsParameters &parameters) override;
    void setCrashContext(const QString &value, const QString &key) override;
    void setCrashContext(bool value, const QString &key) override;
    void crashLog(CrashLogMessage message) override;
    void crashLog(CrashLogMessage message, const QString &detail) override;
    void logNonFatalException(const NonFatalError &error) override;
};

} // namespace pagemoor
