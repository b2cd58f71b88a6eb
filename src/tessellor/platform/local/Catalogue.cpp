/*
 * Keeps the catalogue's entries in the catalogue table and ties each one to a file name in the
 * store folder. Reading methods select one fixed list of columns and turn each row into an entry
 * through entryFromRow; upsert binds its values in that same order. Text searches go through the
 * catalogue_titles index, whose rowid matches that of the catalogue row. The object holds only the
 * database reference and the folder, so each call sees the table as it is then.
 */
#include "tessellor/platform/local/Catalogue.h"

#include "tessellor/platform/SafePath.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/search/FtsQuery.h"
#include "tessellor/search/TitleSearchIndex.h"

#include <QDir>

namespace tessellor {

namespace {

// The order is a contract: entryFromRow reads these columns by position and upsert numbers its
// parameters by it. A column added or moved here must change in both, and in CATALOGUE_COLUMNS_OF.
#define CATALOGUE_COLUMNS                                                                                          \
    "id, title, title_no_edition, author, publisher, publication_date, edition, kind, content_kind, file_name, "   \
    "size, sha256, version, starter, added_at"

// The same columns in the same order, each qualified with a table alias given as a string literal.
// The join in search() needs this, since a bare title would be ambiguous between the two tables.
#define CATALOGUE_COLUMNS_OF(t)                                                                                    \
    t ".id, " t ".title, " t ".title_no_edition, " t ".author, " t ".publisher, " t ".publication_date, " t          \
    ".edition, " t ".kind, " t ".content_kind, " t ".file_name, " t ".size, " t ".sha256, " t ".version, " t         \
    ".starter, " t ".added_at"

CatalogueEntry entryFromRow(const PlatformDatabase::Row &row)
{
    CatalogueEntry entry;
    entry.id = row[0].toString();
    entry.title = row[1].toString();
    entry.titleNoEdition = row[2].toString();
    entry.author = row[3].toString();
    entry.publisher = row[4].toString();
    entry.publicationDate = row[5].toString();
    entry.edition = row[6].toInt();
    entry.kind = row[7].toString();
    entry.contentKind = row[8].toInt();
    entry.fileName = row[9].toString();
    entry.size = row[10].toLongLong();
    entry.sha256 = row[11].toString();
    entry.version = row[12].toInt();
    entry.starter = row[13].toBool();
    // Stored as whole seconds since the epoch, so fractions of a second do not survive a round
    // trip through upsert.
    entry.addedAt = QDateTime::fromSecsSinceEpoch(row[14].toLongLong(), Qt::UTC);
    return entry;
}

} // namespace

Catalogue::Catalogue(PlatformDatabase &db, QString storeDir)
    : m_db(db)
    , m_storeDir(std::move(storeDir))
{
    QDir().mkpath(m_storeDir);
}

bool Catalogue::isEmpty() const
{
    return m_db.scalar("SELECT COUNT(*) FROM catalogue").toLongLong() == 0;
}

std::vector<CatalogueEntry> Catalogue::entries() const
{
    std::vector<CatalogueEntry> result;
    // Entries added within the same second are told apart by id, which keeps the order stable
    // between calls.
    for (const auto &row : m_db.query("SELECT " CATALOGUE_COLUMNS " FROM catalogue ORDER BY added_at, id"))
        result.push_back(entryFromRow(row));
    return result;
}

std::optional<CatalogueEntry> Catalogue::find(const QString &id) const
{
    const auto rows = m_db.query("SELECT " CATALOGUE_COLUMNS " FROM catalogue WHERE id = ?1", {id});
    if (rows.empty())
        return std::nullopt;
    return entryFromRow(rows.front());
}

std::vector<CatalogueEntry> Catalogue::search(const QString &text) const
{
    return search(text, 0, -1);
}

// The IN test gives 1 for a row whose title alone matches and 0 otherwise, so descending order
// puts title matches first. Title and id settle equal ranks, so successive pages neither repeat
// nor skip a row while the table is unchanged. Offset 20 with limit 10 gives the 21st to the 30th
// match; a negative offset counts as 0.
std::vector<CatalogueEntry> Catalogue::search(const QString &text, int offset, int limit) const
{
    std::vector<CatalogueEntry> result;
    const QString phrases = FtsQuery::prefixPhrases(TitleSearchIndex::searchableText(text));
    if (phrases.isEmpty() || limit == 0)
        return result;
    // Title matches first, then the rest, each best first. The column filter
    // is a constant; the words come as quoted phrases in a bound parameter,
    // the page's bounds as bound numbers (a negative limit: all of them).
    const auto rows = m_db.query("SELECT " CATALOGUE_COLUMNS_OF("c") " FROM catalogue_titles "
                                 "JOIN catalogue AS c ON c.rowid = catalogue_titles.rowid "
                                 "WHERE catalogue_titles MATCH ?1 "
                                 "ORDER BY (c.rowid IN (SELECT rowid FROM catalogue_titles WHERE catalogue_titles MATCH ?2)) DESC, "
                                 "catalogue_titles.rank, c.title, c.id "
                                 "LIMIT ?3 OFFSET ?4",
                                 {phrases, QStringLiteral("{title} : (") + phrases + QLatin1Char(')'),
                                  limit < 0 ? -1 : limit, qMax(0, offset)});
    for (const auto &row : rows)
        result.push_back(entryFromRow(row));
    return result;
}

int Catalogue::countMatches(const QString &text) const
{
    // Must prepare the text just as search() does, or the count would disagree with the pages.
    const QString phrases = FtsQuery::prefixPhrases(TitleSearchIndex::searchableText(text));
    if (phrases.isEmpty())
        return 0;
    return m_db.scalar("SELECT COUNT(*) FROM catalogue_titles WHERE catalogue_titles MATCH ?1", {phrases}).toInt();
}

void Catalogue::upsert(const CatalogueEntry &entry)
{
    // The time matters only for a new row: the update list below leaves out added_at, so a
    // replaced entry keeps its first date and its place in entries().
    const qint64 addedAt = entry.addedAt.isValid() ? entry.addedAt.toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
    // Updating in place keeps the row's rowid, by which search() joins the index to the catalogue.
    // An empty title_no_edition falls back to the full title.
    m_db.execute("INSERT INTO catalogue (" CATALOGUE_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15) "
                 "ON CONFLICT(id) DO UPDATE SET title = excluded.title, title_no_edition = excluded.title_no_edition, "
                 "author = excluded.author, publisher = excluded.publisher, publication_date = excluded.publication_date, "
                 "edition = excluded.edition, kind = excluded.kind, content_kind = excluded.content_kind, "
                 "file_name = excluded.file_name, size = excluded.size, sha256 = excluded.sha256, "
                 "version = excluded.version, starter = excluded.starter",
                 {entry.id, entry.title, entry.titleNoEdition.isEmpty() ? entry.title : entry.titleNoEdition, entry.author,
                  entry.publisher, entry.publicationDate, entry.edition, entry.kind, entry.contentKind, entry.fileName,
                  entry.size, entry.sha256.toLower(), entry.version, entry.starter, addedAt});
}

// Deletes only the row; the file in the store folder stays. An unknown id changes nothing.
void Catalogue::remove(const QString &id)
{
    m_db.execute("DELETE FROM catalogue WHERE id = ?1", {id});
}

std::optional<QString> Catalogue::filePath(const CatalogueEntry &entry) const
{
    return resolveInside(m_storeDir, entry.fileName);
}

} // namespace tessellor
