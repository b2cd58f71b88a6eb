#pragma once

#include "app/config/dependencies/RootServiceKey.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace pagemoor {

// The analytics service of this installation: nothing leaves the machine.
// Each call is handed to the observers (the debug tools, tests), and once
// the application started collection, events are appended as JSON lines to
// "analytics/events.jsonl" under the application data folder while the
// setting "Analytics/WriteEventFile" is true (off unless a person turns it on). The composition root makes it and
// installs it in the container (LocalAnalyticsServiceKey). Main thread only.
class LocalAnalyticsService
{
public:
    static constexpr const char *writeEventFileKey = "Analytics/WriteEventFile";

    struct Record
    {
        enum class Kind { event, userID, userProperty };
        Kind kind = Kind::event;
        QString name;
        QVariantMap parameters;
        QString value;
    };
    using Observer = std::function<void(const Record &)>;

    // Turns collection on: from then on events also reach the event file
    // (while its setting is on). Before, observers alone see them.
    void start();
    bool isCollecting() const { return m_collecting; }

    void logEvent(const QString &name, const QVariantMap &parameters);
    void setUserID(const QString &id);
    void setUserProperty(const QString &value, const QString &name);

    QString userID() const { return m_userID; }
    QString eventFilePath() const;

    // Returns an id for removeObserver().
    int addObserver(Observer observer);
    void removeObserver(int id);

private:
    void deliver(const Record &record);
    void appendToFile(const Record &record);

    QString m_userID;
    bool m_collecting = false;
    int m_nextObserver = 1;
    std::vector<std::pair<int, Observer>> m_observers;
};

using LocalAnalyticsServiceKey = RootServiceKey<LocalAnalyticsService>;

} // namespace pagemoor
