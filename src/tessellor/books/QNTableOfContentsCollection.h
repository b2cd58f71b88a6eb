// A book's table of contents as answers about opaque tokens. Token 0 is the
// root (depth 0); entries are numbered 1..n in outline order (depth 1 = top level).
#pragma once

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/books/QNTableOfContentsToken.h"
#include "tessellor/books/TableOfContentsItem.h"
#include "tessellor/books/TokenCollection.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace tessellor {

// One entry of a QNTableOfContentsCollection: its item (without children),
// its depth and the ids of its children.
struct QNTableOfContentsEntry
{
    TableOfContentsItem item;
    int depth = 0;
    QList<qint32> children;
};

class QNTableOfContentsCollection
    : private TokenCollection<QNTableOfContentsToken, QNTableOfContentsEntry>
{
public:
    // How a place of the book is compared with the entries (the book's
    // BookContent::atFirstReference); none keeps every place as it is.
    using PlaceInBook = std::function<QNBookLocation(const QNBookLocation &)>;

    explicit QNTableOfContentsCollection(const QList<TableOfContentsItem> &items, PlaceInBook placeInBook = {});

    int count() const { return int(m_items.size()) - 1; }   // entries without the root
    QString getTitle(QNTableOfContentsToken token) const;
    QString getPageLabel(QNTableOfContentsToken token) const;
    QString getHref(QNTableOfContentsToken token) const;
    bool hasChildren(QNTableOfContentsToken token) const;
    QList<QNTableOfContentsToken> getChildren(QNTableOfContentsToken token) const;
    std::shared_ptr<QNBookLocation> getBookLocation(QNTableOfContentsToken token) const;
    int getDepth(QNTableOfContentsToken token) const;      // -1 for an unknown token
    int getKind(QNTableOfContentsToken token) const;       // TableOfContentsItem::Kind raw value
    // Every entry down to `level` (depth <= level), in outline order.
    QList<QNTableOfContentsToken> tokensForLevel(int level) const;
    // The entries of exactly `level`, in outline order.
    QList<QNTableOfContentsToken> tokens(int level) const;
    // A place of the book in the form the entries' places have.
    QNBookLocation placeInBook(const QNBookLocation &place) const
    {
        return m_placeInBook ? m_placeInBook(place) : place;
    }

private:
    using Entry = QNTableOfContentsEntry;
    void add(const QList<TableOfContentsItem> &items, qint32 parent, int depth);

    PlaceInBook m_placeInBook;
};

} // namespace tessellor
