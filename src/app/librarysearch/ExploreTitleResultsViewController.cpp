/*
 * Shows the title matches of a library search in one lane, or in two with the catalogue's titles.
 * populate loads the widgets, fills the lanes, binds their keys and reports the page's height, in
 * that order. The catalogue lane takes its titles from an ExploreResultsPager, which holds those
 * received so far and fetches the next page when an index beyond them is asked for. When a request
 * ends, onPage updates the lane's counts and refreshes its cards. The callbacks hold QPointers,
 * since the objects they use may be gone by the time they run.
 */
#include "app/librarysearch/ExploreTitleResultsViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookCardView.h"
#include "app/librarysearch/SwimLane.h"
#include "app/searchbox/TypeAheadResults.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace pagemoor {

// The pager.

ExploreResultsPager::ExploreResultsPager(QString query, ExploreSearchPage first, LibraryCoordinator *coordinator,
                                         QObject *parent)
    : QObject(parent)
    , m_query(std::move(query))
    , m_coordinator(coordinator)
    , m_totalCount(first.totalCount)
    , m_fetch([](QString query, int offset) { return LibraryViewModel_V2::searchExplore(std::move(query), offset); })
{
    add(first.results);
    // The total is never below the titles in hand: an announced 0 with 5 titles becomes 5.
    // Otherwise `at` would refuse titles that are already here.
    m_totalCount = qMax(m_totalCount, int(m_results.size()));
}

void ExploreResultsPager::add(const ExploreSearchResults &results)
{
    for (const auto &hit : results) {
        if (!hit)
            continue;
        // The library's book of a title the person has.
        if (m_coordinator && !hit->book())
            if (const auto local = m_coordinator->bookViewModel(hit->fqid))
                hit->setBook(local->book());
        m_results.push_back(hit);
    }
}

std::shared_ptr<ExploreSearchResultsViewModel> ExploreResultsPager::at(int index)
{
    if (index < 0 || index >= m_totalCount)
        return nullptr;
    if (index < int(m_results.size()))
        return m_results[size_t(index)];
    // Asks for just the next page, so an index several pages ahead stays null until later calls
    // have brought the pages between. The caller gets null even if the request finishes at once.
    if (!m_fetching && !m_exhausted)
        fetchNext();
    return nullptr;
}

// Runs detached: `at` drops the returned task, and the coroutine goes on by itself when the page
// comes.
QCoro::Task<> ExploreResultsPager::fetchNext()
{
    // The pager can be deleted while the request is pending, so this pointer is checked after
    // co_await before any member is touched.
    QPointer<ExploreResultsPager> self(this);
    // Set before the request, so that an `at` call made while it runs starts no second one.
    m_fetching = true;
    const int offset = int(m_results.size());
    const ExploreSearchPage page = co_await m_fetch(m_query, offset);
    if (!self)
        co_return;
    m_fetching = false;
    // Only the page asked for counts (the catalogue may have changed meanwhile).
    if (page.offset == offset && !page.results.empty())
        add(page.results);
    else
        m_exhausted = true;
    // The total shrinks to what is held: with 45 announced and 40 received it becomes 40, and the
    // lane no longer counts titles that will not come.
    if (m_exhausted)
        m_totalCount = int(m_results.size());
    PM_LOG(QStringLiteral("catalogue page shown: %1 of %2 titles").arg(m_results.size()).arg(m_totalCount));
    // Told last, when the fields are settled, because the handler reads totalCount and may lead to
    // another `at`.
    if (onPage)
        onPage();
}

// The title page.

QWidget *TitleResultsViewController::loadView()
{
    auto *theView = new QWidget;
    theView->setObjectName(QStringLiteral("titleResults"));
    auto *layout = new QVBoxLayout(theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleLane = new SwimLane(theView);
    m_titleLane->setObjectName(QStringLiteral("titleLane"));
    m_titleLane->setHeading(tr("Title Results in My Library"));
    layout->addWidget(m_titleLane);
    layout->addStretch();
    return theView;
}

int TitleResultsViewController::pageHeight() const
{
    int height = 0;
    // isHidden tells whether the lane itself was hidden, so the sum is right even before the page
    // is on screen, when isVisible would still be false.
    if (m_titleLane && !m_titleLane->isHidden())
        height += SwimLane::laneHeight;
    if (exploreLane() && !exploreLane()->isHidden())
        height += SwimLane::laneHeight;
    return height;
}

bool TitleResultsViewController::focusFirstCard()
{
    for (SwimLane *lane : {m_titleLane.data(), exploreLane()}) {
        if (lane && !lane->isHidden() && lane->cardCount() > 0) {
            lane->scrollToCard(0);
            return lane->focusCard(0);
        }
    }
    return false;
}

void TitleResultsViewController::reportHeight()
{
    if (m_setHeight)
        m_setHeight(pageHeight());
}

void TitleResultsViewController::fillTitleLane(const LibraryViewModel_V2::BookList &titleMatches, const QString &)
{
    m_titleLane->setResultCount(qsizetype(titleMatches.size()));
    m_titleLane->setHidden(titleMatches.empty());
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    // The lane can call this function after populate has returned, so it holds its own copy of the
    // matches.
    m_titleLane->setCards(int(titleMatches.size()), [coordinator, titleMatches](int index) -> QWidget * {
        auto *card = new BookCardView;
        card->setShowAuthor(true);
        card->configure(titleMatches[size_t(index)], coordinator, index);
        return card;
    });
}

void TitleResultsViewController::bindLaneKeys()
{
    QPointer<TitleResultsViewController> self(this);
    // With the book information panel open the lanes keep their scroll buttons to themselves.
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    const auto panelOpen = [coordinator] { return coordinator && coordinator->infoPanelShowing.value(); };
    m_titleLane->revealBlocked = panelOpen;
    if (SwimLane *catalogue = exploreLane())
        catalogue->revealBlocked = panelOpen;
    m_titleLane->onTabOut = [self] {
        if (self && self->tabOut)
            self->tabOut();
    };
    m_titleLane->onBackTabOut = [self] {
        if (self)
            self->leaveBackward();
    };
}

void TitleResultsViewController::leaveBackward()
{
    if (backTabOut)
        backTabOut();
    if (scrollToPosition)
        scrollToPosition(0);
}

void TitleResultsViewController::populate(LibraryCoordinator *libraryCoordinator,
                                          const LibraryViewModel_V2::BookList &titleMatches,
                                          const ExploreSearchPage &, const QString &query,
                                          std::function<void(int)> setHeight)
{
    // Loads the widgets first, as the steps below use the lane without a check.
    view();
    m_libraryCoordinator = libraryCoordinator;
    m_setHeight = std::move(setHeight);
    fillTitleLane(titleMatches, query);
    // fillTitleLane hides a lane without matches; here it is the page's one lane, so it is shown
    // again, with a count of 0.
    m_titleLane->show();
    bindLaneKeys();
    reportHeight();
}

// The page with the catalogue's lane.

QWidget *ExploreTitleResultsViewController::loadView()
{
    QWidget *theView = TitleResultsViewController::loadView();
    m_exploreLane = new SwimLane(theView);
    m_exploreLane->setObjectName(QStringLiteral("exploreLane"));
    auto *layout = static_cast<QVBoxLayout *>(theView->layout());
    // Index 1 puts the lane after the title lane and before the stretch that the base added.
    layout->insertWidget(1, m_exploreLane);
    m_titleLane->hide();
    m_exploreLane->hide();
    return theView;
}

void ExploreTitleResultsViewController::bindLaneKeys()
{
    // The base sets revealBlocked on both lanes and both ends of the title lane. It has to run
    // first, because the onTabOut set below replaces the base's.
    TitleResultsViewController::bindLaneKeys();
    QPointer<ExploreTitleResultsViewController> self(this);
    // Past the last title card: the catalogue's lane from its start, if it has titles.
    m_titleLane->onTabOut = [self] {
        if (!self)
            return;
        if (!self->m_exploreLane->isHidden() && self->m_exploreLane->cardCount() > 0) {
            self->m_exploreLane->scrollToCard(0);
            self->m_exploreLane->focusCard(0);
        } else if (self->tabOut) {
            self->tabOut();
        }
    };
    m_exploreLane->onTabOut = [self] {
        if (self && self->tabOut)
            self->tabOut();
    };
    // Before the first catalogue card: the title lane from its start, else before the results.
    m_exploreLane->onBackTabOut = [self] {
        if (!self)
            return;
        if (!self->m_titleLane->isHidden() && self->m_titleLane->cardCount() > 0) {
            self->m_titleLane->scrollToCard(0);
            self->m_titleLane->focusCard(0);
        } else {
            self->leaveBackward();
        }
    };
}

void ExploreTitleResultsViewController::populate(LibraryCoordinator *libraryCoordinator,
                                                 const LibraryViewModel_V2::BookList &titleMatches,
                                                 const ExploreSearchPage &explore, const QString &query,
                                                 std::function<void(int)> setHeight)
{
    view();
    m_libraryCoordinator = libraryCoordinator;
    m_setHeight = std::move(setHeight);
    fillTitleLane(titleMatches, query);
    const QString name = libraryCoordinator && !libraryCoordinator->brand().exploreName.isEmpty()
        ? libraryCoordinator->brand().exploreName
        : tr("Explore");
    m_exploreLane->setHeading(fillFormat(tr("Title Results in %1"), name));
    // A newer search's pager replaces the older one; the older one's late pages go nowhere.
    if (m_pager)
        m_pager->deleteLater();
    m_pager = new ExploreResultsPager(query, explore, libraryCoordinator, this);
    // The pager's constructor requests nothing, so a fetch set here serves its very first request
    // too.
    if (m_fetch)
        m_pager->setFetch(m_fetch);
    // Counts the announced titles, not just those received: with 20 of 45 here, the lane has 45
    // places and the card function returns null for 20 to 44 until their pages come.
    const int total = m_pager->totalCount();
    m_exploreLane->setResultCount(qsizetype(total));
    m_exploreLane->setHidden(total == 0);
    QPointer<LibraryCoordinator> coordinator = libraryCoordinator;
    QPointer<ExploreResultsPager> pager = m_pager;
    QPointer<SwimLane> lane = m_exploreLane;
    m_pager->onPage = [lane, pager] {
        if (!lane || !pager)
            return;
        lane->setResultCount(qsizetype(pager->totalCount()));
        lane->setCardCount(pager->totalCount());
        lane->refreshCards();
    };
    m_exploreLane->setCards(total, [coordinator, pager](int index) -> QWidget * {
        const auto hit = pager ? pager->at(index) : nullptr;
        if (!hit)
            return nullptr;
        auto *card = new BookCardView;
        card->setShowAuthor(true);
        card->configure(hit, coordinator, index);
        return card;
    });
    bindLaneKeys();
    // Comes last because the height counts the lanes that are not hidden, which is settled above.
    reportHeight();
}

} // namespace pagemoor
