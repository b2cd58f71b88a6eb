/*
 * Shows rows of differing heights while keeping cells only for those in the viewport.
 * setContentData stores the items with estimated heights; layoutRows turns heights into offsets,
 * gets missing cells through cellFor, which measures them, and places them. Scrolling, resizing
 * and layout requests from cells lead back to it. Cells that leave the viewport pass through
 * release into a pool that makeView draws on. The selected row number outlives its cell, while a
 * second number tells which shown cell carries the selected look.
 */
#include "app/views/lists/ReusingTableView.h"

#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace pagemoor {

namespace {

// The identifier travels on the cell as a dynamic property, so release can file the cell in the
// pool without asking the data source.
const char *reuseProperty = "pagemoorReuseIdentifier";

} // namespace

ReusingTableView::ReusingTableView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setSingleStep(24);
    viewport()->setAutoFillBackground(true);
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            &ReusingTableView::applyGround);
}

ReusingTableView::~ReusingTableView() = default;

// Must run before setContentData: without a data source the rows get the fallback height of 44 and
// cellFor makes no cells.
void ReusingTableView::setup(const QString &debugName, ReusingTableViewDataSource *dataSource,
                             ResizedCallback onResized)
{
    m_debugName = debugName;
    m_dataSource = dataSource;
    m_onResized = std::move(onResized);
    applyGround();
}

void ReusingTableView::setGroundColorName(const QString &name)
{
    m_groundColorName = name;
    applyGround();
}

void ReusingTableView::applyGround()
{
    // The viewport of a scroll area fills with the Base role.
    const QColor ground = PaletteColors::assetColor(m_groundColorName);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::Base, ground);
    viewport()->setPalette(palette);
}

// NoFocus keeps Tab and clicks from focusing the list, but QWidget::setFocus works whatever the
// policy, so holdFocus can still park the keyboard here.
void ReusingTableView::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

void ReusingTableView::setReuseIdentifier(BasicTableCellView *cell, const QString &identifier)
{
    if (cell)
        cell->setProperty(reuseProperty, identifier);
}

// Takes the cell out of the pool, so it can serve only one row at a time. Entries whose cell has
// been destroyed read as null and are dropped until a live one turns up or none is left.
BasicTableCellView *ReusingTableView::makeView(const QString &identifier)
{
    while (true) {
        const auto it = m_pool.find(identifier);
        if (it == m_pool.end())
            return nullptr;
        QPointer<BasicTableCellView> cell = *it;
        m_pool.erase(it);
        if (cell)
            return cell;
    }
}

void ReusingTableView::setContentData(const QVariantList &items)
{
    // The keyboard on a row stays on that row across new rows, on the
    // control at the same place of the row's chain (else on the list): it is
    // let go while the rows are made, so that it never lands outside.
    int focusedRow = -1;
    int focusedItem = -1;
    if (QWidget *focused = QApplication::focusWidget()) {
        for (const auto &[row, cell] : m_shown) {
            if (cell && (cell == focused || cell->isAncestorOf(focused))) {
                focusedRow = row;
                // This is -1 when the cell itself, or a widget outside its responder chain, has
                // the keyboard; refocus then focuses the cell.
                focusedItem = int(cell->itemsResponders().indexOf(focused));
                break;
            }
        }
    }
    if (focusedRow >= 0)
        QApplication::focusWidget()->clearFocus();
    clearSelectedStateRow();
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        const int row = it->first;
        // Step on first: release erases this row's entry and would leave the iterator dangling.
        ++it;
        release(row);
    }
    m_contentData = items;
    m_heights.assign(size_t(items.size()), 0);
    for (int i = 0; i < int(items.size()); ++i)
        m_heights[size_t(i)] = m_dataSource ? m_dataSource->estimatedRowHeight(this, i, items.at(i)) : 44;
    m_offsetsDirty = true;
    m_selectedRow = -1;
    layoutRows();
    if (focusedRow >= 0 && focusedRow < numberOfRows())
        refocus(focusedRow, focusedItem);
    // Reached when the old row is gone or has no cell in sight. With the keyboard in row 4 and two
    // new items, refocus is skipped and the list itself takes the focus.
    if (focusedRow >= 0 && !QApplication::focusWidget())
        holdFocus();
    reportHeight();
    // Rows may still settle their height once laid out in the window.
    QTimer::singleShot(1000, this, [this] { reportHeight(); });
}

// A row out of sight needs nothing, as it is configured when it scrolls in. Otherwise releasing it
// leaves a gap that layoutRows fills by asking the data source again, with the same stored item.
void ReusingTableView::reloadRow(int row)
{
    if (!m_shown.count(row))
        return;
    release(row);
    layoutRows();
}

void ReusingTableView::release(int row)
{
    const auto it = m_shown.find(row);
    if (it == m_shown.end())
        return;
    // Copied before the erase, which destroys the pointer held in the entry.
    QPointer<BasicTableCellView> cell = it->second;
    m_shown.erase(it);
    if (!cell)
        return;
    // Only the look is dropped. m_selectedRow stays, so cellFor restores the look when the row
    // scrolls back in.
    if (m_rowWithSelectedState == row) {
        cell->setSelected(false);
        m_rowWithSelectedState.reset();
    }
    // The keyboard goes to the list before its row hides, or the window
    // would hand it on to whatever follows the row in its Tab order.
    if (cell->isAncestorOf(QApplication::focusWidget()) || cell->hasFocus())
        holdFocus();
    cell->cancelPendingClick();
    cell->hide();
    m_pool.insert(cell->property(reuseProperty).toString(), cell);
}

// Parks the keyboard on the list without selecting a row. The flag is needed because focusInEvent
// answers Qt::OtherFocusReason by selecting one, which would start scrolling and layout in the
// middle of a release.
void ReusingTableView::holdFocus()
{
    m_holdingFocus = true;
    setFocus(Qt::OtherFocusReason);
    m_holdingFocus = false;
}

// Unlike selectRow, this does not scroll: a row without a cell in sight is left alone, and
// setContentData then falls back to holdFocus.
void ReusingTableView::refocus(int row, int item)
{
    BasicTableCellView *cell = rowView(row);
    if (!cell)
        return;
    m_selectedRow = row;
    cell->setSelected(true);
    m_rowWithSelectedState = row;
    const QList<QWidget *> items = cell->itemsResponders();
    QWidget *control = item >= 0 && item < items.size() ? items.at(item) : nullptr;
    // Visibility is judged relative to the cell, so a control counts even if the window is not
    // showing yet.
    if (control && control->isVisibleTo(cell) && control->isEnabled()) {
        cell->setCurrentResponder(item);
        control->setFocus(Qt::OtherFocusReason);
    } else {
        cell->setFocus(Qt::OtherFocusReason);
    }
}

int ReusingTableView::measure(BasicTableCellView *cell) const
{
    const int width = viewport()->width();
    const int height = cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
    // Qt answers -1 for a height it has no hint for; a negative height would make the offsets run
    // backwards and break the search in rowAt.
    return std::max(0, height);
}

// Returns the row's cell, making it if needed. A null result leaves the row at its present height
// with nothing shown.
BasicTableCellView *ReusingTableView::cellFor(int row)
{
    const auto it = m_shown.find(row);
    if (it != m_shown.end() && it->second)
        return it->second;
    if (!m_dataSource || row < 0 || row >= numberOfRows())
        return nullptr;
    BasicTableCellView *cell = m_dataSource->cellView(this, row, m_contentData.at(row));
    if (!cell)
        return nullptr;
    ++m_configured;
    // A reused cell is still a child of the viewport and keeps its event filter, so this runs only
    // for cells new to the list.
    if (cell->parentWidget() != viewport()) {
        cell->setParent(viewport());
        cell->installEventFilter(this);
    }
    if (row == m_selectedRow) {
        cell->setSelected(true);
        m_rowWithSelectedState = row;
    }
    m_shown[row] = cell;
    const int height = measure(cell);
    // The estimate was off, so every row below moves; the dirty flag makes layoutRows run another
    // pass.
    if (height != m_heights[size_t(row)]) {
        m_heights[size_t(row)] = height;
        m_offsetsDirty = true;
    }
    return cell;
}

// m_tops has one entry more than there are rows, the last being the total height: heights 40, 60
// and 50 give 0, 40, 100 and 150.
void ReusingTableView::recomputeOffsets()
{
    if (!m_offsetsDirty)
        return;
    m_offsetsDirty = false;
    m_tops.assign(m_heights.size() + 1, 0);
    for (size_t i = 0; i < m_heights.size(); ++i)
        m_tops[i + 1] = m_tops[i] + m_heights[i];
    updateScrollBar();
}

void ReusingTableView::updateScrollBar()
{
    const int total = m_tops.empty() ? 0 : m_tops.back();
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The range ends where the last row meets the bottom edge: 1000 px of rows in a 300 px
    // viewport scroll from 0 to 700.
    bar->setRange(0, std::max(0, total - viewport()->height()));
}

int ReusingTableView::rowAt(int y) const
{
    if (m_tops.size() < 2 || y < 0)
        return -1;
    // Finds the first top beyond y and steps back one. With tops 0, 40, 100 and 150, y = 40 gives
    // row 1, and y = 150 gives 3, which is past the last row and becomes -1. Rows of zero height
    // are skipped.
    const auto it = std::upper_bound(m_tops.begin(), m_tops.end(), y);
    const int row = int(it - m_tops.begin()) - 1;
    return row < numberOfRows() ? row : -1;
}

// The rectangle is in content coordinates, with the scroll position not subtracted, and is empty
// for a row that has no offset yet.
QRect ReusingTableView::rowRect(int row) const
{
    if (row < 0 || size_t(row + 1) >= m_tops.size())
        return {};
    return QRect(0, m_tops[size_t(row)], viewport()->width(), m_heights[size_t(row)]);
}

void ReusingTableView::layoutRows()
{
    // Changing the scroll bar's range can move its value and call scrollContentsBy, which would
    // re-enter here while m_shown is being changed.
    if (m_layingOut)
        return;
    m_layingOut = true;
    // Cells that asked for another height are measured again.
    for (const auto &cell : std::as_const(m_remeasure)) {
        // A cell pooled since it was queued has no row any more and is skipped.
        const int row = cell ? rowOf(cell) : -1;
        if (row < 0)
            continue;
        const int height = measure(cell);
        if (height != m_heights[size_t(row)]) {
            m_heights[size_t(row)] = height;
            m_offsetsDirty = true;
        }
    }
    m_remeasure.clear();
    // New cells may measure otherwise than estimated: place again until the rows in sight hold still.
    for (int pass = 0; pass < 4; ++pass) {
        recomputeOffsets();
        const int top = verticalScrollBar()->value();
        const int bottom = top + viewport()->height();
        int first = rowAt(top);
        // rowAt also fails at the top when all heights are zero. Starting from row 0 then still
        // gets cells made and measured; past the end, no row is shown.
        if (first < 0)
            first = numberOfRows() > 0 && top <= 0 ? 0 : numberOfRows();
        int last = first;
        while (last < numberOfRows() && m_tops[size_t(last)] < bottom)
            ++last;
        // Rows out of sight give their cells back.
        std::vector<int> gone;
        for (const auto &[row, cell] : m_shown) {
            if (row < first || row >= last || !cell)
                gone.push_back(row);
        }
        // Collected first and released afterwards, because release erases from the map the loop
        // above walks.
        for (const int row : gone)
            release(row);
        for (int row = first; row < last; ++row)
            cellFor(row);
        if (!m_offsetsDirty)
            break;
    }
    // The last pass may have changed heights once more, so offsets and scroll position are read
    // afresh before cells are placed.
    recomputeOffsets();
    const int top = verticalScrollBar()->value();
    const int width = viewport()->width();
    for (const auto &[row, cell] : m_shown) {
        if (!cell)
            continue;
        cell->setGeometry(0, m_tops[size_t(row)] - top, width, m_heights[size_t(row)]);
        if (cell->isHidden())
            cell->show();
    }
    m_layingOut = false;
    emit rowsLaidOut();
}

// Gathers a burst of requests into one layout on the next turn of the event loop.
void ReusingTableView::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the layout, so that a request raised during it can schedule another.
        m_layoutScheduled = false;
        const qreal before = fittingHeight();
        layoutRows();
        if (fittingHeight() != before)
            reportHeight();
    });
}

void ReusingTableView::reportHeight()
{
    if (m_onResized)
        m_onResized(m_contentData.isEmpty() ? 0.0 : fittingHeight());
}

// Sums the heights rather than reading m_tops, so it is right even while the offsets are out of
// date. Rows not yet shown count with their estimates.
qreal ReusingTableView::fittingHeight() const
{
    qreal total = 0;
    for (const int height : m_heights)
        total += height;
    return total;
}

int ReusingTableView::cellCount() const
{
    return int(m_shown.size() + m_pool.size());
}

BasicTableCellView *ReusingTableView::rowView(int row) const
{
    const auto it = m_shown.find(row);
    return it != m_shown.end() ? it->second.data() : nullptr;
}

int ReusingTableView::rowOf(const QWidget *cell) const
{
    for (const auto &[row, shown] : m_shown) {
        if (shown == cell)
            return row;
    }
    return -1;
}

QList<int> ReusingTableView::shownRows() const
{
    QList<int> rows;
    for (const auto &[row, cell] : m_shown) {
        if (cell)
            rows.append(row);
    }
    return rows;
}

void ReusingTableView::scrollRowToVisible(int row)
{
    if (row < 0 || row >= numberOfRows())
        return;
    recomputeOffsets();
    const QRect rect = rowRect(row);
    QScrollBar *bar = verticalScrollBar();
    // Moves as little as needed. In a 300 px viewport, a row at 700 to 749 scrolls to 450, its
    // last pixel on the bottom edge. A row taller than the viewport is aligned at its top instead.
    if (rect.top() < bar->value())
        bar->setValue(rect.top());
    else if (rect.bottom() > bar->value() + viewport()->height())
        bar->setValue(std::min(rect.top(), rect.bottom() - viewport()->height() + 1));
    // The bar calls back only when its value changes, so a row already in view may still lack a
    // cell without this.
    layoutRows();
}

// Removes the look and the current responder but leaves m_selectedRow, from which the arrow keys
// go on.
void ReusingTableView::clearSelectedStateRow()
{
    if (!m_rowWithSelectedState)
        return;
    if (BasicTableCellView *cell = rowView(*m_rowWithSelectedState)) {
        cell->setCurrentResponder(std::nullopt);
        cell->setSelected(false);
    }
    m_rowWithSelectedState.reset();
}

// Selecting the same row again keeps its current responder. A row out of range clears the old
// look, returns null and leaves m_selectedRow as it was.
BasicTableCellView *ReusingTableView::selectRow(int row, bool focusFirstItem)
{
    if (!m_rowWithSelectedState || *m_rowWithSelectedState != row)
        clearSelectedStateRow();
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    m_selectedRow = row;
    // Must come before rowView, since a row has a cell only once it is in sight.
    scrollRowToVisible(row);
    BasicTableCellView *cell = rowView(row);
    if (!cell)
        return nullptr;
    cell->setFocus(Qt::OtherFocusReason);
    if (focusFirstItem)
        cell->focusFirstItemResponder();
    cell->setSelected(true);
    m_rowWithSelectedState = row;
    return cell;
}

void ReusingTableView::scrollContentsBy(int, int)
{
    layoutRows();
}

void ReusingTableView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // At a new width every cell in sight may measure otherwise.
    for (const auto &[row, cell] : m_shown) {
        if (cell)
            m_remeasure.append(cell);
    }
    // A change of height alone leaves the offsets clean, and recomputeOffsets would then not touch
    // the bar.
    updateScrollBar();
    layoutRows();
}

bool ReusingTableView::viewportEvent(QEvent *event)
{
    // A cell whose size hint changed asks its parent, the viewport, to lay out again.
    if (event->type() == QEvent::LayoutRequest) {
        // The request does not tell which cell it came from, so all cells on show are queued.
        for (const auto &[row, cell] : m_shown) {
            if (cell)
                m_remeasure.append(cell);
        }
        scheduleLayout();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void ReusingTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selectedRow != -1) {
            if (BasicTableCellView *cell = selectRow(m_selectedRow, true))
                emit cell->pressed();
        }
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        int from = m_selectedRow;
        if (from == -1 && m_rowWithSelectedState)
            from = *m_rowWithSelectedState;
        // With nothing selected, Down starts at the first row and Up at the last. In an empty list
        // these give 0 and -1, both rejected below.
        const int target = from == -1 ? (step > 0 ? 0 : numberOfRows() - 1) : from + step;
        if (target >= 0 && target < numberOfRows())
            selectRow(target, true);
        // Accepted at either end too, so the key does not travel on to a parent widget.
        event->accept();
        return;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        if (numberOfRows() > 0)
            selectRow(event->key() == Qt::Key_Home ? 0 : numberOfRows() - 1, true);
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ReusingTableView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_holdingFocus || !m_acceptsFirst || numberOfRows() == 0)
        return;
    // A mouse click is left out: the release seen in eventFilter selects the row under the
    // pointer, and selecting here could scroll first.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::OtherFocusReason)
        selectRow(m_selectedRow >= 0 && m_selectedRow < numberOfRows() ? m_selectedRow : 0, true);
}

bool ReusingTableView::eventFilter(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<BasicTableCellView *>(watched);
    if (cell && event->type() == QEvent::LayoutRequest) {
        m_remeasure.append(cell);
        scheduleLayout();
    } else if (cell && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = rowOf(cell);
        if (mouse->button() == Qt::LeftButton && row >= 0) {
            // A click selects without scrolling or moving the focus, and the event still goes on
            // to the cell.
            if (!m_rowWithSelectedState || *m_rowWithSelectedState != row)
                clearSelectedStateRow();
            m_selectedRow = row;
            cell->setSelected(true);
            m_rowWithSelectedState = row;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

QWidget *ReusingTableView::keyViewBefore() const
{
    // The remembered widget is used only while Tab could really land on it.
    if (m_keyViewBefore && (m_keyViewBefore->focusPolicy() & Qt::TabFocus) && m_keyViewBefore->isVisible()
        && m_keyViewBefore->isEnabled())
        return m_keyViewBefore;
    // The focus chain is a ring, so coming back to the list means nothing suitable exists.
    // Ancestors and the list's own children are passed over, as neither lies before it.
    for (QWidget *before = previousInFocusChain(); before && before != this; before = before->previousInFocusChain()) {
        if (before->isAncestorOf(this) || isAncestorOf(before))
            continue;
        if ((before->focusPolicy() & Qt::TabFocus) && before->isVisible() && before->isEnabled())
            return before;
    }
    return nullptr;
}

// Tries the next control inside the selected row first; only when focusNextItemResponder answers
// false does the keyboard leave the row.
void ReusingTableView::tabFromSelectedRow()
{
    const int selected = selectedRow();
    if (selected >= 0 && selected < numberOfRows()) {
        if (BasicTableCellView *cell = selectRow(selected, false)) {
            if (cell->focusNextItemResponder(true))
                return;
            // Forgets the place in the row, which a later selectRow on the same row would
            // otherwise keep.
            cell->setCurrentResponder(std::nullopt);
        }
    }
    QScrollBar *scroller = verticalScrollBar();
    if (scroller && scroller->isVisible() && scroller->maximum() > 0)
        scroller->setFocus(Qt::TabFocusReason);
    else if (QWidget *next = nextInFocusChain())
        next->setFocus(Qt::TabFocusReason);
}

} // namespace pagemoor
