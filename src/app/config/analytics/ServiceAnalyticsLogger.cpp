/*
 * Sends analytics calls to the service and the crash reporter held in m_service and m_reporter.
 * Either may be null, and a call then skips that back end. Events, user ids and non-fatal errors
 * go to pagemoor::log first, so they are logged even with neither present.
 */
#include "app/config/analytics/ServiceAnalyticsLogger.h"

#include "app/config/analytics/AnalyticsLimits.h"
#include "app/config/analytics/LocalAnalyticsService.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/logging/Log.h"
#include "app/config/logging/LogFunction.h"

#include <spdlog/logger.h>

namespace pagemoor {

void ServiceAnalyticsLogger::setUserID(const QString &id)
{
    pagemoor::log(QStringLiteral("userID set: ") + id, __FILE__, "setUserID(_:)", __LINE__);
    if (m_service)
        m_service->setUserID(id);
    if (m_reporter)
        m_reporter->setUserID(id);
}

void ServiceAnalyticsLogger::setUserProperty(const QString &value, const QString &name)
{
    // The value is cut to 24 user-perceived characters and the name to 36: a value of 30 letters
    // arrives as its first 24.
    if (m_service)
        m_service->setUserProperty(
        AnalyticsLimits::truncated(value, AnalyticsLimits::maxUserPropertyValueLength),
        AnalyticsLimits::truncated(name, AnalyticsLimits::maxUserPropertyNameLength));
}

void ServiceAnalyticsLogger::logEvent(AnalyticsEvent event, const AnalyticsParameters &parameters)
{
    const QString eventName = name(event);
    pagemoor::log(QStringLiteral("Event ") + eventName + QLatin1Char(' ') + AnalyticsLimits::describe(parameters),
          __FILE__, "logEvent(_:parameters:)", __LINE__);
    // Only warns. Of 27 parameters with distinct short keys, limitedParameters() forwards the
    // first 25 in key order and drops the last two.
    if (parameters.size() > AnalyticsLimits::maxParameters) {
        Log::warning().info("Analytics event has more than {} parameters, some will be lost: {}",
                            AnalyticsLimits::maxParameters, eventName.toStdString());
    }
    // "firestore_insufficient_permissions_error" has exactly 40 characters and passes whole; a
    // longer name would lose its end.
    if (m_service)
        m_service->logEvent(AnalyticsLimits::truncated(eventName, AnalyticsLimits::maxNameLength),
                            AnalyticsLimits::limitedParameters(parameters));
}

void ServiceAnalyticsLogger::setCrashContext(const QString &value, const QString &key)
{
    // The reporter takes the key first, so the two texts change places here.
    if (m_reporter)
        m_reporter->setCustomValue(key, value);
}

void ServiceAnalyticsLogger::setCrashContext(bool value, const QString &key)
{
    if (m_reporter)
        m_reporter->setCustomValue(key, value);
}

void ServiceAnalyticsLogger::crashLog(CrashLogMessage message)
{
    // Breadcrumbs write no log line, so without a reporter they leave no trace.
    if (m_reporter)
        m_reporter->log(name(message));
}

void ServiceAnalyticsLogger::crashLog(CrashLogMessage message, const QString &detail)
{
    if (m_reporter)
        m_reporter->log(name(message) + QStringLiteral(" - ") + detail);
}

void ServiceAnalyticsLogger::logNonFatalException(const NonFatalError &error)
{
    pagemoor::log(QStringLiteral("NonFatalException: ") + error.description(), __FILE__, "logNonFatalException(_:)",
          __LINE__);
    // The reporter gets the error's fields as separate arguments, not the description() text that
    // is logged.
    if (m_reporter)
        m_reporter->recordError(error.domain, error.code, error.localizedDescription);
}

} // namespace pagemoor
