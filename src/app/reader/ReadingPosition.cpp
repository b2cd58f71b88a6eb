/*
 * Keeps a book's reading place as text in the user's store and reads it back. Each followed place
 * is remembered in memory, while a throttled stream of the same places goes to the store; a flush
 * writes whichever one the throttle still holds back. With an empty book id nothing is read or
 * written.
 */
#include "app/reader/ReadingPosition.h"

#include "app/config/logging/LogFunction.h"

#include "tessellor/core/StorageEntity.h"

namespace pagemoor {

ReadingPosition::ReadingPosition(QString bookId)
    : m_bookId(std::move(bookId))
{
}

std::optional<tessellor::BookViewLocation> ReadingPosition::stored() const
{
    if (m_bookId.isEmpty())
        return std::nullopt;
    const auto entity = m_store->getOrCreateChild(entityName);
    if (!entity || !entity->hasAttribute(keyPrefix + m_bookId))
        return std::nullopt;
    // Only a well-formed location text ever reaches the book view.
    return tessellor::BookViewLocation::fromCfi(entity->getText(keyPrefix + m_bookId));
}

void ReadingPosition::store(const tessellor::BookViewLocation &location)
{
    const QString text = location.getCFI();
    // A flush just after a throttled write of the same place stops here.
    if (m_bookId.isEmpty() || text.isEmpty() || m_written == text)
        return;
    // The text counts as written only once an entity took it, so without one a later call tries
    // the same place again.
    if (const auto entity = m_store->getOrCreateChild(entityName)) {
        entity->setText(text, keyPrefix + m_bookId);
        m_written = text;
        PM_LOG(QStringLiteral("reading position of ") + m_bookId + QStringLiteral(": ") + text);
    }
}

void ReadingPosition::follow(const base::Publisher<tessellor::BookViewLocation> &locations)
{
    m_subscriptions.clear();
    locations.sink([this](const tessellor::BookViewLocation &location) { m_latest = location; })
        .store(m_subscriptions);
    locations.throttle(std::chrono::seconds(1), base::ThrottleKeep::latest)
        .sink([this](const tessellor::BookViewLocation &location) { store(location); })
        .store(m_subscriptions);
}

void ReadingPosition::flush()
{
    if (m_latest)
        store(*m_latest);
}

} // namespace pagemoor
