#pragma once

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"

#include "tessellor/core/QNAppAnalytics.h"

namespace pagemoor {

// The analytics sink handed to the reader framework: its events (by name)
// and crash-context values reach the application's analytics client. A
// name that is not one of the application's events is dropped with an error
// line in the system log. Main thread only.
class AppAnalytics : public tessellor::QNAppAnalytics
{
public:
    AppAnalytics() = default;

    void logTessellorEvent(const QString &name, const QMap<QString, QString> &parameters) override;
    void setTessellorCrashContextString(const QString &key, const QString &value) override;
    void setTessellorCrashContextBool(const QString &key, bool value) override;

private:
    Dependency<AnalyticsClient> m_analytics;
};

} // namespace pagemoor
