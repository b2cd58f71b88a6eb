/*
 * Turns each call into a Record and hands it synchronously to the registered observers. Events may
 * then also be appended to a local file, which needs both start() and the setting. User ids and
 * properties get no line of their own, but the id kept by setUserID() is added to later event
 * lines.
 */
#include "app/config/analytics/LocalAnalyticsService.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>

namespace pagemoor {

QString LocalAnalyticsService::eventFilePath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
           + QStringLiteral("/analytics/events.jsonl");
}

void LocalAnalyticsService::logEvent(const QString &name, const QVariantMap &parameters)
{
    Record record;
    record.kind = Record::Kind::event;
    record.name = name;
    record.parameters = parameters;
    deliver(record);
    // The setting is read again for each event, so a change takes effect without a restart.
    if (m_collecting && QSettings().value(QLatin1String(writeEventFileKey), false).toBool())
        appendToFile(record);
}

void LocalAnalyticsService::start()
{
    m_collecting = true;
}

void LocalAnalyticsService::setUserID(const QString &id)
{
    // Stored before delivery, so an observer that calls userID() sees the new id.
    m_userID = id;
    Record record;
    record.kind = Record::Kind::userID;
    record.value = id;
    deliver(record);
}

void LocalAnalyticsService::setUserProperty(const QString &value, const QString &name)
{
    Record record;
    record.kind = Record::Kind::userProperty;
    record.name = name;
    record.value = value;
    deliver(record);
}

int LocalAnalyticsService::addObserver(Observer observer)
{
    // Ids are not reused after a removal, so an old id cannot remove a newer observer.
    const int id = m_nextObserver++;
    m_observers.emplace_back(id, std::move(observer));
    return id;
}

void LocalAnalyticsService::removeObserver(int id)
{
    std::erase_if(m_observers, [id](const auto &entry) { return entry.first == id; });
}

void LocalAnalyticsService::deliver(const Record &record)
{
    const auto observers = m_observers; // an observer may remove itself
    // Because the loop runs over the copy, an observer removed meanwhile still gets this record,
    // and one added waits for the next.
    for (const auto &entry : observers)
        entry.second(record);
}

void LocalAnalyticsService::appendToFile(const Record &record)
{
    const QString path = eventFilePath();
    // Opening creates a missing file but not its missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The line is dropped without a message; the observers already have the record.
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QJsonObject line;
    line.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    line.insert(QStringLiteral("event"), record.name);
    line.insert(QStringLiteral("parameters"), QJsonObject::fromVariantMap(record.parameters));
    if (!m_userID.isEmpty())
        line.insert(QStringLiteral("user"), m_userID);
    // Compact JSON escapes line breaks inside texts, so each event stays on one line.
    file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

} // namespace pagemoor
