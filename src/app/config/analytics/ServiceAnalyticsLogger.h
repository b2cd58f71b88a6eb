#pragma once

#include "app/config/analytics/AnalyticsLoggerType.h"

namespace pagemoor {

class CrashReporter;
class LocalAnalyticsService;

// The analytics back end of the running application: events (within the
// service's limits) to the local analytics service, everything else to the
// crash reporter, and a debug log line for events, the user id and non-fatal
// errors. Either service may be missing (null): its share is dropped.
class ServiceAnalyticsLogger : public AnalyticsLoggerType
{
public:
    ServiceAnalyticsLogger(LocalAnalyticsService *service, CrashReporter *reporter)
        : m_service(service), m_reporter(reporter)
    {
    }

    void setUserID(const QString &id) override;
    void setUserProperty(const QString &value, const QString &name) override;
    void logEvent(AnalyticsEvent event, const AnalyticsParameters &parameters) override;
    void setCrashContext(const QString &value, const QString &key) override;
    void setCrashContext(bool value, const QString &key) override;
    void crashLog(CrashLogMessage message) override;
    void crashLog(CrashLogMessage message, const QString &detail) override;
    void logNonFatalException(const NonFatalError &error) override;

private:
    LocalAnalyticsService *m_service;
    CrashReporter *m_reporter;
};

} // namespace pagemoor
