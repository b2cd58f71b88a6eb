/*
 * Keeps book facts in an in-memory FTS5 table and answers word queries with ranked ids. A hash of
 * the entries last written sits beside the table, and upsert and sync compare against it to skip
 * unchanged books, so table and hash must change together. A query goes through searchableText and
 * FtsQuery to become a match expression, which ids runs once per column group and once over the
 * whole row. SQLite errors surface as std::runtime_error from Statement.
 */
#include "tessellor/search/TitleSearchIndex.h"

#include "tessellor/search/FtsQuery.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>

namespace tessellor {

namespace {

// Statements are constants; values are bound.
const char *const kSchema =
    "CREATE VIRTUAL TABLE titles USING fts5(id UNINDEXED, title, author, publisher, isbn, "
    "tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3')";

// Owns one prepared statement and finalizes it on destruction. Used as a temporary, it lives to
// the end of the full expression, so prepare, bind and step fit on one line. Parameters count from
// 1, result columns from 0.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(int index, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is gone when
        // bind returns, before step runs.
        sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int index, int value)
    {
        sqlite3_bind_int(m_statement, index, value);
        return *this;
    }
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
        return false;
    }
    QString text(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// An identifier as the index keeps it: without its "urn:isbn:" prefix, and
// an ISBN also as one run of its digits.
QString isbnText(const QString &identifier)
{
    QString value = identifier.trimmed();
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0)
        value = value.mid(colon + 1);
    QString digits = value;
    digits.remove(QLatin1Char('-'));
    digits.remove(QLatin1Char(' '));
    // The tokenizer splits at hyphens, so both forms are kept: "urn:isbn:978-0-14" gives "978-0-14
    // 978014", and the joined run is what a hyphenated query is turned into. A value without
    // hyphens or spaces is stored once.
    return digits == value ? value : value + QLatin1Char(' ') + digits;
}

} // namespace

TitleSearchIndex::TitleSearchIndex()
{
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw std::runtime_error("The title index cannot be made.");
    Statement(m_db, kSchema).step();
}

TitleSearchIndex::~TitleSearchIndex()
{
    sqlite3_close(m_db);
}

QString TitleSearchIndex::searchableText(const QString &text)
{
    static const QRegularExpression isbn(QStringLiteral("^[0-9][0-9Xx-]*[0-9Xx]$"));
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList words = text.split(space, Qt::SkipEmptyParts);
    for (QString &word : words) {
        // Only words of digits and hyphens, with X also allowed after the first digit, are joined:
        // "978-0-14" becomes "978014", while "well-known" keeps its hyphen.
        if (word.contains(QLatin1Char('-')) && isbn.match(word).hasMatch())
            word.remove(QLatin1Char('-'));
    }
    return words.join(QLatin1Char(' '));
}

void TitleSearchIndex::write(const TitleSearchEntry &entry, bool replace)
{
    // The table has no unique key on id, so inserting without this delete would leave the old row
    // to be found as well.
    if (replace)
        Statement(m_db, "DELETE FROM titles WHERE id = ?1").bind(1, entry.id).step();
    Statement(m_db, "INSERT INTO titles (id, title, author, publisher, isbn) VALUES (?1, ?2, ?3, ?4, ?5)")
        .bind(1, entry.id)
        .bind(2, entry.title)
        .bind(3, entry.author)
        .bind(4, entry.publisher)
        .bind(5, isbnText(entry.identifier))
        .step();
    // Recorded last, so an insert that throws does not leave the entry marked as written.
    m_entries.insert(entry.id, entry);
}

void TitleSearchIndex::upsert(const TitleSearchEntry &entry)
{
    const auto found = m_entries.constFind(entry.id);
    if (found != m_entries.constEnd() && *found == entry)
        return;
    write(entry, found != m_entries.constEnd());
}

void TitleSearchIndex::remove(const QString &id)
{
    if (!m_entries.remove(id))
        return;
    Statement(m_db, "DELETE FROM titles WHERE id = ?1").bind(1, id).step();
}

void TitleSearchIndex::sync(const std::vector<TitleSearchEntry> &entries)
{
    QSet<QString> kept;
    kept.reserve(qsizetype(entries.size()));
    bool inTransaction = false;
    // The transaction opens at the first difference, so a sync that changes nothing runs no SQL.
    const auto begin = [&] {
        if (!inTransaction)
            Statement(m_db, "BEGIN").step();
        inTransaction = true;
    };
    try {
        for (const TitleSearchEntry &entry : entries) {
            kept.insert(entry.id);
            const auto found = m_entries.constFind(entry.id);
            if (found != m_entries.constEnd() && *found == entry)
                continue;
            begin();
            write(entry, found != m_entries.constEnd());
        }
        // Ids are collected first because remove changes m_entries, which must not happen while it
        // is being iterated.
        QStringList gone;
        for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
            if (!kept.contains(it.key()))
                gone << it.key();
        }
        for (const QString &id : gone) {
            begin();
            remove(id);
        }
        if (inTransaction)
            Statement(m_db, "COMMIT").step();
    } catch (...) {
        if (inTransaction)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // The hash may already hold entries whose rows were rolled back. Emptying both sides makes
        // them agree again, and the next sync writes every book anew.
        m_entries.clear();
        Statement(m_db, "DELETE FROM titles").step();
        throw;
    }
}

std::vector<QString> TitleSearchIndex::ids(const QString &match, int limit) const
{
    std::vector<QString> result;
    Statement statement(m_db, "SELECT id FROM titles WHERE titles MATCH ?1 ORDER BY rank LIMIT ?2");
    // SQLite reads a negative LIMIT as no limit. FTS5 gives better matches a smaller rank, so
    // ascending order puts the best first.
    statement.bind(1, match).bind(2, limit > 0 ? limit : -1);
    while (statement.step())
        result.push_back(statement.text(0));
    return result;
}

std::vector<TitleSearchHit> TitleSearchIndex::search(const QString &text, int limit) const
{
    std::vector<TitleSearchHit> hits;
    const QString phrases = FtsQuery::prefixPhrases(searchableText(text));
    if (phrases.isEmpty() || m_entries.isEmpty())
        return hits;
    // The column filters are constants; the phrases come quoted.
    const auto inTitle = ids(QStringLiteral("{title isbn publisher} : (") + phrases + QLatin1Char(')'), 0);
    const auto inAuthor = ids(QStringLiteral("{author} : (") + phrases + QLatin1Char(')'), 0);
    const QSet<QString> titleSet(inTitle.begin(), inTitle.end());
    const QSet<QString> authorSet(inAuthor.begin(), inAuthor.end());
    for (const QString &id : ids(phrases, limit))
        hits.push_back({id, titleSet.contains(id), authorSet.contains(id)});
    return hits;
}

} // namespace tessellor
