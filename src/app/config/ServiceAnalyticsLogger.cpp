/*
 * Forwards analytics calls to two shared services: events and user properties go to
 * LocalAnalyticsService, crash context, breadcrumbs and errors to CrashReporter, and the user id
 * to both. Events, user ids and errors are also logged first, and an event's log line takes its
 * name before any cut.
 */
#include "app/config/ServiceAnalyticsLogger.h"

#include "app/config/AnalyticsLimits.h"
#include "app/config/CrashReporter.h"
#include "app/config/LocalAnalyticsService.h"
#include "app/config/Log.h"
#include "app/config/LogFunction.h"

#include <spdlog/logger.h>

void ServiceAnalyticsLogger::setUserID(const QString &id)
{
    ::log(QStringLiteral("userID set: ") + id, __FILE__, "setUserID(_:)", __LINE__);
    LocalAnalyticsService::shared().setUserID(id);
    CrashReporter::shared().setUserID(id);
}

void ServiceAnalyticsLogger::setUserProperty(const QString &value, const QString &name)
{
    LocalAnalyticsService::shared().setUserProperty(
        AnalyticsLimits::truncated(value, AnalyticsLimits::maxUserPropertyValueLength),
        AnalyticsLimits::truncated(name, AnalyticsLimits::maxUserPropertyNameLength));
}

void ServiceAnalyticsLogger::logEvent(AnalyticsEvent event, const AnalyticsParameters &parameters)
{
    const QString eventName = name(event);
    ::log(QStringLiteral("Event ") + eventName + QLatin1Char(' ') + AnalyticsLimits::describe(parameters),
          __FILE__, "logEvent(_:parameters:)", __LINE__);
    // Only warns: the event still goes out, with its parameters passed through
    // limitedParameters().
    if (parameters.size() > AnalyticsLimits::maxParameters) {
        Log::warning().info("Analytics event has more than {} parameters, some will be lost: {}",
                            AnalyticsLimits::maxParameters, eventName.toStdString());
    }
    LocalAnalyticsService::shared().logEvent(AnalyticsLimits::truncated(eventName, AnalyticsLimits::maxNameLength),
                                             AnalyticsLimits::limitedParameters(parameters));
}

void ServiceAnalyticsLogger::setCrashContext(const QString &value, const QString &key)
{
    // The reporter takes the key first, the reverse of this method's order. Both are text, so a
    // swap would compile unnoticed.
    CrashReporter::shared().setCustomValue(key, value);
}

void ServiceAnalyticsLogger::setCrashContext(bool value, const QString &key)
{
    CrashReporter::shared().setCustomValue(key, value);
}

void ServiceAnalyticsLogger::crashLog(CrashLogMessage message)
{
    CrashReporter::shared().log(name(message));
}

void ServiceAnalyticsLogger::crashLog(CrashLogMessage message, const QString &detail)
{
    // The detail is joined to the message name, so the reporter receives one text per breadcrumb.
    CrashReporter::shared().log(name(message) + QStringLiteral(" - ") + detail);
}

void ServiceAnalyticsLogger::logNonFatalException(const NonFatalError &error)
{
    ::log(QStringLiteral("NonFatalException: ") + error.description(), __FILE__, "logNonFatalException(_:)",
          __LINE__);
    // The log line gets description(), while the reporter gets domain, code and localized
    // description as separate arguments.
    CrashReporter::shared().recordError(error.domain, error.code, error.localizedDescription);
}
