// What the reader keeps for the signed-in account itself, beside its books:
// the searches it made of books' contents, most recent first. Kept in the
// account's storage entity; read and written on the GUI thread.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace tessellor {

class Session;
class StorageEntity;

class UserDataStore
{
public:
    // The attribute of the account's entity that holds the searches (a JSON list).
    static constexpr const char *recentTocSearchesKey = "RecentTocSearches";
    // The most searches kept.
    static constexpr int maxRecentTocSearches = 25;

    explicit UserDataStore(std::shared_ptr<StorageEntity> user);
    // The store of the account signed in to `session`; none while signed out.
    static std::shared_ptr<UserDataStore> forSession(Session &session);

    // At most `max` of the searches, most recent first; none for a `max` below 1.
    QStringList recentTocSearches(qint32 max) const;
    // `search` becomes the most recent (once: an earlier same search goes);
    // an empty search is not kept.
    void addRecentTocSearch(const QString &search);

private:
    std::shared_ptr<StorageEntity> m_user;
};

} // namespace tessellor
