/*
 * Fills and runs the panel for one book: showResults resets the header and rows, raises the
 * overlay, waits for the book's contents, then merges hits and chapters into rows for setContent.
 * The book is held weakly in m_bookViewModel, so the methods lock it first and cope with a book
 * that is gone. m_generation ties the work after a wait to the showing that began it. The widgets
 * come from loadView, so showResults, setContent and updateOverlay call view() before they touch
 * one. Opening and closing go out through the library coordinator.
 */
#include "app/librarysearch/SearchPanelViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/contents/TableOfContentsViewModel2.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/images/ImageHelpers.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryWindowHost.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/ResourceKindTag.h"
#include "app/librarysearch/ContentSearchHits.h"
#include "app/searchbox/TypeAheadResults.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The size of the cover button; coverIcon prepares its images at twice this, 180 by 240 pixels, so
// that they stay sharp on dense screens.
constexpr QSize coverSize(90, 120);

// Missing bytes and bytes that do not decode both end in a plain placeholder of the full double
// size, so the button has an icon in either case.
QIcon coverIcon(const std::optional<QByteArray> &data)
{
    QImage image;
    if (!data || !image.loadFromData(*data) || image.isNull()) {
        image = QImage(coverSize * 2, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0xd9, 0xdd, 0xe6));
    } else {
        // The image is fitted into 180 by 240 with its proportions kept: a square cover of 600 by
        // 600 becomes 180 by 180.
        image = image.scaled(coverSize * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QIcon(QPixmap::fromImage(ImageHelpers::roundedCorners(image, 16)));
}

// The panel's root: it ends Escape and keeps the cover's presses to one a second.
class SearchPanelView : public BasicView
{
public:
    using BasicView::BasicView;
    // Not valid until the first press, so the first press is let through without a wait.
    QElapsedTimer lastCoverPress;
};

} // namespace

// Builds the widgets once and wires them up; configureHeader, setContent and updateOverlay fill
// them later for each book.
QWidget *SearchPanelViewController::loadView()
{
    auto *theView = new SearchPanelView;
    m_theView = theView;
    theView->setObjectName(QStringLiteral("librarySearchPanel"));
    theView->setAccessibleName(tr("Book Information"));
    theView->setBackgroundColor(librarycolors::named("PaletteDefaultBackground", "#ffffff"));
    theView->setOverrideEscapeHandling(true);
    connect(theView, &BasicView::escapePressed, this, [this] { close(); });
    auto *column = new QVBoxLayout(theView);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    m_bookCover = new BasicButton(theView);
    m_bookCover->setObjectName(QStringLiteral("searchPanelCover"));
    m_bookCover->setFixedSize(coverSize);
    m_bookCover->setIconSize(coverSize);
    m_bookCover->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(m_bookCover, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_bookTitle = new QLabel(theView);
    m_bookTitle->setObjectName(QStringLiteral("searchPanelTitle"));
    m_bookTitle->setWordWrap(true);
    QFont titleFont = m_bookTitle->font();
    titleFont.setPixelSize(16);
    titleFont.setWeight(QFont::DemiBold);
    m_bookTitle->setFont(titleFont);
    // A QLabel has no heading level of its own to tell a screen reader, so the level is given as
    // its description.
    m_bookTitle->setAccessibleDescription(tr("heading level 1"));
    m_bookEditionLabel = new QLabel(theView);
    m_bookEditionLabel->setObjectName(QStringLiteral("searchPanelEdition"));
    m_countLabel = new QLabel(theView);
    m_countLabel->setObjectName(QStringLiteral("searchPanelCount"));
    QFont small = m_bookEditionLabel->font();
    small.setPixelSize(14);
    m_bookEditionLabel->setFont(small);
    m_countLabel->setFont(small);
    const QString bright = librarycolors::named("PaletteBrightText", "#1C1C1C").name();
    for (QLabel *label : {m_bookTitle.data(), m_bookEditionLabel.data(), m_countLabel.data()}) {
        label->setStyleSheet(QStringLiteral("color: %1").arg(bright));
        texts->addWidget(label);
    }
    m_kindTag = new ResourceKindTag(theView);
    m_kindTag->setObjectName(QStringLiteral("searchPanelKinds"));
    texts->addWidget(m_kindTag, 0, Qt::AlignLeft);
    texts->addStretch();
    header->addLayout(texts, 1);
    m_closeButton = new CloseButton(theView);
    m_closeButton->setObjectName(QStringLiteral("searchPanelClose"));
    m_closeButton->setup(tr("Close Panel"));
    m_closeButton->setFixedSize(32, 32);
    header->addWidget(m_closeButton, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *line = new QWidget(theView);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    line->setStyleSheet(QStringLiteral("background: #DADADA"));
    column->addWidget(line);

    m_outlineView = new SearchResultsOutline(theView);
    m_outlineView->setObjectName(QStringLiteral("searchPanelOutline"));
    m_outlineView->setAccessibleName(tr("Annotations"));
    column->addWidget(m_outlineView, 1);
    // openHit takes its entry by value because the coroutine can outlive the signal's reference.
    // Its task is not kept: a QCoro task starts at once and runs on without its handle.
    connect(m_outlineView, &SearchResultsOutline::entryChosen, this,
            [this](const SearchResultEntry &entry) { openHit(entry); });
    // Each hit's row names its page, where the book has page labels.
    m_outlineView->resultsModel()->pageLabelOf = [this](const tessellor::QNBookLocation &location) {
        // The book is looked up at each call instead of being captured, so the labels follow the
        // book shown now. A book that is gone gives an empty label.
        const auto book = m_bookViewModel.lock();
        return book && book->book() ? book->book()->pageLabel(&location) : QString();
    };
    // The overlay lies over the rows wherever the layout puts them.
    m_outlineView->installEventFilter(this);

    // The overlay over the panel while the hits are prepared: a dark layer with two lines.
    m_overlayView = new BasicView(theView);
    m_overlayView->setObjectName(QStringLiteral("searchPanelOverlay"));
    m_overlayView->setBackgroundColor(QColor(0, 0, 0, 178));
    // This column only centres the two lines inside the overlay. The overlay itself is in no
    // layout of the panel, so updateOverlay and eventFilter have to set its geometry.
    auto *overlay = new QVBoxLayout(m_overlayView);
    overlay->addStretch();
    m_overlayTopLabel = new QLabel(tr("Searching your books,"), m_overlayView);
    m_overlayBottomLabel = new QLabel(tr("this may take a moment!"), m_overlayView);
    for (QLabel *label : {m_overlayTopLabel.data(), m_overlayBottomLabel.data()}) {
        QFont font = label->font();
        font.setPixelSize(30);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #FFFFFF"));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        overlay->addWidget(label);
    }
    overlay->addStretch();
    m_overlayView->hide();

    m_closeButton->pressed.sink([this](base::Unit) { close(); }).store(m_subscriptions);
    m_bookCover->pressed.sink([this, theView](base::Unit) {
        // One press a second opens the book.
        if (theView->lastCoverPress.isValid() && theView->lastCoverPress.elapsed() < 1000)
            return;
        // The clock restarts only for a press that is let through. With presses at 0, 600 and 1100
        // ms, the first and the third count and the second does not push the wait further out.
        theView->lastCoverPress.start();
        openBookFromCover();
    }).store(m_subscriptions);
    return theView;
}

void SearchPanelViewController::close()
{
    // The panel does not hide itself; the coordinator does it, and without a coordinator nothing
    // happens.
    if (m_libraryCoordinator)
        m_libraryCoordinator->hideInfoPanel(true, true);
}

// Relies on m_bookViewModel being set already. Without a book or its metadata the texts become
// empty, so nothing of the previous book stays in the header.
void SearchPanelViewController::configureHeader()
{
    const auto book = m_bookViewModel.lock();
    const auto metadata = book && book->book() ? book->book()->metadata() : nullptr;
    const QString title = metadata ? metadata->getTitle() : QString();
    // The label leaves the edition out because it has its own line below; the tooltip and the
    // cover's accessible name use the full title.
    m_bookTitle->setText(metadata ? metadata->getTitleNoEdition() : QString());
    m_bookTitle->setToolTip(fillFormat(tr("Book Title: %1"), title));
    m_bookTitle->setAccessibleName(m_bookTitle->text());
    const auto edition = book ? book->editionText() : std::nullopt;
    m_bookEditionLabel->setText(edition.value_or(QString()));
    m_bookEditionLabel->setVisible(edition.has_value());
    m_kindTag->configure(book ? bookfacts::kindTexts(book) : QStringList());
    const bool onDevice = book && book->downloadState.value() == std::optional<DownloadState>(DownloadState::bookOnDevice());
    m_bookCover->setAccessibleName(fillFormat(onDevice ? tr("Book card for downloaded book: %1") : tr("Book card for %1"), title));
    // The placeholder goes in before the load starts, so the previous book's cover is not seen
    // beside the new title. It also stays when there is no book.
    m_bookCover->setIcon(coverIcon(std::nullopt));
    if (!book)
        return;
    // The lambda captures nothing and takes what it needs as parameters: those are copied into the
    // coroutine and last through the wait, while captures would go with the temporary lambda.
    [](QPointer<SearchPanelViewController> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
        const auto cover = co_await book->loadCover();
        // During the wait the panel can be deleted or turn to another book; in both cases this
        // cover is dropped.
        if (!self || self->m_bookViewModel.lock() != book)
            co_return;
        self->m_bookCover->setIcon(coverIcon(cover ? std::optional<QByteArray>(cover->pngData) : std::nullopt));
    }(this, book);
}

// Both parameters are taken by value, so the results and the query stay alive in the coroutine
// while it waits for the contents.
QCoro::Task<> SearchPanelViewController::showResults(BookContentSearchResultsViewModel results, QString query)
{
    view();
    QPointer<SearchPanelViewController> self = this;
    // If book A takes 1 and book B takes 2 while A's contents still load, A's call wakes up, finds
    // 2 and stops before it touches B's rows.
    const quint64 generation = ++m_generation;
    m_query = query;
    m_bookViewModel = results.bookViewModel;
    // Comes after m_bookViewModel is set, since setContent reads the title from it. The old hits
    // give way to the new book's title with no entries and "0 results" until the contents are in.
    setContent({});
    configureHeader();
    updateOverlay(fillFormat(tr("Searching for \u201c%1\u201d..."), query), tr("this may take a moment!"));
    // The hits are stored before the wait, so a newer showing replaces them. They may be read
    // again only after the generation check below.
    m_hits.clear();
    for (const auto &hit : searchHits(results))
        m_hits.append(hit);
    // The book's contents as its contents model has them; without contents
    // the hits stand under the book's title.
    std::shared_ptr<tessellor::QNTableOfContentsCollection> contents;
    if (const auto shown = results.bookViewModel) {
        // The model can be deleted while it loads, so it is held by a QPointer and tested again
        // after the wait.
        QPointer<TableOfContentsViewModel2> model = shown->tableOfContentsViewModel2();
        if (model)
            co_await model->loadTableOfContents();
        if (model && model->flattenedTOC())
            contents = model->flattenedTOC()->collection;
    }
    // The order of the two tests matters: m_generation can be read only once self is known to be
    // alive. From here on the members are reached through self.
    if (!self || generation != self->m_generation)
        co_return;
    const QList<SearchChapter> chapters
        = contents ? InterleavesSearchHitsWithChapterHeadings::chapters(*contents) : QList<SearchChapter>();
    self->setContent(InterleavesSearchHitsWithChapterHeadings::interleave(self->m_hits, chapters));
    // No top text takes the overlay and the blur away, now that the rows are in place.
    self->updateOverlay(std::nullopt, std::nullopt);
    PM_LOG(QStringLiteral("search panel shown: %1 hits of %2").arg(self->m_hits.size()).arg(results.bookViewModel
                                                                                                ? results.bookViewModel->id()
                                                                                                : QString()));
}

// Turns the flat rows into groups for the outline and sets the count. It runs twice in a full
// showing: with no rows at the start, then with the merged ones.
void SearchPanelViewController::setContent(const QList<SearchResultRow> &rows)
{
    view();
    QList<SearchResultGroup> groups = SearchResultGroup::ofRows(rows);
    // Hits without chapters, or a book without hits, stand under the book's title.
    const auto book = m_bookViewModel.lock();
    const auto metadata = book && book->book() ? book->book()->metadata() : nullptr;
    if (groups.isEmpty() && book)
        groups.append({ QString(), {} });
    // Only a single group without a title takes the book's title. Among several groups the titles
    // stay as they came.
    if (groups.size() == 1 && groups.first().title.isEmpty())
        groups.first().title = metadata ? metadata->getTitle() : QString();
    m_outlineView->setGroups(groups);
    // Entries are counted, not rows, so chapter headings do not add to the number: two chapters
    // with 3 and 1 hits give "4 results".
    int count = 0;
    for (const SearchResultGroup &group : std::as_const(groups))
        count += int(group.entries.size());
    m_countLabel->setText(count == 1 ? tr("1 result") : fillFormat(tr("%1 results"), QLocale().toString(count)));
}

void SearchPanelViewController::updateOverlay(const std::optional<QString> &topText,
                                              const std::optional<QString> &bottomText)
{
    view();
    // The top text alone decides: without it the overlay goes, whatever the bottom text is. Taking
    // the effect off also deletes it, so the next showing makes a new one.
    if (!topText) {
        m_overlayView->hide();
        // Without the overlay the rows are sharp again.
        m_outlineView->setGraphicsEffect(nullptr);
        return;
    }
    m_overlayTopLabel->setText(*topText);
    m_overlayBottomLabel->setText(bottomText.value_or(QString()));
    // The outline and the overlay have the same parent, so the geometry of one fits the other as
    // it is.
    m_overlayView->setGeometry(m_outlineView->geometry());
    // The rows behind the overlay are blurred.
    if (!m_outlineView->graphicsEffect()) {
        // Made only when none is set: a second showing that starts under the overlay keeps the
        // blur it finds. The outline owns the effect.
        auto *blur = new QGraphicsBlurEffect(m_outlineView);
        blur->setBlurRadius(5);
        m_outlineView->setGraphicsEffect(blur);
    }
    m_overlayView->show();
    m_overlayView->raise();
}

bool SearchPanelViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The overlay is tested because loadView installs this filter before it creates the overlay.
    // The event is passed on, so the outline still handles its own resize.
    if (watched == m_outlineView && m_overlayView
        && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        m_overlayView->setGeometry(m_outlineView->geometry());
    return ViewController::eventFilter(watched, event);
}

void SearchPanelViewController::focusOutline()
{
    // A widget gets the keyboard only in the active window, so the window is activated before
    // setFocus.
    view()->activateWindow();
    const QModelIndex first = m_outlineView->resultsModel()->firstEntry();
    if (first.isValid()) {
        m_outlineView->setCurrentIndex(first);
        m_outlineView->setFocus(Qt::OtherFocusReason);
    } else {
        m_bookCover->setFocus(Qt::OtherFocusReason);
    }
    QPointer<SearchPanelViewController> self = this;
    // The title is read when the second is over, so a book that changed meanwhile is announced by
    // its new title. With this as context the timer does not fire for a deleted panel.
    QTimer::singleShot(1000, this, [self] {
        if (self && self->m_bookTitle)
            AccessibilityAnnouncer::announce(fillFormat(tr("Showing book information for %1"), self->m_bookTitle->text()));
    });
}

// The local book pointer keeps the book alive while it opens; after the wait only self is used,
// because the panel may be gone by then.
QCoro::Task<> SearchPanelViewController::openHit(SearchResultEntry entry)
{
    const auto book = m_bookViewModel.lock();
    if (!book || !entry.location)
        co_return;
    QPointer<SearchPanelViewController> self = this;
    PM_LOG(QStringLiteral("library search hit chosen: %1").arg(entry.location->getCFI()));
    // Without a coordinator or a window host the opening is skipped, and the hit is still marked
    // below.
    if (LibraryWindowHost *host = m_libraryCoordinator ? m_libraryCoordinator->windowHost() : nullptr)
        co_await host->openBookAt(book, *entry.location, m_query);
    // The hit stays marked as the one opened last.
    if (self && self->m_outlineView)
        self->m_outlineView->resultsModel()->setCurrent(entry.resultIndex);
}

void SearchPanelViewController::openBookFromCover()
{
    const auto book = m_bookViewModel.lock();
    if (!book)
        return;
    // The coordinator and the book are copied for the timer, so the delayed opening does not
    // depend on what the panel holds a second later.
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    // Closing comes before the check below, so a press on the cover closes the panel for a book
    // without pages too.
    close();
    // An access code has no pages to open.
    if (!book->isEBook())
        return;
    QTimer::singleShot(1000, this, [coordinator, book] {
        if (coordinator)
            coordinator->openOrDownloadFromMenu(book, true);
    });
}

} // namespace pagemoor
