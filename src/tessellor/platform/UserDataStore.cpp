/*
 * Keeps an account's recent searches as a JSON list in one attribute. Both public methods go
 * through read(), which cleans the stored list, and the object holds no copy of it, so the entity
 * is the one source.
 */
#include "tessellor/platform/UserDataStore.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/User.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tessellor {

namespace {

QStringList read(const StorageEntity &user)
{
    QStringList searches;
    // Text that isn't a JSON array gives an empty list, and entries that aren't strings turn empty
    // and are skipped below.
    const QJsonDocument stored = QJsonDocument::fromJson(user.getText(QLatin1String(UserDataStore::recentTocSearchesKey)).toUtf8());
    for (const QJsonValue &value : stored.array()) {
        const QString search = value.toString();
        if (!search.trimmed().isEmpty() && !searches.contains(search))
            searches.append(search);
    }
    return searches;
}

} // namespace

UserDataStore::UserDataStore(std::shared_ptr<StorageEntity> user)
    : m_user(std::move(user))
{
}

std::shared_ptr<UserDataStore> UserDataStore::forSession(Session &session)
{
    const std::shared_ptr<User> user = session.user();
    const std::shared_ptr<StorageEntity> root = session.appStorage();
    if (!user || !root || user->quenlowUserGuid().isEmpty())
        return nullptr;
    return std::make_shared<UserDataStore>(root->getOrCreateChild(user->quenlowUserGuid()));
}

QStringList UserDataStore::recentTocSearches(qint32 max) const
{
    // The guard on `max` matters because mid() takes -1 as "everything".
    if (!m_user || max < 1)
        return {};
    return read(*m_user).mid(0, max);
}

void UserDataStore::addRecentTocSearch(const QString &search)
{
    if (!m_user || search.trimmed().isEmpty())
        return;
    QStringList searches = read(*m_user);
    // The match is exact, so "Intro" and "intro" both stay. With a, b, c stored, adding b gives b,
    // a, c.
    searches.removeAll(search);
    searches.prepend(search);
    QJsonArray stored;
    for (const QString &kept : searches.mid(0, maxRecentTocSearches))
        stored.append(kept);
    m_user->setText(QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)),
                    QLatin1String(recentTocSearchesKey));
}

} // namespace tessellor
