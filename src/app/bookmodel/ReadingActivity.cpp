/*
 * Keeps two numbers per book, a time and a progress, in one child entity of the user's store.
 * record() writes them, entry() reads one book back, and lastRead() sorts ids by what entry()
 * returns. The time attribute alone decides whether a book counts as read.
 */
#include "app/bookmodel/ReadingActivity.h"

#include "app/config/dependencies/DependencyValues.h"
#include "tessellor/core/StorageEntity.h"

#include <algorithm>
#include <cmath>

namespace pagemoor {

ReadingActivity::ReadingActivity(std::optional<QuenlowUserStorageEntityClient> store)
    : m_store(store ? *store : dependency<QuenlowUserStorageEntityClient>())
{
}

void ReadingActivity::record(const QString &bookId, double progress, double now)
{
    if (bookId.isEmpty())
        return;
    const auto entity = m_store.getOrCreateChild(entityName);
    if (!entity)
        return;
    entity->setFloat(now, lastReadPrefix + bookId);
    // The time is already written here, so a progress of 1.2 or NaN still updates when the book
    // was read.
    if (std::isfinite(progress) && progress >= 0 && progress <= 1)
        entity->setFloat(progress, progressPrefix + bookId);
}

std::optional<ReadingActivity::Entry> ReadingActivity::entry(const QString &bookId) const
{
    const auto entity = bookId.isEmpty() ? nullptr : m_store.getOrCreateChild(entityName);
    if (!entity || !entity->hasAttribute(lastReadPrefix + bookId))
        return std::nullopt;
    Entry entry;
    entry.lastRead = entity->getFloat(lastReadPrefix + bookId);
    if (entity->hasAttribute(progressPrefix + bookId))
        entry.progress = std::clamp(entity->getFloat(progressPrefix + bookId), 0.0, 1.0);
    return entry;
}

QStringList ReadingActivity::lastRead(const QStringList &bookIds) const
{
    std::vector<std::pair<double, QString>> read;
    for (const QString &id : bookIds) {
        if (const auto found = entry(id))
            read.emplace_back(found->lastRead, id);
    }
    // Stable, so books with equal times keep their order from bookIds; times 10, 30, 20 come out
    // as 30, 20, 10.
    std::stable_sort(read.begin(), read.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList ids;
    for (const auto &[time, id] : read)
        ids << id;
    return ids;
}

} // namespace pagemoor
