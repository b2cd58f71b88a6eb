// The library search results on real widgets: the tab a search opens with,
// the no-results and partial-results views (a term shown as typed), the
// title lane and its count, the fading of cards at a lane's edges, a later
// search's tabs winning over an earlier one's, and the content results with
// the panel of one book's hits, which open the book at a hit.
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookCardView.h"
#include "app/librarysearch/ContentLookupBrowserViewModel.h"
#include "app/search/SearchHits.h"
#include "tessellor/platform/ExploreService.h"
#include "app/librarysearch/ContentSearchHits.h"
#include "app/librarysearch/ExploreTitleResultsViewController.h"
#include "app/librarysearch/LibraryContentResultsViewController.h"
#include "app/librarysearch/LibrarySearchCoordinator.h"
#include "app/librarysearch/NoSearchResultsNullView.h"
#include "app/librarysearch/PartialSearchResultsNullViewController.h"
#include "app/librarysearch/ResultsContainerViewController.h"
#include "app/contents/TableOfContentsViewModel2.h"
#include "app/librarysearch/SearchPanelViewController.h"
#include "app/library/LibraryWindowHost.h"
#include "app/library/views/ResourceKindTag.h"
#include "app/search/SearchResultsOutline.h"
#include "tessellor/search/BookSearch.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "tessellor/platform/LibraryTypes.h"
#include "app/librarysearch/SwimLane.h"
#include "app/searchbox/HomeSearchViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/searchbox/NoSearchNullViewController.h"
#include "library/LibraryViewsFixture.h"
#include "librarysearch/LibrarySearchFixtures.h"
#include "support/Waits.h"

#include <QCoroTask>
#include <QEnterEvent>
#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QScopeGuard>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace pagemoor;
using namespace pagemoor::testing;

namespace {

// Gives each test a fresh library coordinator and a search coordinator built on it, with the
// search page shown in a window of 1000 by 800. Tests feed results through showResults and read
// the widgets that come of it; some use the library coordinator with lanes of their own instead.
class LibrarySearchTest : public pagemoor::testing::LibraryViewsFixture
{
protected:
    void SetUp() override
    {
        LibraryViewsFixture::SetUp();
        // The expected texts hold English counts such as "1,234 results", which follow the default
        // locale. It belongs to the whole process, so TearDown sets it back to the C locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        LibraryBrand brand;
        // The test of a search without results expects the store's button and prompt, so the brand
        // has its shop switched on.
        brand.shopNowEnabled = true;
        m_library = std::make_unique<LibraryCoordinator>(brand);
        m_search = std::make_unique<LibrarySearchCoordinator>(*m_library, nullptr);
        QWidget *page = m_search->searchPage()->view();
        page->resize(1000, 800);
        page->show();
        // An ASSERT leaves only SetUp itself. Waiting for the window here means that no test body
        // starts on a page that is not yet on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    }

    void TearDown() override
    {
        // The search coordinator was built on a reference to the library coordinator, so it goes
        // first.
        m_search.reset();
        m_library.reset();
        QLocale::setDefault(QLocale::c());
        LibraryViewsFixture::TearDown();
    }

    HomeSearchViewController *page() const { return m_search->homeSearchViewController(); }

    // The lanes in a window of their own that has the keyboard.
    [[nodiscard]] static bool showActive(ExploreTitleResultsViewController &lanes)
    {
        // Key clicks in these tests go to QApplication::focusWidget(), which is null while no
        // window of the program is active. So being exposed is not enough: the result is true only
        // once the window is active too.
        lanes.view()->resize(1000, 1200);
        lanes.view()->show();
        lanes.view()->activateWindow();
        return QTest::qWaitForWindowExposed(lanes.view()) && QTest::qWaitForWindowActive(lanes.view());
    }

    // The first controller of type T whose view lies directly in the page's content, or null if
    // there is none. Deeper widgets are not looked at, so a controller nested inside another one's
    // view is not found; the search goes from widget to controller through controllerOf.
    template<class T>
    T *shown() const
    {
        for (QObject *child : page()->contentView()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (auto *controller = qobject_cast<T *>(ViewController::controllerOf(static_cast<QWidget *>(child))))
                return controller;
        }
        return nullptr;
    }

    // Declared before the search coordinator that refers to it, so that it is destroyed after it
    // even where TearDown did not reset them.
    std::unique_ptr<LibraryCoordinator> m_library;
    std::unique_ptr<LibrarySearchCoordinator> m_search;
};

} // namespace

TEST(LibrarySearchTabs, ASearchOpensOnTheTabItPrefers)
{
    LibrarySearchResults none;
    LibrarySearchResults content;
    // One empty match is enough: what counts for the choice of the tab is whether there are
    // content matches, not what is in them.
    content.contentMatches.push_back({});
    // The first two rows give each fixed preference the results that speak against it: titles
    // although there is content, content although there is none. Only contentIfAny follows the
    // results. The rows hold references, so both result objects have to outlive the table.
    const struct
    {
        PreferedSearchResults preference;
        const LibrarySearchResults &results;
        ResultsTabs tab;
    } cases[] = {
        {PreferedSearchResults::title, content, ResultsTabs::Titles},
        {PreferedSearchResults::content, none, ResultsTabs::Content},
        {PreferedSearchResults::contentIfAny, content, ResultsTabs::Content},
        {PreferedSearchResults::contentIfAny, none, ResultsTabs::Titles},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LibrarySearchCoordinator::preferredTab(c.preference, c.results), c.tab);
}

TEST(SwimLaneCounts, OneResultAndGroupedCounts)
{
    // This test has no fixture, so it sets the locale for the thousands separator itself and puts
    // it back at the end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(SwimLane::resultCountText(1), QStringLiteral("1 result"));
    // Zero takes the plural; the singular is for exactly one.
    EXPECT_EQ(SwimLane::resultCountText(0), QStringLiteral("0 results"));
    EXPECT_EQ(SwimLane::resultCountText(1234), QStringLiteral("1,234 results"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(LibrarySearchTest, BeforeASearchThePageExplainsWhatTheBoxFinds)
{
    auto *before = shown<NoSearchNullViewController>();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->headerTextField()->text(),
              QStringLiteral("Search across all titles available to you, or dive deeper inside books in your library"));
    EXPECT_EQ(page()->contentHeight(), LibrarySearchCoordinator::noSearchHeight);
    // The explanation is only there to be read: were one of its widgets to take the focus, the Tab
    // key would stop on it.
    for (QWidget *widget : before->view()->findChildren<QWidget *>())
        EXPECT_EQ(widget->focusPolicy(), Qt::NoFocus) << widget->metaObject()->className();
    save(page()->view(), QStringLiteral("before-search"));
}

TEST_F(LibrarySearchTest, NothingFoundShowsTheTermAsTypedAndTheStore)
{
    // The term holds what could go wrong on its way into a text: a percent sign, a place marker as
    // QString::arg replaces it, and a tag. The marker has to come out unchanged and the tag
    // escaped, so `<b>` is expected as `&lt;b&gt;` in the labels' text.
    m_search->showResults(QStringLiteral("100% of %1 <b>"), {});
    auto *noResults = page()->contentView()->findChild<NoSearchResultsNullView *>();
    ASSERT_TRUE(noResults);
    ASSERT_TRUE(testsupport::waitFor([&] { return noResults->isVisible(); }, 3000));
    EXPECT_EQ(noResults->headerLabel()->text(),
              QStringLiteral("We couldn\u2019t find a match for \u201c100% of %1 &lt;b&gt;\u201d"));
    ASSERT_TRUE(noResults->storeButton());
    EXPECT_EQ(noResults->storeButton()->text(), QStringLiteral("Visit our online store"));
    // The outer bold tags are the prompt's own markup around the term; the inner, escaped ones are
    // what was typed.
    EXPECT_TRUE(noResults->storePrompt()->text().contains(QStringLiteral("<b>100% of %1 &lt;b&gt;</b>")));
    EXPECT_GE(page()->contentHeight(), LibrarySearchCoordinator::noResultsMinimumHeight);
    save(page()->view(), QStringLiteral("no-results"));
}

TEST_F(LibrarySearchTest, TitleMatchesShowInALaneAndTheEmptyContentTabLeadsBack)
{
    LibrarySearchResults results;
    results.titleMatches = books(3, QStringLiteral("lane"));
    m_search->showResults(QStringLiteral("collected"), results);
    auto *container = m_search->resultsContainer();
    ASSERT_TRUE(container);
    // The first tab is selected some time after showResults returns, so there is no shown
    // controller to look at until the wait is over.
    ASSERT_TRUE(testsupport::waitFor([&] { return container->shownViewController() != nullptr; }, 3000));
    ASSERT_EQ(container->tabs().size(), 2u);
    EXPECT_EQ(container->tabs()[0]->button()->text(), QStringLiteral("Titles"));
    EXPECT_EQ(container->tabs()[1]->button()->text(), QStringLiteral("Book Content"));
    auto *titles = qobject_cast<TitleResultsViewController *>(container->shownViewController());
    ASSERT_TRUE(titles);
    // The search brought no catalogue titles, and there is then no catalogue lane at all, rather
    // than a hidden one.
    EXPECT_FALSE(titles->exploreLane());
    EXPECT_EQ(titles->titleLane()->countText(), QStringLiteral("3 results"));
    EXPECT_EQ(titles->titleLane()->heading(), QStringLiteral("Title Results in My Library"));
    EXPECT_EQ(titles->titleLane()->cards().size(), 3u);
    // The page is as high as what it shows: one lane and the strip of tabs above it. The same sum
    // is expected again at the end, after the content tab with its own height was shown in
    // between.
    EXPECT_EQ(page()->contentHeight(), SwimLane::laneHeight + ResultsContainerViewController::stripHeight);
    save(page()->view(), QStringLiteral("title-results"));

    // The content tab found nothing: its view names the term and leads to the titles.
    QTest::mouseClick(container->tabs()[1]->button(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return container->tabs()[1]->isSelected(); }, 3000));
    auto *partial = qobject_cast<PartialSearchResultsNullViewController *>(container->shownViewController());
    ASSERT_TRUE(partial);
    // tab() names the tab that found nothing, not the one that the view leads to.
    EXPECT_EQ(partial->tab(), ResultsTabs::Content);
    EXPECT_TRUE(partial->headerLabel()->text().contains(
        QStringLiteral("We couldn\u2019t find a content match for \u201ccollected\u201d")));
    EXPECT_TRUE(partial->descriptionLabel()->text().contains(QStringLiteral("Titles tab")));
    EXPECT_EQ(page()->contentHeight(),
              ResultsContainerViewController::partialResultsPageHeight + ResultsContainerViewController::stripHeight);
    save(page()->view(), QStringLiteral("content-partial"));
    // Without a position the click goes to the middle of the label, so the label has to react
    // there and not just on the words that name the tab.
    QTest::mouseClick(partial->descriptionLabel(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return container->tabs()[0]->isSelected(); }, 3000));
    EXPECT_EQ(page()->contentHeight(), SwimLane::laneHeight + ResultsContainerViewController::stripHeight);
}

TEST_F(LibrarySearchTest, ALaterSearchsTabsWinOverAnEarlierOnes)
{
    LibrarySearchResults results;
    results.titleMatches = books(1, QStringLiteral("first"));
    m_search->showResults(QStringLiteral("one"), results);
    auto *container = m_search->resultsContainer();
    ASSERT_TRUE(testsupport::waitFor([&] { return container->shownViewController() != nullptr; }, 3000));
    // The two controllers are kept and handed to populate again below, so the fillings differ only
    // in the tab that they ask for, and a wrong controller at the end can come only from the wrong
    // selection.
    ViewController *titles = container->tabs()[0]->viewController();
    ViewController *content = container->tabs()[1]->viewController();
    // Two fillings in a row: the first one's selection has not run when the second comes.
    container->populate({QStringLiteral("Titles"), QStringLiteral("Book Content")}, {titles, content},
                        ResultsTabs::Titles, page());
    container->populate({QStringLiteral("Titles"), QStringLiteral("Book Content")}, {titles, content},
                        ResultsTabs::Content, page());
    ASSERT_TRUE(testsupport::waitFor([&] { return container->shownViewController() == content; }, 3000));
    testsupport::wait(200); // proves that the earlier selection does not follow
    // Checked again after the pause: the wait above ends as soon as the content is shown, and a
    // late selection of the first filling could still have replaced it by the titles.
    EXPECT_EQ(container->shownViewController(), content);
    EXPECT_TRUE(container->tabs()[1]->isSelected());
    EXPECT_FALSE(container->tabs()[0]->isSelected());
    // The earlier fillings' tabs are gone from the strip: no stale button takes the keys.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The search and the two calls of populate made two tabs each. Buttons deleted with
    // deleteLater stay children of the strip until their deferred deletion runs, which is why
    // those events are sent by hand just before; six buttons here would mean that none had gone.
    EXPECT_EQ(container->tabStrip()->findChildren<BasicButton *>().size(), 2);
}

TEST_F(LibrarySearchTest, CardsPartlyInSightFadeByTheirHiddenPart)
{
    LibrarySearchResults results;
    results.titleMatches = books(12, QStringLiteral("fade"));
    // Made narrow before the search, so that twelve cards are far wider than the lane: at 238 each
    // they take 2856 even without the gaps between them.
    page()->view()->resize(620, 800);
    m_search->showResults(QStringLiteral("collected"), results);
    auto *container = m_search->resultsContainer();
    ASSERT_TRUE(testsupport::waitFor([&] { return container->shownViewController() != nullptr; }, 3000));
    SwimLane *lane = qobject_cast<TitleResultsViewController *>(container->shownViewController())->titleLane();
    QCoreApplication::processEvents();
    const int visible = lane->visibleWidth();
    // From the left edge of one card to that of the next: a card's width of 238 and the gap after
    // it.
    const int step = 238 + SwimLane::cardSpacing;
    // The card cut at the right edge shows the part of it in sight.
    const int cut = visible / step;
    // `cut` is the last card that starts before the right edge. Were the width an exact multiple
    // of the step, that card would start right at the edge with nothing of it in sight, and there
    // would be no cut card to test.
    ASSERT_LT(cut * step, visible);
    // The share of the card's own width that is in sight, without the gap. If, say, 600 were
    // visible and the gap were 20, the step would be 258, `cut` 2, and 600 - 516 = 84 of 238 would
    // give an opacity of about 0.35.
    const qreal inSight = qreal(visible - cut * step) / 238;
    // A value of 1 or more means that the edge falls into the gap behind the card: the card is
    // whole and does not fade.
    if (inSight < 1) {
        EXPECT_TRUE(testsupport::waitFor([&] { return std::abs(lane->cardOpacity(cut) - inSight) < 0.01; }, 2000))
            << lane->cardOpacity(cut) << " " << inSight;
    }
    EXPECT_DOUBLE_EQ(lane->cardOpacity(0), 1.0);
    // A card wholly out of sight is opaque too. The fading is for cards that an edge cuts, not for
    // all those beyond it.
    EXPECT_DOUBLE_EQ(lane->cardOpacity(cut + 2), 1.0);
    EXPECT_FALSE(lane->canGoBack());
    EXPECT_TRUE(lane->canGoForward());
    lane->scrollPageForward();
    // A page is exactly the visible width. Twelve cards leave more than that to scroll, so the end
    // of the lane does not shorten the step. The offset is read without a wait, so it has to give
    // the new place at once.
    EXPECT_EQ(lane->scrollOffset(), visible);
    EXPECT_TRUE(lane->canGoBack());
    lane->scrollPageBack();
    EXPECT_EQ(lane->scrollOffset(), 0);
    // One more page back from the start stays at 0 and does not go negative.
    lane->scrollPageBack();
    EXPECT_EQ(lane->scrollOffset(), 0);
    save(page()->view(), QStringLiteral("lane-fade"));
}

namespace {

// `count` catalogue titles "Catalogue Title <n>" from `first` on, as a catalogue page brings them.
ExploreSearchResults catalogueTitles(int first, int count)
{
    // One assets object serves all the records of the list.
    auto assets = std::make_shared<tessellor::QNExploreAssets>();
    ExploreSearchResults list;
    for (int i = first; i < first + count; ++i) {
        tessellor::QNExploreAssetRecord record;
        record.fqid = QStringLiteral("cat-%1").arg(i);
        record.title = QStringLiteral("Catalogue Title %1").arg(i);
        // The editions repeat 0 to 4. Title 0 has edition "0", for which the tests expect no
        // edition line on the card, title 1 gives "1st Edition" and title 3 "3rd Edition".
        record.edition = QString::number(i % 5);
        record.author = QStringLiteral("Mira Sol");
        // Goes by the title's number, not by its place in the list: a page that starts at 4 has no
        // bundle.
        record.kind = i == 3 ? QStringLiteral("Online Resource Bundle") : QStringLiteral("eBook");
        list.push_back(std::make_shared<ExploreSearchResultsViewModel>(record, assets));
    }
    return list;
}

ExploreSearchPage cataloguePage(int offset, int count, int total)
{
    // `total` is what the whole search found and may be larger than `count`. A first page of 4 out
    // of 60 is how the paging test leaves pages to ask for.
    return {catalogueTitles(offset, count), offset, total};
}

} // namespace

TEST_F(LibrarySearchTest, TheCatalogueLaneStandsUnderItsNameAndAnEmptyLaneIsHidden)
{
    ExploreTitleResultsViewController lanes;
    lanes.view()->resize(1000, 1200);
    lanes.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lanes.view()));
    // A lane is 586 high here, so both make 1172, and a lane without cards adds nothing to the
    // height.
    const struct
    {
        int titles;
        int catalogueCount;
        bool titleLane;
        bool catalogueLane;
        int height;
    } cases[] = {{2, 4, true, true, 1172}, {0, 4, false, true, 586}, {2, 0, true, false, 586}};
    for (const auto &c : cases) {
        // No height is negative, so -1 left over would show that populate did not report one. The
        // value is read straight after the call, so the report has to come before populate
        // returns.
        int reported = -1;
        lanes.populate(m_library.get(), books(c.titles, QStringLiteral("t%1").arg(c.titles)),
                       cataloguePage(0, c.catalogueCount, c.catalogueCount), QStringLiteral("title"),
                       [&](int height) { reported = height; });
        // isVisibleTo tells whether the lane itself is hidden within the view, whatever the state
        // of the window around it.
        EXPECT_EQ(lanes.titleLane()->isVisibleTo(lanes.view()), c.titleLane) << c.titles << "/" << c.catalogueCount;
        EXPECT_EQ(lanes.exploreLane()->isVisibleTo(lanes.view()), c.catalogueLane) << c.titles << "/" << c.catalogueCount;
        EXPECT_EQ(reported, c.height) << c.titles << "/" << c.catalogueCount;
    }
    lanes.populate(m_library.get(), books(2, QStringLiteral("both")), cataloguePage(0, 4, 4), QStringLiteral("title"), {});
    EXPECT_EQ(lanes.exploreLane()->heading(), QStringLiteral("Title Results in Explore"));
    EXPECT_EQ(lanes.exploreLane()->countText(), QStringLiteral("4 results"));
    // The page starts at title 0, so the card's index is also the title's number: card 3 is the
    // bundle, whose kind is shown as two tags.
    auto *bundle = qobject_cast<BookCardView *>(lanes.exploreLane()->cards()[3].data());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->kinds(), (QStringList{QStringLiteral("eBook"), QStringLiteral("Access Code")}));
    EXPECT_EQ(bundle->smallLines(), (QStringList{QStringLiteral("3rd Edition"), QStringLiteral("Mira Sol")}));
    EXPECT_EQ(bundle->titleText(), QStringLiteral("Catalogue Title 3"));
    save(lanes.view(), QStringLiteral("catalogue-lanes"));
}

TEST_F(LibrarySearchTest, ACatalogueCardActsOnTheLibrarysOwnBookOfItsTitle)
{
    // The library holds the title of catalogue hit 1.
    const auto owned = book(QStringLiteral("cat-1"), QStringLiteral("Owned Title"), true,
                            epub(QStringLiteral("owned"), "seagreen"));
    // Sent before the lanes are filled, so that the library knows the book when the cards are
    // made. The two are matched by id, "cat-1" being the fqid of the second catalogue title; their
    // titles differ on purpose, which shows below whose text is used where.
    m_library->unfilteredBooklist.send(LibraryCoordinator::BookList{owned});
    ExploreTitleResultsViewController lanes;
    lanes.view()->resize(1000, 1200);
    lanes.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lanes.view()));
    lanes.populate(m_library.get(), {}, cataloguePage(0, 3, 3), QStringLiteral("title"), {});
    auto *foreign = qobject_cast<BookCardView *>(lanes.exploreLane()->cards()[0].data());
    auto *mine = qobject_cast<BookCardView *>(lanes.exploreLane()->cards()[1].data());
    ASSERT_TRUE(foreign && mine);

    // A title the person does not have: what the catalogue says of it, no
    // action and no options button; the card itself takes the keyboard.
    EXPECT_FALSE(foreign->cardBookViewModel());
    EXPECT_TRUE(foreign->menuButton()->isHidden());
    // Without a library book the options button is hidden, so the focus goes to the card; the
    // library's own book gives it to its button instead.
    EXPECT_EQ(foreign->keyboardTarget(), foreign);
    EXPECT_EQ(foreign->accessibleName(), QStringLiteral("Book card for Catalogue Title 0"));
    EXPECT_EQ(foreign->primaryActionTitle().first, QStringLiteral("Download Book"));
    // The author alone, because this title's edition is "0".
    EXPECT_TRUE(foreign->smallLines() == QStringList{QStringLiteral("Mira Sol")});
    // The library's book: its state and its actions, the catalogue's texts.
    EXPECT_EQ(mine->cardBookViewModel(), owned);
    EXPECT_EQ(mine->catalogueHit()->book(), owned->book());
    EXPECT_FALSE(mine->menuButton()->isHidden());
    EXPECT_EQ(mine->keyboardTarget(), mine->menuButton());
    EXPECT_EQ(mine->primaryActionTitle(), (std::pair<QString, bool>(QStringLiteral("Open book"), true)));
    // The spoken name takes the title from the library's book, while the small lines come from the
    // catalogue's record.
    EXPECT_EQ(mine->accessibleName(), QStringLiteral("Book card for downloaded book: Owned Title"));
    EXPECT_EQ(mine->smallLines(), (QStringList{QStringLiteral("1st Edition"), QStringLiteral("Mira Sol")}));

    // Under the pointer the library's book grows its cover and names it; the
    // title the library lacks does neither (nothing is behind it), its
    // texts still tell what they are.
    AccessibilitySettings::instance().setReduceMotion(true);
    // With reduced motion on, the cover's size can be read right after the pointer's move, with no
    // animation to wait for. The setting is shared by the whole process, so the guard switches it
    // off again however the test ends.
    const auto restoreMotion = qScopeGuard([] { AccessibilitySettings::instance().setReduceMotion(false); });
    for (BookCardView *card : {foreign, mine}) {
        const QPoint onCover = card->coverRect().center();
        // Sent straight to the card, in the card's own coordinates, so the result does not hang on
        // where the real pointer is.
        QMouseEvent move(QEvent::MouseMove, QPointF(onCover), card->mapToGlobal(QPointF(onCover)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(card, &move);
        const bool pressable = card == mine;
        EXPECT_EQ(card->coverSize(), QSizeF(pressable ? BookCardView::coverFrame : BookCardView::normalCover)) << pressable;
        EXPECT_EQ(card->toolTipAt(onCover).isEmpty(), !pressable) << pressable;
        // Asked of both cards: the title's tooltip does not need a library book.
        EXPECT_EQ(card->toolTipAt(card->titleRect().center()), QStringLiteral("Book Title: ") + card->titleText());
    }
    save(lanes.view(), QStringLiteral("catalogue-cards"));
}

TEST_F(LibrarySearchTest, TheKeysWalkTheCardsOfBothLanesAndLeaveAtTheirEnds)
{
    ExploreTitleResultsViewController lanes;
    ASSERT_TRUE(showActive(lanes));
    int tabbedOut = 0;
    int tabbedBack = 0;
    std::vector<int> scrolledTo;
    lanes.tabOut = [&] { ++tabbedOut; };
    lanes.backTabOut = [&] { ++tabbedBack; };
    lanes.scrollToPosition = [&](int y) { scrolledTo.push_back(y); };
    lanes.populate(m_library.get(), books(3, QStringLiteral("keys")), cataloguePage(0, 2, 2), QStringLiteral("keys"), {});
    SwimLane *titles = lanes.titleLane();
    SwimLane *catalogue = lanes.exploreLane();
    ASSERT_TRUE(lanes.focusFirstCard());
    ASSERT_TRUE(testsupport::waitFor([&] { return titles->focusedCard() == 0; }, 3000));
    // The walk starts on title card 0, with three title and two catalogue cards. Right and Tab
    // both go one card on, and from the last title to the first catalogue card. Shift+Tab leaves
    // the lane instead of going back one card: from catalogue card 0 it lands on title card 0, not
    // on title card 2.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        SwimLane *lane;
        int card;
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, titles, 1},      {Qt::Key_Tab, Qt::NoModifier, titles, 2},
        {Qt::Key_Right, Qt::NoModifier, catalogue, 0},   {Qt::Key_Right, Qt::NoModifier, catalogue, 1},
        {Qt::Key_Left, Qt::NoModifier, catalogue, 0},    {Qt::Key_Backtab, Qt::ShiftModifier, titles, 0},
        {Qt::Key_Tab, Qt::NoModifier, titles, 1},        {Qt::Key_Left, Qt::NoModifier, titles, 0},
    };
    for (const auto &step : steps) {
        // The focus widget is asked for anew at each step, since the step before moved it; the
        // wait below makes sure that it has moved before the next key is sent.
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        ASSERT_TRUE(testsupport::waitFor([&] { return step.lane->focusedCard() == step.card; }, 3000))
            << step.key << " to card " << step.card << ": " << titles->focusedCard() << "/" << catalogue->focusedCard();
    }
    // The catalogue card of a title not in the library has the keyboard itself, ringed.
    catalogue->focusCard(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return catalogue->focusedCard() == 1; }, 3000));
    EXPECT_EQ(QApplication::focusWidget(), catalogue->cards()[1].data());
    save(lanes.view(), QStringLiteral("lanes-keys"));
    // Crossing from one lane to the other is the controller's own work and does not call the
    // owner.
    EXPECT_EQ(tabbedOut, 0);
    EXPECT_EQ(tabbedBack, 0);
    // Past the last catalogue card, and before the first title card: the owner moves the keyboard on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(tabbedOut, 1);
    titles->focusCard(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return titles->focusedCard() == 0; }, 3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(tabbedBack, 1);
    // The braces make a list of one element, 0: in the whole test the owner was asked to scroll
    // exactly once, to the top.
    EXPECT_EQ(scrolledTo, std::vector<int>{0});
}

TEST_F(LibrarySearchTest, TabOnTheLastResultTabGoesToTheFirstCardAndShiftTabComesBack)
{
    LibrarySearchResults results;
    results.titleMatches = books(2, QStringLiteral("tabs"));
    m_search->showResults(QStringLiteral("tabs"), results);
    auto *container = m_search->resultsContainer();
    // Waits for the selection as well as for the tabs, because the shown controller read next is
    // there only once a tab was selected.
    ASSERT_TRUE(testsupport::waitFor([&] { return container->tabs().size() == 2 && container->tabs()[0]->isSelected(); }, 3000));
    auto *titles = qobject_cast<TitleResultsViewController *>(container->shownViewController());
    ASSERT_TRUE(titles);
    page()->view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page()->view()));
    container->tabs()[0]->button()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == container->tabs()[1]->button(); }, 3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return titles->titleLane()->focusedCard() == 0; }, 3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    // Back from the cards the keyboard goes to the selected tab's button, although it was the
    // other tab's button from which it went to the cards.
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == container->tabs()[0]->button(); }, 3000));
    // Space on the other tab shows it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == container->tabs()[1]->button(); }, 3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return container->tabs()[1]->isSelected(); }, 3000));
}

TEST_F(LibrarySearchTest, WithTheInformationPanelOpenThePointerDoesNotRevealALanesButtons)
{
    // Without full keyboard access the buttons show only for the pointer.
    const bool keyboardAccess = AccessibilitySettings::instance().isFullKeyboardAccessEnabled();
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
    // Captured by value and put back even when an ASSERT ends the test early, so that later tests
    // find the setting as it was.
    const auto restore = qScopeGuard([keyboardAccess] { AccessibilitySettings::instance().setFullKeyboardAccessEnabled(keyboardAccess); });
    ExploreTitleResultsViewController lanes;
    ASSERT_TRUE(showActive(lanes));
    // Twelve cards of 238 are wider than the window of 1000, so each lane has something to scroll
    // to. Without that the forward button would stay hidden for another reason than the panel.
    lanes.populate(m_library.get(), books(12, QStringLiteral("panel")), cataloguePage(0, 12, 12), QStringLiteral("panel"), {});
    for (SwimLane *lane : {lanes.titleLane(), lanes.exploreLane()}) {
        SCOPED_TRACE(lane->objectName().toStdString());
        // The pointer's coming and going, as the window system tells the lane
        // (other windows of a busy display may lie under the real pointer).
        const auto enter = [lane] {
            QEnterEvent event(QPointF(40, 40), QPointF(40, 40), lane->mapToGlobal(QPointF(40, 40)));
            QApplication::sendEvent(lane, &event);
        };
        const auto leave = [lane] {
            QEvent event(QEvent::Leave);
            QApplication::sendEvent(lane, &event);
        };
        ASSERT_TRUE(lane->isVisible());
        ASSERT_TRUE(lane->canGoForward());
        // Wherever the pointer was when the lanes came up, it is outside now.
        leave();
        EXPECT_TRUE(lane->forwardButton()->isHidden());

        // Set while the pointer is outside, so the next enter event is the first to meet the open
        // panel.
        m_library->infoPanelShowing = true;
        enter();
        EXPECT_TRUE(lane->forwardButton()->isHidden());
        leave();
        EXPECT_TRUE(lane->forwardButton()->isHidden());

        // Closed, the pointer shows the button that would scroll, and takes it away again.
        m_library->infoPanelShowing = false;
        enter();
        EXPECT_FALSE(lane->forwardButton()->isHidden());
        // The lane stands at its start, so there is nothing to go back to and the back button
        // stays hidden under the pointer too.
        EXPECT_TRUE(lane->backButton()->isHidden());
        leave();
        EXPECT_TRUE(lane->forwardButton()->isHidden());
    }
}

TEST_F(LibrarySearchTest, TheCatalogueLaneAsksForItsNextPageWhenTheCardsComeToIt)
{
    ExploreTitleResultsViewController lanes;
    ASSERT_TRUE(showActive(lanes));
    constexpr int total = 60;
    std::vector<int> asked;
    // Notes each offset asked for and answers with pages of four, cut off at the total: offset 56
    // brings the last four titles. The answer comes without suspending, so no request is left
    // hanging between two keys.
    lanes.setExploreFetch([&asked](QString, int offset) -> QCoro::Task<ExploreSearchPage> {
        asked.push_back(offset);
        co_return cataloguePage(offset, qMin(4, total - offset), total);
    });
    lanes.populate(m_library.get(), {}, cataloguePage(0, 4, total), QStringLiteral("title"), {});
    ASSERT_TRUE(lanes.pager());
    SwimLane *lane = lanes.exploreLane();
    EXPECT_EQ(lane->countText(), QStringLiteral("60 results"));
    // The lane counts all 60 cards from the start, although just the first four titles have been
    // delivered. The keyboard can so walk to a card whose page is still to come.
    EXPECT_EQ(lane->cardCount(), total);
    // Only the pages near sight are asked for.
    ASSERT_FALSE(asked.empty());
    // Filling the lane already asks for some pages ahead, but it stops well before the end of the
    // list.
    EXPECT_LT(asked.back(), 32);
    // The keyboard walks on: the pages come one after another, each asked once.
    lane->focusCard(0);
    // Waits for each card before the next key, so the walk passes through every card up to 40 and
    // brings the pages near sight in their turn.
    for (int card = 1; card <= 40; ++card) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_TRUE(testsupport::waitFor([&] { return lane->focusedCard() == card; }, 3000)) << card;
    }
    // The offsets 4, 8, 12 and so on up to the last one asked for. The page at 0 is not among
    // them, because populate was given it. Equal lists prove that no page was left out, asked for
    // twice or asked for out of order.
    std::vector<int> pages;
    for (int offset = 4; offset <= asked.back(); offset += 4)
        pages.push_back(offset);
    EXPECT_EQ(asked, pages);
    // Card 40 is the first of the page at offset 40, so that page must have been asked for; the
    // title read below shows that its answer also reached the card.
    EXPECT_GE(asked.back(), 40);
    auto *card = qobject_cast<BookCardView *>(lane->cards()[40].data());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->titleText(), QStringLiteral("Catalogue Title 40"));
    save(lanes.view(), QStringLiteral("catalogue-lane-paged"));

    // A newer search's lane starts from its own first page.
    lanes.populate(m_library.get(), {}, cataloguePage(100, 2, 2), QStringLiteral("other"), {});
    // The new total of 2 replaces the 60. The first card shows title 100 because the page was made
    // from there; it stands at index 0 of the lane all the same.
    EXPECT_EQ(lane->cardCount(), 2);
    EXPECT_EQ(qobject_cast<BookCardView *>(lane->cards()[0].data())->titleText(), QStringLiteral("Catalogue Title 100"));
}

TEST(ContentLookupBrowser, StepsThroughTheHitsOfOneBook)
{
    BookSearchParms parms;
    parms.terms = QStringLiteral("heron");
    // Three hits at the spine steps 2, 4 and 6 (2 * i + 2), so that a place tells which hit it
    // belongs to. In "a heron 0" the match starts at 2 and is 5 long.
    for (int i = 0; i < 3; ++i)
        parms.searchHits.push_back(std::make_shared<SearchHitViewModel>(
            i, QStringLiteral("heron"), QStringLiteral("a heron %1").arg(i), 2, 5,
            *tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/%1!/4/2/1:2)").arg(2 * i + 2))));
    // Opening has to start at this hit, not at the first one.
    parms.selectedResult = 1;
    ContentLookupBrowserViewModel model(parms);
    std::vector<ContentLookupBrowserState> states;
    std::vector<std::optional<int>> chosen;
    std::vector<ContentLookupBrowserViewModel::SelectionEvent> events;
    // Declared after the vectors that the sinks write to, so the subscriptions end before the
    // vectors do.
    base::CancellableSet subscriptions;
    model.contentLookupBrowserState().sink([&](ContentLookupBrowserState state) { states.push_back(state); }).store(subscriptions);
    model.selectedItemIndex().sink([&](std::optional<int> index) { chosen.push_back(index); }).store(subscriptions);
    // The first event, which comes on subscribing, is dropped. The two streams above keep theirs,
    // which is why their expected lists begin with `off` and with no index.
    model.selectionEvents().dropFirst().sink([&](const auto &event) { events.push_back(event); }).store(subscriptions);
    EXPECT_EQ(model.state(), ContentLookupBrowserState::off);

    // Opening chooses hit 1 and the first selectNext hit 2. The second selectNext is already at
    // the last hit and changes nothing, selectPrevious returns to 1, and 7 is out of range and
    // ignored.
    model.open();
    model.selectNext();
    model.selectNext();
    model.selectPrevious();
    model.select(7);
    model.close();
    // `browsing` is there once although the selection moved twice: a state that stays the same is
    // not sent again.
    EXPECT_EQ(states, (std::vector<ContentLookupBrowserState>{ContentLookupBrowserState::off, ContentLookupBrowserState::initial,
                                                              ContentLookupBrowserState::browsing, ContentLookupBrowserState::off}));
    // Closing leaves the last index as it is; no empty value follows.
    EXPECT_EQ(chosen, (std::vector<std::optional<int>>{std::nullopt, 1, 2, 1}));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<2>(events[0]), 1);
    // The last part of an event tells the selection made by opening (false) from a step made
    // afterwards (true).
    EXPECT_FALSE(std::get<3>(events[0]));
    EXPECT_EQ(std::get<0>(events[1])->getCFI(), QStringLiteral("epubcfi(/6/6!/4/2/1:2)"));
    EXPECT_EQ(std::get<1>(events[1]), QStringLiteral("heron"));
    EXPECT_TRUE(std::get<3>(events[1]));
}

TEST(ContentSearchHits, HitsFollowTheBooksResultsInOrder)
{
    tessellor::BookRecord record;
    record.id = QStringLiteral("hits-book");
    record.contentKind = tessellor::QNContentKind::epub;
    auto book = std::make_shared<BookViewModel>(tessellor::Book::get(record));
    // Results without a list of hits count as no hits.
    BookContentSearchResultsViewModel none{QString(), QString(), std::make_shared<tessellor::QNBookSearchResults>(), book};
    EXPECT_TRUE(searchHits(none).isEmpty());
    EXPECT_EQ(searchHitCount(none), 0);

    const auto results = contentMatch(book, QStringLiteral("heron"),
                                      {textHit(QStringLiteral("a heron"), QStringLiteral("heron"), QStringLiteral("epubcfi(/6/2!/4/2/1:2)")),
                                       textHit(QStringLiteral("Heron lake"), QStringLiteral("Heron"), QStringLiteral("epubcfi(/6/4!/4/2/1:0)")),
                                       textHit(QStringLiteral("the heron."), QStringLiteral("heron"), QStringLiteral("epubcfi(/6/4!/4/8/1:4)"))});
    const auto hits = searchHits(results);
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(searchHitCount(results), 3);
    for (qsizetype i = 0; i < hits.size(); ++i) {
        // The token is the hit's place in the list, by which the panel's order and the book's
        // results stay in step.
        EXPECT_EQ(hits[i]->tokenID(), i);
        EXPECT_EQ(hits[i]->searchTerms(), QStringLiteral("heron"));
        EXPECT_EQ(hits[i]->bookId(), QStringLiteral("hits-book"));
        EXPECT_EQ(hits[i]->book(), book->book());
    }
    // Each pair is plain text and the match that follows it. "Heron" stands at the very start, so
    // the first pair has no plain text; the rest of the snippet comes last, with no match after
    // it.
    EXPECT_EQ(hits[1]->textWithLocatedTerms(),
              (QList<std::pair<QString, QString>>{{QString(), QStringLiteral("Heron")}, {QStringLiteral(" lake"), QString()}}));
    EXPECT_EQ(hits[2]->location()->getCFI(), QStringLiteral("epubcfi(/6/4!/4/8/1:4)"));
    // Two readings make separate hits.
    EXPECT_NE(searchHits(results).first(), hits.first());
}

TEST_F(LibrarySearchTest, ContentResultsListTheBooksAndTheirHitsOpenTheBookAtAHit)
{
    // Takes the place of the real window manager, so that opening a book leaves a note instead of
    // a window.
    RecordingWindowHost host;
    m_library->setWindowHost(&host);
    const auto list = books(2, QStringLiteral("content"));
    const QList<tessellor::BookTextHit> firstHits = {
        textHit(QStringLiteral("\u2026the grey heron stood\u2026"), QStringLiteral("heron"), QStringLiteral("epubcfi(/6/2!/4/2/1:9)")),
        textHit(QStringLiteral("\u2026a heron again\u2026"), QStringLiteral("heron"), QStringLiteral("epubcfi(/6/2!/4/4/1:3)"))};
    LibrarySearchResults results;
    results.contentMatches.push_back(contentMatch(list[0], QStringLiteral("heron"), firstHits));
    results.contentMatches.push_back(contentMatch(
        list[1], QStringLiteral("heron"),
        {textHit(QStringLiteral("one heron"), QStringLiteral("heron"), QStringLiteral("epubcfi(/6/2!/4/2/1:4)"))}));
    m_search->showResults(QStringLiteral("heron"), results);
    auto *container = m_search->resultsContainer();
    ASSERT_TRUE(container);
    auto *content = m_search->contentResultsViewController();
    ASSERT_TRUE(content);
    // There are content matches and no title matches, and the search then opens on the content tab
    // without being told to.
    ASSERT_TRUE(testsupport::waitFor([&] { return container->shownViewController() == content; }, 3000));
    EXPECT_TRUE(container->tabs()[1]->isSelected());
    // Counts the books, not their hits: two books with three hits between them. The hits of one
    // book are counted on its own button.
    EXPECT_EQ(content->resultsCountLabel()->text(), QStringLiteral("2 results"));
    ASSERT_EQ(content->rows().size(), 2u);
    EXPECT_EQ(content->rows()[0]->titleLabel()->text(), QStringLiteral("The Collected Book Number 1 of a Long Shelf"));
    EXPECT_EQ(content->rows()[0]->authorLabel()->text(), QStringLiteral("A. Writer"));
    EXPECT_TRUE(content->rows()[0]->showResultsButton()->text().contains(QStringLiteral("2 Content Results")));
    EXPECT_TRUE(content->rows()[1]->showResultsButton()->text().contains(QStringLiteral("1 Content Result")));
    // The page, not the list, scrolls: its content is as high as the rows.
    EXPECT_EQ(page()->contentHeight(), content->contentHeight() + ResultsContainerViewController::stripHeight);
    EXPECT_GE(content->contentHeight(), 2 * LibraryContentMatchItem::rowHeight);
    save(page()->view(), QStringLiteral("content-results"));

    // The cover opens the book at its first hit, with the query.
    QTest::mouseClick(content->rows()[0]->coverButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return host.opened.size() == 1; }, 3000));
    // The first hit's place ends in 1:9, the second's in 1:3, so the location shows which hit was
    // opened.
    EXPECT_EQ(host.opened[0].bookId, list[0]->id());
    EXPECT_EQ(host.opened[0].location, QStringLiteral("epubcfi(/6/2!/4/2/1:9)"));
    EXPECT_EQ(host.opened[0].query, QStringLiteral("heron"));

    // The count button shows all hits of the book, under its title (it has
    // one chapter only); choosing the second opens the book there and marks it.
    QTest::mouseClick(content->rows()[0]->showResultsButton(), Qt::LeftButton);
    // The panel may not exist before the first click, so the pointer is checked first. The right
    // book alone is not enough: the overlay goes away when the hits are prepared, and the rows
    // below can be read only then.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_search->searchPanel() && m_search->searchPanel()->bookViewModel() == list[0]
                                             && m_search->searchPanel()->overlayView()->isHidden(); }, 5000));
    SearchPanelViewController *panel = m_search->searchPanel();
    QWidget *panelView = panel->view();
    panelView->resize(600, 700);
    panelView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panelView));
    SearchResultsModel *model = panel->outlineView()->resultsModel();
    // Both hits are in the same chapter, so they make one group with two entries.
    ASSERT_EQ(model->groups().size(), 1);
    EXPECT_EQ(model->groups()[0].title, QStringLiteral("The Collected Book Number 1 of a Long Shelf"));
    ASSERT_EQ(model->groups()[0].entries.size(), 2);
    // The match is cut out of the row's own text: its start and length must still fit after the
    // snippet was turned into a row.
    EXPECT_EQ(model->groups()[0].entries[1].text.mid(model->groups()[0].entries[1].matchStart,
                                                     model->groups()[0].entries[1].matchLength),
              QStringLiteral("heron"));
    EXPECT_EQ(panel->bookTitle()->text(), QStringLiteral("The Collected Book Number 1 of a Long Shelf"));
    // Its chapters are asked of the book's contents model, which asked the book once.
    ASSERT_TRUE(list[0]->tableOfContentsViewModel2());
    EXPECT_EQ(list[0]->tableOfContentsViewModel2()->loadCount(), 1);
    save(panelView, QStringLiteral("content-hits-panel"));
    // The second row under the first heading. The headings are the top level of the model and the
    // hits are their children.
    const QModelIndex second = model->index(1, 0, model->index(0, 0));
    ASSERT_TRUE(second.isValid());
    panel->outlineView()->setFocus();
    panel->outlineView()->setCurrentIndex(second);
    QTest::keyClick(panel->outlineView(), Qt::Key_Return);
    // The cover's click made the first entry, so this waits for the second.
    ASSERT_TRUE(testsupport::waitFor([&] { return host.opened.size() == 2; }, 3000));
    EXPECT_EQ(host.opened[1].location, QStringLiteral("epubcfi(/6/2!/4/4/1:3)"));
    EXPECT_EQ(host.opened[1].query, QStringLiteral("heron"));
    EXPECT_EQ(model->current(), std::optional<int>(1));
    // The library coordinator lives on until TearDown, while the host is a local of this test; the
    // pointer is taken back before the host is gone.
    m_library->setWindowHost(nullptr);
}

// A real book with page labels, searched as the library searches it: the
// panel's header names its kinds, each hit's row its page, and the overlay
// lies over the rows, blurred, while the hits are prepared.
TEST_F(LibrarySearchTest, TheHitsPanelNamesTheKindsThePagesAndWhatItSearchesFor)
{
    // The search builds a real index, kept here in the test's own folder.
    tessellor::BookSearch::setCacheFolder(m_dir.filePath(QStringLiteral("indexes")));
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Reed Beds"));
    for (int i = 1; i <= 2; ++i) {
        testsupport::EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.body = testsupport::EpubWriter::paragraphs(QStringLiteral("p"), 6, QStringLiteral("the bittern booms"));
        writer.addSection(section);
    }
    // Four pages over two chapters of the same length, so two pages for each: the labels expected
    // below rest on this.
    writer.setPageCount(4);
    const QString path = m_dir.filePath(QStringLiteral("reeds.epub"));
    ASSERT_TRUE(writer.write(path));
    const auto reeds = book(QStringLiteral("reeds"), QStringLiteral("Reed Beds"), true, path, 0,
                            QStringLiteral("Online Resource Bundle"));
    std::optional<tessellor::BookSearchResults> found;
    // The coroutine gets the book and the result as parameters, not as captures: the lambda object
    // is gone at the end of this statement, while the search may still be running. `out` refers to
    // `found`, so the test has to stay here until the result is in.
    [](std::shared_ptr<tessellor::Book> book, std::optional<tessellor::BookSearchResults> &out) -> QCoro::Task<> {
        out = co_await tessellor::BookSearch::search(book, QStringLiteral("bittern"),
                                                     std::make_shared<std::atomic_bool>(false));
    }(reeds->book(), found);
    ASSERT_TRUE(testsupport::waitFor([&] { return found.has_value(); }, 20000));
    ASSERT_GE(found->textHits.size(), 2);

    LibrarySearchResults results;
    results.contentMatches.push_back(contentMatch(reeds, QStringLiteral("bittern"), found->textHits));
    m_search->showResults(QStringLiteral("bittern"), results);
    auto *content = m_search->contentResultsViewController();
    ASSERT_TRUE(content);
    ASSERT_TRUE(testsupport::waitFor([&] { return content->rows().size() == 1u; }, 3000));
    QTest::mouseClick(content->rows()[0]->showResultsButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_search->searchPanel() && m_search->searchPanel()->bookViewModel() == reeds
                                             && m_search->searchPanel()->overlayView()->isHidden(); }, 10000));
    SearchPanelViewController *panel = m_search->searchPanel();
    QWidget *panelView = panel->view();
    panelView->resize(600, 700);
    panelView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panelView));

    // The header: the book's two kinds.
    EXPECT_EQ(panel->kindTag()->kinds(), (QStringList{QStringLiteral("eBook"), QStringLiteral("Access Code")}));
    EXPECT_TRUE(panel->kindTag()->isVisible());

    // Each hit's row names the page it is on: the first chapter's on the
    // first two pages, the second's on the last two.
    SearchResultsModel *model = panel->outlineView()->resultsModel();
    ASSERT_EQ(model->groups().size(), 2);
    const QStringList pagesOf[] = {{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("3"), QStringLiteral("4")}};
    for (int chapter = 0; chapter < 2; ++chapter) {
        const QModelIndex heading = model->index(chapter, 0);
        // Without rows the loop below would check nothing and pass.
        ASSERT_GT(model->rowCount(heading), 0);
        for (int row = 0; row < model->rowCount(heading); ++row) {
            const QString label = model->index(row, 0, heading).data(SearchResultsModel::pageLabelRole).toString();
            EXPECT_TRUE(pagesOf[chapter].contains(label)) << chapter << " " << row << " " << label.toStdString();
        }
    }
    save(panelView, QStringLiteral("hits-panel-pages"));

    // While the hits were prepared the overlay named the search.
    EXPECT_EQ(panel->overlayTopLabel()->text(), QStringLiteral("Searching for \u201cbittern\u201d..."));
    // The overlay lies over the rows, blurred behind it, and follows them as
    // the panel grows; gone, it leaves them sharp.
    panel->updateOverlay(panel->overlayTopLabel()->text(), QStringLiteral("this may take a moment!"));
    ASSERT_FALSE(panel->overlayView()->isHidden());
    // The two geometries can be compared because they are meant in the same parent's coordinates.
    EXPECT_EQ(panel->overlayView()->geometry(), panel->outlineView()->geometry());
    EXPECT_TRUE(qobject_cast<QGraphicsBlurEffect *>(panel->outlineView()->graphicsEffect()));
    save(panelView, QStringLiteral("hits-panel-searching"));
    panelView->resize(700, 800);
    // The new size reaches the list through the layout, some time after the resize. The wait is
    // for the list, so that the overlay is compared with the grown one and not with the old.
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->outlineView()->height() > 500; }, 3000));
    EXPECT_EQ(panel->overlayView()->geometry(), panel->outlineView()->geometry());
    panel->updateOverlay(std::nullopt, std::nullopt);
    EXPECT_TRUE(panel->overlayView()->isHidden());
    // The effect is taken off the rows, not just switched off.
    EXPECT_FALSE(panel->outlineView()->graphicsEffect());
}

TEST_F(LibrarySearchTest, AContentRowLightsUpUnderThePointerButNotWhileAPanelIsOpen)
{
    const auto list = books(1, QStringLiteral("hover"));
    LibrarySearchResults results;
    results.contentMatches.push_back(contentMatch(
        list[0], QStringLiteral("heron"),
        {textHit(QStringLiteral("one heron"), QStringLiteral("heron"), QStringLiteral("epubcfi(/6/2!/4/2/1:4)"))}));
    m_search->showResults(QStringLiteral("heron"), results);
    auto *content = m_search->contentResultsViewController();
    ASSERT_TRUE(content);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_search->resultsContainer()->shownViewController() == content; }, 3000));
    ASSERT_EQ(content->rows().size(), 1u);
    LibraryContentMatchItem *row = content->rows()[0];
    ASSERT_TRUE(testsupport::waitFor([&] { return row->isVisible(); }, 3000));
    const QString title = QStringLiteral("The Collected Book Number 1 of a Long Shelf");
    const QString titleTip = QStringLiteral("Book Title: ") + title;
    const QString authorTip = QStringLiteral("Author: A. Writer");
    EXPECT_EQ(row->titleLabel()->toolTip(), titleTip);
    EXPECT_EQ(row->authorLabel()->toolTip(), authorTip);
    // The row's own tooltip is kept as found, to see the same text return after the panel has
    // closed.
    const QString rowTip = row->toolTip();
    EXPECT_FALSE(rowTip.isEmpty());
    // The pointer's coming and going, as the window system tells the row
    // (other windows of a busy display may lie under the real pointer).
    const auto enter = [row] {
        QEnterEvent event(QPointF(40, 10), QPointF(40, 10), row->mapToGlobal(QPointF(40, 10)));
        QApplication::sendEvent(row, &event);
    };
    const auto leave = [row] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(row, &event);
    };

    // The pointer on the row: it lights up; off it: it does not.
    enter();
    EXPECT_TRUE(row->isHovered());
    EXPECT_NE(row->backgroundColor(), QColor(Qt::transparent));
    save(page()->view(), QStringLiteral("content-row-hover"));
    leave();
    EXPECT_FALSE(row->isHovered());
    EXPECT_EQ(row->backgroundColor(), QColor(Qt::transparent));

    // A panel opening over the lit row puts its light out.
    enter();
    ASSERT_TRUE(row->isHovered());
    m_library->infoPanelShowing = true;
    // No event was sent to the row in between: the change of infoPanelShowing alone puts the light
    // out, at once.
    EXPECT_FALSE(row->isHovered());
    leave();

    // With a panel open: no light and no tooltips, which come back when it closes.
    for (QWidget *element : std::initializer_list<QWidget *>{row->coverButton(), row->titleLabel(), row->authorLabel(),
                                                             row, row->showResultsButton()})
        EXPECT_TRUE(element->toolTip().isEmpty());
    // The row gets the same event as before, so what keeps it dark now is the open panel.
    enter();
    EXPECT_FALSE(row->isHovered());
    EXPECT_EQ(row->backgroundColor(), QColor(Qt::transparent));
    leave();
    // The tooltips are back as soon as the value changes, with no pointer event needed. The
    // pointer was sent off the row before, so the enter below is a fresh one.
    m_library->infoPanelShowing = false;
    EXPECT_EQ(row->titleLabel()->toolTip(), titleTip);
    EXPECT_EQ(row->authorLabel()->toolTip(), authorTip);
    EXPECT_EQ(row->toolTip(), rowTip);
    EXPECT_FALSE(row->coverButton()->toolTip().isEmpty());
    EXPECT_FALSE(row->showResultsButton()->toolTip().isEmpty());
    enter();
    EXPECT_TRUE(row->isHovered());
}
