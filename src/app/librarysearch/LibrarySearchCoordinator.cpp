/*
 * Takes a search text through to a presented page: search() puts up an overlay and numbers the
 * search, runSearch() gathers three result lists, and showResults() turns them into a no-results
 * page or a two-tab container. The search page is made on first need and stays as the one host in
 * which the before-search, no-results and results pages are presented. Each path that presents a
 * page here outside the QML variant also arranges that page's content height. Callbacks and
 * coroutines hold QPointers, since the page, the container or this object may be gone by the time
 * they run.
 */
#include "app/librarysearch/LibrarySearchCoordinator.h"

#include "app/account/UserState.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryCoordinator.h"
#include "app/librarysearch/ExploreTitleResultsViewController.h"
#include "app/librarysearch/NoSearchResultsNullView.h"
#include "app/librarysearch/PartialSearchResultsNullViewController.h"
#include "app/librarysearch/ResultsContainerViewController.h"
#include "app/searchbox/NoSearchNullViewController.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/shell/windows/MainViewController.h"
#include "app/config/logging/LogFunction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QVBoxLayout>

#include <cmath>

namespace pagemoor {

namespace {

// A view controller around a widget made elsewhere (the no-results view).
class WidgetViewController : public ViewController
{
public:
    WidgetViewController(QWidget *widget, QObject *parent)
        : ViewController(parent)
        , m_widget(widget)
    {
    }

protected:
    // Hands over the widget given to the constructor instead of building one. This class does not
    // delete it, and the pointer is not guarded, so the widget must be alive when the view is
    // loaded.
    QWidget *loadView() override { return m_widget; }

private:
    QWidget *m_widget;
};

} // namespace

// The preference starts as contentIfAny and holds until a search() with text replaces it.
LibrarySearchCoordinator::LibrarySearchCoordinator(LibraryCoordinator &libraryCoordinator, UserState *userState,
                                                   QObject *parent)
    : QObject(parent)
    , m_libraryCoordinator(&libraryCoordinator)
    , m_userState(userState)
    , m_preference(PreferedSearchResults::contentIfAny)
{
}

LibrarySearchCoordinator::~LibrarySearchCoordinator() = default;

// Makes the page on the first call and returns the same one afterwards, so callers can use
// m_homeSearchViewController right after it without a null check. The QML choice is handed over
// before view() asks for the page's widget. The member is set before showNoSearchNullView(), which
// does nothing without it.
ViewController *LibrarySearchCoordinator::searchPage()
{
    if (!m_homeSearchViewController) {
        m_homeSearchViewController = new HomeSearchViewController(this);
        m_homeSearchViewController->setPreferQml(m_preferQml);
        m_homeSearchViewController->view();
        m_homeSearchViewController->configure(m_libraryCoordinator, this, this, m_userState);
        showNoSearchNullView();
    }
    return m_homeSearchViewController;
}

void LibrarySearchCoordinator::start()
{
    // Noted before searchPage() runs, because afterwards the page exists in either case. A page
    // made just now already shows the before-search view; only an older one has to be emptied and
    // reset.
    const bool made = m_homeSearchViewController;
    searchPage();
    if (!made)
        return;
    m_homeSearchViewController->emptySearchBox();
    showNoSearchNullView();
}

bool LibrarySearchCoordinator::searchFieldHasFocus() const
{
    return m_homeSearchViewController && m_homeSearchViewController->searchFieldHasFocus();
}

QCoro::Task<> LibrarySearchCoordinator::showNoSearchNullView()
{
    if (!m_homeSearchViewController)
        co_return;
    // The QML page brings its own before-search view, so the widget controller below is neither
    // made nor presented for it.
    if (m_homeSearchViewController->preferQml()) {
        showQmlNoSearchNullView();
        PM_LOG(QStringLiteral("before-search view shown"));
        co_return;
    }
    // Made once and presented again on later calls; nothing in it depends on a query.
    if (!m_noSearchNullViewController) {
        m_noSearchNullViewController = new NoSearchNullViewController(this);
        m_noSearchNullViewController->view();
    }
    myPresent(m_noSearchNullViewController, m_homeSearchViewController, m_homeSearchViewController->contentView());
    m_homeSearchViewController->setContentHeight(noSearchHeight);
    PM_LOG(QStringLiteral("before-search view shown"));
    co_return;
}

// Goes back to the My Library tab and puts the keyboard on the shelf shown there. The tab is
// switched first, so that the focus goes to the page being shown; without a container or a top
// page only the tab changes.
void LibrarySearchCoordinator::leaveSearch()
{
    LibraryCoordinator *coordinator = m_libraryCoordinator;
    if (!coordinator || !coordinator->libraryViewModel())
        return;
    PM_LOG(QStringLiteral("search page left"));
    coordinator->libraryViewModel()->setSelectedTab(Tab::myLibrary());
    if (ContainerCoordinator *container = coordinator->containerCoordinator(); container && container->topViewController())
        container->topViewController()->focusShownShelf();
}

// Without a library the field is just emptied. Text of blanks only, such as "  ", starts no search
// and leaves the stored preference alone. Other text is passed on untrimmed.
void LibrarySearchCoordinator::search(const QString &text, PreferedSearchResults preference)
{
    searchPage();
    if (!m_libraryCoordinator || !m_libraryCoordinator->libraryViewModel()) {
        m_homeSearchViewController->emptySearchBox();
        return;
    }
    if (text.trimmed().isEmpty()) {
        // Find: the keyboard goes into the field.
        m_homeSearchViewController->focusSearchField();
        return;
    }
    m_preference = preference;
    m_homeSearchViewController->cancelSearchBox();
    m_homeSearchViewController->showOverlay(tr("Searching your books,"), tr("this may take a moment!"));
    m_homeSearchViewController->setSearchText(text);
    PM_LOG(QStringLiteral("library search started"));
    // The number is raised before the call, so each search carries its own and m_searchGeneration
    // holds that of the newest. The returned task is not awaited: the rest happens when the lists
    // arrive.
    runSearch(text, ++m_searchGeneration);
}

// The text is taken by value because the coroutine goes on after search() has returned, when a
// reference to the caller's string could be dangling.
QCoro::Task<> LibrarySearchCoordinator::runSearch(QString text, quint64 generation)
{
    // This object can be destroyed while the lists are awaited, so after the first co_await
    // members are reached through this guard only.
    QPointer<LibrarySearchCoordinator> self = this;
    QPointer<LibraryViewModel_V2> model = m_libraryCoordinator ? m_libraryCoordinator->libraryViewModel() : nullptr;
    if (!model)
        co_return;
    // The three searches run side by side; their lists are taken in this
    // order. The catalogue is searched whether or not the account has it: the
    // results decide what of it counts.
    QCoro::Task<std::vector<BookContentSearchResultsViewModel>> content = model->searchBookContents(text);
    QCoro::Task<LibraryViewModel_V2::BookList> titles = model->searchBooks(text);
    // A QCoro task starts running when it is called, not when it is awaited. All three searches
    // are therefore under way before the first co_await below, and awaiting them in turn does not
    // put them in sequence.
    QCoro::Task<ExploreSearchPage> explore = LibraryViewModel_V2::searchExplore(text);
    LibrarySearchResults results;
    results.contentMatches = co_await std::move(content);
    results.titleMatches = co_await std::move(titles);
    results.explore = co_await std::move(explore);
    // A newer search has started meanwhile: these lists are dropped.
    if (!self || generation != self->m_searchGeneration)
        co_return;
    // Example: search 1 is still waiting when search 2 starts. When the lists of search 1 arrive,
    // 1 differs from the current 2 and it ends above, leaving the overlay up for search 2 to take
    // down once its results are in place.
    self->showResults(text, results);
    if (self->m_homeSearchViewController)
        self->m_homeSearchViewController->showOverlay(std::nullopt, std::nullopt);
}

// An explicit choice of titles or content is kept even when that side found nothing; its tab then
// shows the partial-results page. Only contentIfAny looks at the lists: with 0 content matches it
// gives Titles, with 1 or more Content.
ResultsTabs LibrarySearchCoordinator::preferredTab(PreferedSearchResults preference, const LibrarySearchResults &results)
{
    switch (preference) {
    case PreferedSearchResults::title:
        return ResultsTabs::Titles;
    case PreferedSearchResults::content:
        return ResultsTabs::Content;
    case PreferedSearchResults::contentIfAny:
        return results.contentMatches.empty() ? ResultsTabs::Titles : ResultsTabs::Content;
    }
    return ResultsTabs::Titles;
}

// Expects the search page to exist, as showResults() ensures. The view is built anew for each
// query, since the query goes in through its constructor, and the controller of the previous one
// is released with deleteLater().
void LibrarySearchCoordinator::showNoResults(const QString &query)
{
    if (m_homeSearchViewController->preferQml()) {
        showQmlNoResults(query);
        return;
    }
    QPointer<HomeSearchViewController> page = m_homeSearchViewController;
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    // Without a coordinator a default brand stands in, and the store flag passed to the view is
    // false.
    const LibraryBrand brand = coordinator ? coordinator->brand() : LibraryBrand();
    auto *view = new NoSearchResultsNullView(
        query, brand.shopNowEnabled, coordinator && coordinator->quenlowStore(),
        [coordinator] {
            if (!coordinator)
                return;
            coordinator->hideInfoPanel(true, true);
            coordinator->openStoreInBrowser(true);
        },
        [page](qreal height) {
            // Rounded up so that no fraction of a pixel is cut off: a height of 700.2 becomes 701.
            // The minimum still applies when the view is shorter.
            if (page)
                page->setContentHeight(qMax(noResultsMinimumHeight, int(std::ceil(height))));
        });
    if (m_noResultsViewController)
        m_noResultsViewController->deleteLater();
    m_noResultsViewController = new WidgetViewController(view, this);
    myPresent(m_noResultsViewController, m_homeSearchViewController, m_homeSearchViewController->contentView());
    // Gives the page a height at once from the size hint; the callback above corrects it when the
    // view reports its own.
    m_homeSearchViewController->setContentHeight(qMax(noResultsMinimumHeight, view->sizeHint().height()));
}

void LibrarySearchCoordinator::showResults(const QString &query, const LibrarySearchResults &results)
{
    searchPage();
    PM_LOG(QStringLiteral("library search shown: %1 titles, %2 books with content, %3 in the catalogue")
               .arg(results.titleMatches.size())
               .arg(results.contentMatches.size())
               .arg(results.explore.totalCount));
    // The catalogue's titles count only where the account has the catalogue.
    const bool explore = m_libraryCoordinator && m_libraryCoordinator->hasExplore();
    // Example: no titles, no content matches and 5 catalogue hits. An account with the catalogue
    // gets the results page, one without it gets the no-results page.
    if (results.titleMatches.empty() && results.contentMatches.empty()
        && (!explore || results.explore.results.empty())) {
        showNoResults(query);
        return;
    }
    if (m_homeSearchViewController->preferQml()) {
        m_query = query;
        showQmlResults(query, results, preferredTab(m_preference, results));
        return;
    }
    // The container and its hooks are set up once and serve all later searches, so the hooks look
    // up the current pages when they run instead of capturing those of one query.
    if (!m_resultsContainer) {
        m_resultsContainer = new ResultsContainerViewController(this);
        m_resultsContainer->view();
        QPointer<LibrarySearchCoordinator> self = this;
        // Tab from the last tab: the first card of the lanes shown.
        m_resultsContainer->focusContent = [](ViewController *shown) {
            // The cast gives null for the content page and the partial-results pages; the hook
            // then returns false, meaning that no card took the focus.
            auto *titles = qobject_cast<TitleResultsViewController *>(shown);
            return titles && titles->focusFirstCard();
        };
        // What has the keyboard in the results, for the log of a session driven by keys alone.
        QPointer<QWidget> results = m_resultsContainer->view();
        // focusChanged reports every focus change in the application, hence the ancestor test.
        // With the container as context object, the connection ends when the container is
        // destroyed.
        connect(qApp, &QApplication::focusChanged, m_resultsContainer, [results](QWidget *, QWidget *now) {
            if (!results || !now || !results->isAncestorOf(now))
                return;
            QString name = now->accessibleName();
            if (auto *button = qobject_cast<QAbstractButton *>(now); name.isEmpty() && button)
                name = button->text();
            // A card is named with its lane's heading.
            for (QWidget *up = now->parentWidget(); up && up != results; up = up->parentWidget()) {
                if (auto *lane = qobject_cast<SwimLane *>(up)) {
                    name = lane->heading() + QStringLiteral(" / ") + name;
                    break;
                }
            }
            PM_LOG(QStringLiteral("search results focus: ") + name);
        });
        // The content area takes the height of the tab shown.
        m_resultsContainer->didShow = [self](ViewController *shown) {
            if (!self || !self->m_homeSearchViewController)
                return;
            // The pages report their own height without the tab strip, so the strip is added here.
            // For a partial-results page neither cast matches and the height stays as it is.
            if (auto *titles = qobject_cast<TitleResultsViewController *>(shown))
                self->m_homeSearchViewController->setContentHeight(titles->pageHeight()
                                                                   + ResultsContainerViewController::stripHeight);
            if (auto *contents = qobject_cast<LibraryContentResultsViewController *>(shown))
                self->m_homeSearchViewController->setContentHeight(contents->contentHeight()
                                                                   + ResultsContainerViewController::stripHeight);
        };
    }
    // The two partial-results pages are made as a pair, so testing one is enough. The button of
    // each leads to the opposite tab, whatever value the signal carries.
    if (!m_titleNullViewController) {
        m_titleNullViewController = new PartialSearchResultsNullViewController(this);
        m_contentNullViewController = new PartialSearchResultsNullViewController(this);
        QPointer<LibrarySearchCoordinator> self = this;
        m_titleNullViewController->buttonPressed.sink([self](ResultsTabs) {
            if (self && self->m_resultsContainer)
                self->m_resultsContainer->selectTab(ResultsTabs::Content);
        }).store(m_subscriptions);
        m_contentNullViewController->buttonPressed.sink([self](ResultsTabs) {
            if (self && self->m_resultsContainer)
                self->m_resultsContainer->selectTab(ResultsTabs::Titles);
        }).store(m_subscriptions);
    }
    m_titleNullViewController->configure(ResultsTabs::Titles, query);
    m_contentNullViewController->configure(ResultsTabs::Content, query);

    QPointer<HomeSearchViewController> page = m_homeSearchViewController;
    const auto setHeight = [page](int height) {
        if (page)
            page->setContentHeight(height + ResultsContainerViewController::stripHeight);
    };
    ViewController *titleSide = m_titleNullViewController;
    // The title side counts as filled by own titles or catalogue hits with the catalogue, and by
    // own titles alone without it. Otherwise the partial-results page chosen above stays.
    if ((explore && (!results.titleMatches.empty() || !results.explore.results.empty()))
        || (!explore && !results.titleMatches.empty())) {
        const bool wantExplore = explore;
        // Tells which kind of title page is left from an earlier search. If the account's access
        // to the catalogue has changed since, the page is of the wrong kind and is replaced;
        // otherwise it is reused.
        const bool haveExplore = qobject_cast<ExploreTitleResultsViewController *>(m_titleResultsViewController) != nullptr;
        if (!m_titleResultsViewController || wantExplore != haveExplore) {
            if (m_titleResultsViewController)
                m_titleResultsViewController->deleteLater();
            m_titleResultsViewController = wantExplore ? new ExploreTitleResultsViewController(this)
                                                       : new TitleResultsViewController(this);
        }
        titleSide = m_titleResultsViewController;
    }
    // Kept for showSearchPanel(), which runs later from a click on a row and is given only the
    // match, not the query.
    m_query = query;
    followContentIndexing();
    ViewController *contentSide = m_contentNullViewController;
    const ResultsTabs tab = preferredTab(m_preference, results);
    if (!results.contentMatches.empty()) {
        if (!m_contentResultsViewController)
            m_contentResultsViewController = new LibraryContentResultsViewController(this);
        QPointer<LibrarySearchCoordinator> self = this;
        // On the first search the container does not show this page yet, so a height reported
        // during this call is not passed on. The height is set at the end of the method instead.
        m_contentResultsViewController->populate(
            m_libraryCoordinator, results.contentMatches, query, m_homeSearchViewController,
            [self](const BookContentSearchResultsViewModel &match, QWidget *launchButton) {
                if (self)
                    self->showSearchPanel(match, launchButton);
            },
            [setHeight, self](int height) {
                // Only the shown tab sets the page's height.
                if (self && self->m_resultsContainer
                    && self->m_resultsContainer->shownViewController() == self->m_contentResultsViewController)
                    setHeight(height);
            });
        contentSide = m_contentResultsViewController;
    }
    myPresent(m_resultsContainer, m_homeSearchViewController, m_homeSearchViewController->contentView());
    // Headings and pages are matched by position: titles first, content second.
    m_resultsContainer->populate({tr("Titles"), tr("Book Content")}, {titleSide, contentSide}, tab,
                                 m_homeSearchViewController);
    // A title page from an earlier search may still exist while the partial-results page stands in
    // for it. It is filled only when it is the side presented now.
    if (titleSide == m_titleResultsViewController) {
        const bool titlesShown = tab == ResultsTabs::Titles;
        QPointer<ResultsContainerViewController> container = m_resultsContainer;
        m_titleResultsViewController->tabOut = [page] {
            if (page)
                page->tabOut();
        };
        m_titleResultsViewController->backTabOut = [container] {
            if (container)
                container->focusSelectedTab();
        };
        m_titleResultsViewController->scrollToPosition = [page](int y) {
            if (page)
                page->scrollToPosition(y);
        };
        m_titleResultsViewController->populate(
            m_libraryCoordinator, results.titleMatches, results.explore, query,
            [setHeight, titlesShown, self = QPointer<LibrarySearchCoordinator>(this)](int height) {
                if (self && self->m_resultsContainer && titlesShown)
                    setHeight(height);
            });
    }
    // Pages made after the last progress report have not received it, so the stored numbers are
    // handed to them here.
    m_contentNullViewController->setIndexingProgress(m_contentIndexProgress.first, m_contentIndexProgress.second);
    if (m_contentResultsViewController)
        m_contentResultsViewController->setIndexingProgress(m_contentIndexProgress.first, m_contentIndexProgress.second);
    // The content page gives its own height. A partial-results page, on whichever tab is opened,
    // gets the fixed one. When the title results are opened, neither branch applies and the height
    // comes through the callback given to populate().
    if (tab == ResultsTabs::Content && contentSide == m_contentResultsViewController)
        setHeight(m_contentResultsViewController->contentHeight());
    else if (tab == ResultsTabs::Content || titleSide != m_titleResultsViewController)
        m_homeSearchViewController->setContentHeight(ResultsContainerViewController::partialResultsPageHeight
                                                     + ResultsContainerViewController::stripHeight);
}

// Called on every search that has results, but subscribes once. Without a model the flag stays
// false, so a later search tries again.
void LibrarySearchCoordinator::followContentIndexing()
{
    LibraryViewModel_V2 *model = m_libraryCoordinator ? m_libraryCoordinator->libraryViewModel() : nullptr;
    if (m_followingContentIndexing || !model)
        return;
    m_followingContentIndexing = true;
    QPointer<LibrarySearchCoordinator> self = this;
    model->contentIndexProgress.publisher()
        .sink([self](const std::pair<int, int> &progress) {
            if (!self)
                return;
            // Stored as well as passed on, because the pages may not exist yet; showResults()
            // reads it once they do.
            self->m_contentIndexProgress = progress;
            if (self->m_contentNullViewController)
                self->m_contentNullViewController->setIndexingProgress(progress.first, progress.second);
            if (self->m_contentResultsViewController)
                self->m_contentResultsViewController->setIndexingProgress(progress.first, progress.second);
        })
        .store(m_subscriptions);
}

// Both arguments are taken by value, as the row's match and button may be gone before the
// coroutine ends.
QCoro::Task<> LibrarySearchCoordinator::showSearchPanel(BookContentSearchResultsViewModel results,
                                                        QPointer<QWidget> launchButton)
{
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    if (!coordinator || !results.bookViewModel)
        co_return;
    if (!m_searchPanel) {
        m_searchPanel = new SearchPanelViewController(this);
        m_searchPanel->view();
    }
    m_searchPanel->setLibraryCoordinator(coordinator);
    // From the first co_await on, only this guard, the coordinator guard and the arguments are
    // used, never a member. The coroutine can thus finish even if this object is destroyed
    // meanwhile.
    QPointer<SearchPanelViewController> panel = m_searchPanel;
    // The panel is filled before it is shown, and it takes the focus only after the coordinator
    // has finished showing it. Either object may vanish during a wait, so the guards are tested
    // again after each one.
    co_await panel->showResults(results, m_query);
    if (!panel || !coordinator)
        co_return;
    co_await coordinator->showSearchPanel(panel, launchButton);
    if (panel)
        panel->focusOutline();
}

} // namespace pagemoor
