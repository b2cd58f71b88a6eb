#pragma once

#include "app/config/analytics/AnalyticsLoggerType.h"

#include <functional>

namespace pagemoor {

class ServiceAnalyticsLogger;

// How every subsystem reports usage events, non-fatal errors, the signed-in
// user's id, crash-log breadcrumbs and crash-context keys: the container
// key `analytics`. Live, preview and test values all drive a
// ServiceAnalyticsLogger over the analytics service and the crash reporter
// the container holds at the time of the call. Main thread only.
struct AnalyticsClient
{
    using Value = AnalyticsClient;

    std::function<void(AnalyticsEvent event, const AnalyticsParameters &parameters)> log;
    std::function<void(const NonFatalError &error)> logNonFatalException;
    std::function<void(const QString &userID)> setUser;
    std::function<void(CrashLogMessage message)> crashLogPrint;
    std::function<void(bool value, const QString &key)> setCrashContextBool;
    std::function<void(const QString &value, const QString &key)> setCrashContextString;

    static AnalyticsClient liveValue();
    static AnalyticsClient previewValue() { return liveValue(); }
    static AnalyticsClient testValue() { return liveValue(); }

    // The logger over the container's services of this moment.
    static ServiceAnalyticsLogger serviceLogger();
};

} // namespace pagemoor
