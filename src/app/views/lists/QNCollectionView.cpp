/*
 * Lays out sections of equally sized items in a scrolling grid and keeps item objects for the
 * visible rows, recycling the others through a pool. relayout turns the data source's counts and
 * sizes into m_sections and the scroll range; updateVisibleItems then compares the visible area
 * with m_items and m_headers and fetches, configures, places or hides views. Scrolling, resizing
 * and reloading all end there. The selection is kept as paths in m_selection, so it outlives the
 * item objects, and the keyboard and mouse handlers change it through setSelection. A keyboard
 * focus mark can be shown only on an item that exists, so moves select first, then scroll, then
 * show the mark.
 */
#include "app/views/lists/QNCollectionView.h"

#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/views/lists/QNCollectionViewDataSource.h"
#include "app/views/lists/QNCollectionViewItem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace pagemoor {

QNCollectionView::QNCollectionView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(20);
}

// An item object is in m_items or in m_pool, never in both, so the two calls do not delete one
// twice. Headers are children of the viewport and go with it.
QNCollectionView::~QNCollectionView()
{
    qDeleteAll(m_items);
    qDeleteAll(m_pool);
}

void QNCollectionView::setDataSource(QNCollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadData();
}

void QNCollectionView::reloadData()
{
    // Items must leave m_items here, because updateVisibleItems calls configure just for paths it
    // has no item for. Left in place, they would go on showing the old data.
    for (QNCollectionViewItem *item : std::as_const(m_items)) {
        item->view()->hide();
        m_pool.append(item);
    }
    m_items.clear();
    for (QWidget *header : std::as_const(m_headers)) {
        header->hide();
        m_headerPool.append(header);
    }
    m_headers.clear();
    // Selected paths that the new counts no longer cover are dropped. This changes m_selection
    // directly, so selectionChanged is not emitted.
    std::set<IndexPath> kept;
    for (const IndexPath &path : m_selection) {
        if (m_dataSource && path.section < m_dataSource->numberOfSections()
            && path.item < m_dataSource->numberOfItems(path.section))
            kept.insert(path);
    }
    m_selection = kept;
    relayout();
}

void QNCollectionView::setItemSize(QSize size)
{
    m_itemSize = size;
    relayout();
}

void QNCollectionView::setMinimumInteritemSpacing(int spacing)
{
    m_interitemSpacing = spacing;
    relayout();
}

void QNCollectionView::setMinimumLineSpacing(int spacing)
{
    m_lineSpacing = spacing;
    relayout();
}

void QNCollectionView::setSectionInset(QMargins inset)
{
    m_sectionInset = inset;
    relayout();
}

void QNCollectionView::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

QColor QNCollectionView::backgroundColor() const
{
    // Until a colour is set, the palette default is looked up on each call, so it is not frozen at
    // construction.
    return m_backgroundColor.value_or(PaletteColors::defaultBackground());
}

void QNCollectionView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    viewport()->update();
}

void QNCollectionView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    viewport()->update();
}

void QNCollectionView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    viewport()->update();
}

// --- layout -------------------------------------------------------------------

int QNCollectionView::columns() const
{
    // Truncated toward zero; at least one column so that a narrow grid still
    // lays out and moves by rows.
    const int step = m_itemSize.width() + m_interitemSpacing;
    if (step <= 0)
        return 1;
    const int available = viewport()->width() - m_sectionInset.left() - m_sectionInset.right();
    // n columns have n - 1 gaps, so one gap is added before dividing. With items 100 wide, spacing
    // 10 and 420 available, 430 / 110 gives 3 columns; a fourth would need 430.
    return std::max(1, (available + m_interitemSpacing) / step);
}

int QNCollectionView::itemsPerRow() const
{
    const int step = m_itemSize.width() + m_interitemSpacing;
    if (step <= 0)
        return 1;
    return std::max(1, (viewport()->width() + m_interitemSpacing) / step);
}

void QNCollectionView::relayout()
{
    m_sections.clear();
    int y = 0;
    const int cols = columns();
    const int sections = numberOfSections();
    for (int s = 0; s < sections; ++s) {
        SectionLayout layout;
        layout.top = y;
        layout.headerHeight = m_dataSource ? std::max(0, m_dataSource->headerSize(s).height()) : 0;
        layout.itemsTop = y + layout.headerHeight + m_sectionInset.top();
        layout.count = numberOfItems(s);
        // Rounds up so that a partly filled row counts: 7 items in 3 columns make (7 + 2) / 3 = 3
        // rows. At height 100 and line spacing 10 these take 3 * 100 + 2 * 10 = 320. An empty
        // section still takes its header and insets.
        const int rows = (layout.count + cols - 1) / cols;
        const int itemsHeight
            = rows > 0 ? rows * m_itemSize.height() + (rows - 1) * m_lineSpacing : 0;
        layout.bottom = layout.itemsTop + itemsHeight + m_sectionInset.bottom();
        y = layout.bottom;
        m_sections.append(layout);
    }
    m_contentHeight = y;
    verticalScrollBar()->setPageStep(viewport()->height());
    // m_sections has to be complete by now, because a smaller range can move the scroll bar, and
    // that runs updateVisibleItems through scrollContentsBy.
    verticalScrollBar()->setRange(0, std::max(0, m_contentHeight - viewport()->height()));
    updateVisibleItems();
    viewport()->update();
}

int QNCollectionView::numberOfSections() const
{
    return m_dataSource ? std::max(0, m_dataSource->numberOfSections()) : 0;
}

int QNCollectionView::numberOfItems(int section) const
{
    if (!m_dataSource || section < 0 || section >= numberOfSections())
        return 0;
    return std::max(0, m_dataSource->numberOfItems(section));
}

bool QNCollectionView::isValid(const IndexPath &path) const
{
    return path.section >= 0 && path.section < numberOfSections() && path.item >= 0
        && path.item < numberOfItems(path.section);
}

// The result is in content coordinates, from the top of the first section; callers subtract the
// scroll value to get a place in the viewport. The rectangle is empty for an invalid path or a
// section that has not been laid out yet. In 3 columns, item 7 is at row 2, column 1.
QRect QNCollectionView::frameForItem(const IndexPath &path) const
{
    if (!isValid(path) || path.section >= m_sections.size())
        return {};
    const int cols = columns();
    const int row = path.item / cols;
    const int col = path.item % cols;
    const SectionLayout &section = m_sections.at(path.section);
    return QRect(m_sectionInset.left() + col * (m_itemSize.width() + m_interitemSpacing),
                 section.itemsTop + row * (m_itemSize.height() + m_lineSpacing), m_itemSize.width(),
                 m_itemSize.height());
}

std::optional<IndexPath> QNCollectionView::indexPathAt(QPoint position) const
{
    // Takes a viewport position; adding the scroll value makes it comparable with m_sections.
    const QPoint content = position + QPoint(0, verticalScrollBar()->value());
    for (int s = 0; s < m_sections.size(); ++s) {
        const SectionLayout &section = m_sections.at(s);
        if (content.y() < section.top || content.y() >= section.bottom)
            continue;
        const int cols = columns();
        const int row = (content.y() - section.itemsTop) / (m_itemSize.height() + m_lineSpacing);
        const int col
            = (content.x() - m_sectionInset.left()) / (m_itemSize.width() + m_interitemSpacing);
        // Integer division rounds toward zero, so a point just above the items would come out as
        // row 0. The check against itemsTop keeps the header and the top inset from hitting an
        // item.
        if (content.y() < section.itemsTop || col < 0 || col >= cols)
            return std::nullopt;
        const IndexPath path { s, row * cols + col };
        // The division counts the gap after an item as part of it, and the frame test rejects it.
        // With left inset 20, width 100 and spacing 10, x = 125 gives column 0, whose frame ends
        // at 119, so nothing is hit.
        if (isValid(path) && frameForItem(path).contains(content))
            return path;
        return std::nullopt;
    }
    return std::nullopt;
}

void QNCollectionView::updateVisibleItems()
{
    if (!m_dataSource)
        return;
    const int top = verticalScrollBar()->value();
    const QRect visible(0, top, viewport()->width(), viewport()->height());
    std::set<IndexPath> wanted;
    const int cols = columns();
    std::set<int> wantedHeaders;
    for (int s = 0; s < m_sections.size(); ++s) {
        const SectionLayout &section = m_sections.at(s);
        if (section.bottom < visible.top() || section.top > visible.bottom())
            continue;
        // A section can be in view after its header has scrolled off, so the header's own lower
        // edge is tested.
        if (section.headerHeight > 0 && section.top + section.headerHeight >= visible.top())
            wantedHeaders.insert(s);
        if (section.count == 0)
            continue;
        const int rowStep = m_itemSize.height() + m_lineSpacing;
        // With itemsTop 40, a row step of 110 and a viewport 250 high scrolled to 300, the visible
        // area runs from 300 to 549: 260 / 110 gives first row 2 and 509 / 110 gives last row 4.
        // Rows past the end of the section are sorted out by the count check in the loop.
        const int firstRow = std::max(0, (visible.top() - section.itemsTop) / rowStep);
        const int lastRow = std::max(0, (visible.bottom() - section.itemsTop) / rowStep);
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = 0; col < cols; ++col) {
                const int item = row * cols + col;
                if (item < section.count)
                    wanted.insert({ s, item });
            }
        }
    }
    // Items that left the view are released before new ones are fetched, so one scroll step can
    // reuse them at once. The focus mark is taken off because the object may next stand for
    // another path.
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (!wanted.count(it.key())) {
            it.value()->showKeyboardFocus(false);
            it.value()->view()->hide();
            m_pool.append(it.value());
            it = m_items.erase(it);
        } else {
            ++it;
        }
    }
    for (const IndexPath &path : wanted) {
        QNCollectionViewItem *item = m_items.value(path);
        if (!item) {
            // The pool is used first, and makeItem is called when it is empty. If no usable item
            // comes back, the path stays out of m_items and is tried again on the next pass.
            item = m_pool.isEmpty() ? m_dataSource->makeItem(path) : m_pool.takeLast();
            if (!item || !item->view())
                continue;
            item->view()->setParent(viewport());
            m_dataSource->configure(item, path);
            // A recycled object still carries the state of its former path, so the selected state
            // is set again from m_selection.
            item->setSelected(m_selection.count(path) > 0);
            m_items.insert(path, item);
        }
        // Runs for kept items as well, since their place in the viewport changes with each scroll
        // even though they are not configured again.
        item->view()->setGeometry(frameForItem(path).translated(0, -top));
        item->view()->show();
    }
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (!wantedHeaders.count(it.key())) {
            it.value()->hide();
            m_headerPool.append(it.value());
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }
    for (int s : wantedHeaders) {
        QWidget *header = m_headers.value(s);
        if (!header) {
            header = m_headerPool.isEmpty() ? m_dataSource->makeHeader(s) : m_headerPool.takeLast();
            if (!header)
                continue;
            // Changing the parent hides a widget, which is why show() follows once the geometry is
            // set.
            header->setParent(viewport());
            m_dataSource->configureHeader(header, s);
            m_headers.insert(s, header);
        }
        const SectionLayout &section = m_sections.at(s);
        // The width is capped at the viewport, while the height comes from the layout so that it
        // agrees with where the items begin.
        const int width = std::min(m_dataSource->headerSize(s).width(), viewport()->width());
        header->setGeometry(0, section.top - top, std::max(0, width), section.headerHeight);
        header->show();
    }
}

void QNCollectionView::scrollContentsBy(int, int)
{
    // Nothing is shifted by pixels here; the views are placed anew from the scroll bar's value, so
    // the two distances are not needed.
    updateVisibleItems();
    viewport()->update();
}

void QNCollectionView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The width decides the number of columns, so a new size can move every item.
    relayout();
}

void QNCollectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(viewport()->rect()), m_cornerRadius, m_cornerRadius);
    painter.fillPath(outline, backgroundColor());
    if (m_borderWidth > 0) {
        painter.setPen(QPen(palette().color(QPalette::Mid), m_borderWidth));
        // A pen draws half its width to either side of the line. Moving a 2 wide border in by 1
        // keeps the whole stroke inside the viewport.
        const qreal inset = m_borderWidth / 2;
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset),
                                m_cornerRadius, m_cornerRadius);
    }
}

// --- items and selection ----------------------------------------------------------

QNCollectionViewItem *QNCollectionView::item(const IndexPath &path) const
{
    return m_items.value(path);
}

// Finds items that are currently in view; one in the pool has no path.
std::optional<IndexPath> QNCollectionView::indexPath(const QNCollectionViewItem *item) const
{
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        if (it.value() == item)
            return it.key();
    }
    return std::nullopt;
}

std::optional<IndexPath> QNCollectionView::currentIndexPath() const
{
    if (m_selection.empty())
        return std::nullopt;
    return *m_selection.begin();
}

void QNCollectionView::setSelection(std::set<IndexPath> paths)
{
    // Items that stay selected are not switched off in between. Paths without an item object are
    // skipped in both loops and get their state when updateVisibleItems creates them.
    for (const IndexPath &old : m_selection) {
        if (QNCollectionViewItem *item = m_items.value(old); item && !paths.count(old))
            item->setSelected(false);
    }
    m_selection = std::move(paths);
    for (const IndexPath &path : m_selection) {
        if (QNCollectionViewItem *item = m_items.value(path))
            item->setSelected(true);
    }
    // Emitted after the new selection is in place, and also when it equals the old one.
    emit selectionChanged();
}

void QNCollectionView::deselectAll()
{
    setSelection({});
}

void QNCollectionView::showFocus(const IndexPath &path, bool show)
{
    if (QNCollectionViewItem *item = m_items.value(path))
        item->showKeyboardFocus(show);
}

void QNCollectionView::beep()
{
    QApplication::beep();
    emit beeped();
}

void QNCollectionView::scrollToItems(const std::set<IndexPath> &paths)
{
    if (paths.empty())
        return;
    const IndexPath first = *paths.begin();
    const QRect frame = frameForItem(first);
    // A path without a frame leaves the scroll position alone.
    if (frame.isNull())
        return;
    int target = frame.top();
    // The first item of a section stops lower in the viewport, which leaves room above it for the
    // header.
    if (first.item == 0)
        target -= sectionTopClearance;
    verticalScrollBar()->setValue(std::max(0, target));
    // setValue does nothing when the value stays the same, so this call makes sure the target's
    // item exists before a caller marks it.
    updateVisibleItems();
}

void QNCollectionView::selectTopLeftAndShowFocus(const IndexPath &path)
{
    setSelection({ path });
    scrollToItems({ path });
    showFocus(path, true);
}

void QNCollectionView::selectItems(const std::set<IndexPath> &paths)
{
    if (paths.empty())
        return;
    // Just the first path in the set's order is selected, even when several are passed. If that
    // one is invalid, the selection stays as it was.
    const IndexPath first = *paths.begin();
    if (!isValid(first))
        return;
    setSelection({ first });
    scrollToItems({ first });
    showFocus(first, true);
}

void QNCollectionView::selectItem(std::optional<IndexPath> path)
{
    if (path)
        selectItems({ *path });
}

bool QNCollectionView::selectItem(QNCollectionViewItem *target)
{
    const std::optional<IndexPath> path = indexPath(target);
    if (!path)
        return false;
    const std::optional<IndexPath> current = currentIndexPath();
    // An item that is already current is left alone, so the view does not scroll and no signal is
    // sent.
    if (current && m_items.value(*current) == target)
        return true;
    setSelection({ *path });
    scrollToItems({ *path });
    target->showKeyboardFocus(true);
    return true;
}

void QNCollectionView::unfocusItems(const std::set<IndexPath> &paths)
{
    for (const IndexPath &path : paths)
        showFocus(path, false);
}

// Selects the first item when nothing is selected. The result is null in an empty grid, and also
// when the selected path is scrolled out of view and has no item object.
QNCollectionViewItem *QNCollectionView::currentItem()
{
    if (m_selection.empty()) {
        if (const auto first = firstPath())
            selectItems({ *first });
    }
    const auto current = currentIndexPath();
    return current ? m_items.value(*current) : nullptr;
}

void QNCollectionView::focusCurrentItem()
{
    QNCollectionViewItem *current = currentItem();
    if (current && selectItem(current)) {
        current->showKeyboardFocus(true);
        return;
    }
    // Reached when there is no item object for the selection; it then starts over at the first
    // item, if there is one.
    deselectAll();
    if (const auto first = firstPath())
        selectTopLeftAndShowFocus(*first);
}

std::optional<int> QNCollectionView::nonEmptySection(int section, int step) const
{
    // The starting section is tested too, and a start outside the range gives no result. With item
    // counts 4, 0 and 3, going from section 1 by step 1 finds section 2.
    for (int s = section; s >= 0 && s < numberOfSections(); s += step) {
        if (numberOfItems(s) > 0)
            return s;
    }
    return std::nullopt;
}

std::optional<IndexPath> QNCollectionView::firstPath() const
{
    if (const auto s = nonEmptySection(0, 1))
        return IndexPath { *s, 0 };
    return std::nullopt;
}

std::optional<IndexPath> QNCollectionView::lastPath() const
{
    if (const auto s = nonEmptySection(numberOfSections() - 1, -1))
        return IndexPath { *s, numberOfItems(*s) - 1 };
    return std::nullopt;
}

void QNCollectionView::selectNextItem()
{
    // This is a copy of the path, so it remains usable after deselectAll below has emptied
    // m_selection.
    const auto current = currentIndexPath();
    if (!current) {
        if (const auto first = firstPath())
            selectTopLeftAndShowFocus(*first);
        return;
    }
    showFocus(*current, false);
    deselectAll();
    if (current->item < numberOfItems(current->section) - 1) {
        selectTopLeftAndShowFocus({ current->section, current->item + 1 });
        return;
    }
    const auto next = nonEmptySection(current->section + 1, 1);
    if (!next) {
        // At the end of the grid nothing stays selected, and the signal lets a listener take the
        // focus onward. A later move starts again at the first item.
        emit unhandledTab(true);
        return;
    }
    selectTopLeftAndShowFocus({ *next, 0 });
}

void QNCollectionView::selectPreviousItem()
{
    // With nothing selected, going backwards also begins at the first item, not at the last.
    const auto current = currentIndexPath();
    if (!current) {
        if (const auto first = firstPath())
            selectTopLeftAndShowFocus(*first);
        return;
    }
    showFocus(*current, false);
    deselectAll();
    if (current->item > 0) {
        selectTopLeftAndShowFocus({ current->section, current->item - 1 });
        return;
    }
    const auto previous = nonEmptySection(current->section - 1, -1);
    if (!previous) {
        emit unhandledTab(false);
        return;
    }
    selectTopLeftAndShowFocus({ *previous, numberOfItems(*previous) - 1 });
}

void QNCollectionView::moveSelectionUp(bool shift)
{
    const int n = itemsPerRow();
    const auto current = currentIndexPath();
    unfocusItems(m_selection);
    deselectAll();
    if (!current) {
        if (const auto first = firstPath())
            selectItems({ *first });
        beep();
        return;
    }
    const auto previous = nonEmptySection(current->section - 1, -1);
    const bool severalSections = numberOfSections() > 1;
    // From the first item, or with Shift in a grid of several sections, Up goes to the first item
    // of the nearest non-empty section above. When there is none, it goes to the start of its own
    // section and beeps.
    if ((shift && severalSections) || current->item == 0) {
        if (previous) {
            selectItems({ { *previous, 0 } });
        } else {
            selectItems({ { current->section, 0 } });
            beep();
        }
        return;
    }
    const int k = shift ? 2 : 1;
    // Shift doubles the step here, which is reached with Shift only in a single section. With n =
    // 4, item 6 moves to 2, or with Shift from 6 - 8 = -2 to 0.
    selectItems({ { current->section, std::max(current->item - n * k, 0) } });
}

void QNCollectionView::moveSelectionDown(bool shift)
{
    const int n = itemsPerRow();
    const auto current = currentIndexPath();
    unfocusItems(m_selection);
    deselectAll();
    if (!current) {
        // The mirror of moveSelectionUp: without a selection, Down starts at the last item and
        // beeps.
        if (const auto last = lastPath())
            selectItems({ *last });
        beep();
        return;
    }
    const int lastInSection = numberOfItems(current->section) - 1;
    const auto next = nonEmptySection(current->section + 1, 1);
    const bool severalSections = numberOfSections() > 1;
    if ((shift && severalSections) || current->item >= lastInSection) {
        if (next) {
            selectItems({ { *next, 0 } });
        } else {
            beep();
            selectItems({ { current->section, lastInSection } });
        }
        return;
    }
    const int k = shift ? 2 : 1;
    // Stops at the last item. In a section of 10 with n = 4, item 3 moves to 7, or with Shift from
    // 11 back to 9.
    selectItems({ { current->section, std::min(current->item + n * k, lastInSection) } });
}

// --- keyboard, focus, mouse -------------------------------------------------------

bool QNCollectionView::event(QEvent *event)
{
    // QWidget::event uses Tab to move the focus between widgets before keyPressEvent would see it,
    // so the key is caught here. Tab with Ctrl or Alt keeps its usual handling.
    if (event->type() == QEvent::KeyPress && m_overrideTabHandling) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void QNCollectionView::keyPressEvent(QKeyEvent *event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (QNCollectionViewItem *item = currentItem())
            item->focusInnerControl();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!m_overrideTabHandling) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        // Qt usually reports Shift-Tab as Key_Backtab, but Tab with the Shift modifier is accepted
        // as well.
        if (shift || event->key() == Qt::Key_Backtab)
            selectPreviousItem();
        else
            selectNextItem();
        break;
    case Qt::Key_Left:
        selectPreviousItem();
        break;
    case Qt::Key_Right:
        selectNextItem();
        break;
    case Qt::Key_Down:
        moveSelectionDown(shift);
        break;
    case Qt::Key_Up:
        moveSelectionUp(shift);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void QNCollectionView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Without full keyboard access, taking focus neither selects an item nor shows a mark.
    if (AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
        focusCurrentItem();
}

void QNCollectionView::focusOutEvent(QFocusEvent *event)
{
    // Just the mark goes; the selection stays, so focusCurrentItem can return to it.
    if (const auto current = currentIndexPath())
        showFocus(*current, false);
    QAbstractScrollArea::focusOutEvent(event);
}

void QNCollectionView::mousePressEvent(QMouseEvent *event)
{
    if (const auto path = indexPathAt(event->position().toPoint())) {
        // The selection is set before the focus, because focusInEvent may run focusCurrentItem,
        // which would pick the first item if none were selected. A press in a gap changes neither.
        setSelection({ *path });
        setFocus(Qt::MouseFocusReason);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

} // namespace pagemoor
