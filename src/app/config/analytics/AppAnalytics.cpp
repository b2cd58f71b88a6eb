/*
 * Translates the reader framework's calls into calls on the analytics client: event names become
 * AnalyticsEvent values, text parameters become QVariants, and crash-context arguments change from
 * key first to value first.
 */
#include "app/config/analytics/AppAnalytics.h"

#include "app/config/logging/Log.h"

#include <spdlog/logger.h>

namespace pagemoor {

void AppAnalytics::logTessellorEvent(const QString &name, const QMap<QString, QString> &parameters)
{
    const auto event = analyticsEventFromName(name);
    if (!event) {
        Log::error().error("Unknown analytics event: {}", name.toStdString());
        return;
    }
    AnalyticsParameters values;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        values.insert(it.key(), it.value());
    m_analytics->log(*event, values);
}

void AppAnalytics::setTessellorCrashContextString(const QString &key, const QString &value)
{
    // Both arguments are text, so exchanging them would compile unnoticed.
    m_analytics->setCrashContextString(value, key);
}

void AppAnalytics::setTessellorCrashContextBool(const QString &key, bool value)
{
    m_analytics->setCrashContextBool(value, key);
}

} // namespace pagemoor
