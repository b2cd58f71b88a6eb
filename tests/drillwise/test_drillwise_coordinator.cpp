// The practice-question coordinator of a reader window: when a nudge comes
// for the sets in view (the first set not closed, two seconds after it was
// first reported, never while a switch is off), when the margin's sets ask
// for statuses, that nothing opens while the questions are switched off,
// the preferences' switches, and where the panel's page may go.
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/drillwise/DrillwisePanelViewController.h"
#include "app/drillwise/DrillwisePreferencesViewController.h"
#include "app/reader/BookState.h"

#include "DrillwiseFakes.h"
#include "reader/ReaderStore.h"
#include "support/Waits.h"

#include <QHash>
#include <QTest>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

using namespace pagemoor;
using namespace tessellor;
using namespace drillwisetest;

namespace {

// The tests name the sets by token id: in the two-set manifest of SetUp, id 1 is the formative set
// and id 2 the summative one. The y value only has to tell one report from another.
tessellor::QNContentPoiDrillwise point(qint32 id, double y)
{
    tessellor::QNContentPoiDrillwise poi;
    poi.enrichment = QNDrillwiseEnrichmentToken { id };
    poi.yLocationBottom = y;
    poi.type = QStringLiteral("assessments");
    poi.contentsCount = 2;
    return poi;
}

class DrillwiseCoordinatorTest : public readertest::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        state = std::make_shared<BookState>(QStringLiteral("nudge-book"));
        // Both lambdas capture the fixture, so each copy of the store handed out below reads and
        // writes the same flags. A key never written reads as false, because QHash::value()
        // returns a default bool.
        store.getBool = [this](const QString key) { return flags.value(key); };
        store.setBool = [this](bool value, const QString key) { flags.insert(key, value); };
        // Set before the feature is switched on, since that is what sends the manifest request.
        user->service->manifestAnswer
            = DrillwiseManifestStatus::success(manifestOf({ set("formative", 2), set("summative", 1) }));
        // The reader's hook ignores the manifest; these tests look only at what the coordinator
        // does with it.
        DrillwiseViewModel::Reader reader { &readerOwner, [](std::shared_ptr<const QNDrillwiseManifest>) { } };
        auto model = std::make_unique<DrillwiseViewModel>(QStringLiteral("nudge-book"), reader, enabled.publisher(),
                                                          user, store);
        DrillwiseCoordinator::Context context;
        context.bookState = state;
        context.userStore = store;
        coordinator = std::make_unique<DrillwiseCoordinator>(std::move(context), std::move(model));
        coordinator->bindViewModel();
        // The subject starts as false and no manifest is asked for until this value arrives.
        enabled.send(true);
        // The answer comes through the event loop, so the tests must not start before the
        // questions are known. A fatal failure in SetUp makes GoogleTest skip the test's body.
        ASSERT_TRUE(testsupport::waitFor([&] { return coordinator->hasDrillwise().value(); }, 5000));
    }
    void TearDown() override
    {
        // The coordinator goes first by hand: the fixture's members are destroyed only after
        // TearDown, which would leave it alive while the base class takes its store apart.
        coordinator.reset();
        StoreTest::TearDown();
    }

    QObject readerOwner;
    std::shared_ptr<BookState> state;
    QHash<QString, bool> flags;
    AnonymousUserStorageEntityClient store;
    base::CurrentValueSubject<bool> enabled { false };
    std::shared_ptr<DrillwiseUserService> user = std::make_shared<DrillwiseUserService>();
    std::unique_ptr<DrillwiseCoordinator> coordinator;
};

TEST_F(DrillwiseCoordinatorTest, TheNudgeComesForTheFirstSetInViewNotClosedYet)
{
    // Closing set 1 before it was ever shown is enough to have it passed over, so of the points 1
    // and 2 the second becomes the pending one.
    coordinator->closeNudge(QNDrillwiseEnrichmentToken { 1 });
    coordinator->showNudgeIfNeeded({ point(1, 100), point(2, 300) });
    ASSERT_TRUE(coordinator->pendingPOIToShow());
    EXPECT_EQ(coordinator->pendingPOIToShow()->enrichment.id, 2);
    EXPECT_TRUE(coordinator->nudgeTimerActive());
    // The limit must stay well above the two seconds of the nudge timer. Once the nudge shows, its
    // point is no longer pending.
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator->currentlyShownNudge() == 2; }, 10000));
    EXPECT_FALSE(coordinator->pendingPOIToShow());
    EXPECT_EQ(coordinator->drillwiseNudgeTitle(), QStringLiteral("Knowledge Check"));
    // The first nudge a person sees brings the tooltip once.
    ASSERT_TRUE(testsupport::waitFor([&] { return flags.value(DrillwiseCoordinator::hasSeenTooltipKey); }, 10000));

    // Reported again while it shows: nothing new is pending.
    coordinator->showNudgeIfNeeded({ point(2, 300) });
    EXPECT_FALSE(coordinator->pendingPOIToShow());
    EXPECT_FALSE(coordinator->nudgeTimerActive());
    // Nothing in view any more: the nudge goes.
    coordinator->showNudgeIfNeeded({});
    // Hiding is polled for, as showing was, instead of being expected right after the call.
    ASSERT_TRUE(testsupport::waitFor([&] { return !coordinator->currentlyShownNudge(); }, 5000));
}

TEST_F(DrillwiseCoordinatorTest, ASetReportedAgainKeepsItsTimerAndAnotherOneTakesItsPlace)
{
    coordinator->showNudgeIfNeeded({ point(1, 100) });
    ASSERT_TRUE(coordinator->nudgeTimerActive());
    // Only the y differs between the two reports, so the pending point tells which one was kept:
    // 100 is the first, 120 would be the second.
    coordinator->showNudgeIfNeeded({ point(1, 120) });
    ASSERT_TRUE(coordinator->pendingPOIToShow());
    // The pending point is the first report's: its timer was not restarted.
    EXPECT_EQ(coordinator->pendingPOIToShow()->yLocationBottom, 100);
    // Set 1 is still in view, but set 2 now comes first, so it replaces the point whose timer was
    // already running.
    coordinator->showNudgeIfNeeded({ point(2, 50), point(1, 100) });
    ASSERT_TRUE(coordinator->pendingPOIToShow());
    EXPECT_EQ(coordinator->pendingPOIToShow()->enrichment.id, 2);
}

TEST_F(DrillwiseCoordinatorTest, SwitchesOffStopNudgesAndPanels)
{
    coordinator->showNudgeIfNeeded({ point(1, 100) });
    ASSERT_TRUE(coordinator->pendingPOIToShow());
    // The state is changed directly, not through the preferences, and the pending nudge is checked
    // only after the next report, which drops it and stops the timer.
    state->setShowDrillwiseInReader(false);
    coordinator->showNudgeIfNeeded({ point(1, 100) });
    EXPECT_FALSE(coordinator->pendingPOIToShow());
    EXPECT_FALSE(coordinator->nudgeTimerActive());

    state->setShowDrillwiseInReader(true);
    // This flag governs the questions as a whole: with it off drillwiseShown() is false although
    // showDrillwiseInReader is on. The other flag governs the nudges alone.
    state->setShowDrillwiseNudgeForEachQuestion(false);
    EXPECT_FALSE(coordinator->drillwiseShown());
    coordinator->showNudgeIfNeeded({ point(1, 100) });
    EXPECT_FALSE(coordinator->pendingPOIToShow());
    // Opening a set normally records the help card as seen. With the questions off the call must
    // end before that, or the card would be lost for the book without having been shown.
    coordinator->showPanel(QNDrillwiseEnrichmentToken { 1 });
    EXPECT_FALSE(coordinator->panelOpen());
    EXPECT_FALSE(state->userHasSeenDrillwiseGutterCard()) << "not even the help card's flag";

    // An open panel holds the nudges back too.
    state->setShowDrillwiseNudgeForEachQuestion(true);
    // Only the open state is set; no real panel is needed to hold a nudge back.
    coordinator->setPanelOpen(true);
    coordinator->showNudgeIfNeeded({ point(1, 100) });
    EXPECT_FALSE(coordinator->pendingPOIToShow());
}

TEST_F(DrillwiseCoordinatorTest, TheMarginsSetsAskForStatusesWhenTheyChange)
{
    // The start in SetUp may already have asked for statuses, so the test counts from here instead
    // of from zero.
    const auto before = user->service->statusRequests.size();
    const QList<QNDrillwiseEnrichmentToken> both { QNDrillwiseEnrichmentToken { 1 }, QNDrillwiseEnrichmentToken { 2 } };
    coordinator->updateGutterTokens(both);
    // An identical list must not ask again: two calls, one request.
    coordinator->updateGutterTokens(both);
    EXPECT_EQ(user->service->statusRequests.size(), before + 1);
    // The same sets in another order are a change.
    coordinator->updateGutterTokens({ both[1], both[0] });
    ASSERT_EQ(user->service->statusRequests.size(), before + 2);
    EXPECT_EQ(user->service->statusRequests.last(), (QList { both[1], both[0] }));
}

TEST_F(DrillwiseCoordinatorTest, ThePreferencesSwitchesWriteTheBooksState)
{
    // The result is dropped because the test uses the typed pane from preferencesPane(). For a
    // refused book the same call returns the not-available pane.
    coordinator->preferencesViewController();
    DrillwisePreferencesViewController *pane = coordinator->preferencesPane();
    pane->view()->resize(420, 300);
    // A Qt widget counts as visible only if its parents are shown, so without this the check that
    // the learn-more link is hidden would pass for any pane.
    pane->view()->show();
    EXPECT_TRUE(pane->showDrillwiseQuestionsButton()->isOn());
    EXPECT_TRUE(pane->displayNudgeForEachButton()->isOn());
    EXPECT_TRUE(pane->displayNudgeForEachButton()->isEnabled());
    // No learn-more page is known: the link is not offered.
    EXPECT_FALSE(pane->learnMoreButton()->isVisible());

    coordinator->showNudgeIfNeeded({ point(1, 100) });
    ASSERT_TRUE(coordinator->pendingPOIToShow());
    // The nudge switch writes showDrillwiseInReader, and the questions switch below writes
    // showDrillwiseNudgeForEachQuestion. Keep this pairing in mind when changing either flag.
    QTest::mouseClick(pane->displayNudgeForEachButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !state->showDrillwiseInReader(); }, 5000));
    EXPECT_FALSE(pane->displayNudgeForEachButton()->isOn());
    EXPECT_FALSE(coordinator->pendingPOIToShow()) << "the pending nudge goes with the switch";

    QTest::mouseClick(pane->showDrillwiseQuestionsButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !state->showDrillwiseNudgeForEachQuestion(); }, 5000));
    ASSERT_TRUE(testsupport::waitFor([&] { return !pane->showDrillwiseQuestionsButton()->isOn(); }, 5000));
    // With the questions off there is nothing to nudge for, so the second switch is disabled as
    // well as off.
    EXPECT_FALSE(pane->displayNudgeForEachButton()->isEnabled());
    EXPECT_FALSE(coordinator->drillwiseShown());
}

// Exposes the page's navigation decision.
class PolicyPage : public DrillwiseWebPage
{
public:
    using DrillwiseWebPage::DrillwiseWebPage;
    // acceptNavigationRequest() is protected in QWebEnginePage. Calling it directly tests the
    // decision without loading anything.
    bool decide(const QUrl &url, NavigationType type, bool mainFrame) { return acceptNavigationRequest(url, type, mainFrame); }
};

TEST(DrillwisePanelPage, LoadsOnlyQuestionPagesAndOpensClickedWebLinksOutside)
{
    // Declared before the page so that it is destroyed after it; a web engine profile must outlive
    // its pages.
    QWebEngineProfile profile;
    QList<QUrl> opened;
    PolicyPage page(&profile, [&](const QUrl &url) { opened << url; }, nullptr);
    struct Case
    {
        const char *url;
        QWebEnginePage::NavigationType type;
        bool mainFrame;
        bool loads;
        bool opensOutside;
    };
    using N = QWebEnginePage::NavigationType;
    // The scheme alone does not let an address load: pagemoor-platform needs the drillwise host,
    // and a set clicked in a subframe is refused. An http or https address never loads here; it
    // goes outside only when clicked, so a redirect or a script opens nothing. Clicked links of
    // other schemes are simply dropped.
    const Case cases[] = {
        { "pagemoor-platform://drillwise/set?ticket=ab12", N::NavigationTypeTyped, true, true, false },
        { "pagemoor-platform://drillwise/answer?ticket=ab12&q0=1", N::NavigationTypeFormSubmitted, true, true, false },
        { "pagemoor-platform://drillwise/set?ticket=ab12", N::NavigationTypeLinkClicked, false, false, false },
        { "pagemoor-platform://account/sign-in", N::NavigationTypeLinkClicked, true, false, false },
        { "https://support.example.org/hc/en-us/articles/17344774368791", N::NavigationTypeLinkClicked, true, false, true },
        { "http://example.org/more", N::NavigationTypeLinkClicked, true, false, true },
        { "https://example.org/by-itself", N::NavigationTypeRedirect, true, false, false },
        { "https://example.org/by-script", N::NavigationTypeOther, true, false, false },
        { "file:///etc/passwd", N::NavigationTypeLinkClicked, true, false, false },
        { "pagemoor-book://book/OEBPS/part1.xhtml", N::NavigationTypeLinkClicked, true, false, false },
        { "data:text/html,<b>x</b>", N::NavigationTypeLinkClicked, true, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        // One page and one list serve all the cases, so links opened by an earlier case must not
        // be counted again.
        opened.clear();
        EXPECT_EQ(page.decide(QUrl(QString::fromLatin1(c.url)), c.type, c.mainFrame), c.loads);
        EXPECT_EQ(opened.size(), c.opensOutside ? 1 : 0);
    }
}

} // namespace
