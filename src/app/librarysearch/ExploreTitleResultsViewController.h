#pragma once

#include "app/librarysearch/SwimLane.h"
#include "app/library/LibraryCoordinator.h"

#include "app/library/LibraryViewModel_V2.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <vector>

namespace pagemoor {

// The catalogue's hits of one search, a page at a time: the first page
// comes with the search, each further one is asked for when the lane comes
// near it (one request at a time). Titles the person's library holds carry
// the library's book. A pager stands for one search only; a page that comes
// after it is gone is dropped.
class ExploreResultsPager : public QObject
{
    Q_OBJECT

public:
    using Fetch = std::function<QCoro::Task<ExploreSearchPage>(QString query, int offset)>;

    ExploreResultsPager(QString query, ExploreSearchPage first, LibraryCoordinator *coordinator,
                        QObject *parent = nullptr);

    int totalCount() const { return m_totalCount; }
    const ExploreSearchResults &results() const { return m_results; }
    // The hit at `index`; null while its page has not come (asking for it starts the request).
    std::shared_ptr<ExploreSearchResultsViewModel> at(int index);
    bool isFetching() const { return m_fetching; }
    // How pages are asked for (the library's catalogue search unless set).
    void setFetch(Fetch fetch) { m_fetch = std::move(fetch); }

    // Told when a page came.
    std::function<void()> onPage;

private:
    QCoro::Task<> fetchNext();
    void add(const ExploreSearchResults &results);

    QString m_query;
    QPointer<LibraryCoordinator> m_coordinator;
    ExploreSearchResults m_results;
    int m_totalCount = 0;
    bool m_fetching = false;
    // A page that came empty ends the asking (the catalogue changed meanwhile).
    bool m_exhausted = false;
    Fetch m_fetch;
};

// The title results of a library search in one lane of book cards under
// "Title Results in My Library": the page shown when the catalogue is not
// offered.
class TitleResultsViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    // Fills the lanes; `setHeight` receives the page's height (586 per lane shown).
    virtual void populate(LibraryCoordinator *libraryCoordinator, const LibraryViewModel_V2::BookList &titleMatches,
                          const ExploreSearchPage &explore, const QString &query, std::function<void(int)> setHeight);
    SwimLane *titleLane() const { return m_titleLane; }
    virtual SwimLane *exploreLane() const { return nullptr; }
    int pageHeight() const;
    // The keyboard to the first card of the first lane shown; false without one.
    bool focusFirstCard();

    // Asks the owner to move the keyboard past the results, and back before them.
    std::function<void()> tabOut;
    std::function<void()> backTabOut;
    // Asks the owner to scroll the page so that `y` (from the page's top) shows at the top.
    std::function<void(int)> scrollToPosition;

protected:
    QWidget *loadView() override;
    void fillTitleLane(const LibraryViewModel_V2::BookList &titleMatches, const QString &query);
    void reportHeight();
    // Where the keys go past the title lane's ends.
    virtual void bindLaneKeys();
    // Shift-Tab before the first card: before the results, the page at its top.
    void leaveBackward();

    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<SwimLane> m_titleLane;
    std::function<void(int)> m_setHeight;
};

// The title results with the catalogue's: two lanes, the user's own books
// whose titles match and, under "Title Results in %1" (the catalogue's
// name), the matching titles of the catalogue, with their covers, a page
// at a time as the lane comes to them. A lane without results is hidden and
// the other moves up. Tab past the last title card goes on to the
// catalogue's first; Shift-Tab before it comes back to the title lane's start.
class ExploreTitleResultsViewController : public TitleResultsViewController
{
    Q_OBJECT

public:
    using TitleResultsViewController::TitleResultsViewController;

    void populate(LibraryCoordinator *libraryCoordinator, const LibraryViewModel_V2::BookList &titleMatches,
                  const ExploreSearchPage &explore, const QString &query, std::function<void(int)> setHeight) override;
    SwimLane *exploreLane() const override { return m_exploreLane; }
    ExploreResultsPager *pager() const { return m_pager; }
    // How the pagers of the searches shown from now on ask for their pages.
    void setExploreFetch(ExploreResultsPager::Fetch fetch) { m_fetch = std::move(fetch); }

protected:
    QWidget *loadView() override;
    void bindLaneKeys() override;

private:
    QPointer<SwimLane> m_exploreLane;
    QPointer<ExploreResultsPager> m_pager;
    ExploreResultsPager::Fetch m_fetch;
};

} // namespace pagemoor
