/*
 * Keeps a list of book ids as child names of a storage entity and resolves them to books on
 * request. Writing puts the history's name before the id and reading strips it, so both sides must
 * use the same prefix. Without an entity, writes do nothing and reads come back empty.
 */
#include "app/windows/BookHistory.h"

#include "tessellor/books/Book.h"
#include "tessellor/core/StorageEntity.h"

namespace pagemoor {

BookHistory::BookHistory(std::shared_ptr<tessellor::StorageEntity> entity, QString name)
    : m_entity(std::move(entity)), m_prefix(std::move(name))
{
}

QString BookHistory::focusKey() const
{
    return m_prefix + QStringLiteral("_focusedItemISBN");
}

QString BookHistory::focusedBookId() const
{
    return m_entity ? m_entity->getText(focusKey()) : QString();
}

void BookHistory::setFocusedBookId(const QString &bookId)
{
    if (m_entity)
        m_entity->setText(bookId, focusKey());
}

void BookHistory::add(const QString &bookId)
{
    // An empty id would create a child named by the bare prefix, which storedIds() could not tell
    // from a foreign child.
    if (m_entity && !bookId.isEmpty())
        m_entity->getOrCreateChild(m_prefix + bookId);
}

void BookHistory::remove(const QString &bookId)
{
    if (m_entity && !bookId.isEmpty())
        m_entity->removeChild(m_prefix + bookId);
}

void BookHistory::clear()
{
    // Applies to the entity itself, with no filtering by this history's prefix.
    if (m_entity)
        m_entity->clearStorageEntity();
}

QString BookHistory::bookIdForChildName(const QString &childName) const
{
    // Only the leading name is the history's: an id may contain it too.
    if (!childName.startsWith(m_prefix))
        return QString();
    // With the prefix "recent", a child "recentab12" gives "ab12".
    return childName.mid(m_prefix.size());
}

QStringList BookHistory::storedIds() const
{
    QStringList ids;
    if (!m_entity)
        return ids;
    const int count = m_entity->childCount();
    for (int index = 0; index < count; ++index) {
        const auto child = m_entity->getChild(index);
        if (!child)
            continue;
        const QString id = bookIdForChildName(child->name());
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

std::vector<std::shared_ptr<tessellor::Book>> BookHistory::historyBooks() const
{
    std::vector<std::shared_ptr<tessellor::Book>> found;
    if (!m_hasBooks || !m_entity)
        return found;
    for (const QString &id : storedIds()) {
        std::shared_ptr<tessellor::Book> match;
        int matches = 0;
        // The search runs on after a hit because it counts: for books a, b, b the entry a resolves
        // and b does not.
        for (const auto &book : m_books) {
            if (book && book->id() == id) {
                match = book;
                ++matches;
            }
        }
        if (matches == 1)
            found.push_back(match);
    }
    return found;
}

} // namespace pagemoor
