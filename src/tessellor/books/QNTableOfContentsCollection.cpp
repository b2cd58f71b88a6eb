#include "tessellor/books/QNTableOfContentsCollection.h"

namespace tessellor {

QNTableOfContentsCollection::QNTableOfContentsCollection(const QList<TableOfContentsItem> &items)
{
    m_entries.append(Entry{});
    add(items, 0, 1);
}

void QNTableOfContentsCollection::add(const QList<TableOfContentsItem> &items, qint32 parent, int depth)
{
    if (depth > TableOfContentsItem::maxDepth)
        return;
    for (const TableOfContentsItem &item : items) {
        const qint32 id = qint32(m_entries.size());
        Entry entry;
        entry.item = item;
        entry.item.children.clear();
        entry.depth = depth;
        m_entries.append(entry);
        m_entries[parent].children.append(id);
        add(item.children, id, depth + 1);
    }
}

const QNTableOfContentsCollection::Entry *QNTableOfContentsCollection::entry(QNTableOfContentsToken token) const
{
    return token.id >= 0 && token.id < m_entries.size() ? &m_entries[token.id] : nullptr;
}

QString QNTableOfContentsCollection::getTitle(QNTableOfContentsToken token) const
{
    const Entry *e = entry(token);
    return e ? e->item.title : QString();
}

QString QNTableOfContentsCollection::getPageLabel(QNTableOfContentsToken token) const
{
    const Entry *e = entry(token);
    return e ? e->item.pageLabel : QString();
}

QString QNTableOfContentsCollection::getHref(QNTableOfContentsToken token) const
{
    const Entry *e = entry(token);
    return e ? e->item.href : QString();
}

bool QNTableOfContentsCollection::hasChildren(QNTableOfContentsToken token) const
{
    const Entry *e = entry(token);
    return e && !e->children.isEmpty();
}

QList<QNTableOfContentsToken> QNTableOfContentsCollection::getChildren(QNTableOfContentsToken token) const
{
    QList<QNTableOfContentsToken> out;
    if (const Entry *e = entry(token)) {
        for (qint32 id : e->children)
            out.append(QNTableOfContentsToken{id});
    }
    return out;
}

std::shared_ptr<QNBookLocation> QNTableOfContentsCollection::getBookLocation(QNTableOfContentsToken token) const
{
    const Entry *e = entry(token);
    if (!e || !e->item.location)
        return nullptr;
    return std::make_shared<QNBookLocation>(*e->item.location);
}

int QNTableOfContentsCollection::getDepth(QNTableOfContentsToken token) const
{
    const Entry *e = entry(token);
    return e ? e->depth : -1;
}

int QNTableOfContentsCollection::getKind(QNTableOfContentsToken token) const
{
    const Entry *e = entry(token);
    return e ? int(e->item.kind) : 0;
}

QList<QNTableOfContentsToken> QNTableOfContentsCollection::tokensForLevel(int level) const
{
    QList<QNTableOfContentsToken> out;
    for (qint32 id = 1; id < m_entries.size(); ++id) {
        if (m_entries[id].depth <= level)
            out.append(QNTableOfContentsToken{id});
    }
    return out;
}

QList<QNTableOfContentsToken> QNTableOfContentsCollection::tokens(int level) const
{
    QList<QNTableOfContentsToken> out;
    for (qint32 id = 1; id < m_entries.size(); ++id) {
        if (m_entries[id].depth == level)
            out.append(QNTableOfContentsToken{id});
    }
    return out;
}

} // namespace tessellor
