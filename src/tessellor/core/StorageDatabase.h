#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessellor {

class StorageEntity;

// One store file of storage entities: an SQLite database in WAL mode, owned
// by this process alone while it is open (a second process gets
// TessellorError::storageUnavailable).
//
// Durability: every transaction is written to the write-ahead log before the
// call that made it returns (synchronous=NORMAL), so a write survives the
// process being killed at any moment. Only a power cut can lose the last
// transactions since the log was last synced; the file is never left
// damaged. checkpoint() syncs everything, and the session calls it at
// shutdown.
//
// Opening never replaces or repairs a file it cannot read: a damaged file or
// a file of an unknown version is reported as a TessellorError and left alone.
class StorageDatabase : public std::enable_shared_from_this<StorageDatabase>
{
public:
    enum class UpgradePolicy : int {
        // Bring a store of an older version up to date.
        perform = 0,
        // Report an older store as TessellorError::storageVersion.
        refuse = 1,
    };

    // The version of the store's layout this build writes.
    static constexpr int currentSchemaVersion = 2;
    // Opens (or creates) the store at that path; ":memory:" gives a store in
    // memory. Throws TessellorError.
    static std::shared_ptr<StorageDatabase> open(const QString &path, UpgradePolicy upgrade);

    ~StorageDatabase();
    StorageDatabase(const StorageDatabase &) = delete;
    StorageDatabase &operator=(const StorageDatabase &) = delete;

    QString path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }
    int schemaVersion() const;

    // The root entity of the store; null once closed.
    std::shared_ptr<StorageEntity> root();

    // Writes the log into the main file and syncs it to disk.
    bool checkpoint();
    // Drops the read caches and lets SQLite free what it can; everything
    // reloads on demand.
    void releaseMemory();
    // Closes the store; its entities then read neutral values and refuse
    // writes. Rolls back an open batch.
    void close();

private:
    friend class StorageEntity;
    friend class StorageBatch;
    friend struct StorageAccess;
    struct Passkey {};

public:
    StorageDatabase(Passkey, const QString &path, sqlite3 *db);

private:
    enum class Statement : int {
        selectAttributes,
        upsertAttribute,
        deleteAttribute,
        deleteAllAttributes,
        selectChildren,
        insertChild,
        deleteEntity,
        deleteChildren,
        selectSubtree,
        selectEntity,
        count
    };

    sqlite3_stmt *statement(Statement which);
    bool exec(const char *sql);
    void warn(const char *what) const;

    // Savepoint-based nesting of batches; returns the new depth, or 0.
    int beginBatch();
    bool commitBatch(int depth);
    void rollbackBatch(int depth);
    int batchDepth() const { return m_batchDepth; }

    std::shared_ptr<StorageEntity> entity(std::int64_t id, const QString &name);
    void forget(std::int64_t id, const StorageEntity *entity);
    // Marks the live entities of a removed subtree as gone.
    void markRemoved(const std::vector<std::int64_t> &ids);
    // After a rollback nothing cached can be trusted, and entities made in
    // the undone writes are gone.
    void invalidateAll();

    QString m_path;
    sqlite3 *m_db = nullptr;
    std::vector<sqlite3_stmt *> m_statements;
    std::unordered_map<std::int64_t, std::weak_ptr<StorageEntity>> m_live;
    int m_batchDepth = 0;
};

} // namespace tessellor
