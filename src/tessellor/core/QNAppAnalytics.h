#pragma once

#include <QMap>
#include <QString>

namespace tessellor {

// Where the framework reports its own analytics events and crash-context
// values. The application answers it (its analytics sink) and hands it over
// through QNAppConfig::getAppAnalytics(). Called on the GUI thread only.
class QNAppAnalytics
{
public:
    virtual ~QNAppAnalytics() = default;

    // An event of the framework; the name is one of the application's
    // analytics event names, the parameters are texts.
    virtual void logTessellorEvent(const QString &name, const QMap<QString, QString> &parameters) = 0;
    virtual void setTessellorCrashContextString(const QString &key, const QString &value) = 0;
    virtual void setTessellorCrashContextBool(const QString &key, bool value) = 0;
};

} // namespace tessellor
