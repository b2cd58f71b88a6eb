#pragma once

#include "app/config/analytics/AnalyticsLoggerType.h"

#include <cstdio>

namespace pagemoor {

// An analytics back end that only prints each call on standard output (or
// the given stream), for working on analytics without a service.
class PrintAnalyticsLogger : public AnalyticsLoggerType
{
public:
    explicit PrintAnalyticsLogger(std::FILE *stream = stdout) : m_stream(stream) {}

    void setUserID(const QString &id) override;
    void setUserProperty(const QString &value, const QString &name) override;
    void logEvent(AnalyticsEvent event, const AnalyticsParameters &parameters) override;
    void setCrashContext(const QString &value, const QString &key) override;
    void setCrashContext(bool value, const QString &key) override;
    void crashLog(CrashLogMessage message) override;
    void crashLog(CrashLogMessage message, const QString &detail) override;
    void logNonFatalException(const NonFatalError &error) override;

private:
    void print(const QString &line);

    std::FILE *m_stream;
};

} // namespace pagemoor
