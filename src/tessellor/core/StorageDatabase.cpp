/*
 * Opens the store's SQLite file, checks it, brings its layout up to date and then serves it
 * through prepared statements, nested batches and a registry of live entity objects. The registry,
 * m_live, maps a row id to a weak pointer, so callers asking for the same row share one object and
 * its caches. Those caches can stand for the file because the connection locks it exclusively, and
 * because rollback, removal and close() drop them. Failures while opening are thrown as
 * TessellorError; later ones are logged by exec() and statement(), which answer false or null.
 */
#include "tessellor/core/StorageDatabase.h"

#include "tessellor/core/PrivateFiles.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/StorageEntityState.h"
#include "tessellor/core/TessellorError.h"

#include <QFileInfo>

#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcTessellorStorage, "tessellor.storage")

namespace tessellor {

namespace {

constexpr auto memoryPath = ":memory:";

// The layout of the current version. The root entity always has id 1.
constexpr const char *createSchema[] = {
    "CREATE TABLE entity("
    " id INTEGER PRIMARY KEY,"
    " parent_id INTEGER REFERENCES entity(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL,"
    " UNIQUE(parent_id, name))",
    "CREATE TABLE attribute("
    " entity_id INTEGER NOT NULL REFERENCES entity(id) ON DELETE CASCADE,"
    " key TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value ANY,"
    " PRIMARY KEY(entity_id, key)) WITHOUT ROWID",
    "INSERT INTO entity(id, parent_id, name) VALUES(1, NULL, '')",
};

// Version 1 kept attribute values without their kind; the kind is taken from
// the value's storage class (a Bool was kept as an integer and still reads
// as one through getBool()).
constexpr const char *upgradeFrom1[] = {
    "CREATE TABLE attribute_v2("
    " entity_id INTEGER NOT NULL REFERENCES entity(id) ON DELETE CASCADE,"
    " key TEXT NOT NULL,"
    " kind INTEGER NOT NULL,"
    " value ANY,"
    " PRIMARY KEY(entity_id, key)) WITHOUT ROWID",
    "INSERT INTO attribute_v2(entity_id, key, kind, value)"
    " SELECT entity_id, key,"
    "  CASE typeof(value) WHEN 'integer' THEN 1 WHEN 'real' THEN 2 WHEN 'text' THEN 3 ELSE 4 END,"
    "  value FROM attribute WHERE value IS NOT NULL",
    "DROP TABLE attribute",
    "ALTER TABLE attribute_v2 RENAME TO attribute",
};

// statement() indexes this array with the Statement value, so the order here must follow that
// enum; the assertion below checks the count only. The recursive query gives the id itself and all
// its descendants: for entity 5 with child 7 and grandchild 9 it gives 5, 7 and 9.
constexpr const char *statementSql[] = {
    "SELECT key, kind, value FROM attribute WHERE entity_id = ?1",
    "INSERT INTO attribute(entity_id, key, kind, value) VALUES(?1, ?2, ?3, ?4)"
    " ON CONFLICT(entity_id, key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
    "DELETE FROM attribute WHERE entity_id = ?1 AND key = ?2",
    "DELETE FROM attribute WHERE entity_id = ?1",
    "SELECT id, name FROM entity WHERE parent_id = ?1 ORDER BY id",
    "INSERT INTO entity(parent_id, name) VALUES(?1, ?2)",
    "DELETE FROM entity WHERE id = ?1",
    "DELETE FROM entity WHERE parent_id = ?1",
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL SELECT e.id FROM entity e JOIN sub ON e.parent_id = sub.id)"
    " SELECT id FROM sub",
    "SELECT name FROM entity WHERE id = ?1",
};
static_assert(std::size(statementSql) == 10, "one text per statement");

// With a connection this reads the text of its latest error, so it must run before another call on
// that connection replaces it.
QString sqliteMessage(sqlite3 *db, int rc)
{
    return QStringLiteral("%1 (%2)").arg(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))).arg(rc);
}

// open() turns on extended result codes, which keep the primary code in the low byte:
// SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
bool isCorruption(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Runs one statement during opening and gives its first column of every row.
// Throws the TessellorError that fits the failure.
QStringList queryForOpen(sqlite3 *db, const QString &path, const char *sql)
{
    // Only the first statement of sql is compiled, which is why the schema arrays hold one
    // statement per element.
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    QStringList rows;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            // A NULL column becomes an empty string, so the list still has one entry per row.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            rows << QString::fromUtf8(text ? text : "");
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
    }
    // Taken before sqlite3_finalize(), while the connection still holds this error.
    const QString message = sqliteMessage(db, rc);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK)
        return rows;
    if (isCorruption(rc))
        throw TessellorError::storageCorrupt(QStringLiteral("The store %1 is damaged: %2").arg(path, message));
    if (isBusy(rc))
        throw TessellorError::storageUnavailable(
            QStringLiteral("The store %1 is in use by another process: %2").arg(path, message));
    throw TessellorError::storageUnavailable(QStringLiteral("The store %1 cannot be used: %2").arg(path, message));
}

// Stops at the first failure by the exception; undoing the earlier statements is left to the
// caller's transaction.
void runAll(sqlite3 *db, const QString &path, const char *const *sql, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        queryForOpen(db, path, sql[i]);
}

// Reads the layout version and refuses what cannot be used; changes nothing.
int checkVersion(sqlite3 *db, const QString &path, StorageDatabase::UpgradePolicy upgrade)
{
    const int version = queryForOpen(db, path, "PRAGMA user_version").value(0).toInt();
    if (version > StorageDatabase::currentSchemaVersion)
        throw TessellorError::storageVersion(
            QStringLiteral("The store %1 was written by a newer version (layout %2; this version reads up to %3).")
                .arg(path)
                .arg(version)
                .arg(StorageDatabase::currentSchemaVersion));
    if (version == 0) {
        // SQLite reports version 0 for a new file and also for any database that never set one.
        // Only an empty schema table tells that the file is free to become a store.
        const int tables = queryForOpen(db, path, "SELECT count(*) FROM sqlite_master").value(0).toInt();
        if (tables != 0)
            throw TessellorError::storageVersion(
                QStringLiteral("The file %1 is a database of another kind, not a store.").arg(path));
    } else if (version < StorageDatabase::currentSchemaVersion && upgrade == StorageDatabase::UpgradePolicy::refuse) {
        // Reached by an existing store of an older layout only; with UpgradePolicy::refuse an
        // empty file is still given its layout.
        throw TessellorError::storageVersion(
            QStringLiteral("The store %1 has the older layout %2 and was not allowed to be upgraded.")
                .arg(path)
                .arg(version));
    }
    return version;
}

// Creates the layout in an empty file or brings an older one up to date, in
// one transaction.
void createOrUpgrade(sqlite3 *db, const QString &path, int version)
{
    if (version == StorageDatabase::currentSchemaVersion)
        return;
    if (version != 0)
        qCInfo(lcTessellorStorage) << "Upgrading the store" << path << "from layout" << version;
    // Stands outside the try block: if the transaction cannot begin, there is nothing to roll
    // back.
    queryForOpen(db, path, "BEGIN IMMEDIATE");
    try {
        if (version == 0) {
            runAll(db, path, createSchema, std::size(createSchema));
        } else {
            if (version < 2)
                runAll(db, path, upgradeFrom1, std::size(upgradeFrom1));
            // The upgrade must not leave dangling rows behind.
            if (!queryForOpen(db, path, "PRAGMA foreign_key_check").isEmpty())
                throw TessellorError::storageCorrupt(
                    QStringLiteral("The store %1 holds records without their entity.").arg(path));
        }
        // Set inside the transaction, so the layout and its number change together or not at all.
        // The literal moves with currentSchemaVersion: were that higher, each later opening would
        // enter the upgrade again.
        queryForOpen(db, path, "PRAGMA user_version = 2");
        queryForOpen(db, path, "COMMIT");
    } catch (...) {
        // The result is ignored so that the caller gets the error that caused the rollback.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

// Returns a store that is ready for use or throws; each failure after the handle exists closes it
// first. The order of the steps matters: private file, read-only checks, journal mode, then the
// layout.
std::shared_ptr<StorageDatabase> StorageDatabase::open(const QString &path, UpgradePolicy upgrade)
{
    if (path.isEmpty())
        throw TessellorError::invalidArgument(QStringLiteral("No path was given for the store."));
    // An in-memory store has no folder or file to prepare, and it cannot use a write-ahead log, so
    // the mode check below lets it pass.
    const bool inMemory = path == QLatin1String(memoryPath);
    if (!inMemory) {
        // Every account's reading places and book state live here: the folder
        // and the file are the user's alone, made so before the first byte is
        // written. SQLite gives its journal files the store's permissions.
        const QFileInfo info(path);
        if (!privatefiles::makeFolder(info.absolutePath()))
            throw TessellorError::storageUnavailable(
                QStringLiteral("The folder %1 for the store cannot be created.").arg(info.absolutePath()));
        if (info.exists() && !info.isFile())
            throw TessellorError::storageUnavailable(QStringLiteral("%1 is not a file.").arg(path));
        privatefiles::makeFile(path);
    }

    sqlite3 *db = nullptr;
    // SQLITE_OPEN_NOMUTEX leaves the connection without its own lock, so two threads must not use
    // it at the same time.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = sqliteMessage(db, rc);
        // SQLite usually gives a handle even when opening fails, and it has to be closed too.
        sqlite3_close(db);
        throw TessellorError::storageUnavailable(QStringLiteral("The store %1 cannot be opened: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(db, 1);
    // A lock held by another process is waited for up to one second before the opening fails as
    // busy.
    sqlite3_busy_timeout(db, 1000);

    try {
        // Exclusive: this connection is the store's only writer, which is what
        // lets entities answer reads from their caches. The WAL index then
        // lives in memory; no -shm file.
        queryForOpen(db, path, "PRAGMA locking_mode = EXCLUSIVE");
        // Everything that can refuse the file runs before anything writes to
        // it, so a refused file is left exactly as it was.
        const QStringList check = queryForOpen(db, path, "PRAGMA quick_check");
        // A sound file answers with the single row "ok", a damaged one with a row per problem. Of
        // five such rows the first three go into the message.
        if (check != QStringList{QStringLiteral("ok")})
            throw TessellorError::storageCorrupt(
                QStringLiteral("The store %1 is damaged: %2").arg(path, check.mid(0, 3).join(QLatin1String("; "))));
        const int version = checkVersion(db, path, upgrade);
        // SQLite does not fail when it cannot change the mode; it answers with the mode in force,
        // so the answer has to be compared.
        const QString mode = queryForOpen(db, path, "PRAGMA journal_mode = WAL").value(0);
        if (!inMemory && mode != QLatin1String("wal"))
            throw TessellorError::storageUnavailable(
                QStringLiteral("The store %1 cannot use a write-ahead log (mode %2).").arg(path, mode));
        // With a write-ahead log, NORMAL syncs at checkpoints rather than at each commit, which is
        // why checkpoint() matters at shutdown.
        queryForOpen(db, path, "PRAGMA synchronous = NORMAL");
        // Off by default and set per connection; without it ON DELETE CASCADE does nothing. SQLite
        // ignores the change inside a transaction, so it comes before createOrUpgrade().
        queryForOpen(db, path, "PRAGMA foreign_keys = ON");
        createOrUpgrade(db, path, version);
        // Takes the write lock now, so a second process is refused at once
        // rather than at its first write.
        queryForOpen(db, path, "BEGIN IMMEDIATE");
        queryForOpen(db, path, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    // The object owns the handle from here on. It has to live in a shared_ptr, since entity() and
    // StorageBatch call shared_from_this().
    return std::make_shared<StorageDatabase>(Passkey{}, path, db);
}

// A null slot means the statement is not prepared yet; statement() fills it on first use.
StorageDatabase::StorageDatabase(Passkey, const QString &path, sqlite3 *db)
    : m_path(path)
    , m_db(db)
    , m_statements(static_cast<size_t>(Statement::count), nullptr)
{
}

StorageDatabase::~StorageDatabase()
{
    close();
}

int StorageDatabase::schemaVersion() const
{
    if (!m_db)
        return 0;
    sqlite3_stmt *stmt = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(m_db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return version;
}

std::shared_ptr<StorageEntity> StorageDatabase::root()
{
    if (!m_db)
        return nullptr;
    // Row 1 is inserted with an empty name when the layout is created.
    return entity(1, QString());
}

bool StorageDatabase::checkpoint()
{
    // An open batch is an open transaction on this connection, and SQLite cannot checkpoint during
    // one.
    if (!m_db || m_batchDepth > 0)
        return false;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK && m_path != QLatin1String(memoryPath)) {
        warn("checkpoint");
        return false;
    }
    return true;
}

void StorageDatabase::releaseMemory()
{
    // The objects stay valid and registered; only their caches go.
    for (auto &[id, weak] : m_live) {
        if (auto live = weak.lock())
            live->m_state->dropCaches();
    }
    if (m_db)
        sqlite3_db_release_memory(m_db);
}

// Also run by the destructor; a second call finds m_db null and returns. Entities and batches that
// callers still hold may outlive the connection.
void StorageDatabase::close()
{
    if (!m_db)
        return;
    if (m_batchDepth > 0) {
        // Ends the whole transaction with all nested savepoints, so writes of batches that are
        // still open are lost.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_batchDepth = 0;
    }
    // Finalized before the connection closes: sqlite3_close_v2() would otherwise keep it, and the
    // file lock, until the last statement is gone.
    for (sqlite3_stmt *&stmt : m_statements) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    for (auto &[id, weak] : m_live) {
        if (auto live = weak.lock()) {
            // Entities still held by callers are retired, so none goes on answering from a cache
            // of the closed store.
            live->m_state->removed = true;
            live->m_state->dropCaches();
        }
    }
    // Folds the log into the main file, so the store is one file at rest.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// The statement stays owned by the database and is shared by its callers, so each use has to end
// with a reset, as in invalidateAll(). A failed preparation leaves the slot null and is tried
// again on the next call.
sqlite3_stmt *StorageDatabase::statement(Statement which)
{
    if (!m_db)
        return nullptr;
    sqlite3_stmt *&stmt = m_statements[static_cast<size_t>(which)];
    if (!stmt) {
        if (sqlite3_prepare_v3(m_db, statementSql[static_cast<size_t>(which)], -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr)
            != SQLITE_OK) {
            warn("prepare");
            stmt = nullptr;
        }
    }
    return stmt;
}

bool StorageDatabase::exec(const char *sql)
{
    if (!m_db)
        return false;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        warn(sql);
        return false;
    }
    return true;
}

// Reads the connection's latest error, so it has to be called right after the call that failed.
void StorageDatabase::warn(const char *what) const
{
    qCWarning(lcTessellorStorage).noquote() << "Store" << m_path << "refused" << what << "-"
                                            << (m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString());
}

// Gives the depth that names the savepoint, or 0 when none was started. The first batch is batch1,
// one opened inside it batch2; batch1 also begins the transaction.
int StorageDatabase::beginBatch()
{
    if (!m_db)
        return 0;
    const int depth = m_batchDepth + 1;
    const QByteArray sql = "SAVEPOINT batch" + QByteArray::number(depth);
    if (!exec(sql.constData()))
        return 0;
    m_batchDepth = depth;
    return depth;
}

// Only the innermost batch can end: with m_batchDepth at 2, commitBatch(1) returns false and
// changes nothing. Releasing batch2 merges its writes into batch1, which can still undo them;
// releasing batch1 commits them.
bool StorageDatabase::commitBatch(int depth)
{
    if (!m_db || depth != m_batchDepth || depth == 0)
        return false;
    const QByteArray sql = "RELEASE batch" + QByteArray::number(depth);
    if (!exec(sql.constData())) {
        // A refused release leaves the savepoint open, so it is undone here to keep m_batchDepth
        // in step with SQLite.
        rollbackBatch(depth);
        return false;
    }
    m_batchDepth = depth - 1;
    return true;
}

void StorageDatabase::rollbackBatch(int depth)
{
    if (!m_db || depth != m_batchDepth || depth == 0)
        return;
    const QByteArray name = "batch" + QByteArray::number(depth);
    // ROLLBACK TO undoes the writes but keeps the savepoint open; the RELEASE after it removes it.
    exec(("ROLLBACK TO " + name).constData());
    exec(("RELEASE " + name).constData());
    m_batchDepth = depth - 1;
    // Caches may hold values that were just undone, and objects may stand for rows that no longer
    // exist.
    invalidateAll();
}

// Gives the live object of that row when there is one, and the name passed in is then not used. A
// removed object is never handed out again; a new one takes its place in m_live.
std::shared_ptr<StorageEntity> StorageDatabase::entity(std::int64_t id, const QString &name)
{
    auto it = m_live.find(id);
    if (it != m_live.end()) {
        if (auto live = it->second.lock()) {
            if (!live->m_state->removed)
                return live;
        }
    }
    auto created = std::make_shared<StorageEntity>(StorageEntity::Passkey{}, shared_from_this(), id, name);
    m_live[id] = created;
    return created;
}

void StorageDatabase::forget(std::int64_t id, const StorageEntity *gone)
{
    auto it = m_live.find(id);
    if (it == m_live.end())
        return;
    // Only the entry of this very object; a newer object may hold the id.
    auto live = it->second.lock();
    // An expired entry goes as well, since no one can reach an object through it. That is also the
    // case when the object is already being destroyed.
    if (!live || live.get() == gone)
        m_live.erase(it);
}

// Touches objects only, not rows. The entries are erased as well, so a reused id starts with a new
// object.
void StorageDatabase::markRemoved(const std::vector<std::int64_t> &ids)
{
    for (std::int64_t id : ids) {
        auto it = m_live.find(id);
        if (it == m_live.end())
            continue;
        if (auto live = it->second.lock()) {
            live->m_state->removed = true;
            live->m_state->dropCaches();
        }
        m_live.erase(it);
    }
}

// Brings the live objects back in line with the file after a rollback. An object retired by
// markRemoved() is not revived here, even when its row returns; entity() then builds a new one.
void StorageDatabase::invalidateAll()
{
    // Checked at once rather than on next use: a row id freed by the rollback
    // can be given to a new entity, which must not meet a stale object.
    sqlite3_stmt *select = statement(Statement::selectEntity);
    for (auto it = m_live.begin(); it != m_live.end();) {
        auto live = it->second.lock();
        if (!live) {
            it = m_live.erase(it);
            continue;
        }
        live->m_state->dropCaches();
        bool exists = false;
        if (select) {
            sqlite3_bind_int64(select, 1, it->first);
            exists = sqlite3_step(select) == SQLITE_ROW;
            // SQLite refuses to bind a statement that has been stepped and not reset, so the next
            // turn of the loop depends on this.
            sqlite3_reset(select);
            sqlite3_clear_bindings(select);
        }
        // If the undone batch had created entity 12, its row is gone and its object is retired;
        // entity 3 from before the batch stays registered with empty caches.
        if (exists) {
            ++it;
        } else {
            live->m_state->removed = true;
            it = m_live.erase(it);
        }
    }
}

} // namespace tessellor
