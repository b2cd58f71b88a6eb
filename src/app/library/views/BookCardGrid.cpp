/*
 * Lays out a long list of books in rows while holding card widgets just for the rows near the
 * viewport. A change of scroll value, size or book list ends in layoutCards(), which returns cards
 * out of range to the m_free pool and configures cards for the indexes that came in. m_cards is
 * keyed by book index and m_selected is an index into m_books, so setBooks() has to bring both
 * into line with a new list. Keys reach handleKey() from the grid itself or, through the event
 * filter, from a card's options button, and selectItem() then moves selection and focus together.
 */
#include "app/library/views/BookCardGrid.h"

#include "app/library/BookOptionsMenuCoordinator.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookCardView.h"
#include "app/library/views/LibraryColors.h"

#include <QKeyEvent>
#include <QScrollBar>

namespace pagemoor {

BookCardGrid::BookCardGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("bookCardGrid"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(48);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // A live scroll closes the book options popup.
        if (m_coordinator && m_coordinator->bookOptionsMenuCoordinator())
            m_coordinator->bookOptionsMenuCoordinator()->close();
    });
}

BookCardGrid::~BookCardGrid() = default;

void BookCardGrid::setCoordinator(LibraryCoordinator *coordinator)
{
    m_coordinator = coordinator;
}

int BookCardGrid::rowHeight() const
{
    return BookCardView::cardHeight + spacing;
}

int BookCardGrid::columnCount() const
{
    // The width counts one gap more because the last column needs none after it. The result is at
    // least 1, even for a viewport narrower than a card, since itemRect() and updateGeometries()
    // divide by it.
    return qMax(1, (viewport()->width() + spacing) / (BookCardView::cardWidth + spacing));
}

QRect BookCardGrid::itemRect(int index) const
{
    const int columns = columnCount();
    // The rectangle is in content coordinates, as if nothing were scrolled; layoutCards() takes
    // the scroll value off. With 4 columns, index 9 falls in column 9 % 4 = 1 and row 9 / 4 = 2.
    return QRect((index % columns) * (BookCardView::cardWidth + spacing), (index / columns) * rowHeight(),
                 BookCardView::cardWidth, BookCardView::cardHeight);
}

void BookCardGrid::setBooks(std::vector<std::shared_ptr<BookViewModel>> books)
{
    // The selection follows the book, not the place: the selected view model is remembered before
    // m_books is replaced and then looked up by pointer. If it is gone, m_selected becomes -1; if
    // it occurs twice, the last place wins.
    const std::shared_ptr<BookViewModel> selectedBook
        = m_selected >= 0 && m_selected < int(m_books.size()) ? m_books[size_t(m_selected)] : nullptr;
    m_books = std::move(books);
    // Cards keep their book when it stays at the same place.
    releaseCards([this](int index, BookCardView *card) {
        return index >= int(m_books.size()) || m_books[size_t(index)] != card->book();
    });
    int selected = -1;
    for (size_t i = 0; selectedBook && i < m_books.size(); ++i)
        if (m_books[i] == selectedBook)
            selected = int(i);
    m_selected = selected;
    updateGeometries();
    layoutCards();
}

void BookCardGrid::updateGeometries()
{
    const int columns = columnCount();
    // Adding columns - 1 rounds up: 9 books in 4 columns give (9 + 3) / 4 = 3 rows. The gap below
    // the last row is left out of the height.
    const int rows = (int(m_books.size()) + columns - 1) / columns;
    const int height = rows > 0 ? rows * rowHeight() - spacing : 0;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, height - viewport()->height()));
}

void BookCardGrid::releaseCards(const std::function<bool(int, BookCardView *)> &release)
{
    // erase() returns the next iterator, so the loop steps forward itself only past cards that
    // stay. A card is reset before it enters the pool, which ends its subscriptions and its cover
    // request.
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!release(it.key(), it.value())) {
            ++it;
            continue;
        }
        it.value()->reset();
        it.value()->hide();
        m_free << it.value();
        it = m_cards.erase(it);
    }
}

BookCardView *BookCardGrid::takeCard()
{
    if (!m_free.isEmpty())
        return m_free.takeLast();
    auto *card = new BookCardView(viewport());
    // The focused options button gets the keys first; filtering them here lets the arrows and Tab
    // act on the grid. Pooled cards keep the filter, so it is installed once per card.
    card->menuButton()->installEventFilter(this);
    QPointer<BookCardGrid> self(this);
    card->onFocusTaken = [self](BookCardView *card) {
        // Focus that reaches a button some other way, such as by a click, selects its card.
        // selectItem() gets false because the button already has the focus.
        if (self && card->index() >= 0 && card->index() != self->m_selected)
            self->selectItem(card->index(), false);
        else if (self && card->index() == self->m_selected)
            card->showKeyboardFocus(true);
    };
    return card;
}

void BookCardGrid::layoutCards()
{
    const int columns = columnCount();
    const int top = verticalScrollBar()->value();
    // One row is added on either side. Were rows 400 high, a scroll value of 900 and a viewport
    // height of 600 would give firstRow 900 / 400 - 1 = 1 and lastRow 1500 / 400 + 1 = 4. With no
    // books, last is -1 and the loop below does not run.
    const int firstRow = qMax(0, top / rowHeight() - 1);
    const int lastRow = (top + viewport()->height()) / rowHeight() + 1;
    const int first = firstRow * columns;
    const int last = qMin(int(m_books.size()), (lastRow + 1) * columns) - 1;
    releaseCards([&](int index, BookCardView *card) {
        if (index >= first && index <= last)
            return false;
        // The focused card stays while it has the focus, out of sight.
        if (card->menuButton()->hasFocus() && index == m_selected) {
            card->move(itemRect(index).topLeft() - QPoint(0, top));
            return false;
        }
        return true;
    });
    for (int index = first; index <= last; ++index) {
        BookCardView *card = m_cards.value(index);
        if (!card) {
            card = takeCard();
            m_cards.insert(index, card);
        }
        // This loop runs for each scroll step, so a card already showing the right book at the
        // right index is merely moved; configuring it again would renew its subscriptions and
        // texts.
        if (card->book() != m_books[size_t(index)] || card->index() != index)
            card->configure(m_books[size_t(index)], m_coordinator, index);
        card->move(itemRect(index).topLeft() - QPoint(0, top));
        card->showKeyboardFocus(index == m_selected && card->menuButton()->hasFocus());
        card->show();
    }
}

BookCardView *BookCardGrid::cardAt(int index) const
{
    return m_cards.value(index);
}

QList<BookCardView *> BookCardGrid::visibleCards() const
{
    QList<BookCardView *> cards;
    const QRect area = viewport()->rect();
    for (BookCardView *card : m_cards)
        if (card->isVisible() && area.intersects(card->geometry()))
            cards << card;
    // QHash has no fixed order, so sorting by index is what yields reading order.
    std::sort(cards.begin(), cards.end(), [](auto *a, auto *b) { return a->index() < b->index(); });
    return cards;
}

void BookCardGrid::scrollToItem(int index)
{
    if (index < 0 || index >= int(m_books.size()))
        return;
    const QRect rect = itemRect(index);
    QScrollBar *bar = verticalScrollBar();
    if (rect.top() < bar->value())
        bar->setValue(index < columnCount() ? 0 : rect.top());
    else if (rect.bottom() > bar->value() + viewport()->height())
        bar->setValue(rect.bottom() - viewport()->height() + 1);
    // Laid out even if the scroll value did not change, so that the card exists when selectItem()
    // asks cardAt() for it.
    layoutCards();
}

void BookCardGrid::selectItem(int index, bool focus)
{
    // With no books this gives -1, which clears the selection.
    if (index >= int(m_books.size()))
        index = int(m_books.size()) - 1;
    if (BookCardView *previous = cardAt(m_selected); previous && m_selected != index)
        previous->showKeyboardFocus(false);
    // Stored before the focus moves: setFocus() comes back through onFocusTaken, which then finds
    // the index already selected and does not select it again.
    m_selected = index;
    if (index >= 0) {
        scrollToItem(index);
        if (BookCardView *card = cardAt(index)) {
            if (focus)
                card->menuButton()->setFocus(Qt::TabFocusReason);
            card->showKeyboardFocus(true);
        }
    }
    if (onSelectionChanged)
        onSelectionChanged(index);
}

void BookCardGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateGeometries();
    layoutCards();
}

void BookCardGrid::scrollContentsBy(int, int)
{
    layoutCards();
}

void BookCardGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (m_books.empty())
        return;
    if (event->reason() == Qt::BacktabFocusReason && m_selected < 0)
        selectItem(int(m_books.size()) - 1);
    else
        selectItem(m_selected < 0 ? 0 : m_selected);
}

bool BookCardGrid::handleKey(QKeyEvent *event)
{
    const int count = int(m_books.size());
    const int columns = columnCount();
    const int current = m_selected < 0 ? 0 : m_selected;
    const int pageItems = qMax(1, viewport()->height() / rowHeight()) * columns;
    int target = -2;
    switch (event->key()) {
    case Qt::Key_Left: target = current - 1; break;
    case Qt::Key_Right: target = current + 1; break;
    case Qt::Key_Up: target = current - columns; break;
    case Qt::Key_Down: target = current + columns; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    // Paging up stops in the top row of the same column: from index 5 with 4 columns and 8 items a
    // page, the larger of 1 and -3 is 1.
    case Qt::Key_PageUp: target = qMax(current % columns, current - pageItems); break;
    case Qt::Key_PageDown: target = qMin(count - 1, current + pageItems); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (BookCardView *card = cardAt(m_selected))
            card->focusInnerControl();
        return true;
    case Qt::Key_Tab:
        leaveGrid(true);
        return true;
    case Qt::Key_Backtab:
        leaveGrid(false);
        return true;
    default:
        return false;
    }
    // A target outside the list leaves the selection alone, but the key still counts as handled,
    // so the scroll area does not scroll by it.
    if (target >= 0 && target < count)
        selectItem(target);
    return true;
}

void BookCardGrid::keyPressEvent(QKeyEvent *event)
{
    if (!handleKey(event))
        QAbstractScrollArea::keyPressEvent(event);
}

bool BookCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the button, which would otherwise take Space as a click.
    if (event->type() == QEvent::KeyPress && qobject_cast<QWidget *>(watched)
        && isAncestorOf(static_cast<QWidget *>(watched))) {
        if (handleKey(static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool BookCardGrid::focusNextPrevChild(bool next)
{
    // The whole grid is one focus stop; the usual chain would lead through the cards' buttons one
    // after another.
    leaveGrid(next);
    return true;
}

void BookCardGrid::leaveGrid(bool forward)
{
    // The first focus stop of the window beyond the grid.
    QWidget *candidate = forward ? nextInFocusChain() : previousInFocusChain();
    // The focus chain is a ring, so arriving back at the grid means no other widget can take the
    // focus, and it stays where it is.
    while (candidate && candidate != this) {
        if (!isAncestorOf(candidate) && (candidate->focusPolicy() & Qt::TabFocus) && candidate->isVisibleTo(window())
            && candidate->isEnabled() && candidate->isVisible()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
    }
}

} // namespace pagemoor
