/*
 * Drives the search panel from typing to a chosen result. Typed text goes through a throttle, is
 * matched against the contents entries and comes back as suggestion rows. A search is a coroutine
 * that awaits the book search, has the rows built on a worker thread, and then shows results, no
 * results or a failure. The m_generation counter and the shared m_cancel flag tell a resumed
 * search whether its answer is still wanted. configureSearchPanel() sets up the panel, start()
 * makes the subscriptions, and screens and tabs are made on first use.
 */
#include "app/search/SearchCoordinator.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/contents/TableOfContentsViewModel.h"
#include "app/contents/TableOfContentsViewModel2.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/images/QNImageHandler.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/figures/FigureViewModel.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/BookState.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/search/SearchResultRows.h"
#include "app/search/SearchResultsTab.h"
#include "app/search/SearchScreens.h"
#include "app/search/SearchViewController.h"
#include "app/search/WorkbookMatchViewController.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/search/SearchColors.h"
#include "app/style/ColorHex.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/containers/SingleStringViewController.h"
#include "app/views/containers/TabbedViewController.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/workbook/AnnotationOutlineModel.h"
#include "app/highlights/FilterOverflowViewController.h"
#include "base/PublisherTiming.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/books/QNFigureCollection.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/search/BookSearchIndex.h"
#include "tessellor/search/SearchText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QTimer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <algorithm>
#include <chrono>

namespace pagemoor {

namespace {

QList<SearchResultGroup> groupsOfFigures(const QList<FiguresInTOCItem> &figureGroups, const QString &terms)
{
    QList<SearchResultGroup> groups;
    const QString needle = tessellor::SearchText::foldedText(terms);
    // The index runs on through the groups and does not restart: groups of two and three figures
    // are numbered 0, 1 and 2, 3, 4.
    int index = 0;
    for (const FiguresInTOCItem &group : figureGroups) {
        SearchResultGroup out { group.title, {} };
        for (const tessellor::Figure &figure : group.figures) {
            // The match is looked for in the same text the row shows, so its offset fits that
            // text. A figure without a caption shows its alternative text.
            const QString text = figure.caption.isEmpty() ? figure.altText : figure.caption;
            const auto found = tessellor::SearchText::findAll(tessellor::SearchText::fold(text), needle);
            // When the shown text does not hold the terms, the row still appears, with the empty
            // range (0, 0).
            const auto match = found.isEmpty() ? std::pair<qsizetype, qsizetype>(0, 0) : found.first();
            auto details = std::make_shared<SearchResultDetails>();
            details->kind = SearchResultDetails::Kind::figure;
            std::tie(details->captionTitle, details->captionBody) = tessellor::QNFigureCollection::splitCaption(figure.caption);
            details->altText = figure.altText;
            details->imagePath = figure.imageHref;
            out.entries.append({ text, match.first, match.second, figure.location, index++, std::move(details) });
        }
        groups.append(out);
    }
    return groups;
}

// Lets a search's hits or rows go on the pool: ten thousand of them take
// longer than a frame to free.
template<typename T>
void releaseOnPool(T &&value)
{
    // The shared pointer keeps the closure copyable even when the value is not. Qt containers
    // share their data, so the memory is freed on the pool only if no other copy remains; callers
    // therefore move their value in.
    QThreadPool::globalInstance()->start(
        [held = std::make_shared<std::decay_t<T>>(std::forward<T>(value))]() mutable { held.reset(); });
}

// A figure's image as its row's thumbnail: a raster image decoded and made
// small off the GUI thread, a drawing rendered without scripts or network.
QCoro::Task<> loadThumbnail(std::shared_ptr<tessellor::Book> book, QString path, std::function<void(QImage)> done)
{
    // Declared outside the try block so that a failed load and a missing image both end as a null
    // pointer, handled by the one check below.
    std::shared_ptr<tessellor::QNImageData> data;
    try {
        data = co_await book->getImage(path);
    } catch (const std::exception &) {
        data.reset();
    }
    // Each way out of here calls done once; a null image tells the caller that there is no
    // thumbnail.
    if (!data) {
        done(QImage());
        co_return;
    }
    if (data->isSvg()) {
        QNImageHandler handler;
        const QImage image = handler.image(FigureImageRecord(data));
        // The handler's placeholder for a missing image is turned into a null image, so a failed
        // drawing reports the same way as a failed raster image.
        done(image == QNImageHandler::missingImage() ? QImage() : image);
        co_return;
    }
    // The bytes are captured by value, so the worker thread does not touch the image record.
    auto decoding = QtConcurrent::run([bytes = data->getPNGData()] {
        QImage image;
        if (!image.loadFromData(bytes))
            return QImage();
        // Twice the width of the thumbnail box bounds both sides. Were that 100, an image of 400
        // by 200 would become 100 by 50, while one of 80 by 60 would stay as it is, since images
        // are never enlarged.
        constexpr int side = 2 * FigureResultDelegate::thumbnailBox.width();
        return image.width() > side || image.height() > side
            ? image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : image;
    });
    done(co_await decoding);
}

} // namespace

// A null bookViewModel is accepted: m_integrated then has no book, and search() returns before
// doing anything.
SearchCoordinator::SearchCoordinator(BookPanelsCoordinator *panels, tessellor::ViewerBookViewController *bookView,
                                     BookViewModel *bookViewModel, std::shared_ptr<BookState> bookState,
                                     BookReaderDelegate *readerDelegate, QObject *parent)
    : QObject(parent)
    , m_panels(panels)
    , m_bookView(bookView)
    , m_bookViewModel(bookViewModel)
    , m_bookState(std::move(bookState))
    , m_readerDelegate(readerDelegate)
    , m_integrated(bookViewModel ? bookViewModel->book() : nullptr)
{
    if (m_bookState)
        m_recentItems.load(m_bookState->recentSearches());
    // An empty stored text reads as one empty entry: there are no searches yet.
    QStringList recent = m_recentItems.items();
    recent.removeAll(QString());
    // Rebuilt from the filtered list, with room for five searches.
    m_recentItems = LimitedArray(5, recent);
}

SearchCoordinator::~SearchCoordinator()
{
    // A search still running holds its own reference to this flag, so the flag can be set here and
    // read after the coordinator has gone.
    if (m_cancel)
        *m_cancel = true;
    m_subscriptions.clear();
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    // The screens are children of the panel's view, which the panel ends.
    delete m_tabbedViewController.data();
    // Deleting a null pointer does nothing, so a panel or tab view that was never made, or has
    // already been deleted, needs no check.
    delete m_searchViewController.data();
}

tessellor::ViewerBookViewController *SearchCoordinator::tessellorBookVC() const
{
    return m_bookView;
}

SearchViewController *SearchCoordinator::searchViewController()
{
    if (!m_searchViewController) {
        m_searchViewController = new SearchViewController;
        m_searchViewController->view();
    }
    return m_searchViewController;
}

TabbedViewController *SearchCoordinator::tabbedViewController()
{
    if (!m_tabbedViewController) {
        m_tabbedViewController = new TabbedViewController;
        m_tabbedViewController->view();
    }
    return m_tabbedViewController;
}

SearchResultsOutline *SearchCoordinator::contentResults()
{
    if (!m_contentResults) {
        m_contentResults = new SearchResultsOutline;
        m_contentResults->setObjectName(QStringLiteral("contentResults"));
        m_contentResults->setAccessibleName(tr("Content results"));
        // The model stores the callback, so it holds the coordinator weakly and answers with an
        // empty label once that has gone.
        QPointer<SearchCoordinator> self(this);
        m_contentResults->resultsModel()->pageLabelOf = [self](const tessellor::QNBookLocation &location) {
            return self ? self->pageLabelOf(location) : QString();
        };
        connect(m_contentResults, &SearchResultsOutline::entryChosen, this, &SearchCoordinator::showEntry);
    }
    return m_contentResults;
}

SearchResultsOutline *SearchCoordinator::figureResults()
{
    if (!m_figureResults) {
        m_figureResults = new SearchResultsOutline;
        m_figureResults->setObjectName(QStringLiteral("figureResults"));
        m_figureResults->setAccessibleName(tr("Figure results"));
        m_figureResults->setRowDelegate(new FigureResultDelegate, false);
        QPointer<SearchCoordinator> self(this);
        m_figureResults->resultsModel()->pageLabelOf = [self](const tessellor::QNBookLocation &location) {
            return self ? self->pageLabelOf(location) : QString();
        };
        m_figureResults->resultsModel()->thumbnailOf = [self](const QString &path, std::function<void(QImage)> done) {
            const auto book = self && self->m_bookViewModel ? self->m_bookViewModel->book() : nullptr;
            // The returned task is dropped on purpose: a QCoro task starts at once and runs on
            // without being awaited. Its arguments are taken by value and so live in the coroutine
            // for as long as it needs them.
            if (book)
                loadThumbnail(book, path, std::move(done));
        };
        connect(m_figureResults, &SearchResultsOutline::entryChosen, this, &SearchCoordinator::showEntry);
    }
    return m_figureResults;
}

SearchResultsOutline *SearchCoordinator::workbookResults()
{
    if (!m_workbookResults) {
        m_workbookResults = new SearchResultsOutline;
        m_workbookResults->setObjectName(QStringLiteral("workbookResults"));
        m_workbookResults->setAccessibleName(tr("Workbook results"));
        m_workbookResults->setRowDelegate(new WorkbookResultDelegate, false);
        // One flat list: no room kept for chapters' chevrons.
        m_workbookResults->setRootIsDecorated(false);
        QPointer<SearchCoordinator> self(this);
        m_workbookResults->resultsModel()->pageLabelOf = [self](const tessellor::QNBookLocation &location) {
            return self ? self->pageLabelOf(location) : QString();
        };
        connect(m_workbookResults, &SearchResultsOutline::entryChosen, this, &SearchCoordinator::showEntry);
    }
    return m_workbookResults;
}

SearchResultsTab *SearchCoordinator::contentResultsTab()
{
    // Making the tab also makes its list through contentResults(), with the list's callbacks and
    // its connection to showEntry().
    if (!m_contentResultsTab)
        m_contentResultsTab = new SearchResultsTab(
            contentResults(),
            { tr("No content results found."), tr("Check results in the other tabs, or try a different search term."),
              std::nullopt },
            true);
    return m_contentResultsTab;
}

SearchResultsTab *SearchCoordinator::figureResultsTab()
{
    if (!m_figureResultsTab)
        m_figureResultsTab = new SearchResultsTab(
            figureResults(),
            { tr("No figures results found."),
              tr("Check results in the other tabs, or try a different search term.\n\nSome figures may not be "
                 "available to search."),
              std::nullopt },
            true);
    return m_figureResultsTab;
}

SearchResultsTab *SearchCoordinator::workbookResultsTab()
{
    if (!m_workbookResultsTab)
        m_workbookResultsTab = new SearchResultsTab(
            workbookResults(),
            { tr("No workbook results found."), tr("Check results in the other tabs, or try a different search term."),
              tr("Fill up your workbook! Make a highlight or note to save for later or add a bookmark to save your "
                 "spot!") },
            false);
    return m_workbookResultsTab;
}

SearchNullScreenViewController *SearchCoordinator::searchNullScreenVC()
{
    if (!m_nullScreen) {
        m_nullScreen = new SearchNullScreenViewController(this);
        m_nullScreen->view();
    }
    return m_nullScreen;
}

SearchNoResultsViewController *SearchCoordinator::searchNoResultsVC()
{
    if (!m_noResultsScreen) {
        m_noResultsScreen = new SearchNoResultsViewController(this);
        m_noResultsScreen->view();
    }
    return m_noResultsScreen;
}

// The slot is passed by reference and filled on first use, so the searching and the failure
// message each keep a controller of their own. The object name is set only when the controller is
// made.
SingleStringViewController *SearchCoordinator::singleString(QPointer<SingleStringViewController> &slot,
                                                            const QString &name)
{
    if (!slot) {
        slot = new SingleStringViewController(this);
        slot->view()->setObjectName(name);
    }
    return slot;
}

// An empty label means that there is no book to ask or that the place has no label.
QString SearchCoordinator::pageLabelOf(const tessellor::QNBookLocation &location) const
{
    const auto book = m_bookViewModel ? m_bookViewModel->book() : nullptr;
    return book ? book->pageLabel(&location) : QString();
}

void SearchCoordinator::configureSearchPanel()
{
    SearchViewController *panel = searchViewController();
    const QString header = tr("Search");
    panel->headerLabel()->setText(header);
    panel->headerLabel()->setAccessibleName(header);
    panel->headerLabel()->setAccessibleDescription(tr("heading level 1"));
    QPointer<SearchCoordinator> self(this);
    panel->panelCloseMethod = [self] {
        if (self && self->m_panels)
            self->m_panels->setTrailingVC(TrailingPanelType::none, true, false, false);
    };
    panel->searchCoordinatorDelegate = this;
    // The box: its rows are the contents entries; each callback reaches the
    // panel only while it is there.
    SearchBoxViewController *box = panel->searchBoxViewController();
    QPointer<SearchViewController> weakPanel(panel);
    box->makeRow = [](QObject *parent) -> TypeAheadResultViewController * {
        return new WorkbookMatchViewController(parent);
    };
    box->escapeWithNothingOpen = [self] {
        if (self && self->m_panels)
            self->m_panels->setTrailingVC(TrailingPanelType::none, true, false, false);
    };
    box->configure(
        tr("Search book"), tr("Search for %1"), std::nullopt, std::nullopt, std::nullopt,
        [self] {
            // cancelSearch() ends on the null screen, so with that screen already showing there is
            // nothing to cancel and the call is skipped.
            if (self && self->m_screen != Screen::nullScreen)
                self->cancelSearch();
        },
        [weakPanel](const QString &text, PreferedSearchResults) {
            if (weakPanel)
                weakPanel->doSearch(text);
        },
        [weakPanel](int height) {
            if (weakPanel)
                weakPanel->setSearchBoxHeight(height);
        },
        [weakPanel](const QString &text) {
            if (weakPanel)
                weakPanel->doTypeAheadSearch(text);
        },
        [weakPanel](const TypeAheadResults &result) {
            if (weakPanel)
                weakPanel->handleTypeAhead(result);
        },
        nullptr);
    // A copy of the list: search() has to hand the box a new one after each search it records.
    box->recentSearches = m_recentItems.items();
    panel->closeButton()->setup(fillFormat(tr("Close %1 Panel"), header));
    panel->setupSubscriptions();
    clearResults();
    // The result tabs are made when the panel first shows, not on the way
    // to the book's first page.
    panel->view()->installEventFilter(this);
    panel->closeButton()->installEventFilter(this);
}

bool SearchCoordinator::eventFilter(QObject *watched, QEvent *event)
{
    // The close button's filter stays installed, so each show and each move of the button is
    // logged.
    if (m_searchViewController && watched == m_searchViewController->closeButton()
        && (event->type() == QEvent::Show || event->type() == QEvent::Move))
        logClosePlace();
    if (event->type() == QEvent::Show && m_searchViewController && watched == m_searchViewController->view()) {
        // The tabs are prepared once only, so the view's filter is taken off at its first show.
        watched->removeEventFilter(this);
        // After the turn that shows the panel, which paints it.
        QTimer::singleShot(0, this, [this] { prepareResultTabs(0); });
    }
    // Events are only observed here and go on to their usual handling.
    return QObject::eventFilter(watched, event);
}

// Steps 0, 1 and 2 each make one tab and queue the next step; step 3 puts the three tabs together.
// A search may finish between two steps: showResults() then sets m_tabsFilled, and the step still
// queued returns without emptying the tabs it filled.
void SearchCoordinator::prepareResultTabs(int step)
{
    // Results shown already made the tabs.
    if (m_tabsFilled)
        return;
    // Made, styled and laid out one a turn, then put up and shown once and
    // hidden again behind the screen the panel shows: made by the first
    // search, the tabs held the GUI thread for longer than a frame, and so
    // did all of them made in one turn.
    if (step < 3) {
        SearchResultsTab *tab = step == 0 ? contentResultsTab() : step == 1 ? figureResultsTab() : workbookResultsTab();
        tab->setGroups({});
        tab->ensurePolished();
        if (QLayout *layout = tab->layout())
            layout->activate();
        QTimer::singleShot(0, this, [this, step] { prepareResultTabs(step + 1); });
        return;
    }
    m_tabsFilled = true;
    SearchViewController *panel = searchViewController();
    // The panel is asked directly for the screen it shows, and the same screen is put back below.
    // Going through the panel, not through present(), leaves m_screen as it was.
    QPointer<QWidget> shown = panel->presented();
    TabbedViewController *tabs = tabbedViewController();
    // While this is set, the tabChanged handler from start() ignores the tab changes that filling
    // causes.
    m_fillingTabs = true;
    const QString none = QStringLiteral("(0)");
    tabs->populate({ tr("Content"), QImage(), none, contentResultsTab() },
                   { tr("Figures"), QImage(), none, figureResultsTab() },
                   { tr("Workbook"), QImage(), none, workbookResultsTab() });
    panel->present(tabs->view());
    tabs->view()->ensurePolished();
    if (QLayout *layout = panel->contentView()->layout())
        layout->activate();
    panel->present(shown);
    m_fillingTabs = false;
    // The glyphs of the hits' text are drawn once, in turns of their own,
    // not by the first screen of hits.
    prepareGlyphs(contentResults(), 0);
}

// Each pass queues the next in a turn of its own: were glyphPasses 3, passes 0, 1 and 2 would run
// in three turns. The outline is the timer's context object, so nothing runs after it is
// destroyed.
void SearchCoordinator::prepareGlyphs(QPointer<SearchResultsOutline> outline, int pass)
{
    QTimer::singleShot(0, outline, [outline, pass] {
        if (!outline)
            return;
        outline->prepareGlyphs(pass);
        if (pass + 1 < SearchResultsOutline::glyphPasses)
            prepareGlyphs(outline, pass + 1);
    });
}

// May be called again: the earlier subscriptions and connections are dropped first, so no event is
// handled twice.
void SearchCoordinator::start()
{
    m_subscriptions.clear();
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_searchTerm.reset();
    // The person's change of tab drops the marks; the tab a new search
    // selects does not.
    m_connections.append(connect(tabbedViewController(), &TabbedViewController::tabChanged, this, [this] {
        if (!m_fillingTabs)
            clearCurrentPage();
    }));
    QPointer<SearchCoordinator> self(this);

    // The type-ahead: the typed text once a second at most (the latest of
    // each second), matched against the contents entries, offered as rows.
    m_typeAheadQueriesThrottle.publisher()
        .throttle(std::chrono::milliseconds(typeAheadThrottleMs), base::ThrottleKeep::latest)
        .sink([self](const std::optional<QString> &query) {
            // An emptied field arrives as nullopt and ends here, so no matches are sent for it.
            if (!self || !query || query->isEmpty())
                return;
            // Matches against the entries held at this moment; contents that arrive later count
            // from the next query on.
            self->m_tocSearchResults.send(matchingEntries(self->m_flattenedItems, *query));
        })
        .store(m_subscriptions);
    m_tocSearchResults.publisher()
        .dropFirst()
        .sink([self](const QList<TocItemPointer> &matches) {
            if (self)
                self->showTypeAheadRows(matches);
        })
        .store(m_subscriptions);
    if (m_bookViewModel) {
        if (TableOfContentsViewModel *contents = m_bookViewModel->tableOfContentsViewModel()) {
            // Each list the contents model publishes replaces the entries offered for type-ahead.
            contents->flattenedItemsSubject()
                .sink([self](const QList<TocItemPointer> &flattened) {
                    if (self)
                        self->m_flattenedItems = typeAheadEntries(flattened);
                })
                .store(m_subscriptions);
        }
    }
    // Loaded a turn later, without holding up start(). If the table is still missing when a search
    // returns, search() loads it itself.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_bookViewModel)
            self->m_integrated.loadTableOfContents(self->m_bookViewModel->tableOfContentsViewModel2());
    });
    // The reader going elsewhere leaves the result it came to.
    if (m_readerDelegate) {
        m_readerDelegate->didNavigateSubject.publisher()
            .sink([self](const OptionalLocation &location) {
                if (self && location && !self->isOwnMove(*location))
                    self->clearCurrentPage();
            })
            .store(m_subscriptions);
    }
}

// Say the target is at 100. A report of 95 is the move's own and becomes the landed place, and 97
// after it is its own too. A report of 93 would then lie before the landed place, and 105 would
// lie after the target: either one is the reader's, and forgets the move. From then on each report
// counts as the reader's until showEntry() sets a new target.
bool SearchCoordinator::isOwnMove(const tessellor::BookViewLocation &reported)
{
    if (!m_ownMoveTarget)
        return false;
    // The move to a chosen result is told at the page that shows it (which
    // starts at or before it), told again as that page settles, and may pass
    // places between on its way; a place after the result, or back from
    // where the move had come, is the reader's own.
    const bool towardTarget = reported.compare(*m_ownMoveTarget) != tessellor::BookViewLocation::Comparison::after
        && (!m_ownMoveLanded || reported.compare(*m_ownMoveLanded) != tessellor::BookViewLocation::Comparison::before);
    if (!towardTarget) {
        PM_LOG(QStringLiteral("search results: the reader left the chosen hit for %1").arg(reported.getCFI()));
        m_ownMoveTarget.reset();
        m_ownMoveLanded.reset();
        return false;
    }
    // The landed place moves forward with each accepted report, which narrows the range that still
    // counts as this move.
    m_ownMoveLanded = reported;
    return true;
}

void SearchCoordinator::focusSearchField()
{
    FocusEventSearchField *field = searchViewController()->searchField();
    field->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, the next key typed replaces it.
    field->selectAll();
}

void SearchCoordinator::clearCurrentPage()
{
    bool marked = false;
    // The members are read directly and not through their accessors, which would make lists that
    // do not exist yet just to clear them.
    for (SearchResultsOutline *outline : { m_contentResults.data(), m_figureResults.data(), m_workbookResults.data() }) {
        if (!outline)
            continue;
        // Read before clearing, which removes the mark; it decides only whether a line is logged.
        marked = marked || outline->resultsModel()->current().has_value();
        outline->clearCurrentPage();
    }
    if (marked)
        PM_LOG(QStringLiteral("search results: the current page's mark went"));
}

void SearchCoordinator::searchPanelShown()
{
    clearCurrentPage();
    // The title the reader's panels give the panel.
    AccessibilityAnnouncer::announce(tr("Opening the %1 Panel").arg(tr("Search Book")));
    logClosePlace();
}

void SearchCoordinator::logClosePlace()
{
    // Where its close button is on the screen, once laid out.
    QPointer<SearchCoordinator> self(this);
    QTimer::singleShot(0, this, [self] {
        QWidget *close = self ? self->searchViewController()->closeButton() : nullptr;
        if (!close || !close->isVisible())
            return;
        const QRect shown(close->mapToGlobal(QPoint(0, 0)), close->size());
        PM_LOG(QStringLiteral("search panel close button at %1 %2 %3 %4")
                   .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()));
    });
}

// Keeps m_screen in step with what the panel shows. showResults() goes round it on purpose:
// m_screen changes to results only in resultsShown(), after the rows have been let in.
void SearchCoordinator::present(QWidget *screen, Screen kind)
{
    searchViewController()->present(screen);
    m_screen = kind;
}

void SearchCoordinator::collapseSearchBox()
{
    searchViewController()->searchBoxViewController()->hideDropdowns();
}

void SearchCoordinator::stopProgress()
{
    searchViewController()->progressIndicatorVC()->animate(false);
}

// Leaves the text in the search field, unlike showNullScreen(), which clears it as well.
void SearchCoordinator::clearResults()
{
    present(searchNullScreenVC()->view(), Screen::nullScreen);
    collapseSearchBox();
    stopProgress();
}

void SearchCoordinator::showNullScreen(bool refreshSearchBox)
{
    SearchBoxViewController *box = searchViewController()->searchBoxViewController();
    if (refreshSearchBox)
        box->scheduleDropdownUpdate();
    present(searchNullScreenVC()->view(), Screen::nullScreen);
    collapseSearchBox();
    stopProgress();
    // The null screen is already recorded in m_screen, so if clearing the field sets off the
    // callback guarded on it in configureSearchPanel(), no search is cancelled.
    box->clearSearchField();
}

void SearchCoordinator::cancelSearch()
{
    if (m_cancel)
        *m_cancel = true;
    // The flag asks the running search to stop. The new generation makes its answer stale even if
    // it has already finished and is waiting to resume.
    ++m_generation;
    clearResults();
    if (m_bookView)
        m_bookView->search(QString());
}

void SearchCoordinator::setTypeAheadQuery(const QString &text)
{
    // Stored at once, while the query itself waits in the throttle. When the matches arrive, this
    // may therefore be newer text than the text they were matched with.
    m_typeAheadSearchTerm = text;
    m_typeAheadQueriesThrottle.send(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

// Gives the top entries with their children and grandchildren, depth first: a chapter, its first
// section, that section's subsections, then the next section. Deeper levels are left out.
QList<TocItemPointer> SearchCoordinator::typeAheadEntries(const QList<TocItemPointer> &flattened)
{
    using Kind = tessellor::TableOfContentsItem::Kind;
    QList<TocItemPointer> out;
    for (const TocItemPointer &entry : flattened) {
        // The flattened list holds deeper entries as well. They are skipped here because they are
        // reached through their parents below and would otherwise appear twice.
        if (!entry || !entry->collection || entry->collection->getDepth(entry->token) != 1)
            continue;
        const auto kind = Kind(entry->collection->getKind(entry->token));
        // Skipping the entry at this point leaves out whatever lies below it too.
        if (kind == Kind::cover || kind == Kind::contents)
            continue;
        out.append(entry);
        for (const TocItemPointer &child : entry->children()) {
            out.append(child);
            for (const TocItemPointer &grandchild : child->children())
                out.append(grandchild);
        }
    }
    return out;
}

// Keeps the order of the entries. Only case is ignored, unlike the book search, which folds
// accents as well: "cafe" does not find a title spelled "Café".
QList<TocItemPointer> SearchCoordinator::matchingEntries(const QList<TocItemPointer> &entries, const QString &query)
{
    QList<TocItemPointer> out;
    const QString wanted = query.toLower();
    // Each title contains the empty string, so without this check an empty query would match them
    // all.
    if (wanted.isEmpty())
        return out;
    for (const TocItemPointer &entry : entries) {
        if (entry->title.toLower().contains(wanted))
            out.append(entry);
    }
    return out;
}

// Returns rich text with the typed text in bold. For the title "Art & artists" and "art" typed,
// the pieces are a bold "Art", an escaped ampersand between spaces, a bold "art" and a plain
// "ists". A non-empty typed text moves from forward on each pass, so the loop ends.
QString SearchCoordinator::markedTitle(const QString &title, const QString &typed)
{
    QString out;
    qsizetype from = 0;
    if (!typed.isEmpty()) {
        // Each occurrence from the start, the search going on after it.
        for (qsizetype at = title.indexOf(typed, 0, Qt::CaseInsensitive); at >= 0;
             at = title.indexOf(typed, from, Qt::CaseInsensitive)) {
            // The offsets belong to the raw title, so each piece is cut first and escaped
            // afterwards. Escaping the whole title beforehand would shift them and could let a
            // match fall inside an entity.
            out += title.mid(from, at - from).toHtmlEscaped();
            out += QStringLiteral("<b>") + title.mid(at, typed.size()).toHtmlEscaped() + QStringLiteral("</b>");
            from = at + typed.size();
        }
    }
    out += title.mid(from).toHtmlEscaped();
    return out;
}

// pageLabelOf may be an empty function; the contents' own labels are then the only ones used.
std::vector<TypeAheadResults>
SearchCoordinator::typeAheadRowsFor(const QList<TocItemPointer> &matches, const QString &typed,
                                    const std::function<QString(const tessellor::QNBookLocation &)> &pageLabelOf)
{
    std::vector<TypeAheadResults> rows;
    const QString top = QStringLiteral("<span style=\"font-size:13px; color:%1\">%2</span>");
    const QString bottom = QStringLiteral("<span style=\"font-size:12px; color:%1\">%2</span>");
    const QString topColor = paletteColor("PaletteBrightText", "#1C1C1C").name();
    const QString bottomColor = paletteColor("PaletteUnselectedButton", "#757575").name();
    // The first five matches only; those without a place give no row.
    for (qsizetype i = 0; i < matches.size() && i < typeAheadRows; ++i) {
        const TocItemPointer &entry = matches[i];
        const auto location = entry->bookLocation();
        if (!location)
            continue;
        // The label given by the table of contents comes first, and the label of the entry's place
        // stands in when that is empty.
        QString label = entry->collection ? entry->collection->getPageLabel(entry->token) : QString();
        if (label.isEmpty() && pageLabelOf)
            label = pageLabelOf(*location);
        TypeAheadResults row;
        // The two-argument form of arg() fills both places in one pass, so a title that itself
        // contains %1 is not filled in again.
        row.topLine = top.arg(topColor, markedTitle(entry->title, typed));
        // A book without page labels has no page to name.
        row.bottomLine = label.isEmpty() ? QString() : bottom.arg(bottomColor, fillFormat(tr("Page %1"), label.toHtmlEscaped()));
        row.resultType = TypeAheadResults::Location { location };
        rows.push_back(std::move(row));
    }
    return rows;
}

void SearchCoordinator::showTypeAheadRows(const QList<TocItemPointer> &matches)
{
    SearchBoxViewController *box = searchViewController()->searchBoxViewController();
    // The typed text was searched meanwhile: its results, not suggestions.
    if (box->lastSearchTerm() == m_typeAheadSearchTerm && !m_typeAheadSearchTerm.isEmpty())
        return;
    // The book view follows the typed text while there is some, and goes back to the last searched
    // term when the field has been emptied.
    if (m_bookView) {
        if (!m_typeAheadSearchTerm.isEmpty())
            m_bookView->search(m_typeAheadSearchTerm);
        else if (m_searchTerm)
            m_bookView->search(*m_searchTerm);
    }
    QPointer<SearchCoordinator> self(this);
    box->typeAheadItems = typeAheadRowsFor(matches, m_typeAheadSearchTerm, [self](const tessellor::QNBookLocation &at) {
        return self ? self->pageLabelOf(at) : QString();
    });
    const int rows = int(box->typeAheadItems.size());
    box->showTypeAheadResults();
    PM_LOG(QStringLiteral("search type-ahead: %1 contents entries for '%2'").arg(QString::number(rows), m_typeAheadSearchTerm));
    emit typeAheadShown(m_typeAheadSearchTerm, rows);
}

// The text is taken by value, so the coroutine keeps its own copy across each wait. Everything up
// to the first co_await runs within the caller's turn, so the searching screen is up before the
// call returns.
QCoro::Task<> SearchCoordinator::search(QString text)
{
    text = text.trimmed();
    // Blank text leaves the shown screen and any running search alone.
    if (text.isEmpty() || !m_bookViewModel || !m_bookViewModel->book())
        co_return;
    SingleStringViewController *searching = singleString(m_searchingScreen, QStringLiteral("searchingScreen"));
    searching->theStringTextField()->setText(fillFormat(tr("Searching for \u201c%1\u201d..."), text));
    present(searching->view(), Screen::searching);
    collapseSearchBox();
    ProgressIndicatorViewController *progress = searchViewController()->progressIndicatorVC();
    // The animation is started only from a hidden indicator, so one that is already showing runs
    // on undisturbed.
    if (progress->parentView() && progress->parentView()->isHidden()) {
        progress->setVisible(true);
        progress->startAnimation();
    }
    FocusEventSearchField *field = searchViewController()->searchField();
    if (field->text() != text) {
        // Without the blocker, setting the text would send the field's change signals as if it had
        // been typed.
        const QSignalBlocker block(field);
        field->setText(text);
    }
    // Kept after the search ends: showEntry() and showTypeAheadRows() give it to the book view
    // again.
    m_searchTerm = text;
    // Recorded before the outcome is known, so searches that fail or find nothing are among the
    // recent ones too.
    m_recentItems.add(text);
    if (m_bookState)
        m_bookState->setRecentSearches(m_recentItems.stored());
    searchViewController()->searchBoxViewController()->recentSearches = m_recentItems.items();
    if (m_bookView)
        m_bookView->search(text);

    // This shared pointer keeps the book alive through the waits below, even if the model goes
    // meanwhile.
    const auto book = m_bookViewModel->book();
    PM_LOG(QStringLiteral("searchBookContent: %1 for '%2'").arg(book->id(), text));
    if (auto analytics = dependency<AnalyticsClient>(); analytics.log)
        analytics.log(AnalyticsEvent::search_perform, { { QStringLiteral("book.fqid"), book->id() },
                                                        { QStringLiteral("search.text"), text } });
    // The newer search wins: the older one stops and its answer is dropped.
    if (m_cancel)
        *m_cancel = true;
    // Each search has a flag of its own. m_cancel points to the newest one, while the local copy
    // lets this search read its own flag after a newer search has replaced the member.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    // If this search is number 4 and another starts while it waits, m_generation becomes 5 and the
    // comparisons below drop this one.
    const quint64 generation = ++m_generation;
    QPointer<SearchCoordinator> self(this);
    std::optional<tessellor::BookSearchResults> results;
    bool failed = false;
    try {
        // Made before it is awaited: an argument made inside the awaiting
        // expression would be ended twice by this compiler.
        auto searching = tessellor::BookSearch::search(book, text, cancel);
        results = co_await std::move(searching);
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("search of %1 failed: %2").arg(book->id(), QString::fromUtf8(error.what())));
        failed = true;
    }
    // self comes first, because the generation is read through it. Whatever was found is freed on
    // the pool on this way out as well.
    if (!self || generation != self->m_generation || *cancel) {
        releaseOnPool(std::move(results));
        co_return;
    }
    if (failed || !results) {
        self->showFailure(text);
        co_return;
    }
    if (!self->m_integrated.loadedTOC() && self->m_bookViewModel)
        co_await self->m_integrated.loadTableOfContents(self->m_bookViewModel->tableOfContentsViewModel2());
    // Loading the contents was another wait, during which the coordinator may have gone or a newer
    // search may have begun.
    if (!self || generation != self->m_generation) {
        releaseOnPool(std::move(results));
        co_return;
    }
    // The hits are put under their chapters and made rows off the GUI thread,
    // on the search's own threads: thousands of them take longer than a frame,
    // and the rows of an earlier search may be being freed on the pool.
    const auto contents = self->m_integrated.contents();
    // The title and the contents are read here as plain values, so the worker below uses neither
    // the book nor the coordinator.
    const auto metadata = book->metadata();
    const QString bookTitle = metadata ? metadata->getTitle() : QString();
    auto preparing = QtConcurrent::run(tessellor::BookSearch::threadPool(),
                                       [found = std::move(*results), contents, bookTitle, text]() mutable {
        Outcome outcome;
        // Counted before the hits are moved away into the groups; afterwards the list can no
        // longer be relied on for its size.
        outcome.hitCount = int(found.textHits.size());
        outcome.hitsCut = found.hitsCut;
        outcome.partlyIndexed = found.partlyIndexed;
        outcome.contentGroups = SearchResultGroup::ofHits(std::move(found.textHits), contents.chapters, bookTitle);
        const auto figures = IntegratedBookSearchViewModel::figuresGroupedByTOC(found.figures, contents.figureEntries);
        // Counted from the groups and not from the figures found, so the number agrees with the
        // rows: a book without contents entries has no groups and counts 0.
        for (const FiguresInTOCItem &group : figures)
            outcome.figureCount += int(group.figures.size());
        outcome.figureGroups = groupsOfFigures(figures, text);
        // What is left of the hits (their ends) is freed on the other pool meanwhile.
        releaseOnPool(std::move(found));
        return outcome;
    });
    Outcome outcome = co_await preparing;
    // Only this copy holds the rows now, which the pool lets go below.
    preparing.takeResult();
    // Checked again right before the outcome is shown: a search started
    // meanwhile has the screen now.
    if (!self || generation != self->m_generation || *cancel) {
        releaseOnPool(std::move(outcome));
        co_return;
    }
    // The workbook is searched only now, so a dropped search never gets to it and the entries are
    // those held at the moment of showing.
    const QList<SearchResultEntry> workbook = self->workbookHits(text);
    if (outcome.isEmpty() && workbook.isEmpty())
        self->showNoResults(text, limitNotice(outcome));
    else
        self->showResults(text, outcome, workbook);
    // The hits the rows were made of are let go off the GUI thread too.
    releaseOnPool(std::move(outcome));
}

QList<SearchResultEntry> SearchCoordinator::workbookHits(const QString &terms) const
{
    const auto annotations = m_bookView ? m_bookView->annotations() : nullptr;
    return annotations ? workbookEntries(*annotations, m_bookViewModel ? m_bookViewModel->book().get() : nullptr, terms)
                       : QList<SearchResultEntry>();
}

// Gathers matching highlights and bookmarks into one list in book order. Both are compared in
// folded form, as the book search does it, so case and accents do not matter.
QList<SearchResultEntry> SearchCoordinator::workbookEntries(tessellor::BookAnnotations &annotations,
                                                            tessellor::Book *book, const QString &terms)
{
    QList<SearchResultEntry> out;
    const QString needle = tessellor::SearchText::foldedText(terms);
    // A term that folds to nothing has no matches, and is settled before any annotation is read.
    if (needle.isEmpty())
        return out;
    auto holds = [&](const QString &text) {
        return !tessellor::SearchText::findAll(tessellor::SearchText::fold(text), needle).isEmpty();
    };
    // Either collection may be missing: the other still counts.
    if (const auto highlights = annotations.highlights()) {
        for (const auto &token : highlights->tokens()) {
            const QString text = highlights->getSelectionText(token);
            const QString note = highlights->getNoteText(token);
            // Either the note or the highlighted text is enough, but the row's text is the
            // highlighted text in both cases.
            if (!holds(note) && !holds(text))
                continue;
            auto details = std::make_shared<SearchResultDetails>();
            details->kind = SearchResultDetails::Kind::highlight;
            details->color = colorFromHex(highlights->getHexColor(token));
            details->note = note;
            const auto highlighter = highlights->getHighlighter(token);
            details->highlighterName = highlighter ? highlighter->getLabel() : QString();
            details->date = AnnotationOutlineModel::dateText(highlights->getModifiedDate(token));
            details->shared = highlights->isSubscribed(token);
            // Initials are worked out only for highlights that come from a subscription; the
            // person's own get an empty string.
            details->initials = details->shared ? publisherInitials(highlights->publishedBy(token)) : QString();
            // The match range stays at (0, 0), since the match may lie in the note. The rows get
            // the term through the model's searchTerm, set in showResults().
            out.append({ text, 0, 0, highlights->getBookLocation(token), 0, std::move(details) });
        }
    }
    // A bookmark has no text of its own and is found by the title of its chapter, so bookmarks are
    // left out when there is no book to ask.
    if (const auto bookmarks = annotations.bookmarks(); bookmarks && book) {
        for (const auto &token : bookmarks->tokens()) {
            const auto location = bookmarks->getBookLocation(token);
            // A bookmark without a place gets an empty title, which holds no term, and so drops
            // out at the next check.
            const QString title = location ? book->chapterTitle(&*location) : QString();
            if (!holds(title))
                continue;
            auto details = std::make_shared<SearchResultDetails>();
            details->kind = SearchResultDetails::Kind::bookmark;
            out.append({ title, 0, 0, location, 0, std::move(details) });
        }
    }
    // Highlights and bookmarks were appended one kind after the other, so the numbers are given
    // after sorting: they then follow the order of the rows.
    sortInBookOrder(out);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].resultIndex = int(i);
    return out;
}

// Fills the three tabs, selects one and puts them up, then lets the rows in two turns later. The
// counts on the tabs come from the outcome and the workbook list, not from the rows.
void SearchCoordinator::showResults(const QString &text, const Outcome &outcome, const QList<SearchResultEntry> &workbook)
{
    const int hits = outcome.hitCount;
    const int figures = outcome.figureCount;
    const int workbookCount = int(workbook.size());
    // Stops a preparation step that is still queued from emptying the tabs filled here.
    m_tabsFilled = true;
    // The term is set before the groups, so new rows never stand beside the term of the search
    // before.
    figureResults()->resultsModel()->searchTerm = text;
    workbookResults()->resultsModel()->searchTerm = text;
    contentResultsTab()->setGroups(outcome.contentGroups);
    const QString notice = limitNotice(outcome);
    // Set even when empty, so that the notice of an earlier search does not stay.
    contentResultsTab()->setNotice(notice);
    if (!notice.isEmpty())
        PM_LOG(QStringLiteral("search of '%1': %2").arg(text, notice));
    figureResultsTab()->setGroups(outcome.figureGroups);
    // No entries must give no group at all: a single group without entries would not be an empty
    // list.
    workbookResultsTab()->setGroups(workbook.isEmpty() ? QList<SearchResultGroup>()
                                                       : QList<SearchResultGroup> { { QString(), workbook } });
    TabbedViewController *tabs = tabbedViewController();
    // Covers both populate() and the selection below; each may report a tab change that the person
    // did not make.
    m_fillingTabs = true;
    // The tabs take their contents over; each stays with them from then on.
    tabs->populate({ tr("Content"), QImage(), QStringLiteral("(%1)").arg(hits), contentResultsTab() },
                   { tr("Figures"), QImage(), QStringLiteral("(%1)").arg(figures), figureResultsTab() },
                   { tr("Workbook"), QImage(), QStringLiteral("(%1)").arg(workbookCount), workbookResultsTab() });
    // The first tab with something in it is chosen: 0 hits, 3 figures and 2 workbook entries open
    // Figures.
    if (hits > 0)
        tabs->selectTab1();
    else if (figures > 0)
        tabs->selectTab2();
    else if (workbookCount > 0)
        tabs->selectTab3();
    else
        tabs->selectTab1();
    m_fillingTabs = false;
    // The tab bar, the bar above the rows and the panel around them are
    // painted first, the screen of rows in a later turn: all of it in one
    // turn held the GUI thread longer than a frame.
    SearchResultsTab *shown = tabs->selectedTab() == 2 ? figureResultsTab()
                            : tabs->selectedTab() == 3 ? workbookResultsTab()
                                                       : contentResultsTab();
    // Paired with showRows() in the second timer below, which lets the rows in.
    shown->holdRows();
    searchViewController()->present(tabs->view());
    collapseSearchBox();
    stopProgress();
    QPointer<SearchCoordinator> self(this);
    QPointer<SearchResultsTab> held(shown);
    // Remembered so that the delayed steps can tell whether these results are still the current
    // ones.
    const quint64 generation = m_generation;
    // The paint this turn asks for comes in the next one; the rows show
    // after it.
    QTimer::singleShot(0, this, [self, held, generation, text, hits, figures, workbookCount] {
        if (!self)
            return;
        // The generation alone is not enough here, because showNullScreen() changes the screen
        // without raising it. The presented view is therefore compared as well.
        QTimer::singleShot(0, self, [self, held, generation, text, hits, figures, workbookCount] {
            // A newer search, or a screen shown since, has the panel now.
            if (!self || generation != self->m_generation || !self->m_tabbedViewController
                || self->searchViewController()->presented() != self->m_tabbedViewController->view())
                return;
            if (held)
                held->showRows();
            self->resultsShown(text, hits, figures, workbookCount);
        });
    });
}

void SearchCoordinator::resultsShown(const QString &text, int hits, int figures, int workbookCount)
{
    // Only now do the results count as the current screen; until this point m_screen still names
    // the one before.
    m_screen = Screen::results;
    PM_LOG(QStringLiteral("search results for '%1': %2 hits, %3 figures, %4 in the workbook")
               .arg(text, QString::number(hits), QString::number(figures), QString::number(workbookCount)));
    // One total for all tabs is announced: 12 hits, 3 figures and 2 workbook entries are read out
    // as 17 results.
    AccessibilityAnnouncer::announce(
        tr("%1 results for %2").arg(QString::number(hits + figures + workbookCount), text));
    logTabPlaces();
    emit searchShown(text, hits, figures, workbookCount);
}

void SearchCoordinator::logTabPlaces()
{
    // Where the tabs are on the screen, once laid out.
    QPointer<SearchCoordinator> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_tabbedViewController)
            return;
        for (int number = 1; number <= 3; ++number) {
            const QWidget *button = self->m_tabbedViewController->tabButton(number);
            if (!button || !button->isVisible())
                continue;
            const QRect shown(button->mapToGlobal(QPoint(0, 0)), button->size());
            PM_LOG(QStringLiteral("search tab: %1 at %2 %3 %4 %5")
                       .arg(self->m_tabbedViewController->labelText(number), QString::number(shown.x()),
                            QString::number(shown.y()), QString::number(shown.width()), QString::number(shown.height())));
        }
    });
}

// Both limits can apply at once, and their sentences are then joined with a space. The empty
// string means that neither applies, and callers test for that.
QString SearchCoordinator::limitNotice(const Outcome &outcome)
{
    QStringList lines;
    if (outcome.hitsCut)
        lines << tr("Only the first %1 results are shown.")
                     .arg(QLocale().toString(qlonglong(tessellor::BookSearchIndex::maxHits)));
    if (outcome.partlyIndexed)
        lines << tr("This book has more text than search can take in: the end of the book was not searched.");
    return lines.join(u' ');
}

// The notice is passed on here too: a search that did not cover the whole book may have found
// nothing for that reason.
void SearchCoordinator::showNoResults(const QString &text, const QString &notice)
{
    SearchNoResultsViewController *screen = searchNoResultsVC();
    QPointer<SearchCoordinator> self(this);
    // Stays empty when no library search was installed, which tells the screen that there is none
    // to offer.
    std::function<void(const QString &)> toLibrary;
    if (searchLibrary)
        toLibrary = [self](const QString &term) {
            // Both are checked again on use, because the screen keeps the callback and either may
            // have gone by then.
            if (self && self->searchLibrary) {
                PM_LOG(QStringLiteral("search: the library is searched for '%1'").arg(term));
                self->searchLibrary(term);
            }
        };
    screen->configure(text, std::move(toLibrary), notice);
    if (!notice.isEmpty())
        PM_LOG(QStringLiteral("search of '%1': %2").arg(text, notice));
    present(screen->view(), Screen::noResults);
    collapseSearchBox();
    stopProgress();
    PM_LOG(QStringLiteral("search results for '%1': none").arg(text));
    emit searchShown(text, 0, 0, 0);
}

void SearchCoordinator::showFailure(const QString &text)
{
    SingleStringViewController *screen = singleString(m_failedScreen, QStringLiteral("searchFailed"));
    screen->theStringTextField()->setText(
        fillFormat(tr("The search for \u201c%1\u201d could not be completed. Try again."), text));
    present(screen->view(), Screen::failed);
    collapseSearchBox();
    stopProgress();
    PM_LOG(QStringLiteral("search for '%1' could not be completed").arg(text));
    // Counts of -1 set a failed search apart from one that found nothing, which reports zeros.
    emit searchShown(text, -1, -1, -1);
}

// A figure with an image goes to the figure viewer when one was installed; the book does not move
// and the tracked move is left alone. Any other entry, including a figure without an image path,
// is navigated to in the book.
void SearchCoordinator::showEntry(const SearchResultEntry &entry)
{
    if (entry.details && entry.details->kind == SearchResultDetails::Kind::figure && openFigure
        && !entry.details->imagePath.isEmpty()) {
        PM_LOG(QStringLiteral("search figure chosen: %1").arg(entry.details->imagePath));
        openFigure(entry.location ? std::make_shared<const tessellor::QNBookLocation>(*entry.location) : nullptr,
                   entry.details->imagePath, entry.details->altText);
        return;
    }
    if (!m_bookView || !entry.location)
        return;
    const auto target = tessellor::BookViewLocation::fromCfi(entry.location->getCFI());
    // A place that cannot be turned into a book view location leaves the book and the tracked move
    // unchanged.
    if (!target)
        return;
    PM_LOG(QStringLiteral("search result chosen: %1").arg(entry.location->getCFI()));
    // Set before navigate(), which may report places while it is still running. Without a target,
    // isOwnMove() would take those for the reader's own moves and the chosen row would lose its
    // mark.
    m_ownMoveTarget = target;
    // The landed place of an earlier move would otherwise make a jump backwards look like the
    // reader's own.
    m_ownMoveLanded.reset();
    m_bookView->navigate(*target);
    // Type-ahead may have given the book view other text since the search, so the searched term is
    // handed to it again.
    if (m_searchTerm)
        m_bookView->search(*m_searchTerm);
}

} // namespace pagemoor
