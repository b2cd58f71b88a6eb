/*
 * Ties a savepoint of the store to a scope: construction opens it and keeps its depth, and
 * commit(), rollback() or destruction ends it by that depth.
 */
#include "tessellor/core/StorageBatch.h"

#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

namespace tessellor {

StorageBatch::StorageBatch(StorageDatabase &database)
    : m_database(database.shared_from_this())
{
    m_depth = m_database->beginBatch();
    m_active = m_depth > 0;
}

StorageBatch::StorageBatch(const StorageEntity &entity)
    : m_database(entity.database())
{
    if (m_database) {
        m_depth = m_database->beginBatch();
        m_active = m_depth > 0;
    }
}

StorageBatch::~StorageBatch()
{
    rollback();
}

bool StorageBatch::commit()
{
    if (!m_active)
        return false;
    // Cleared first: when the release fails, commitBatch() undoes the writes itself and the
    // destructor has nothing left to do.
    m_active = false;
    return m_database->commitBatch(m_depth);
}

void StorageBatch::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_database->rollbackBatch(m_depth);
}

} // namespace tessellor
