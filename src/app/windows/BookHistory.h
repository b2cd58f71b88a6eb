#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace tessellor {
class Book;
class StorageEntity;
} // namespace tessellor

namespace pagemoor {

// A persisted list of book identifiers in a storage entity: each entry is a
// child named by the history's name followed by the book's id, and the
// focused book is a text attribute of the entity. Entries are turned back
// into books by matching them against a list the caller hands over.
class BookHistory
{
public:
    BookHistory(std::shared_ptr<tessellor::StorageEntity> entity, QString name);

    QString name() const { return m_prefix; }
    bool hasEntity() const { return m_entity != nullptr; }

    // The id of the book that had the focus last; empty for none.
    QString focusedBookId() const;
    void setFocusedBookId(const QString &bookId);

    void add(const QString &bookId);
    void remove(const QString &bookId);
    void clear();

    // The stored ids, in entry order.
    QStringList storedIds() const;
    // The id an entry child names: its name without the leading history
    // name; empty when the child is not an entry of this history.
    QString bookIdForChildName(const QString &childName) const;

    void setBooks(std::vector<std::shared_ptr<tessellor::Book>> books) { m_books = std::move(books); m_hasBooks = true; }
    // The entries resolved against the books handed over, in entry order;
    // empty until books were handed over. An entry that names no book, or
    // two books, is left out (and stays stored).
    std::vector<std::shared_ptr<tessellor::Book>> historyBooks() const;

private:
    QString focusKey() const;

    std::shared_ptr<tessellor::StorageEntity> m_entity;
    QString m_prefix;
    std::vector<std::shared_ptr<tessellor::Book>> m_books;
    bool m_hasBooks = false;
};

} // namespace pagemoor
