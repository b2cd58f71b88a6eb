/*
 * Shows a book's bookmarks as a column of rows and keeps them in step with the lists a view model
 * publishes. configure() subscribes: a list that differs from the one shown replaces all the rows
 * through setData(), and an empty one brings up the empty state. A row's callbacks carry its index
 * to choose() or deleteBookmark(), which look the bookmark up in m_items, so m_items and m_rows
 * must be replaced together. Deleting and adding touch no row themselves; the rows follow the next
 * published list. m_currentSelectedRow holds the one row that may carry the current-page line.
 */
#include "app/workbook/WorkbookBookmarksViewController.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/shell/popups/CornerMessageViewController.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/workbook/WorkbookEmptyStates.h"

#include "tessellor/core/TessellorError.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Decides whether a published list needs new rows. A field left out here, such as the collection,
// can differ without the rows being made anew.
bool alike(const BookmarkViewModel &a, const BookmarkViewModel &b)
{
    return a.token.id == b.token.id && a.location.isEqual(b.location) && a.chapterTitle == b.chapterTitle
        && a.marked == b.marked && a.pageLabel == b.pageLabel;
}

// Drawn with the palette colour of the moment, so an icon already made keeps the colour it was
// drawn in.
QIcon deleteIcon()
{
    QPixmap pixmap(34, 34);
    // A new pixmap has undefined contents; without this fill stray pixels could show around the
    // strokes.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(PaletteColors::assetColor(QStringLiteral("PaletteBrightText")), 1.6));
    // A bin: lid, body and two strokes.
    p.drawLine(QPointF(11, 11), QPointF(23, 11));
    p.drawLine(QPointF(15, 9), QPointF(19, 9));
    p.drawRoundedRect(QRectF(12.5, 12.5, 9, 12), 1.5, 1.5);
    p.drawLine(QPointF(15.5, 15), QPointF(15.5, 22));
    p.drawLine(QPointF(18.5, 15), QPointF(18.5, 22));
    return QIcon(pixmap);
}

} // namespace

// The label and title are kept as members because showCurrentPage() and hideCurrentPage() rebuild
// the accessible name later, with no bookmark at hand. The owner sets action and deleteMethod
// after construction: the click handlers look at them at the time of the click, and one that is
// unset does nothing.
BookmarkItemCellView::BookmarkItemCellView(const BookmarkViewModel &bookmark, QWidget *parent)
    : QFrame(parent), m_pageLabel(bookmark.pageLabel), m_titleText(bookmark.chapterTitle)
{
    setObjectName(QStringLiteral("BookmarkItemCellView"));
    setAutoFillBackground(true);
    setAppearanceColor(this, QPalette::Window, PaletteColors::allOnes);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 6, 8, 6);
    layout->setSpacing(8);
    m_currentLine = new QWidget(this);
    m_currentLine->setFixedWidth(4);
    m_currentLine->setToolTip(tr("Current Page"));
    m_currentLine->setAutoFillBackground(true);
    QPalette linePal = m_currentLine->palette();
    linePal.setColor(QPalette::Window, QColor(0x00, 0x6C, 0x94));
    m_currentLine->setPalette(linePal);
    // A hidden widget takes no room in the layout, so showing the line moves the title right by
    // its 4 pixels and the spacing of 8.
    m_currentLine->setVisible(false);
    m_currentLine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    layout->addWidget(m_currentLine);
    // The chapter's title as it stands: an ampersand in it is no shortcut mark.
    QString title = bookmark.chapterTitle.isEmpty() ? tr("Page %1").arg(bookmark.pageLabel) : bookmark.chapterTitle;
    // "R&D" is set as "R&&D" and drawn with one ampersand. m_titleText keeps the title undoubled
    // for the tool tips and accessible names.
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    m_title = new QPushButton(title, this);
    m_title->setFlat(true);
    m_title->setStyleSheet(QStringLiteral("text-align: left; padding: 4px;"));
    m_title->setToolTip(plainToolTip(tr("Go to Page %1, %2").arg(m_pageLabel, m_titleText)));
    m_title->setAccessibleName(tr("Go to Page %1, %2").arg(m_pageLabel, m_titleText));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_title, &QPushButton::clicked, this, [this] {
        if (action)
            action();
    });
    layout->addWidget(m_title, 1);
    m_page = new QLabel(bookmark.pageLabel, this);
    m_page->setTextFormat(Qt::PlainText);
    m_page->setToolTip(plainToolTip(tr("Page %1").arg(bookmark.pageLabel)));
    QFont small = m_page->font();
    small.setPointSizeF(11 * 0.75);
    m_page->setFont(small);
    layout->addWidget(m_page);
    m_delete = new QToolButton(this);
    m_delete->setIcon(deleteIcon());
    m_delete->setIconSize(QSize(34, 34));
    m_delete->setAutoRaise(true);
    m_delete->setToolTip(plainToolTip(tr("Delete %1 bookmark").arg(m_titleText)));
    m_delete->setAccessibleName(tr("Delete %1 bookmark").arg(m_titleText));
    m_delete->setFocusPolicy(Qt::StrongFocus);
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (deleteMethod)
            deleteMethod();
    });
    layout->addWidget(m_delete);
}

// The line is seen but not read out, so the accessible name of the title button changes with it to
// tell a screen reader the same thing.
void BookmarkItemCellView::showCurrentPage()
{
    m_currentLine->setVisible(true);
    m_title->setAccessibleName(tr("Currently on Page %1, %2").arg(m_pageLabel, m_titleText));
}

void BookmarkItemCellView::hideCurrentPage()
{
    m_currentLine->setVisible(false);
    m_title->setAccessibleName(tr("Go to Page %1, %2").arg(m_pageLabel, m_titleText));
}

bool BookmarkItemCellView::isCurrentPage() const
{
    // isHidden() asks for the line's own state. isVisible() would also be false while the tab or
    // the window around the row is not showing, and a marked row would then seem unmarked.
    return !m_currentLine->isHidden();
}

// Builds the header and a stack of three screens: the scrolled list, the empty state and the
// notice for a book without bookmarks. No rows are made until configure() has brought a list.
WorkbookBookmarksViewController::WorkbookBookmarksViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkbookBookmarksViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_headerView = new QWidget(this);
    m_headerView->setAutoFillBackground(true);
    setAppearanceColor(m_headerView, QPalette::Window, PaletteColors::defaultBackground);
    auto *header = new QHBoxLayout(m_headerView);
    header->setContentsMargins(16, 6, 12, 6);
    auto *heading = new QLabel(tr("My Bookmarks"), m_headerView);
    heading->setTextFormat(Qt::PlainText);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(17 * 0.75);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAccessibleName(tr("My Bookmarks"));
    heading->setAccessibleDescription(tr("heading level 2"));
    header->addWidget(heading, 1);
    m_addButton = new QPushButton(QStringLiteral("+"), m_headerView);
    m_addButton->setToolTip(tr("Add Bookmark"));
    m_addButton->setAccessibleName(tr("Add Bookmark"));
    m_addButton->setFixedSize(30, 30);
    connect(m_addButton, &QPushButton::clicked, this, &WorkbookBookmarksViewController::addBookmark);
    header->addWidget(m_addButton);
    layout->addWidget(m_headerView);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    m_scrollView = new QScrollArea(m_stack);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setAccessibleName(tr("My Bookmarks"));
    // Made without a parent because the scroll area takes ownership in setWidget().
    m_list = new QWidget;
    m_list->setAutoFillBackground(true);
    setAppearanceColor(m_list, QPalette::Window, PaletteColors::tocBackground);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(1);
    // The stretch stays the last item and takes the spare height, which keeps a short list at the
    // top. setData() inserts its rows ahead of it.
    m_listLayout->addStretch(1);
    m_scrollView->setWidget(m_list);
    m_stack->addWidget(m_scrollView);
    m_bookmarksNullVC = new BookmarksNullViewController(m_stack);
    m_stack->addWidget(m_bookmarksNullVC);
    m_unavailable = new QLabel(tr("Bookmarks are unavailable for this book."), m_stack);
    m_unavailable->setTextFormat(Qt::PlainText);
    m_unavailable->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_unavailable->setWordWrap(true);
    m_unavailable->setContentsMargins(16, 24, 16, 16);
    m_stack->addWidget(m_unavailable);
    m_stack->setCurrentWidget(m_bookmarksNullVC);
}

WorkbookBookmarksViewController::~WorkbookBookmarksViewController()
{
    // The guarded pointers in the sinks are cleared only in the base class destructor, so they
    // still look valid while this one runs. Ending the subscriptions first keeps a late value from
    // reaching a half-destroyed object.
    m_subscriptions.clear();
}

QWidget *WorkbookBookmarksViewController::shownEmptyState() const
{
    return m_stack->currentWidget() == m_scrollView ? nullptr : m_stack->currentWidget();
}

// May be called again with other links. Three outcomes: the unavailable notice without a header,
// the empty state when there is no view model, or a live list.
void WorkbookBookmarksViewController::configure(Links links, base::Publisher<base::Unit> clearCurrentPage)
{
    m_links = std::move(links);
    // Comes before the early returns, so that lists from an earlier view model can't replace the
    // screen chosen below.
    m_subscriptions.clear();
    // Checked ahead of the view model, so the notice wins even if one is given. Hiding the header
    // takes the add button away too.
    if (m_links.unavailable) {
        m_headerView->hide();
        m_stack->setCurrentWidget(m_unavailable);
        return;
    }
    m_headerView->show();
    if (!m_links.bookmarksViewModel) {
        showNullView();
        return;
    }
    QPointer<WorkbookBookmarksViewController> self(this);
    m_links.bookmarksViewModel->itemsSubject.publisher()
        .sink([self](const std::optional<QList<BookmarkViewModel>> &items) {
            if (!self)
                return;
            // A missing list counts as an empty one. The comparison below asks for existing rows,
            // so an empty list goes on to the empty state, and it checks the sizes first because
            // std::equal reads as many entries from m_items as the new list has.
            const QList<BookmarkViewModel> list = items.value_or(QList<BookmarkViewModel>());
            PM_LOG(QStringLiteral("workbook bookmarks: %1").arg(list.size()));
            // The same list again leaves the rows, the focus and the mark.
            if (!self->m_rows.isEmpty() && list.size() == self->m_items.size()
                && std::equal(list.cbegin(), list.cend(), self->m_items.cbegin(), alike))
                return;
            if (list.isEmpty()) {
                self->m_items.clear();
                self->showNullView();
                return;
            }
            // The mark is an index into the old rows, so it has to go before setData() deletes
            // them; kept, it would point at whichever bookmark now has that place.
            self->clearCurrentPageMark();
            self->setData(list);
            self->m_stack->setCurrentWidget(self->m_scrollView);
        })
        .store(m_subscriptions);
    clearCurrentPage
        .sink([self](base::Unit) {
            if (self)
                self->clearCurrentPageMark();
        })
        .store(m_subscriptions);
}

// Drops the selected index along with the rows, since it would otherwise name a row that is gone.
void WorkbookBookmarksViewController::showNullView()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    m_currentSelectedRow.reset();
    m_stack->setCurrentWidget(m_bookmarksNullVC);
}

// Expects a list that isn't empty, as the sink in configure() sends empty ones to showNullView().
// All rows are deleted and made again, and the keyboard focus is then put back by hand.
void WorkbookBookmarksViewController::setData(const QList<BookmarkViewModel> &items)
{
    // Has to be read before the rows go, because deleting the focused button takes the focus out
    // of the list.
    const bool hadFocus = m_list->isAncestorOf(QApplication::focusWidget());
    qDeleteAll(m_rows);
    m_rows.clear();
    m_items = items;
    // Tab order is chained from the add button through each row: title 0, delete 0, title 1,
    // delete 1 and so on. Without it the rebuilt rows would come wherever their creation put them.
    QWidget *previous = m_addButton;
    for (int row = 0; row < items.size(); ++row) {
        auto *cell = new BookmarkItemCellView(items[row], m_list);
        QPointer<WorkbookBookmarksViewController> self(this);
        cell->action = [self, row] {
            if (self)
                self->choose(row);
        };
        cell->deleteMethod = [self, row] {
            if (self)
                self->deleteBookmark(row);
        };
        m_listLayout->insertWidget(row, cell);
        setTabOrder(previous, cell->titleButton());
        setTabOrder(cell->titleButton(), cell->deleteButton());
        previous = cell->deleteButton();
        m_rows.append(cell);
    }
    // After a deletion the focus goes to the row that took the deleted one's place. With three
    // rows, deleting row 0 focuses the new row 0, while deleting row 2 leaves two rows, so 2 is
    // brought down to 1. Any other rebuild focuses the first row, and only if the list had the
    // focus before.
    if (m_rowToSelect) {
        int row = *m_rowToSelect;
        if (row < 0 || row > int(m_rows.size()) - 1)
            row = int(m_rows.size()) - 1;
        m_rows[row]->titleButton()->setFocus(Qt::OtherFocusReason);
    } else if (hadFocus && !m_rows.isEmpty()) {
        m_rows.first()->titleButton()->setFocus(Qt::OtherFocusReason);
    }
    // The request serves one rebuild; left set, it would pull the focus into the list at the next
    // one.
    m_rowToSelect.reset();
}

void WorkbookBookmarksViewController::choose(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    // A copy, so that the bookmark stays valid if a call below leads to a new list and m_items is
    // replaced.
    const BookmarkViewModel bookmark = m_items[row];
    PM_LOG(QStringLiteral("workbook: visiting a bookmark"));
    if (m_links.navigate)
        m_links.navigate(bookmark.location);
    dependency<AnalyticsClient>().log(AnalyticsEvent::bookmark_select, { { QStringLiteral("fqid"), m_links.bookId } });
    // Must run before the new index is stored, since it takes the line off the row that
    // m_currentSelectedRow names.
    clearCurrentPageMark();
    m_currentSelectedRow = row;
    QPointer<WorkbookBookmarksViewController> self(this);
    const qint32 token = bookmark.token.id;
    // The row is found again by its token, as the list may have been rebuilt within the second. It
    // gets the focus in any case, but the line only if it is still the selected row: choosing row
    // 1 and then row 3 at once marks row 3 alone.
    QTimer::singleShot(1000, this, [self, token] {
        if (!self)
            return;
        for (int r = 0; r < self->m_items.size(); ++r) {
            if (self->m_items[r].token.id == token && r < self->m_rows.size()) {
                self->m_rows[r]->titleButton()->setFocus(Qt::OtherFocusReason);
                if (self->m_currentSelectedRow == r)
                    self->m_rows[r]->showCurrentPage();
            }
        }
    });
}

void WorkbookBookmarksViewController::clearCurrentPageMark()
{
    if (!m_currentSelectedRow)
        return;
    // value() gives null for an index past the end, so an outdated index is just dropped.
    if (BookmarkItemCellView *cell = m_rows.value(*m_currentSelectedRow))
        cell->hideCurrentPage();
    m_currentSelectedRow.reset();
}

void WorkbookBookmarksViewController::deleteBookmark(int row)
{
    if (row < 0 || row >= m_items.size())
        return;
    // Set before the deletion, because the new list may be published while that call is still
    // running, and setData() reads this to place the focus.
    m_rowToSelect = row;
    if (m_currentSelectedRow == row)
        clearCurrentPageMark();
    const BookmarkViewModel bookmark = m_items[row];
    if (!bookmark.collection)
        return;
    // A failed deletion is logged and the rows stay as they are. The exception must not leave this
    // method, which runs from a button's click, as Qt does not support exceptions passing through
    // its signal handling.
    try {
        bookmark.collection->deleteBookmark(bookmark.token);
    } catch (const std::exception &e) {
        PM_LOG(QStringLiteral("⚠️ The bookmark could not be deleted: ") + QString::fromUtf8(e.what()));
    }
}

void WorkbookBookmarksViewController::addBookmark()
{
    // No label and an empty label mean different things: none ends the attempt here, while an
    // empty one is a page that can be bookmarked but has no name to show.
    const std::optional<QString> label = m_links.currentPageBookmark ? m_links.currentPageBookmark() : std::nullopt;
    if (!label) {
        // Only a page that has a bookmark is reported as one; a page the
        // reader cannot tell yet changes nothing.
        if (m_links.currentPageHasBookmark && m_links.currentPageHasBookmark()) {
            auto *message = new CornerMessageViewController(this);
            message->show(tr("Bookmark already exists."), tr("Try bookmarking a different page."));
        } else {
            PM_LOG(QStringLiteral("Add bookmark: the reader's page is not known yet"));
        }
        return;
    }
    QPointer<WorkbookBookmarksViewController> self(this);
    // A page without a label is named as the one shown.
    const QString question = label->isEmpty() ? tr("Add bookmark to this page") : tr("Add bookmark to page %1").arg(*label);
    // Puts the question off to the next turn of the event loop, so that the click is finished
    // before the sheet opens. This object may be gone by then or by the time of the answer, hence
    // a check at both points.
    QTimer::singleShot(0, this, [self, question] {
        if (!self)
            return;
        askQuestion(self->window(), tr("Bookmark current page?"), question, tr("Add Bookmark"),
                    tr("Yes, bookmark this page"), tr("Cancel"), tr("Cancel and do not create bookmark"), QImage(),
                    [self] {
                        if (self && self->m_links.makeUserBookmark)
                            self->m_links.makeUserBookmark();
                    },
                    nullptr);
    });
}

} // namespace pagemoor
