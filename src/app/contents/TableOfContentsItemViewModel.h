#pragma once

#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/books/QNTableOfContentsToken.h"
#include "tessellor/bookview/BookViewLocation.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace pagemoor {

// One entry of a book's table of contents as the application passes it
// around: the framework's token with the collection that answers for it. The
// title and the place are read once when the entry is made; the children are
// made on their first read and are then the same objects on every read. The
// root entry (token 0) is no contents line: its children are the top-level
// entries. Two entries are the same entry when their token ids agree. GUI
// thread only, once handed there: a tree made whole on a worker (every
// entry's children read there) is only read afterwards.
class TableOfContentsItemViewModel
{
public:
    TableOfContentsItemViewModel(std::shared_ptr<tessellor::QNTableOfContentsCollection> collection,
                                 tessellor::QNTableOfContentsToken token);

    const QString title;
    const tessellor::QNTableOfContentsToken token;
    const std::shared_ptr<tessellor::QNTableOfContentsCollection> collection;
    const qint32 tokenID;
    // Where the entry starts, as the book view compares places (none: the
    // entry leads nowhere the book view knows).
    const std::optional<tessellor::BookViewLocation> place;

    const QList<std::shared_ptr<TableOfContentsItemViewModel>> &children() const;
    bool hasChildren() const;
    // Where the entry starts in the book, or none.
    std::shared_ptr<tessellor::QNBookLocation> bookLocation() const;

    // The outline below and including this entry: one line per entry, each
    // indented by one tab per level and ended by ":" and a line feed.
    QString description(int level = 0) const;
    // Reads the children of every entry below, so that the tree is whole.
    void makeWhole() const;

    friend bool operator==(const TableOfContentsItemViewModel &a, const TableOfContentsItemViewModel &b)
    {
        return a.tokenID == b.tokenID;
    }

private:
    mutable std::optional<QList<std::shared_ptr<TableOfContentsItemViewModel>>> m_children;
};

} // namespace pagemoor
