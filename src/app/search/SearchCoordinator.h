// The search panel of one reader window: its set-up, the book's recent
// searches, one search of the book at a time through the framework, and the
// screen its content area shows: the null screen, "Searching for …", no
// results, a failure, or the result tabs (text by chapter, figures by
// contents entry, highlights, notes and bookmarks). Choosing a result moves
// the book there and marks the words found. A newer search always wins: an
// older one is cancelled and its answer, should it still come, is dropped.
// GUI thread.
#pragma once

#include "app/config/settings/LimitedArray.h"
#include "app/search/IntegratedBookSearchViewModel.h"
#include "app/search/SearchResultsOutline.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <atomic>
#include <memory>

namespace tessellor {
class BookAnnotations;
class ViewerBookViewController;
}

namespace pagemoor {

class BookPanelsCoordinator;
class BookReaderDelegate;
class BookState;
class BookViewModel;
class SearchViewController;
class SingleStringViewController;
class TabbedViewController;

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

    SearchViewController *searchViewController();
    TabbedViewController *tabbedViewController();
    SearchResultsOutline *contentResults();
    SearchResultsOutline *figureResults();
    SearchResultsOutline *workbookResults();
    IntegratedBookSearchViewModel *integratedViewModel() { return &m_integrated; }
    Screen screen() const { return m_screen; }
    const QStringList &recentBookSearches() const { return m_recentItems.items(); }
    std::optional<QString> searchTerm() const { return m_searchTerm; }

    void configureSearchPanel();
    void start();
    // Searches the book for `text`; an empty text does nothing.
    QCoro::Task<> search(QString text);
    // Stops the running search, shows the null screen and clears the book view's marks.
    void cancelSearch();
    void clearResults();
    // Puts the keyboard into the search field, its text selected.
    void focusSearchField();
    // Sent when the marks of the current page should go (a navigation, a tab change).
    void clearCurrentPage();

signals:
    // The outcome of a search is on the screen (results, none, or a failure).
    void searchShown(const QString &text, int hits, int figures, int workbookHits);

private:
    struct Outcome;
    void present(QWidget *screen, Screen kind);
    void showResults(const QString &text, const SplitSearchResult &split, const QList<SearchResultEntry> &workbook);
    void showNoResults(const QString &text);
    void showFailure(const QString &text);
    void showEntry(const SearchResultEntry &entry);
    QList<SearchResultEntry> workbookHits(const QString &terms) const;
    SingleStringViewController *singleString(QPointer<SingleStringViewController> &slot, const QString &name);

    QPointer<BookPanelsCoordinator> m_panels;
    QPointer<tessellor::ViewerBookViewController> m_bookView;
    QPointer<BookViewModel> m_bookViewModel;
    std::shared_ptr<BookState> m_bookState;
    QPointer<BookReaderDelegate> m_readerDelegate;
    IntegratedBookSearchViewModel m_integrated;
    LimitedArray m_recentItems { 5 };
    std::optional<QString> m_searchTerm;
    std::shared_ptr<std::atomic_bool> m_cancel;
    quint64 m_generation = 0;
    Screen m_screen = Screen::none;

    QPointer<SearchViewController> m_searchViewController;
    QPointer<TabbedViewController> m_tabbedViewController;
    QPointer<SingleStringViewController> m_nullScreen;
    QPointer<SingleStringViewController> m_searchingScreen;
    QPointer<SingleStringViewController> m_noResultsScreen;
    QPointer<SingleStringViewController> m_failedScreen;
    QPointer<SearchResultsOutline> m_contentResults;
    QPointer<SearchResultsOutline> m_figureResults;
    QPointer<SearchResultsOutline> m_workbookResults;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace pagemoor
