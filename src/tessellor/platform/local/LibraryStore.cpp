/*
 * Reads and writes the library's records through SQL on a shared PlatformDatabase. Books are read
 * with one of two fixed column lists, each paired with a function that turns a row into a
 * LibraryBook by column position; the list and single lookups differ in their WHERE and ORDER BY.
 * Licences, collections and activity are kept per account, while downloaded copies and imported
 * books carry no account. Nothing is cached, so each call sees the database as it is then.
 */
#include "tessellor/platform/local/LibraryStore.h"

#include "tessellor/platform/local/PlatformDatabase.h"

#include <QStringList>

namespace tessellor {

namespace {

// licensedFromRow reads these columns by position, from c.id at 0 to c.sha256 at 17, so a column
// added or moved here must be matched there. The inner join drops a licence without a catalogue
// entry; the left joins keep a licensed book that has no device copy or activity, with NULL in
// those columns. device_books is joined by book alone, so one download shows for each account
// licensed for that book.
#define LICENSED_SELECT                                                                                            \
    "SELECT c.id, c.title, c.title_no_edition, c.author, c.publisher, c.publication_date, c.edition, c.kind, "     \
    "c.content_kind, d.file_name, d.version, l.granted_at, a.last_activity_at, d.size, d.sha256, c.version, "       \
    "c.size, c.sha256 "                                                                                            \
    "FROM licences l JOIN catalogue c ON c.id = l.book_id "                                                        \
    "LEFT JOIN device_books d ON d.book_id = c.id "                                                                \
    "LEFT JOIN book_activity a ON a.account_id = l.account_id AND a.book_id = c.id "

// sideLoadedFromRow reads these as positions 0 to 6. This is a macro so that the literal after it
// joins into one SQL string, which is why it must end in a space.
#define SIDE_LOADED_SELECT                                                                                         \
    "SELECT s.book_id, s.title, s.author, s.publisher, s.content_kind, s.file_name, s.added_at "                   \
    "FROM side_loaded s "

// Example for expectedFile: a copy of version 1 with no stored hash, while the catalogue is at
// version 2, gets none, because the catalogue's size and hash then describe a different file.
LibraryBook licensedFromRow(const PlatformDatabase::Row &row)
{
    LibraryBook book;
    book.id = row[0].toString();
    book.title = row[1].toString();
    book.titleNoEdition = row[2].toString();
    book.author = row[3].toString();
    book.publisher = row[4].toString();
    book.publicationDate = row[5].toString();
    book.edition = row[6].toInt();
    book.kind = row[7].toString();
    book.contentKind = row[8].toInt();
    book.filePath = row[9].toString(); // a file name here; the service makes it a path
    // Without a device copy, file_name is NULL and reads as empty text, and the version below
    // reads as 0.
    book.isDownloaded = !book.filePath.isEmpty();
    book.installedVersion = row[10].toInt();
    // granted_at is in seconds, last_activity_at in milliseconds; mixing them up puts the dates
    // far off.
    book.addedAt = QDateTime::fromSecsSinceEpoch(row[11].toLongLong(), Qt::UTC);
    // A NULL would read as 0 and date the book's last activity to 1970.
    if (!row[12].isNull())
        book.lastActivityAt = QDateTime::fromMSecsSinceEpoch(row[12].toLongLong(), Qt::UTC);
    // The file must be what came: as kept at its download, or, for a copy from
    // before that was kept, what the catalogue says of the version it is.
    if (!row[14].isNull())
        book.expectedFile = BookFileFacts{row[13].toLongLong(), row[14].toString()};
    else if (book.isDownloaded && book.installedVersion == row[15].toInt())
        book.expectedFile = BookFileFacts{row[16].toLongLong(), row[17].toString()};
    book.urlString = QStringLiteral("pagemoor-platform://store/books/") + book.id;
    return book;
}

LibraryBook sideLoadedFromRow(const PlatformDatabase::Row &row)
{
    LibraryBook book;
    book.id = row[0].toString();
    book.title = row[1].toString();
    book.titleNoEdition = book.title;
    book.author = row[2].toString();
    book.publisher = row[3].toString();
    book.contentKind = row[4].toInt();
    book.filePath = row[5].toString(); // a file name here; the service makes it a path
    // An imported book has a record only with its file, so it counts as downloaded from the start.
    book.isDownloaded = true;
    book.isSideLoaded = true;
    book.kind = QStringLiteral("eBook");
    book.addedAt = QDateTime::fromSecsSinceEpoch(row[6].toLongLong(), Qt::UTC);
    return book;
}

} // namespace

LibraryStore::LibraryStore(PlatformDatabase &db)
    : m_db(db)
{
}

// Can be called repeatedly: the insert is skipped when it conflicts with a unique key, which the
// table needs for this to hold.
QNCategory LibraryStore::ensureFavorites(const QString &accountId)
{
    m_db.execute("INSERT OR IGNORE INTO collections (account_id, kind, name, position) VALUES (?1, ?2, ?3, 0)",
                 {accountId, int(QNCategoryKindEnum::collection), QString::fromLatin1(kFavoritesName)});
    // The id is looked up rather than taken from the insert, since a skipped insert yields no new
    // id.
    const qint64 id = m_db.scalar("SELECT id FROM collections WHERE account_id = ?1 AND kind = ?2 AND name = ?3",
                                  {accountId, int(QNCategoryKindEnum::collection), QString::fromLatin1(kFavoritesName)})
                          .toLongLong();
    return QNCategory(id, QString::fromLatin1(kFavoritesName), QNCategoryKindEnum::collection);
}

std::vector<QNCategory> LibraryStore::collections(const QString &accountId, QNCategoryKindEnum kind) const
{
    std::vector<QNCategory> result;
    // The comparison gives 1 for Favorites and 0 for the rest, so DESC puts it first. At equal
    // positions "Algebra" would otherwise precede it by name.
    const auto rows = m_db.query("SELECT id, name FROM collections WHERE account_id = ?1 AND kind = ?2 "
                                 "ORDER BY (name = ?3) DESC, position, name, id",
                                 {accountId, int(kind), QString::fromLatin1(kFavoritesName)});
    for (const auto &row : rows)
        result.emplace_back(row[0].toLongLong(), row[1].toString(), kind);
    return result;
}

// Asking for the account too means that another account's collection id gives nullopt. The
// membership methods below take only a collection id, so ownership has to be settled here first.
std::optional<QNCategory> LibraryStore::collection(const QString &accountId, qint64 collectionId) const
{
    const auto rows = m_db.query("SELECT id, name, kind FROM collections WHERE account_id = ?1 AND id = ?2",
                                 {accountId, collectionId});
    if (rows.empty())
        return std::nullopt;
    return QNCategory(rows[0][0].toLongLong(), rows[0][1].toString(), QNCategoryKindEnum(rows[0][2].toInt()));
}

// True only if the book was not yet a member. A repeated add is ignored and keeps the first
// added_at, so the book does not move up in collectionBookIds.
bool LibraryStore::addToCollection(qint64 collectionId, const QString &bookId)
{
    return m_db.execute("INSERT OR IGNORE INTO collection_books (collection_id, book_id, added_at) VALUES (?1, ?2, ?3)",
                        {collectionId, bookId, QDateTime::currentMSecsSinceEpoch()})
        > 0;
}

bool LibraryStore::removeFromCollection(qint64 collectionId, const QString &bookId)
{
    return m_db.execute("DELETE FROM collection_books WHERE collection_id = ?1 AND book_id = ?2",
                        {collectionId, bookId})
        > 0;
}

bool LibraryStore::isInCollection(qint64 collectionId, const QString &bookId) const
{
    return m_db.scalar("SELECT 1 FROM collection_books WHERE collection_id = ?1 AND book_id = ?2",
                       {collectionId, bookId})
        .isValid();
}

std::vector<QString> LibraryStore::collectionBookIds(qint64 collectionId) const
{
    std::vector<QString> ids;
    // Two books added in the same millisecond are ordered by rowid, the higher one first.
    for (const auto &row : m_db.query("SELECT book_id FROM collection_books WHERE collection_id = ?1 "
                                      "ORDER BY added_at DESC, rowid DESC",
                                      {collectionId}))
        ids.push_back(row[0].toString());
    return ids;
}

std::vector<LibraryBook> LibraryStore::licensedBooks(const QString &accountId) const
{
    std::vector<LibraryBook> books;
    // Licences granted in the same second tie on granted_at; the catalogue's own order then keeps
    // the list stable.
    for (const auto &row : m_db.query(LICENSED_SELECT "WHERE l.account_id = ?1 ORDER BY l.granted_at, c.added_at, c.rowid",
                                      {accountId}))
        books.push_back(licensedFromRow(row));
    return books;
}

std::vector<LibraryBook> LibraryStore::sideLoadedBooks() const
{
    std::vector<LibraryBook> books;
    // NOCASE ignores case for ASCII letters only; the file name settles equal titles.
    for (const auto &row : m_db.query(SIDE_LOADED_SELECT "ORDER BY s.title COLLATE NOCASE, s.file_name"))
        books.push_back(sideLoadedFromRow(row));
    return books;
}

std::optional<LibraryBook> LibraryStore::licensedBook(const QString &accountId, const QString &bookId) const
{
    const auto rows = m_db.query(LICENSED_SELECT "WHERE l.account_id = ?1 AND c.id = ?2", {accountId, bookId});
    if (rows.empty())
        return std::nullopt;
    return licensedFromRow(rows.front());
}

std::optional<LibraryBook> LibraryStore::sideLoadedBook(const QString &bookId) const
{
    const auto rows = m_db.query(SIDE_LOADED_SELECT "WHERE s.book_id = ?1", {bookId});
    if (rows.empty())
        return std::nullopt;
    return sideLoadedFromRow(rows.front());
}

// Takes the bare file name as stored; a full path finds nothing.
std::optional<LibraryBook> LibraryStore::sideLoadedBookForFile(const QString &fileName) const
{
    const auto rows = m_db.query(SIDE_LOADED_SELECT "WHERE s.file_name = ?1", {fileName});
    if (rows.empty())
        return std::nullopt;
    return sideLoadedFromRow(rows.front());
}

bool LibraryStore::isLicensed(const QString &accountId, const QString &bookId) const
{
    // The value selected does not matter: the result is valid just when a row matched.
    return m_db.scalar("SELECT 1 FROM licences WHERE account_id = ?1 AND book_id = ?2", {accountId, bookId}).isValid();
}

QStringList LibraryStore::licenceSet(const QString &accountId) const
{
    QStringList ids;
    // The fixed order lets two results be compared directly to see whether the licences changed.
    for (const auto &row : m_db.query("SELECT book_id FROM licences WHERE account_id = ?1 ORDER BY book_id", {accountId}))
        ids << row[0].toString();
    return ids;
}

// Keeps one row per account and book, with the time replaced on each call. Example: if the
// account's newest time is 1000 and the clock also says 1000, MAX(1000, 1001) stores 1001; if the
// clock was set back to 900, 1001 is stored as well; at 5000 the clock wins. Stored times can thus
// run slightly ahead of the clock.
void LibraryStore::recordActivity(const QString &accountId, const QString &bookId)
{
    // The newest activity is always the latest of the account's: two in the
    // same millisecond would otherwise tie, and the one before would stay
    // first among the most recent.
    m_db.execute("INSERT INTO book_activity (account_id, book_id, last_activity_at) "
                 "VALUES (?1, ?2, MAX(?3, (SELECT COALESCE(MAX(last_activity_at), 0) + 1 FROM book_activity "
                 "WHERE account_id = ?1))) "
                 "ON CONFLICT(account_id, book_id) DO UPDATE SET last_activity_at = excluded.last_activity_at",
                 {accountId, bookId, QDateTime::currentMSecsSinceEpoch()});
}

} // namespace tessellor
