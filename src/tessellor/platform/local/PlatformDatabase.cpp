/*
 * Opens the platform's SQLite file, brings its tables up to date and runs parameterised statements
 * on it. The constructor prepares the file, sets up the connection and then creates or upgrades
 * the schema, so later calls find the tables in place. Statements go through query(), which
 * prepares, binds, steps and collects rows; scalar() and execute() are thin layers over it.
 * Failures reported by SQLite surface as PlatformDatabaseError. Only the multi-statement schema
 * scripts bypass query().
 */
#include "tessellor/platform/local/PlatformDatabase.h"

#include "tessellor/core/PrivateFiles.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace tessellor {

namespace {

// Run at every opening, so each statement must be harmless when its table exists. IF NOT EXISTS
// does not alter an old table: a new column also needs an upgrade step in createSchema(). Deleting
// an account takes its licences and collections with it, and the collections take their book rows.
// collection_books.book_id references nothing, so such a row can outlive its catalogue entry.
const char *const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id TEXT PRIMARY KEY,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    password_hash TEXT NOT NULL,
    first_name TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    password_exact INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS catalogue (
    id TEXT PRIMARY KEY,
    title TEXT NOT NULL,
    title_no_edition TEXT NOT NULL DEFAULT '',
    author TEXT NOT NULL DEFAULT '',
    publisher TEXT NOT NULL DEFAULT '',
    publication_date TEXT NOT NULL DEFAULT '',
    edition INTEGER NOT NULL DEFAULT 0,
    kind TEXT NOT NULL DEFAULT 'eBook',
    content_kind INTEGER NOT NULL,
    file_name TEXT NOT NULL,
    size INTEGER NOT NULL,
    sha256 TEXT NOT NULL,
    version INTEGER NOT NULL DEFAULT 1,
    starter INTEGER NOT NULL DEFAULT 0,
    added_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS licences (
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    book_id TEXT NOT NULL REFERENCES catalogue(id) ON DELETE CASCADE,
    granted_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, book_id)
);
CREATE TABLE IF NOT EXISTS collections (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    account_id TEXT NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
    kind INTEGER NOT NULL,
    name TEXT NOT NULL,
    position INTEGER NOT NULL,
    UNIQUE (account_id, kind, name)
);
CREATE TABLE IF NOT EXISTS collection_books (
    collection_id INTEGER NOT NULL REFERENCES collections(id) ON DELETE CASCADE,
    book_id TEXT NOT NULL,
    added_at INTEGER NOT NULL,
    PRIMARY KEY (collection_id, book_id)
);
CREATE TABLE IF NOT EXISTS device_books (
    book_id TEXT PRIMARY KEY,
    file_name TEXT NOT NULL,
    version INTEGER NOT NULL,
    installed_at INTEGER NOT NULL,
    size INTEGER,  -- of the file as it came; NULL for copies from before it was kept
    sha256 TEXT
);
CREATE TABLE IF NOT EXISTS side_loaded (
    file_name TEXT PRIMARY KEY,
    book_id TEXT NOT NULL UNIQUE,
    title TEXT NOT NULL DEFAULT '',
    author TEXT NOT NULL DEFAULT '',
    publisher TEXT NOT NULL DEFAULT '',
    content_kind INTEGER NOT NULL,
    size INTEGER NOT NULL,
    modified_at INTEGER NOT NULL,
    added_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS sign_in_failures (
    email TEXT PRIMARY KEY COLLATE NOCASE,
    failures INTEGER NOT NULL,
    blocked_until INTEGER NOT NULL -- milliseconds
);
CREATE TABLE IF NOT EXISTS book_activity (
    account_id TEXT NOT NULL,
    book_id TEXT NOT NULL,
    last_activity_at INTEGER NOT NULL, -- milliseconds
    PRIMARY KEY (account_id, book_id)
);
CREATE TABLE IF NOT EXISTS drillwise_results (
    account_id TEXT NOT NULL,
    book_id TEXT NOT NULL,
    enrichment_id TEXT NOT NULL,
    state INTEGER NOT NULL, -- 1 complete, 2 incorrect, 3 correct
    answered_at INTEGER NOT NULL, -- milliseconds
    PRIMARY KEY (account_id, book_id, enrichment_id)
);
)sql";

// The index stores no copy of the text but refers to catalogue rows by rowid, so the triggers must
// mirror each change. The 'delete' command needs the old values exactly as they were indexed; that
// is why an update first removes the old entry and then inserts the new one. A column added to the
// index has to appear in all three triggers.
const char *const kCatalogueIndex = R"sql(
CREATE VIRTUAL TABLE IF NOT EXISTS catalogue_titles USING fts5(
    title, author, publisher, content = 'catalogue', content_rowid = 'rowid',
    tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3');
CREATE TRIGGER IF NOT EXISTS catalogue_titles_insert AFTER INSERT ON catalogue BEGIN
    INSERT INTO catalogue_titles (rowid, title, author, publisher) VALUES (new.rowid, new.title, new.author, new.publisher);
END;
CREATE TRIGGER IF NOT EXISTS catalogue_titles_delete AFTER DELETE ON catalogue BEGIN
    INSERT INTO catalogue_titles (catalogue_titles, rowid, title, author, publisher)
        VALUES ('delete', old.rowid, old.title, old.author, old.publisher);
END;
CREATE TRIGGER IF NOT EXISTS catalogue_titles_update AFTER UPDATE ON catalogue BEGIN
    INSERT INTO catalogue_titles (catalogue_titles, rowid, title, author, publisher)
        VALUES ('delete', old.rowid, old.title, old.author, old.publisher);
    INSERT INTO catalogue_titles (rowid, title, author, publisher) VALUES (new.rowid, new.title, new.author, new.publisher);
END;
)sql";

// Owns one prepared statement, so that it is finalised even when binding or stepping throws.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        // A failed prepare leaves m_stmt null, so nothing leaks although the destructor does not
        // run after a throwing constructor.
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw PlatformDatabaseError(std::string("cannot prepare statement: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// Chooses the SQLite type from the variant's type. Indexes start at 1. A type without a case of
// its own is stored as its toString() text, and an invalid variant becomes NULL.
void bind(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite take its own copy; `bytes` is gone before the
            // statement is stepped. The text case below relies on the same.
            rc = sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw PlatformDatabaseError("cannot bind parameter");
}

// The type comes from the stored value, not from what was once bound: a bool true is written as 1
// and comes back as the qint64 1. NULL becomes an invalid variant, which bind() turns into NULL
// again.
QVariant column(sqlite3_stmt *stmt, int index)
{
    switch (sqlite3_column_type(stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, index));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, index)),
                                          sqlite3_column_bytes(stmt, index)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, index)),
                                   sqlite3_column_bytes(stmt, index)));
    default:
        return QVariant();
    }
}

} // namespace

PlatformDatabase::PlatformDatabase(const QString &filePath)
    : m_filePath(filePath)
{
    // Accounts and password hashes live here: the folder and the file are the
    // user's alone, made so before the first byte is written. SQLite gives its
    // journal files the database file's permissions.
    privatefiles::makeFolder(QFileInfo(filePath).absolutePath());
    privatefiles::makeFile(filePath);
    // FULLMUTEX makes SQLite serialise calls on this connection when several threads share it.
    if (sqlite3_open_v2(filePath.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr)
        != SQLITE_OK) {
        // A failed open usually still yields a handle. It owns the message, so the text is copied
        // before closing, and it must be closed here because the destructor will not run.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw PlatformDatabaseError("cannot open platform database: " + message);
    }
    // A statement that meets another connection's lock retries for up to five seconds before it
    // fails as busy.
    sqlite3_busy_timeout(m_db, 5000);
    execute("PRAGMA journal_mode=WAL");
    // SQLite keeps this setting per connection and normally starts with it off; without it the ON
    // DELETE CASCADE clauses would do nothing.
    execute("PRAGMA foreign_keys=ON");
    createSchema();
}

PlatformDatabase::~PlatformDatabase()
{
    sqlite3_close(m_db);
}

void PlatformDatabase::createSchema()
{
    char *error = nullptr;
    // sqlite3_exec runs the whole script, whereas query() would compile only its first statement.
    if (sqlite3_exec(m_db, kSchema, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw PlatformDatabaseError("cannot create platform schema: " + message);
    }
    const auto hasColumn = [this](const char *table, QLatin1String name) {
        const QByteArray info = QByteArray("PRAGMA table_info(") + table + ')';
        for (const Row &column : query(info.constData()))
            if (column.size() > 1 && column[1].toString() == name)
                return true;
        return false;
    };
    // A store from before a download's size and hash were kept gains them.
    if (!hasColumn("device_books", QLatin1String("sha256"))) {
        execute("ALTER TABLE device_books ADD COLUMN size INTEGER");
        execute("ALTER TABLE device_books ADD COLUMN sha256 TEXT");
    }
    // Accounts from before the sign-in forms were read one way are marked, as
    // their passwords may hold "+" for a typed space.
    if (!hasColumn("accounts", QLatin1String("password_exact"))) {
        // The default of 1 serves accounts added later, while the update marks those already
        // present. The column check keeps this from running at the next opening, when it would
        // also reset newer accounts to 0.
        execute("ALTER TABLE accounts ADD COLUMN password_exact INTEGER NOT NULL DEFAULT 1");
        execute("UPDATE accounts SET password_exact = 0");
    }
    // The full-text index of the catalogue's titles, authors and publishers,
    // kept by triggers; a store from before it gets it filled once.
    const bool hadTitleIndex =
        scalar("SELECT COUNT(*) FROM sqlite_master WHERE name = 'catalogue_titles'").toLongLong() > 0;
    if (sqlite3_exec(m_db, kCatalogueIndex, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw PlatformDatabaseError("cannot create the catalogue index: " + message);
    }
    // The triggers see only later changes, so rows already in the catalogue are indexed here. On a
    // new database the rebuild finds nothing to add.
    if (!hadTitleIndex)
        execute("INSERT INTO catalogue_titles (catalogue_titles) VALUES ('rebuild')");
}

std::vector<PlatformDatabase::Row> PlatformDatabase::query(const char *sql, const std::vector<QVariant> &params)
{
    Statement stmt(m_db, sql);
    // SQLite counts parameters from 1, so params[0] fills ?1. A parameter left without a value
    // reads as NULL.
    for (size_t i = 0; i < params.size(); ++i)
        bind(stmt.get(), int(i) + 1, params[i]);
    // All rows are gathered in memory before returning, so no statement stays open between calls.
    std::vector<Row> rows;
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw PlatformDatabaseError(std::string("statement failed: ") + sqlite3_errmsg(m_db));
        const int count = sqlite3_column_count(stmt.get());
        Row row;
        row.reserve(size_t(count));
        for (int c = 0; c < count; ++c)
            row.push_back(column(stmt.get(), c));
        rows.push_back(std::move(row));
    }
    return rows;
}

// No row and a NULL value both give an invalid variant, whose toLongLong() is 0.
QVariant PlatformDatabase::scalar(const char *sql, const std::vector<QVariant> &params)
{
    const auto rows = query(sql, params);
    if (rows.empty() || rows.front().empty())
        return QVariant();
    return rows.front().front();
}

int PlatformDatabase::execute(const char *sql, const std::vector<QVariant> &params)
{
    query(sql, params);
    // Counts the rows of the latest INSERT, UPDATE or DELETE, without those changed by triggers or
    // cascades. Statements such as BEGIN or CREATE leave the earlier count standing, so the result
    // means something only after a data change.
    return sqlite3_changes(m_db);
}

qint64 PlatformDatabase::lastInsertId() const
{
    // The rowid of this connection's latest successful insert, or 0 before any. It equals the id
    // in collections; in a table with a text key it is only the hidden rowid.
    return sqlite3_last_insert_rowid(m_db);
}

} // namespace tessellor
