// The search panel of one reader window: its set-up, the book's recent
// searches, one search of the book at a time through the framework, and the
// screen its content area shows: the null screen, "Searching for …", no
// results, a failure, or the result tabs (text by chapter, figures by
// contents entry, highlights, notes and bookmarks). Choosing a result moves
// the book there and marks the words found. A newer search always wins: an
// older one is cancelled and its answer, should it still come, is dropped.
// While the person types, the contents entries whose titles hold the text
// are offered (at most five, once a second at most). GUI thread.
#pragma once

#include "app/config/settings/LimitedArray.h"
#include "app/search/IntegratedBookSearchViewModel.h"
#include "app/search/SearchResultsOutline.h"
#include "app/searchbox/TypeAheadResults.h"
#include "base/CancellableSet.h"
#include "base/CurrentValueSubject.h"
#include "base/PassthroughSubject.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace tessellor {
class Book;
class BookAnnotations;
class QNBookLocation;
class ViewerBookViewController;
}

namespace pagemoor {

class BookPanelsCoordinator;
class BookReaderDelegate;
class BookState;
class BookViewModel;
class SearchNoResultsViewController;
class SearchNullScreenViewController;
class SearchResultsTab;
class SearchViewController;
class SingleStringViewController;
class TabbedViewController;
class TableOfContentsItemViewModel;

using TocItemPointer = std::shared_ptr<TableOfContentsItemViewModel>;

class SearchCoordinator : public QObject
{
    Q_OBJECT
public:
    // What the content area shows.
    enum class Screen { none, nullScreen, searching, noResults, failed, results };

    SearchCoordinator(BookPanelsCoordinator *panels, tessellor::ViewerBookViewController *bookView,
                      BookViewModel *bookViewModel, std::shared_ptr<BookState> bookState,
                      BookReaderDelegate *readerDelegate, QObject *parent = nullptr);
    ~SearchCoordinator() override;

    // How long the typed text waits before the contents are matched again.
    static constexpr int typeAheadThrottleMs = 1000;
    // The most contents entries offered.
    static constexpr int typeAheadRows = 5;

    SearchViewController *searchViewController();
    TabbedViewController *tabbedViewController();
    SearchResultsOutline *contentResults();
    SearchResultsOutline *figureResults();
    SearchResultsOutline *workbookResults();
    SearchResultsTab *contentResultsTab();
    SearchResultsTab *figureResultsTab();
    SearchResultsTab *workbookResultsTab();
    SearchNullScreenViewController *searchNullScreenVC();
    SearchNoResultsViewController *searchNoResultsVC();
    tessellor::ViewerBookViewController *tessellorBookVC() const;
    IntegratedBookSearchViewModel *integratedViewModel() { return &m_integrated; }
    Screen screen() const { return m_screen; }
    const QStringList &recentBookSearches() const { return m_recentItems.items(); }
    std::optional<QString> searchTerm() const { return m_searchTerm; }
    // The contents entries the type-ahead searches, and those it matched last.
    const QList<TocItemPointer> &flattenedItems() const { return m_flattenedItems; }
    QList<TocItemPointer> tocSearchResults() const { return m_tocSearchResults.value(); }

    // Searches the person's other books for the term, from the no-results
    // screen; without it that screen offers no way to the library.
    std::function<void(const QString &)> searchLibrary;
    // Opens a figure row's image in the figure viewer (its place, its path in
    // the book, its alternative text); without it the row goes to the figure's place.
    std::function<void(std::shared_ptr<const tessellor::QNBookLocation>, QString, QString)> openFigure;

    // Sets the panel up; its result tabs are made once it first shows.
    void configureSearchPanel();
    void start();
    // Searches the book for `text`; an empty text does nothing.
    QCoro::Task<> search(QString text);
    // Stops the running search, shows the null screen and clears the book view's marks.
    void cancelSearch();
    void clearResults();
    // Back to the null screen with the search field emptied; the recent
    // searches drop down again a second later when `refreshSearchBox`.
    void showNullScreen(bool refreshSearchBox);
    // The text in the search field as the person types it.
    void setTypeAheadQuery(const QString &text);
    // Puts the keyboard into the search field, its text selected.
    void focusSearchField();
    // Whether the result tabs were made, by the panel's first showing or by results.
    bool resultTabsMade() const { return m_tabsFilled; }
    // Sent when the marks of the current page should go (a navigation, a tab change).
    void clearCurrentPage();
    // The reader's panels brought the panel into sight: a mark left from
    // before goes, and the opening is told to the screen reader.
    void searchPanelShown();

    // The entries of a contents list the type-ahead searches: each entry of
    // the top level that is not the cover or the contents page, with its
    // children and their children after it.
    static QList<TocItemPointer> typeAheadEntries(const QList<TocItemPointer> &flattened);
    // The entries whose titles hold `query`, regardless of case, in order.
    static QList<TocItemPointer> matchingEntries(const QList<TocItemPointer> &entries, const QString &query);
    // A title as rich text with each occurrence of `typed` in bold.
    static QString markedTitle(const QString &title, const QString &typed);
    // The drop-down's rows for the first entries of `matches`: entries
    // without a place are skipped, at most five rows come of them.
    // The highlights (by their text or note) and bookmarks (by their
    // chapter's title) of a book that hold `terms`, in book order.
    static QList<SearchResultEntry> workbookEntries(tessellor::BookAnnotations &annotations, tessellor::Book *book,
                                                    const QString &terms);
    static std::vector<TypeAheadResults> typeAheadRowsFor(const QList<TocItemPointer> &matches, const QString &typed,
                                                          const std::function<QString(const tessellor::QNBookLocation &)> &pageLabelOf);

signals:
    // The outcome of a search is on the screen (results, none, or a failure).
    void searchShown(const QString &text, int hits, int figures, int workbookHits);
    // The drop-down was given contents entries for the typed text.
    void typeAheadShown(const QString &typed, int rows);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A search's results as the tabs show them.
    struct Outcome
    {
        QList<SearchResultGroup> contentGroups;
        QList<SearchResultGroup> figureGroups;
        int hitCount = 0;
        int figureCount = 0;
        // What the search could not look through, said above the rows.
        bool hitsCut = false;
        bool partlyIndexed = false;
        bool isEmpty() const { return hitCount == 0 && figureCount == 0; }
    };
    // The line that says the text hits are not all there is; empty when they are.
    static QString limitNotice(const Outcome &outcome);
    // In steps, each a turn of the event loop: the three tabs, then the tab bar with them.
    void prepareResultTabs(int step);
    static void prepareGlyphs(QPointer<SearchResultsOutline> outline, int pass);
    void present(QWidget *screen, Screen kind);
    void collapseSearchBox();
    void stopProgress();
    void showTypeAheadRows(const QList<TocItemPointer> &matches);
    void showResults(const QString &text, const Outcome &outcome, const QList<SearchResultEntry> &workbook);
    void resultsShown(const QString &text, int hits, int figures, int workbookCount);
    void showNoResults(const QString &text, const QString &notice);
    void showFailure(const QString &text);
    void showEntry(const SearchResultEntry &entry);
    void logTabPlaces();
    QList<SearchResultEntry> workbookHits(const QString &terms) const;
    SingleStringViewController *singleString(QPointer<SingleStringViewController> &slot, const QString &name);
    QString pageLabelOf(const tessellor::QNBookLocation &location) const;
    // Whether the book view's report of a place belongs to the move to the
    // result chosen last (which keeps its mark), rather than to the reader.
    bool isOwnMove(const tessellor::BookViewLocation &reported);
    void logClosePlace();

    QPointer<BookPanelsCoordinator> m_panels;
    QPointer<tessellor::ViewerBookViewController> m_bookView;
    QPointer<BookViewModel> m_bookViewModel;
    std::shared_ptr<BookState> m_bookState;
    QPointer<BookReaderDelegate> m_readerDelegate;
    IntegratedBookSearchViewModel m_integrated;
    LimitedArray m_recentItems { 5 };
    std::optional<QString> m_searchTerm;
    std::optional<tessellor::BookViewLocation> m_ownMoveTarget;
    std::optional<tessellor::BookViewLocation> m_ownMoveLanded;
    std::shared_ptr<std::atomic_bool> m_cancel;
    quint64 m_generation = 0;
    Screen m_screen = Screen::none;
    bool m_fillingTabs = false;
    bool m_tabsFilled = false;

    QPointer<SearchViewController> m_searchViewController;
    QPointer<TabbedViewController> m_tabbedViewController;
    QPointer<SearchNullScreenViewController> m_nullScreen;
    QPointer<SingleStringViewController> m_searchingScreen;
    QPointer<SearchNoResultsViewController> m_noResultsScreen;
    QPointer<SingleStringViewController> m_failedScreen;
    QPointer<SearchResultsOutline> m_contentResults;
    QPointer<SearchResultsOutline> m_figureResults;
    QPointer<SearchResultsOutline> m_workbookResults;
    QPointer<SearchResultsTab> m_contentResultsTab;
    QPointer<SearchResultsTab> m_figureResultsTab;
    QPointer<SearchResultsTab> m_workbookResultsTab;
    QList<QMetaObject::Connection> m_connections;

    // The type-ahead: the typed text as it comes, then once a second at most.
    QString m_typeAheadSearchTerm;
    base::PassthroughSubject<std::optional<QString>> m_typeAheadQueriesThrottle;
    QList<TocItemPointer> m_flattenedItems;
    base::CurrentValueSubject<QList<TocItemPointer>> m_tocSearchResults { {} };
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
