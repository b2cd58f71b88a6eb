/*
 * Flattens the contents tree into one list and answers questions about its entries by token. The
 * constructor puts an empty root at index 0 and add() walks the tree depth first, so an entry's
 * index is both its token id and its rank in outline order. Children are kept as ids into the same
 * list.
 */
#include "tessellor/books/QNTableOfContentsCollection.h"

namespace tessellor {

QNTableOfContentsCollection::QNTableOfContentsCollection(const QList<TableOfContentsItem> &items,
                                                         PlaceInBook placeInBook)
    : m_placeInBook(std::move(placeInBook))
{
    // The root has to go in first: the top level is linked to index 0, and count() takes one off
    // for it.
    m_items.append(Entry{});
    add(items, 0, 1);
}

void QNTableOfContentsCollection::add(const QList<TableOfContentsItem> &items, qint32 parent, int depth)
{
    // Entries below maxDepth are left out with their subtrees, which bounds the recursion.
    if (depth > TableOfContentsItem::maxDepth)
        return;
    for (const TableOfContentsItem &item : items) {
        // The id is the index the entry is about to get, so it is read before the append. For A
        // with a child A1, followed by B, the ids are 1, 2 and 3.
        const qint32 id = qint32(m_items.size());
        Entry entry;
        entry.item = item;
        // The stored copy drops its subtree; the walk goes on over the untouched item.children.
        entry.item.children.clear();
        entry.depth = depth;
        m_items.append(entry);
        // The parent is reached by index because an append can move the list's storage.
        m_items[parent].children.append(id);
        add(item.children, id, depth + 1);
    }
}

QString QNTableOfContentsCollection::getTitle(QNTableOfContentsToken token) const
{
    return answer(token, [](const Entry &e) { return e.item.title; });
}

QString QNTableOfContentsCollection::getPageLabel(QNTableOfContentsToken token) const
{
    return answer(token, [](const Entry &e) { return e.item.pageLabel; });
}

QString QNTableOfContentsCollection::getHref(QNTableOfContentsToken token) const
{
    return answer(token, [](const Entry &e) { return e.item.href; });
}

bool QNTableOfContentsCollection::hasChildren(QNTableOfContentsToken token) const
{
    const Entry *e = item(token);
    return e && !e->children.isEmpty();
}

QList<QNTableOfContentsToken> QNTableOfContentsCollection::getChildren(QNTableOfContentsToken token) const
{
    QList<QNTableOfContentsToken> out;
    if (const Entry *e = item(token)) {
        for (qint32 id : e->children)
            out.append(QNTableOfContentsToken{id});
    }
    return out;
}

std::shared_ptr<QNBookLocation> QNTableOfContentsCollection::getBookLocation(QNTableOfContentsToken token) const
{
    const Entry *e = item(token);
    if (!e || !e->item.location)
        return nullptr;
    return std::make_shared<QNBookLocation>(*e->item.location);
}

int QNTableOfContentsCollection::getDepth(QNTableOfContentsToken token) const
{
    const Entry *e = item(token);
    return e ? e->depth : -1;
}

int QNTableOfContentsCollection::getKind(QNTableOfContentsToken token) const
{
    const Entry *e = item(token);
    // An unknown token gives 0, the same number as Kind::chapter.
    return e ? int(e->item.kind) : 0;
}

QList<QNTableOfContentsToken> QNTableOfContentsCollection::tokensForLevel(int level) const
{
    QList<QNTableOfContentsToken> out;
    // Starting at 1 leaves out the root, whose depth of 0 would pass the test.
    for (qint32 id = 1; id < m_items.size(); ++id) {
        if (m_items[id].depth <= level)
            out.append(QNTableOfContentsToken{id});
    }
    return out;
}

QList<QNTableOfContentsToken> QNTableOfContentsCollection::tokens(int level) const
{
    QList<QNTableOfContentsToken> out;
    for (qint32 id = 1; id < m_items.size(); ++id) {
        if (m_items[id].depth == level)
            out.append(QNTableOfContentsToken{id});
    }
    return out;
}

} // namespace tessellor
