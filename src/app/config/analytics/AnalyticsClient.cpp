/*
 * Fills the client with lambdas that capture nothing and build a new ServiceAnalyticsLogger for
 * every call. A service replaced in the container is therefore picked up by clients made earlier.
 */
#include "app/config/analytics/AnalyticsClient.h"

#include "app/config/analytics/LocalAnalyticsService.h"
#include "app/config/analytics/ServiceAnalyticsLogger.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/CrashReporter.h"

namespace pagemoor {

ServiceAnalyticsLogger AnalyticsClient::serviceLogger()
{
    // Both services are resolved here, at call time; the logger skips whichever is null.
    return ServiceAnalyticsLogger(dependency<LocalAnalyticsServiceKey>(), dependency<CrashReporterKey>());
}

AnalyticsClient AnalyticsClient::liveValue()
{
    AnalyticsClient client;
    client.log = [](AnalyticsEvent event, const AnalyticsParameters &parameters) {
        serviceLogger().logEvent(event, parameters);
    };
    client.logNonFatalException = [](const NonFatalError &error) { serviceLogger().logNonFatalException(error); };
    client.setUser = [](const QString &id) { serviceLogger().setUserID(id); };
    client.crashLogPrint = [](CrashLogMessage message) { serviceLogger().crashLog(message); };
    // A std::function holds one signature, so the two setCrashContext overloads need a field each;
    // the type of the value picks the overload.
    client.setCrashContextBool = [](bool value, const QString &key) { serviceLogger().setCrashContext(value, key); };
    client.setCrashContextString = [](const QString &value, const QString &key) {
        serviceLogger().setCrashContext(value, key);
    };
    return client;
}

} // namespace pagemoor
