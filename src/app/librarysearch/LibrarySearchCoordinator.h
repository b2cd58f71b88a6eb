#pragma once

#include "app/searchbox/NoSearchNullViewController.h"
#include "app/librarysearch/PartialSearchResultsNullViewController.h"
#include "app/librarysearch/ResultsContainerViewController.h"
#include "app/librarysearch/ExploreTitleResultsViewController.h"
#include "app/librarysearch/LibraryContentResultsViewController.h"
#include "app/librarysearch/SearchPanelViewController.h"
#include "app/account/UserState.h"
#include "app/library/LibraryCoordinator.h"

#include "app/library/LibrarySearchPages.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/librarysearch/ResultsTabs.h"
#include "app/searchbox/HomeSearchViewController.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

namespace pagemoor {

class QmlSearchResults;
class SearchQmlPage;

// The results of one library search, as the coordinator shows them.
struct LibrarySearchResults
{
    LibraryViewModel_V2::BookList titleMatches;
    std::vector<BookContentSearchResultsViewModel> contentMatches;
    // The first page of the catalogue's hits, with how many there are in all.
    ExploreSearchPage explore;
};

// Runs the library's searches on the Search page: makes the page on first
// use, shows the view before a search, runs the title, content and
// catalogue searches of a query (a newer search always wins), and fills the
// page's content area with the tabbed results, a partial-results view in a
// tab that found nothing, or the no-results view: as widgets, or as QML
// pages when the Search page is in its QML build.
class LibrarySearchCoordinator : public QObject, public LibrarySearchPages, public LibrarySearchCoordinatorProtocol
{
    Q_OBJECT

public:
    static constexpr int noSearchHeight = 459;
    static constexpr int noResultsMinimumHeight = 424;

    LibrarySearchCoordinator(LibraryCoordinator &libraryCoordinator, UserState *userState, QObject *parent = nullptr);
    ~LibrarySearchCoordinator() override;

    // The QML build of the Search page and its results, chosen before the
    // page is made (the Search page's switch unless set).
    bool preferQml() const { return m_preferQml; }
    void setPreferQml(bool prefer) { m_preferQml = prefer; }

    // Shows the Search page before any search: the box empty, the view
    // before a search in its content area. Each visit of the page does.
    void start();

    // LibrarySearchPages.
    ViewController *searchPage() override;
    void search(const QString &text, PreferedSearchResults preference) override;
    bool searchFieldHasFocus() const override;

    // LibrarySearchCoordinatorProtocol.
    QCoro::Task<> showNoSearchNullView() override;
    void leaveSearch() override;

    HomeSearchViewController *homeSearchViewController() const { return m_homeSearchViewController; }
    ResultsContainerViewController *resultsContainer() const { return m_resultsContainer; }
    // The tab a search's results open with.
    static ResultsTabs preferredTab(PreferedSearchResults preference, const LibrarySearchResults &results);
    // Shows the results of `query` (also for tests, without running a search).
    void showResults(const QString &query, const LibrarySearchResults &results);
    LibraryContentResultsViewController *contentResultsViewController() const { return m_contentResultsViewController; }
    SearchPanelViewController *searchPanel() const { return m_searchPanel; }
    // The QML build's results page and what it reads; none before its first results.
    SearchQmlPage *qmlResultsPage() const;
    QmlSearchResults *qmlResults() const;
    // All hits of one book of the content results, in the panel beside the
    // library; the focus returns to `launchButton` when it closes.
    QCoro::Task<> showSearchPanel(BookContentSearchResultsViewModel results, QPointer<QWidget> launchButton);

private:
    QCoro::Task<> runSearch(QString text, quint64 generation);
    // The content tab's views say while downloaded books are not searchable yet.
    void followContentIndexing();
    void showNoResults(const QString &query);
    // The QML build.
    void showQmlNoSearchNullView();
    void showQmlNoResults(const QString &query);
    void showQmlResults(const QString &query, const LibrarySearchResults &results, ResultsTabs tab);
    void applyQmlResultsHeight();

    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<UserState> m_userState;
    QPointer<HomeSearchViewController> m_homeSearchViewController;
    QPointer<NoSearchNullViewController> m_noSearchNullViewController;
    QPointer<ResultsContainerViewController> m_resultsContainer;
    QPointer<PartialSearchResultsNullViewController> m_titleNullViewController;
    QPointer<PartialSearchResultsNullViewController> m_contentNullViewController;
    QPointer<TitleResultsViewController> m_titleResultsViewController;
    QPointer<LibraryContentResultsViewController> m_contentResultsViewController;
    QPointer<SearchPanelViewController> m_searchPanel;
    QPointer<SearchQmlPage> m_qmlNoSearchPage;
    QPointer<SearchQmlPage> m_qmlResultsPage;
    QPointer<QmlSearchResults> m_qmlResults;
    // The query of the results shown.
    QString m_query;
    // Downloaded books searchable by their text, of all downloaded books.
    std::pair<int, int> m_contentIndexProgress{0, 0};
    bool m_followingContentIndexing = false;
    QPointer<ViewController> m_noResultsViewController;
    PreferedSearchResults m_preference;
    bool m_preferQml = HomeSearchViewController::preferQmlSetting();
    // Each search takes the next number; a finished search whose number is
    // no longer the latest shows nothing.
    quint64 m_searchGeneration = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
