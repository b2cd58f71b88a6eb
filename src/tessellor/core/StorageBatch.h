#pragma once

#include <memory>

namespace tessellor {

class StorageDatabase;
class StorageEntity;

// Groups many writes into one transaction: far faster than one transaction
// per write, and all-or-nothing. Writes made while the batch is open join it.
// Batches nest; an inner batch that is not committed undoes only its own
// writes. Destroying a batch without commit() undoes its writes.
//
//     StorageBatch batch(*entity);
//     entity->setInt(1, "a");
//     entity->setInt(2, "b");
//     batch.commit();
class StorageBatch
{
public:
    explicit StorageBatch(StorageDatabase &database);
    explicit StorageBatch(const StorageEntity &entity);
    ~StorageBatch();
    StorageBatch(const StorageBatch &) = delete;
    StorageBatch &operator=(const StorageBatch &) = delete;

    // Whether the batch could be started (the store is open).
    bool isActive() const { return m_active; }
    // Makes the writes permanent (for the outermost batch: on disk). False
    // when the store refused; the writes are then undone.
    bool commit();
    // Undoes the writes made since the batch began.
    void rollback();

private:
    std::shared_ptr<StorageDatabase> m_database;
    int m_depth = 0;
    bool m_active = false;
};

} // namespace tessellor
