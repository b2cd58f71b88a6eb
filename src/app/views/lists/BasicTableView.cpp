/*
 * Shows a data source's cells in a vertical list and moves a selection and the keyboard focus
 * through them. setContentData drops the old row views and builds new ones through makeCellView,
 * so that positions in m_contentData, m_rows and the layout agree. Arrow keys, clicks on rows and
 * selectRowIndex set m_selectedRow and call selectionDidChange, which goes through selectRow and
 * focusRow to focus the cell and give it the selected look. Two numbers hold the state:
 * m_selectedRow is the selection, m_rowWithSelectedState the row that wears the look, and a click
 * clears the first but keeps the second.
 */
#include "app/views/lists/BasicTableView.h"

#include "app/style/PaletteColors.h"
#include "app/views/lists/BasicTableCellView.h"
#include "app/views/lists/BasicTableViewDataSource.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor {

namespace {

// Built on first use and shared by every table. The list is kept in ascending `order`, which row()
// relies on when it tries the kinds from front to back.
QList<BasicTableView::RowKind> &rowKinds()
{
    static QList<BasicTableView::RowKind> kinds = [] {
        const auto isInteger = [](const QVariant &value) {
            switch (value.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::Short:
            case QMetaType::UShort:
                return true;
            default:
                return false;
            }
        };
        BasicTableView::RowKind integers;
        integers.order = 7;
        integers.rowIsKind = isInteger;
        integers.itemIsKind = isInteger;
        // Both sides are compared as 64-bit integers, so an Int 5 matches a LongLong 5 although
        // their types differ.
        integers.matches = [](const QVariant &row, const QVariant &item) {
            return row.toLongLong() == item.toLongLong();
        };
        return QList<BasicTableView::RowKind> { integers };
    }();
    return kinds;
}

} // namespace

void BasicTableView::registerRowKind(RowKind kind)
{
    auto &kinds = rowKinds();
    // upper_bound puts a new kind behind those of equal order: a second kind of order 7 is tried
    // after the built-in integers.
    const auto at = std::upper_bound(kinds.begin(), kinds.end(), kind.order,
                                     [](int order, const RowKind &k) { return order < k.order; });
    kinds.insert(at, std::move(kind));
}

BasicTableView::BasicTableView(QWidget *parent) : QScrollArea(parent)
{
    m_container = new QWidget;
    m_layout = new QVBoxLayout(m_container);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch must stay the last layout entry, because reload inserts row i at index i. It
    // takes up spare height, so short lists stay at the top of the viewport.
    m_layout->addStretch(1);
    setWidget(m_container);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
}

BasicTableView::~BasicTableView() = default;

void BasicTableView::setup(const QString &debugName, BasicTableViewDataSource *dataSource,
                           ResizedCallback onResized)
{
    m_onResized = std::move(onResized);
    m_debugName = debugName;
    setDataSource(dataSource);
    QPalette palette = m_container->palette();
    palette.setColor(QPalette::Window, PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    m_container->setPalette(palette);
    m_container->setAutoFillBackground(true);
}

void BasicTableView::setDataSource(BasicTableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    // A data source need not be a QObject, so the cast finds out at run time. The flag keeps the
    // answer, since a null QPointer alone could mean a plain object or a destroyed one.
    auto *object = dynamic_cast<QObject *>(dataSource);
    m_dataSourceObject = object;
    m_dataSourceIsObject = object != nullptr;
}

BasicTableViewDataSource *BasicTableView::dataSource() const
{
    if (m_dataSourceIsObject && m_dataSourceObject.isNull())
        return nullptr;
    return m_dataSource;
}

void BasicTableView::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

void BasicTableView::selectRowIndex(int row)
{
    // The row already selected is ignored too, so its focus and look are not set up again.
    if (row < 0 || row >= numberOfRows() || row == m_selectedRow)
        return;
    m_selectedRow = row;
    selectionDidChange();
}

void BasicTableView::deselectAll()
{
    // Resets the number alone; the cell with the selected look and the keyboard focus stay as they
    // are.
    m_selectedRow = -1;
}

QWidget *BasicTableView::rowView(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return m_rows.at(row);
}

qreal BasicTableView::fittingHeight() const
{
    // The layout's own sizes, which respect each row's minimum and maximum.
    int height = 0;
    // Counting by m_rows leaves out the stretch, which is the layout's last entry.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (QLayoutItem *item = m_layout->itemAt(i))
            height += item->sizeHint().height();
    }
    return height;
}

int BasicTableView::row(const QVariant &item) const
{
    // One row of another type rules a kind out for the whole list. A kind that applies but finds
    // no match does not end the search, and among equal items the lowest row wins.
    for (const RowKind &kind : rowKinds()) {
        if (!kind.itemIsKind(item))
            continue;
        if (!std::all_of(m_contentData.begin(), m_contentData.end(), kind.rowIsKind))
            continue;
        for (int i = 0; i < m_contentData.size(); ++i) {
            if (kind.matches(m_contentData.at(i), item))
                return i;
        }
    }
    return -1;
}

void BasicTableView::reload()
{
    for (const auto &row : std::as_const(m_rows)) {
        if (row) {
            // Leaving the layout at once frees the indexes for the new rows, while deleteLater
            // keeps the old views alive until the event loop runs, in case a signal from one of
            // them led here.
            m_layout->removeWidget(row);
            row->hide();
            row->deleteLater();
        }
    }
    m_rows.clear();
    for (int i = 0; i < m_contentData.size(); ++i) {
        QWidget *view = makeCellView(i);
        if (!view) {
            // An empty row keeps the row numbering of the layout.
            view = new QWidget;
            view->setFixedHeight(0);
        }
        // The table learns of clicks on a row through this filter.
        view->installEventFilter(this);
        m_layout->insertWidget(i, view);
        view->show();
        m_rows.append(view);
    }
    m_container->adjustSize();
}

void BasicTableView::reportHeight()
{
    if (m_onResized)
        m_onResized(m_contentData.isEmpty() ? 0.0 : fittingHeight());
}

void BasicTableView::setContentData(const QVariantList &items)
{
    m_contentData = items;
    reload();
    deselectAll();
    // The first report uses the fresh size hints. The later one has the table as its context, so
    // it is dropped if the table is destroyed before then.
    reportHeight();
    // Rows may still settle their height once laid out in the window.
    QTimer::singleShot(1000, this, [this] { reportHeight(); });
}

BasicTableCellView *BasicTableView::makeCellView(int row)
{
    BasicTableViewDataSource *source = dataSource();
    if (row < 0 || row >= m_contentData.size() || !source)
        return nullptr;
    BasicTableCellView *cell = source->cellView(this, row, m_contentData.at(row));
    if (cell && row == m_selectedRow)
        cell->setSelected(true);
    return cell;
}

void BasicTableView::clearSelectedStateRow()
{
    if (!m_rowWithSelectedState)
        return;
    auto *cell = qobject_cast<BasicTableCellView *>(rowView(*m_rowWithSelectedState));
    if (!cell)
        return;
    cell->setCurrentResponder(std::nullopt);
    cell->setSelected(false);
    if (cell->isAncestorOf(QApplication::focusWidget()) || cell->hasFocus())
        QApplication::focusWidget()->clearFocus();
    m_rowWithSelectedState.reset();
}

void BasicTableView::scrollRowToVisible(int row)
{
    if (QWidget *view = rowView(row))
        ensureWidgetVisible(view, 0, 0);
}

BasicTableCellView *BasicTableView::focusRow(int row, bool focusFirstItem)
{
    if (m_rowWithSelectedState)
        clearSelectedStateRow();
    auto *cell = qobject_cast<BasicTableCellView *>(rowView(row));
    // A placeholder row has no cell, so it is scrolled to and no row is recorded as wearing the
    // look.
    if (!cell) {
        scrollRowToVisible(row);
        return nullptr;
    }
    cell->setFocus(Qt::OtherFocusReason);
    if (focusFirstItem)
        cell->focusFirstItemResponder();
    cell->setSelected(true);
    m_rowWithSelectedState = row;
    return cell;
}

BasicTableCellView *BasicTableView::selectRow(int row, bool focusFirstItem)
{
    // A row out of range still takes the look off the old row, but leaves m_selectedRow unchanged.
    // For the same row the clearing is left to focusRow.
    if (!m_rowWithSelectedState || *m_rowWithSelectedState != row)
        clearSelectedStateRow();
    if (row < 0 || row >= numberOfRows())
        return nullptr;
    m_selectedRow = row;
    return focusRow(row, focusFirstItem);
}

void BasicTableView::focusFirstRow()
{
    if (m_contentData.isEmpty())
        return;
    BasicTableCellView *cell = selectRow(0, true);
    if (!cell)
        return;
    // A first row without inner controls is passed over when there is a second one that has a
    // cell.
    if (cell->itemsResponders().isEmpty() && numberOfRows() >= 2) {
        if (BasicTableCellView *second = selectRow(1, true))
            cell = second;
    }
    cell->setFocus(Qt::OtherFocusReason);
    m_focusedItemView = cell;
    cell->focusFirstItemResponder();
}

void BasicTableView::restoreFocus()
{
    if (m_contentData.isEmpty() || m_selectedRow < 0 || m_selectedRow >= numberOfRows())
        return;
    BasicTableCellView *cell = selectRow(m_selectedRow, false);
    // Without a cell, or without an inner control to return to, focus starts again at the top.
    if (cell && cell->restoreItemFocus())
        return;
    focusFirstRow();
}

bool BasicTableView::focusSelectedRow()
{
    if (m_selectedRow < 0 || m_selectedRow >= numberOfRows())
        return false;
    BasicTableCellView *cell = selectRow(m_selectedRow, false);
    if (!cell)
        return false;
    cell->setFocus(Qt::OtherFocusReason);
    m_focusedItemView = cell;
    // The first and the last row are not scrolled to here: of five rows, this applies to rows 1 to
    // 3.
    if (m_selectedRow > 0 && m_selectedRow < numberOfRows() - 1)
        scrollRowToVisible(m_selectedRow);
    cell->focusFirstItemResponder();
    return true;
}

void BasicTableView::selectionDidChange()
{
    clearSelectedStateRow();
    const bool mouseUp = m_mouseUpInProgress;
    if (m_selectedRow == -1 || m_selectedRow >= numberOfRows())
        return;
    BasicTableCellView *cell = selectRow(m_selectedRow, true);
    if (!cell)
        return;
    m_focusedItemView = cell;
    // A click leaves no selection behind, only the focused row.
    if (mouseUp)
        deselectAll();
    cell->focusFirstItemResponder();
}

void BasicTableView::setAccessibilitySelectedRow(int row)
{
    // A row out of range keeps the present selection and focuses that again.
    if (row >= 0 && row < numberOfRows())
        m_selectedRow = row;
    focusSelectedRow();
}

QString BasicTableView::rotorLabel() const
{
    return accessibleName();
}

QObject *BasicTableView::rotorTargetElement() const
{
    return const_cast<BasicTableView *>(this);
}

void BasicTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selectedRow != -1) {
            if (BasicTableCellView *cell = selectRow(m_selectedRow, true))
                emit cell->pressed();
        }
        // After a click m_selectedRow is -1, and the cell is reached through this pointer, which
        // turns null when the cell is destroyed.
        if (m_focusedItemView)
            emit m_focusedItemView->pressed();
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        int from = m_selectedRow;
        // A click on row 4 leaves m_selectedRow at -1 but the look on row 4, so Down then goes to
        // row 5.
        if (from == -1 && m_rowWithSelectedState)
            from = *m_rowWithSelectedState;
        // With no starting row, Down takes the first row and Up the last. In an empty list these
        // give 0 and -1, which both fail the range check below.
        const int target = from == -1 ? (step > 0 ? 0 : numberOfRows() - 1) : from + step;
        if (target >= 0 && target < numberOfRows()) {
            m_selectedRow = target;
            selectionDidChange();
            // The list follows the keyboard, as a list does.
            scrollRowToVisible(target);
        }
        event->accept();
        return;
    }
    default:
        QScrollArea::keyPressEvent(event);
    }
}

void BasicTableView::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    if (!m_acceptsFirst)
        return;
    // Raised before restoreFocus, because focusing a cell takes the focus from the table and
    // focusOutEvent then lowers the flag.
    m_isFirstResponder = true;
    restoreFocus();
}

void BasicTableView::focusOutEvent(QFocusEvent *event)
{
    m_isFirstResponder = false;
    QScrollArea::focusOutEvent(event);
}

bool BasicTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const int row = int(m_rows.indexOf(static_cast<QWidget *>(watched)));
        if (mouse->button() == Qt::LeftButton && row >= 0) {
            m_mouseUpInProgress = true;
            // Set directly, since selectRowIndex would ignore a click on the row already selected.
            m_selectedRow = row;
            selectionDidChange();
            m_mouseUpInProgress = false;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace pagemoor
