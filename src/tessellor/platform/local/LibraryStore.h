#pragma once

#include "tessellor/platform/LibraryTypes.h"

#include <optional>
#include <vector>

namespace tessellor {

class PlatformDatabase;

// The library's records in the platform database: licensed books with their
// device copies, imported books, collections and their members.
class LibraryStore
{
public:
    static constexpr const char *kFavoritesName = "Favorites";

    explicit LibraryStore(PlatformDatabase &db);

    // Makes the account's Favorites collection when it has none; returns it.
    QNCategory ensureFavorites(const QString &accountId);
    // The account's collections of `kind`, Favorites first.
    std::vector<QNCategory> collections(const QString &accountId, QNCategoryKindEnum kind) const;
    std::optional<QNCategory> collection(const QString &accountId, qint64 collectionId) const;

    bool addToCollection(qint64 collectionId, const QString &bookId);
    bool removeFromCollection(qint64 collectionId, const QString &bookId);
    bool isInCollection(qint64 collectionId, const QString &bookId) const;
    // Book ids of a collection, most recently added first.
    std::vector<QString> collectionBookIds(qint64 collectionId) const;

    std::vector<LibraryBook> licensedBooks(const QString &accountId) const;
    std::vector<LibraryBook> sideLoadedBooks() const;
    std::optional<LibraryBook> licensedBook(const QString &accountId, const QString &bookId) const;
    std::optional<LibraryBook> sideLoadedBook(const QString &bookId) const;
    std::optional<LibraryBook> sideLoadedBookForFile(const QString &fileName) const;
    bool isLicensed(const QString &accountId, const QString &bookId) const;
    // The licensed book ids, sorted: what changes when licences change.
    QStringList licenceSet(const QString &accountId) const;

    void recordActivity(const QString &accountId, const QString &bookId);

private:
    PlatformDatabase &m_db;
};

} // namespace tessellor
