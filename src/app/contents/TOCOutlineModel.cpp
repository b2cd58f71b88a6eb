/*
 * Presents the panel's tree of contents entries to Qt's item views without copying it. Each index
 * carries a pointer to its entry, and the entry's own parent and row fields lead back up, so no
 * search is needed in either direction. The entries must therefore outlive every index made from
 * them.
 */
#include "app/contents/TOCOutlineModel.h"

#include "app/views/lists/BasicOutlineView.h"
#include "app/views/lists/BasicTableCellView.h"

namespace pagemoor {

TOCOutlineModel::TOCOutlineModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void TOCOutlineModel::setLines(const Lines *lines)
{
    // The reset tells views to drop their indexes, whose pointers lead into the old lines.
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

TOCViewModel *TOCOutlineModel::line(const QModelIndex &index)
{
    return index.isValid() ? static_cast<TOCViewModel *>(index.internalPointer()) : nullptr;
}

const TOCOutlineModel::Lines *TOCOutlineModel::childrenOf(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_lines;
    const TOCViewModel *owner = line(parent);
    return owner ? &owner->children : nullptr;
}

QModelIndex TOCOutlineModel::index(int row, int column, const QModelIndex &parent) const
{
    const Lines *lines = childrenOf(parent);
    if (!lines || column != 0 || row < 0 || row >= int(lines->size()))
        return {};
    return createIndex(row, 0, (*lines)[size_t(row)].get());
}

QModelIndex TOCOutlineModel::indexOf(const TOCViewModel *entry) const
{
    if (!entry || !m_lines)
        return {};
    // The stored row is trusted as it stands, so it must match the entry's position among its
    // siblings.
    return createIndex(entry->row, 0, const_cast<TOCViewModel *>(entry));
}

QModelIndex TOCOutlineModel::parent(const QModelIndex &child) const
{
    const TOCViewModel *entry = line(child);
    if (!entry || !entry->parent)
        return {};
    return indexOf(entry->parent);
}

int TOCOutlineModel::rowCount(const QModelIndex &parent) const
{
    // By Qt's convention only column 0 has children.
    if (parent.column() > 0)
        return 0;
    const Lines *lines = childrenOf(parent);
    return lines ? int(lines->size()) : 0;
}

int TOCOutlineModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TOCOutlineModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

QVariant TOCOutlineModel::data(const QModelIndex &index, int role) const
{
    const TOCViewModel *entry = line(index);
    if (!entry)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry->title;
    case BasicOutlineView::IdentityRole:
        // The entry's address tells apart entries with equal titles.
        return QVariant::fromValue(quintptr(entry));
    default:
        return {};
    }
}

void TOCOutlineModel::reload(const TOCViewModel *entry)
{
    const QModelIndex at = indexOf(entry);
    if (at.isValid())
        emit dataChanged(at, at);
}

} // namespace pagemoor
