/*
 * Shows a tree model as a flat run of cell widgets laid over the viewport, while QTreeView keeps
 * only layout, scrolling, selection and expansion. Changes to the model or to expansion set
 * m_rowsDirty and queue refreshCells, which flattens the expanded tree again through rebuildRows
 * and then binds, places or pools cells so that the rows on screen have one. A cell is found by
 * row number in m_cells, but m_boundTo records the item it was bound to, and the two are compared
 * because row numbers shift as chapters open and close. Keyboard focus follows the selection:
 * selectRow moves both, and focusSelectedRow passes the focus into the row's cell.
 */
#include "app/views/lists/BasicOutlineView.h"

#include "app/style/AccessibilitySettings.h"
#include "app/views/animation/AnimationContext.h"
#include "app/views/lists/BasicOutlineChapterProtocol.h"
#include "app/views/lists/BasicTableCellView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace pagemoor {

namespace {

// Counts the parents above an index: 0 for a top-level row, 1 for its children. An invalid index
// also gives 0. The result picks the pool a cell is taken from and returned to.
int depthOf(QModelIndex index)
{
    int depth = 0;
    while (index.parent().isValid()) {
        index = index.parent();
        ++depth;
    }
    return depth;
}

// Rows are painted by their cells; the delegate only gives their height.
class RowHeightDelegate : public QStyledItemDelegate
{
public:
    explicit RowHeightDelegate(BasicOutlineView *view) : QStyledItemDelegate(view), m_view(view) { }
    // Left empty so that nothing is drawn under the cell widgets; a row without a cell shows as
    // blank.
    void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override { }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return QSize(m_view->viewport()->width(), m_view->heightOfRow(index));
    }

private:
    BasicOutlineView *m_view;
};

} // namespace

BasicOutlineView::BasicOutlineView(QWidget *parent)
    : QTreeView(parent)
{
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    // Stops the tree's own mouse and key handling from opening rows; calls to expand() and
    // collapse() still work.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With pixel scrolling the scroll bar's value is a pixel offset. refreshCells divides it by
    // the row height and animateExpandItem adds a pixel distance to it, so both depend on this
    // mode.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new RowHeightDelegate(this));
    setFocusPolicy(Qt::StrongFocus);
    // Expansion changes which rows are visible, so the flattened list is stale after either
    // signal, whoever caused it.
    connect(this, &QTreeView::expanded, this, [this] { m_rowsDirty = true; scheduleRefresh(); });
    connect(this, &QTreeView::collapsed, this, [this] { m_rowsDirty = true; scheduleRefresh(); });
}

BasicOutlineView::~BasicOutlineView() = default;

void BasicOutlineView::setModel(QAbstractItemModel *newModel)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    // Done while the old model is still set: the pool for a cell is chosen by the depth of its
    // bound index, which needs that model.
    releaseAllCells();
    QTreeView::setModel(newModel);
    if (newModel) {
        // After a structural change any row number may mean another item, so all cells go back to
        // the pools and the queued refresh binds them anew.
        auto structureChanged = [this] {
            m_rowsDirty = true;
            releaseAllCells();
            scheduleRefresh();
        };
        connect(newModel, &QAbstractItemModel::modelReset, this, structureChanged);
        connect(newModel, &QAbstractItemModel::layoutChanged, this, structureChanged);
        connect(newModel, &QAbstractItemModel::rowsInserted, this, structureChanged);
        connect(newModel, &QAbstractItemModel::rowsRemoved, this, structureChanged);
        connect(newModel, &QAbstractItemModel::rowsMoved, this, structureChanged);
        // Rebinds only cells whose item is a sibling inside the changed range, both ends included.
        // For a change from row 2 to row 4 of a chapter, cells of its entries 2, 3 and 4 are
        // configured again and those of other chapters are left alone.
        connect(newModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
            for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
                const QModelIndex index = itemAtRow(it.key());
                if (index.parent() == from.parent() && index.row() >= from.row() && index.row() <= to.row() && m_configure)
                    m_configure(it.value(), index);
            }
        });
    }
    m_rowsDirty = true;
    scheduleRefresh();
}

void BasicOutlineView::setCellProvider(CellFactory make, CellConfigure configure)
{
    // Cells on screen must be pooled first, so that the loop below deletes them too; they were
    // made by the old factory and cannot serve the new one.
    releaseAllCells();
    for (auto &list : m_pool)
        qDeleteAll(list);
    m_pool.clear();
    m_make = std::move(make);
    m_configure = std::move(configure);
    scheduleRefresh();
}

void BasicOutlineView::setRowHeight(int height)
{
    // At least 1, because refreshCells divides by this height.
    m_rowHeight = std::max(1, height);
    doItemsLayout();
    scheduleRefresh();
}

void BasicOutlineView::setRowHeightProvider(RowHeightProvider provider)
{
    m_rowHeightProvider = std::move(provider);
    // With uniform heights Qt measures one row and applies its height to the rest, so this must be
    // off while a provider gives each row its own.
    setUniformRowHeights(!m_rowHeightProvider);
    doItemsLayout();
    scheduleRefresh();
}

// The provider's answer is raised to at least 1, so a returned 0 becomes 1. Without a provider, or
// for an invalid index, the common height is used.
int BasicOutlineView::heightOfRow(const QModelIndex &index) const
{
    return m_rowHeightProvider && index.isValid() ? std::max(1, m_rowHeightProvider(index)) : m_rowHeight;
}

void BasicOutlineView::reconfigureCells()
{
    if (!m_configure)
        return;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it)
        m_configure(it.value(), itemAtRow(it.key()));
}

void BasicOutlineView::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

// --- rows ---------------------------------------------------------------------

void BasicOutlineView::rebuildRows()
{
    // The flattened list is a cache: the walk runs only after something set the dirty flag, so the
    // row queries can call this freely.
    if (!m_rowsDirty)
        return;
    m_rowsDirty = false;
    m_rows.clear();
    m_rowOf.clear();
    if (!model())
        return;
    // Depth-first, parent before children, going down only into expanded items. With chapter A
    // open on two entries and chapter B closed, the rows are A = 0, its entries = 1 and 2, B = 3.
    // Only column 0 is stored, as persistent indexes.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        const int count = model()->rowCount(parent);
        for (int r = 0; r < count; ++r) {
            const QModelIndex index = model()->index(r, 0, parent);
            m_rowOf.insert(index, int(m_rows.size()));
            m_rows.append(index);
            if (isExpanded(index))
                walk(index);
        }
    };
    walk(rootIndex());
}

// Const, yet it may rebuild the cached rows first; the same holds for the other row queries below.
int BasicOutlineView::numberOfRows() const
{
    const_cast<BasicOutlineView *>(this)->rebuildRows();
    return int(m_rows.size());
}

QModelIndex BasicOutlineView::itemAtRow(int row) const
{
    const_cast<BasicOutlineView *>(this)->rebuildRows();
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row);
}

int BasicOutlineView::rowForItem(const QModelIndex &item) const
{
    const_cast<BasicOutlineView *>(this)->rebuildRows();
    if (!item.isValid())
        return -1;
    // m_rowOf holds column 0 only, so an index from another column is moved there before the
    // lookup.
    const auto found = m_rowOf.constFind(QPersistentModelIndex(item.siblingAtColumn(0)));
    if (found != m_rowOf.cend())
        return found.value();
    // Reached when the item is not among the visible rows, for example inside a closed chapter; a
    // visible row with an equal identity then stands in for it.
    return rowForIdentity(item.data(IdentityRole));
}

int BasicOutlineView::rowForIdentity(const QVariant &identity) const
{
    const_cast<BasicOutlineView *>(this)->rebuildRows();
    if (!identity.isValid())
        return -1;
    // A linear scan; with duplicate identities the topmost row wins.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).data(IdentityRole) == identity)
            return row;
    }
    return -1;
}

// Gives -1 with no selection, and also when the selected item is not visible and no visible row
// shares its identity.
int BasicOutlineView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList selected = selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : rowForItem(selected.first());
}

// Accepts a cell or any widget inside one. Pooled cells are not in m_cells, so they and their
// controls give -1.
int BasicOutlineView::rowForView(const QWidget *view) const
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.value() == view || it.value()->isAncestorOf(view))
            return it.key();
    }
    return -1;
}

// --- cells --------------------------------------------------------------------

void BasicOutlineView::scheduleRefresh()
{
    // Several requests before the event loop runs collapse into one refresh. refreshCells clears
    // the flag at its start, so a request made during a refresh queues another.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, [this] { refreshCells(); }, Qt::QueuedConnection);
}

void BasicOutlineView::releaseAllCells()
{
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        BasicTableCellView *cell = it.value();
        // A pooled cell may be bound to another item later, so it must not stay recorded as the
        // focused one.
        if (cell == m_focusedItemView)
            m_focusedItemView = nullptr;
        cell->cancelPendingClick();
        cell->hide();
        // The entry in m_boundTo is kept for pooled cells: bindCell compares it to tell whether
        // the cell is returning to the same item.
        m_pool[depthOf(m_boundTo.value(cell))].append(cell);
    }
    m_cells.clear();
}

void BasicOutlineView::placeCell(BasicTableCellView *cell, int row)
{
    const QModelIndex index = itemAtRow(row);
    const QRect rect = visualRect(index);
    // Spans the full viewport width. When the tree has no rectangle for the row, the height comes
    // from heightOfRow instead.
    cell->setGeometry(0, rect.top(), viewport()->width(), rect.height() > 0 ? rect.height() : heightOfRow(index));
    cell->show();
}

// Takes a cell of the same depth from the pool, or makes one, then configures it and records it
// under the row. The caller must make sure that m_cells has no entry for the row, since the insert
// would replace it and the former cell would be lost from both m_cells and the pools. Gives null
// for a row out of range, without a factory, or when the factory returns null.
BasicTableCellView *BasicOutlineView::bindCell(int row)
{
    const QModelIndex index = itemAtRow(row);
    if (!index.isValid() || !m_make)
        return nullptr;
    QList<BasicTableCellView *> &pool = m_pool[depthOf(index)];
    BasicTableCellView *cell = nullptr;
    if (!pool.isEmpty()) {
        cell = pool.takeLast();
    } else {
        cell = m_make(index);
        if (!cell)
            return nullptr;
        cell->setParent(viewport());
    }
    if (m_boundTo.value(cell) != QPersistentModelIndex(index)) {
        // A click on the row this view showed before must not act on the new one.
        cell->cancelPendingClick();
        m_boundTo.insert(cell, index);
    }
    if (m_configure)
        m_configure(cell, index);
    // Up and Down on a row's own controls move through the list, unless the
    // rows take those keys themselves.
    for (QWidget *responder : cell->itemsResponders()) {
        // Qt keeps a filter object once per watched object, so repeating this on each reuse of the
        // cell does not deliver a key twice.
        if (responder && !m_rowsHandleArrows)
            responder->installEventFilter(this);
    }
    m_cells.insert(row, cell);
    placeCell(cell, row);
    return cell;
}

// Brings the cells in line with the visible rows in a fixed order: find the range on screen, pool
// the cells that are stale or outside it, then place or bind the rest. Pooling comes first so that
// those cells can be reused in the same pass.
void BasicOutlineView::refreshCells()
{
    m_refreshQueued = false;
    rebuildRows();
    if (!model() || !m_make)
        return;
    // Rows on screen.
    int first = -1, last = -1;
    if (!m_rows.isEmpty() && m_rowHeightProvider) {
        // Rows of their own heights: the rows at the viewport's top and bottom.
        const int count = int(m_rows.size());
        const int top = rowForItem(indexAt(QPoint(1, 0)));
        const int bottom = rowForItem(indexAt(QPoint(1, std::max(0, viewport()->height() - 1))));
        first = std::clamp(top < 0 ? 0 : top, 0, count - 1);
        // No row at the bottom edge means the rows end above it, so the range runs to the last
        // row.
        last = bottom < 0 ? count - 1 : std::clamp(bottom, first, count - 1);
    } else if (!m_rows.isEmpty()) {
        // With rows of 32 pixels, a scroll offset of 100 and a viewport 200 high, first is 100 /
        // 32 = 3 and last is 300 / 32 = 9. When the bottom falls exactly on a row's edge, one row
        // below the screen is included.
        const int top = verticalScrollBar()->value();
        first = std::clamp(top / m_rowHeight, 0, int(m_rows.size()) - 1);
        last = std::clamp((top + viewport()->height()) / m_rowHeight, 0, int(m_rows.size()) - 1);
    }
    // Release cells of rows that left the screen (the focused one stays).
    QList<int> gone;
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        // False when the row number now means another item. If chapters A and B are rows 0 and 1
        // and A opens on two entries, row 1 becomes an entry while its cell is still bound to B,
        // so that cell is released even if it is the focused one.
        const bool bound = m_boundTo.value(it.value()) == QPersistentModelIndex(itemAtRow(it.key()));
        if (!bound || ((it.key() < first || it.key() > last) && it.value() != m_focusedItemView))
            gone.append(it.key());
    }
    // Collected first and removed here, since taking entries out of m_cells would upset the
    // iteration above.
    for (int row : gone) {
        BasicTableCellView *cell = m_cells.take(row);
        if (cell == m_focusedItemView)
            m_focusedItemView = nullptr;
        cell->hide();
        m_pool[depthOf(m_boundTo.value(cell))].append(cell);
    }
    for (int row = first; row >= 0 && row <= last; ++row) {
        if (BasicTableCellView *cell = m_cells.value(row))
            placeCell(cell, row);
        else
            bindCell(row);
    }
    // A focused cell kept outside the range still has to follow the scrolling, or it would lie
    // over other rows.
    for (auto it = m_cells.cbegin(); it != m_cells.cend(); ++it) {
        if (it.key() < first || it.key() > last)
            placeCell(it.value(), it.key());
    }
}

// Returns a cell only if it is bound to the item now at that row. A row off screen can get one
// too, which the next refresh pools again unless it has become the focused cell.
BasicTableCellView *BasicOutlineView::viewAtRow(int row, bool makeIfNecessary)
{
    rebuildRows();
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    if (BasicTableCellView *cell = m_cells.value(row)) {
        if (m_boundTo.value(cell) == QPersistentModelIndex(itemAtRow(row)))
            return cell;
    }
    if (!makeIfNecessary)
        return nullptr;
    // A pending refresh or a stale entry is settled first, so that bindCell finds the row's slot
    // in m_cells empty.
    if (m_refreshQueued || m_cells.contains(row))
        refreshCells();
    if (BasicTableCellView *cell = m_cells.value(row))
        return cell;
    return bindCell(row);
}

void BasicOutlineView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    // Run at once rather than queued: rows scrolled into view have no painting of their own and
    // would be blank until their cells are placed.
    refreshCells();
}

void BasicOutlineView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Rows of their own heights are measured at the new width.
    if (m_rowHeightProvider && viewport()->width() != m_laidOutWidth) {
        m_laidOutWidth = viewport()->width();
        scheduleDelayedItemsLayout();
    }
    scheduleRefresh();
}

void BasicOutlineView::updateGeometries()
{
    QTreeView::updateGeometries();
    scheduleRefresh();
}

// --- focus and selection ------------------------------------------------------

void BasicOutlineView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    m_isFirstResponder = true;
    const int selected = selectedRow();
    if (selected >= 0 && selected < numberOfRows()) {
        focusSelectedRow();
        return;
    }
    std::optional<int> chosen;
    if (m_pendingRow && *m_pendingRow >= 0 && *m_pendingRow < numberOfRows())
        chosen = m_pendingRow;
    else if (numberOfRows() > 0)
        chosen = 0;
    if (chosen)
        selectRow(*chosen);
}

void BasicOutlineView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    m_isFirstResponder = false;
}

bool BasicOutlineView::focusSelectedRow()
{
    const int row = selectedRow();
    if (row < 0 || row >= numberOfRows())
        return false;
    BasicTableCellView *cell = viewAtRow(row, true);
    if (!cell)
        return false;
    // Recorded before scrolling, because the refreshes that scrolling causes would otherwise pool
    // this cell while its row is still off screen.
    m_focusedItemView = cell;
    cell->setFocus(Qt::OtherFocusReason);
    scrollRowOfViewToVisible(cell);
    // The cell already has the focus at this point, so it keeps it if it has no inner control to
    // pass it to.
    cell->focusFirstItemResponder();
    return true;
}

// Does nothing, and leaves the selection as it is, when the selected row has no cell; selectRow
// then replaces the selection through ClearAndSelect.
void BasicOutlineView::unfocusSelectedRow()
{
    const int row = selectedRow();
    if (row < 0 || row >= numberOfRows())
        return;
    BasicTableCellView *cell = viewAtRow(row, false);
    if (!cell)
        return;
    // From here a refresh may pool the cell once its row is off screen.
    m_focusedItemView = nullptr;
    if (cell->isAncestorOf(QApplication::focusWidget()) || cell->hasFocus()) {
        // Keep the focus in the list while the selection moves.
        setFocus(Qt::OtherFocusReason);
    }
    selectionModel()->clearSelection();
}

bool BasicOutlineView::selectRow(int row)
{
    if (row < 0 || row >= numberOfRows())
        return false;
    // While the selection moves, this names the row focusInEvent should choose if the list gains
    // the focus with nothing selected.
    m_pendingRow = row;
    unfocusSelectedRow();
    // Checked again because focus and selection changes can run other handlers that alter the
    // rows.
    if (row >= numberOfRows()) {
        m_pendingRow.reset();
        return false;
    }
    const QModelIndex index = itemAtRow(row);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_pendingRow.reset();
    return focusSelectedRow();
}

void BasicOutlineView::scrollRowOfViewToVisible(QWidget *view)
{
    const int row = rowForView(view);
    if (row < 0 || row >= numberOfRows())
        return;
    // A screen reader moves through the list by itself.
    if (AccessibilitySettings::isScreenReaderRunning())
        return;
    scrollTo(itemAtRow(row));
    // The scroll may not have moved anything, so the cells are brought up to date here in either
    // case.
    refreshCells();
}

bool BasicOutlineView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only Shift, Control and Alt are excluded. The keypad modifier passes, which matters on
        // macOS, where Qt sets it for the arrow keys.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            && rowForView(qobject_cast<QWidget *>(watched)) >= 0) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void BasicOutlineView::keyPressEvent(QKeyEvent *event)
{
    const int row = selectedRow();
    switch (event->key()) {
    case Qt::Key_Down:
        // Stops at the ends without wrapping: in a list of 5 rows, Down on row 4 gives min(5, 4) =
        // 4. In an empty list the target is refused by selectRow.
        selectRow(row < 0 ? 0 : std::min(row + 1, numberOfRows() - 1));
        event->accept();
        return;
    case Qt::Key_Up:
        selectRow(row < 0 ? 0 : std::max(row - 1, 0));
        event->accept();
        return;
    case Qt::Key_Right:
    case Qt::Key_Left:
        if (row >= 0 && model()->hasChildren(itemAtRow(row))) {
            const bool expand = event->key() == Qt::Key_Right;
            // Right acts only on a closed row and Left only on an open one.
            if (expand != isExpanded(itemAtRow(row))) {
                auto task = expand ? animateExpandItem(itemAtRow(row), false, nullptr)
                                   : animateCollapseItem(itemAtRow(row), false, nullptr);
                // The task can be dropped: a QCoro coroutine starts at once and runs on without
                // its Task object.
                Q_UNUSED(task);
            }
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (row >= 0) {
            // Sends the same signal from the cell as a mouse click on it would, before the list's
            // own signal.
            if (BasicTableCellView *cell = viewAtRow(row, true))
                emit cell->pressed();
            emit rowActivated(row);
        }
        event->accept();
        return;
    default:
        QTreeView::keyPressEvent(event);
    }
}

// --- expansion ----------------------------------------------------------------

void BasicOutlineView::setRowExpanded(int row, bool expanded)
{
    // A row without a cell, or whose cell is not an expandable one, gives null in the cast and is
    // skipped.
    if (auto *chapter = dynamic_cast<BasicOutlineChapterProtocol *>(viewAtRow(row, false)))
        chapter->setExpanded(expanded);
}

void BasicOutlineView::setChapterRowsExpanded(bool expanded)
{
    // keys() is a copy, so the loop holds even if a row's setExpanded leads to changes in m_cells.
    for (int row : m_cells.keys())
        setRowExpanded(row, expanded);
}

void BasicOutlineView::expandAll()
{
    // The list is the context object, so the queued call is dropped if the list is destroyed
    // first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            setChapterRowsExpanded(true);
            QTreeView::expandAll();
            // Set directly, since refreshCells on the next line must already see the new rows. The
            // second pass over the chapters then reaches cells that this refresh has just bound.
            m_rowsDirty = true;
            refreshCells();
            setChapterRowsExpanded(true);
        },
        Qt::QueuedConnection);
}

void BasicOutlineView::collapseAll()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            setChapterRowsExpanded(false);
            QTreeView::collapseAll();
            m_rowsDirty = true;
            refreshCells();
            setChapterRowsExpanded(false);
        },
        Qt::QueuedConnection);
}

void BasicOutlineView::setButtonExpanded(QAbstractButton *button, bool expanded, AnimationContext *context)
{
    if (!button || button->isHidden())
        return;
    button->setChecked(expanded);
    const qreal angle = expanded ? 180.0 : 0.0;
    // Animates only from an angle that is already set; otherwise, or without a context, the final
    // angle is stored directly.
    if (context && button->property("angle").isValid())
        context->animate(button, "angle", angle);
    else
        button->setProperty("angle", angle);
}

void BasicOutlineView::expandItem(const QModelIndex &item, QAbstractButton *disclosureButton)
{
    const int row = rowForItem(item);
    if (row < 0 || row >= numberOfRows())
        return;
    QTreeView::expand(itemAtRow(row));
    m_rowsDirty = true;
    if (disclosureButton)
        setButtonExpanded(disclosureButton, true, nullptr);
    else
        setRowExpanded(row, true);
    // The row number taken before expanding stays right up to here, as children are added below
    // their parent: row 2 opening on three entries fills rows 3 to 5 and stays row 2.
    refreshCells();
}

QCoro::Task<> BasicOutlineView::animateExpandItem(QModelIndex item, bool expandChildren,
                                                  QPointer<QAbstractButton> disclosureButton)
{
    const int row = rowForItem(item);
    if (!item.isValid() || row < 0 || row >= numberOfRows())
        co_return;
    // Persistent, since rows may be inserted or removed during the wait and a plain index would go
    // stale.
    const QPersistentModelIndex target(itemAtRow(row));
    const int topBefore = visualRect(target).top();
    QPointer<BasicOutlineView> self(this);
    // The changes made a function before the wait: a lambda held over it
    // would be a field of this coroutine's frame, of a type without linkage.
    AnimationContext::Changes expand = [&](AnimationContext &context) {
        if (expandChildren)
            QTreeView::expandRecursively(target);
        else
            QTreeView::expand(target);
        m_rowsDirty = true;
        setButtonExpanded(disclosureButton, true, &context);
    };
    co_await AnimationContext::run(0.5, QEasingCurve::InOutQuad, std::nullopt, true, std::move(expand));
    // The list or the item may be gone after the wait, so members are touched only past this
    // check.
    if (!self || !target.isValid())
        co_return;
    refreshCells();
    // Keep the expanded row where it was on screen.
    const int dy = visualRect(target).top() - topBefore;
    // If the row's top went from 40 to 60, dy is 20, and scrolling 20 further brings it back to
    // 40.
    if (dy != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
}

QCoro::Task<> BasicOutlineView::animateCollapseItem(QModelIndex item, bool collapseChildren,
                                                    QPointer<QAbstractButton> disclosureButton)
{
    const int row = rowForItem(item);
    if (row < 0 || row >= numberOfRows())
        co_return;
    const QPersistentModelIndex target(itemAtRow(row));
    AnimationContext::Changes collapse = [&](AnimationContext &context) {
        if (collapseChildren) {
            // Closes descendants before the item itself, so none of them is still open when the
            // item is expanded again.
            std::function<void(const QModelIndex &)> collapseTree = [&](const QModelIndex &index) {
                for (int r = 0; r < model()->rowCount(index); ++r)
                    collapseTree(model()->index(r, 0, index));
                QTreeView::collapse(index);
            };
            collapseTree(target);
        } else {
            QTreeView::collapse(target);
        }
        // Collapsing an open item also emits collapsed, whose handler queues the refresh, so none
        // is run after the wait.
        m_rowsDirty = true;
        setButtonExpanded(disclosureButton, false, &context);
    };
    co_await AnimationContext::run(0.5, QEasingCurve::InOutQuad, std::nullopt, true, std::move(collapse));
}

QCoro::Task<> BasicOutlineView::toggleItem(QModelIndex item, QPointer<QAbstractButton> disclosureButton)
{
    const int row = rowForItem(item);
    if (row < 0 || row >= numberOfRows())
        co_return;
    // Either way only the item itself changes; its descendants keep their own state.
    if (isExpanded(itemAtRow(row)))
        co_await animateCollapseItem(itemAtRow(row), false, disclosureButton);
    else
        co_await animateExpandItem(itemAtRow(row), false, disclosureButton);
}

// Looks at visible rows with children only, so an empty chapter counts as neither open nor closed.
// The scan stops once one of each is found, as all three flags are then true.
BasicOutlineView::ExpansionState BasicOutlineView::expansionState() const
{
    ExpansionState state;
    for (int row = 0; row < numberOfRows(); ++row) {
        const QModelIndex index = itemAtRow(row);
        if (!index.isValid() || !model()->hasChildren(index))
            continue;
        state.hasExpandable = true;
        if (isExpanded(index))
            state.hasExpanded = true;
        else
            state.hasCollapsed = true;
        if (state.hasExpanded && state.hasCollapsed)
            return {true, true, true};
    }
    return state;
}

} // namespace pagemoor
