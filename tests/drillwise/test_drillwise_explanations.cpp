// The one-time explanations of practice questions on real widgets: the
// announcement at the toolbar's button and the nudge's tooltip (once per
// book and person, closed by their button, a click outside or Escape), the
// margin's help card in the card area (its texts wrap to the margin's
// width; closing it records it for the book only while the questions
// show), and a publisher's refusal of a book's questions (the toast once
// per book, the preferences' not-available pane); in light and dark.
#include "app/controls/buttons/CloseButton.h"
#include "app/drillwise/DrillwiseAAPopoverViewController.h"
#include "app/drillwise/DrillwiseCallout.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/drillwise/DrillwiseGutterCardViewController.h"
#include "app/drillwise/DrillwiseNotAvailablePreferencesViewController.h"
#include "app/drillwise/DrillwisePreferencesViewController.h"
#include "app/drillwise/DrillwiseTooltipViewController.h"
#include "app/drillwise/DrillwiseUnavilableToastViewController.h"
#include "app/margin/GutterViewController.h"
#include "app/reader/BookState.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/AppearanceService.h"

#include "DrillwiseFakes.h"
#include "reader/ReaderStore.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QFontMetricsF>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;
using namespace tessellor;
using namespace drillwisetest;

namespace {

// The appearance belongs to the whole application, so a change reaches widgets already on screen
// and lasts beyond the test unless it is set back.
void setDark(bool dark)
{
    AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
    AppearanceService::instance().applyToApplication();
}

class DrillwiseExplanations : public readertest::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        setDark(false);
        window.resize(900, 700);
        auto *column = new QVBoxLayout(&window);
        toolbarButton = new QPushButton(QStringLiteral("Drillwise"), &window);
        // A fixed size gives the callouts and the toast a steady anchor at the window's top right.
        toolbarButton->setFixedSize(40, 30);
        column->addWidget(toolbarButton, 0, Qt::AlignRight | Qt::AlignTop);
        column->addStretch();
        margin.view()->setParent(&window);
        // The margin is placed by hand and never added to the layout, which therefore leaves it
        // alone. It spans x 500 to 880 and y 60 to 680, inside the 900 by 700 window.
        margin.view()->setGeometry(500, 60, 380, 620);
        window.show();
        // Clicks, focus and visibility checks need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        state = std::make_shared<BookState>(QStringLiteral("card-book"));
        store.getBool = [this](const QString key) { return flags.value(key); };
        store.setBool = [this](bool value, const QString key) { flags.insert(key, value); };
    }
    void TearDown() override
    {
        // The coordinator was given a pointer to the margin and works with the state and the
        // store, so it goes while all of these still exist.
        coordinator.reset();
        setDark(false);
        StoreTest::TearDown();
    }

    // A window's coordinator whose platform answers the manifest with `answer`.
    void start(DrillwiseManifestStatus answer)
    {
        // The answer must be in place before the feature is switched on below, which triggers the
        // request.
        user->service->manifestAnswer = std::move(answer);
        DrillwiseViewModel::Reader reader { &readerOwner, [](std::shared_ptr<const QNDrillwiseManifest>) { } };
        auto model = std::make_unique<DrillwiseViewModel>(QStringLiteral("card-book"), reader, enabled.publisher(),
                                                          user, store);
        DrillwiseCoordinator::Context context;
        context.bookState = state;
        context.userStore = store;
        context.gutterViewController = &margin;
        coordinator = std::make_unique<DrillwiseCoordinator>(std::move(context), std::move(model));
        coordinator->bindViewModel();
        enabled.send(true);
        // This waits only for the request, not for its outcome, because a refused book never gets
        // questions. Each caller waits for the result it expects.
        ASSERT_TRUE(testsupport::waitFor([&] { return !user->service->manifestRequests.isEmpty(); }, 5000));
    }
    void startWithQuestions()
    {
        // There is one set, so token 1 is the only one these tests can open.
        start(DrillwiseManifestStatus::success(manifestOf({ set("formative", 2) })));
        ASSERT_TRUE(testsupport::waitFor([&] { return coordinator->hasDrillwise().value(); }, 5000));
    }
    void save(const QString &name)
    {
        window.grab().save(testsupport::artifactPath(name));
    }

    QWidget window;
    QPushButton *toolbarButton = nullptr;
    GutterViewController margin;
    QObject readerOwner;
    std::shared_ptr<BookState> state;
    QHash<QString, bool> flags;
    AnonymousUserStorageEntityClient store;
    base::CurrentValueSubject<bool> enabled { false };
    std::shared_ptr<DrillwiseUserService> user = std::make_shared<DrillwiseUserService>();
    std::unique_ptr<DrillwiseCoordinator> coordinator;
    // Holds the tests' subscriptions to button presses. As the last member it is destroyed first,
    // before the widgets it listens to.
    base::CancellableSet probe;
};

TEST_F(DrillwiseExplanations, TheAnnouncementComesOnceForABookAndOnlyWhileTheQuestionsShow)
{
    startWithQuestions();
    state->setShowDrillwiseNudgeForEachQuestion(false);
    coordinator->showAAPopoverIfNeeded(toolbarButton);
    EXPECT_FALSE(coordinator->aaPopover()->currentPopup()) << "switched off: no announcement";
    // An announcement held back must not count as seen, or it would never come once the questions
    // are switched on.
    EXPECT_FALSE(state->userHasSeenDrillwiseAAPopover());

    state->setShowDrillwiseNudgeForEachQuestion(true);
    coordinator->showAAPopoverIfNeeded(toolbarButton);
    DrillwiseCallout *shown = coordinator->aaPopover()->currentPopup();
    ASSERT_TRUE(shown && shown->isShown());
    EXPECT_TRUE(state->userHasSeenDrillwiseAAPopover());
    // Under the button, inside the window, taking no keyboard.
    EXPECT_GE(shown->frame()->geometry().top(), toolbarButton->geometry().bottom());
    // The window's rectangle starts at 0,0, so the frame's geometry is read in window coordinates,
    // as the button's is.
    EXPECT_TRUE(window.rect().contains(shown->frame()->geometry()));
    EXPECT_EQ(shown->frame()->focusPolicy(), Qt::NoFocus);
    save(QStringLiteral("announcement-light.png"));
    // The appearance changes while the callout is up, so the second picture shows an open callout
    // recoloured, not a new one.
    setDark(true);
    save(QStringLiteral("announcement-dark.png"));

    // Seen: a later window of the book offers it no more.
    QTest::mouseClick(shown->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !shown->isShown(); }, 5000));
    coordinator->showAAPopoverIfNeeded(toolbarButton);
    // A closed callout remains the current popup. The same pointer shows that no new one was made,
    // and the next check that the old one was not reopened.
    EXPECT_EQ(coordinator->aaPopover()->currentPopup(), shown);
    EXPECT_FALSE(shown->isShown());
}

TEST_F(DrillwiseExplanations, ACalloutClosesOnAClickOutsideOrEscapeAndTryItOutOpensTheLatestSet)
{
    startWithQuestions();
    DrillwiseTooltipViewController *tooltip = coordinator->tooltip();
    tooltip->show(toolbarButton, coordinator.get(), QNDrillwiseEnrichmentToken { 1 });
    ASSERT_TRUE(tooltip->currentPopup()->isShown());
    // This point is at the lower left, away from the button at the top right and from the margin,
    // which begins at x 500.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 600));
    EXPECT_FALSE(tooltip->currentPopup()->isShown()) << "a click outside closes it";

    tooltip->show(toolbarButton, coordinator.get(), QNDrillwiseEnrichmentToken { 1 });
    DrillwiseCallout *first = tooltip->currentPopup();
    // Shown again while it shows: a fresh one, the old one closed.
    tooltip->show(toolbarButton, coordinator.get(), QNDrillwiseEnrichmentToken { 1 });
    // The old callout is only compared by address and not used again, so the check does not depend
    // on whether it still exists.
    EXPECT_NE(tooltip->currentPopup(), first);
    ASSERT_TRUE(tooltip->currentPopup()->isShown());
    // The key goes to the window and not to the callout, so Escape has to work without the callout
    // holding the keyboard focus.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(tooltip->currentPopup()->isShown()) << "Escape closes it";
    // Closing a tooltip that Escape has already closed must do no harm; the next showing works as
    // usual.
    tooltip->close();

    // "Try it Out!" closes it and opens the set of the latest showing.
    tooltip->show(toolbarButton, coordinator.get(), QNDrillwiseEnrichmentToken { 1 });
    // The button must be fetched after the latest show(), since each showing builds its own
    // callout.
    QTest::mouseClick(tooltip->tryItButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator->panelOpen(); }, 5000));
    EXPECT_FALSE(tooltip->currentPopup()->isShown());
    EXPECT_TRUE(state->userHasSeenDrillwiseGutterCard()) << "opening a set finishes the help card";
}

TEST_F(DrillwiseExplanations, TheHelpCardWrapsToTheMarginsWidth)
{
    startWithQuestions();
    // Returns null when the card is not due, hence the assertion before it is used.
    DrillwiseGutterCardViewController *card = coordinator->showGutterCardIfNeeded();
    ASSERT_TRUE(card);
    struct Case
    {
        double width;
        bool headingWraps;
    };
    QLabel *heading = card->descriptionTextField();
    const double line = QFontMetricsF(heading->font()).height();
    // The same card is fitted twice, narrow and then wide, so the second round also proves that a
    // wrapped heading goes back to one line.
    for (const Case c : { Case { 260, true }, Case { 900, false } }) {
        SCOPED_TRACE(c.width);
        card->fitContent(c.width);
        // The width is cut to whole pixels, as the int conversion does, after the inset is taken
        // off.
        EXPECT_EQ(heading->width(), int(c.width - DrillwiseGutterCardViewController::headingInset));
        // One line is about 1 line height tall and two are about 2, so 1.5 separates them without
        // depending on exact font metrics.
        EXPECT_EQ(heading->height() > 1.5 * line, c.headingWraps);
        for (QLabel *text : card->hintTextFields()) {
            EXPECT_EQ(text->width(), int(c.width - DrillwiseGutterCardViewController::hintInset));
            // Where the hints wrap is left open; each must only keep room for at least one line
            // and not collapse.
            EXPECT_GE(text->height(), int(QFontMetricsF(text->font()).height()));
        }
        EXPECT_GE(card->headerTextField()->height(), int(QFontMetricsF(card->headerTextField()->font()).height()));
    }
}

TEST_F(DrillwiseExplanations, TheMarginsCardAreaShowsTheHelpCardUntilItIsClosed)
{
    startWithQuestions();
    // The disclosure button where the reader's split view puts it, at the margin's top.
    margin.disclosureButton()->setGeometry(margin.view()->width() - 64, 17, 40, 40);
    margin.disclosureButton()->show();
    // The margin is still collapsed here, so setting the card brings up only the star.
    margin.setCard(coordinator->showGutterCardIfNeeded());
    ASSERT_TRUE(margin.cardVC());
    // Collapsed: the star stands for it, below the disclosure button; expanded: the card over the margin's top.
    EXPECT_TRUE(margin.cardButton()->isVisible());
    EXPECT_FALSE(margin.cardView()->isVisible());
    // QRect::bottom() is top plus height minus 1, here 17 + 40 - 1 = 56, so the star has to start
    // at 57 or lower.
    EXPECT_GT(margin.cardButton()->geometry().top(), margin.disclosureButton()->geometry().bottom())
        << margin.cardButton()->geometry().top() << " " << margin.disclosureButton()->geometry().bottom();
    save(QStringLiteral("help-card-star-light.png"));
    // No split view drives the margin in this test, so both steps of the expansion are called by
    // hand, and the card is checked only after the finishing one.
    margin.setRightGutterExpanded(true, 380);
    margin.finishExpansionChange(true);
    EXPECT_TRUE(margin.cardView()->isVisible());
    EXPECT_FALSE(margin.cardButton()->isVisible());
    EXPECT_TRUE(margin.view()->rect().contains(margin.cardView()->geometry()));
    // The card's key takes the keyboard focus only while there is a card; after the dismissal
    // below it has to leave the tab order.
    EXPECT_EQ(margin.cardKey()->focusPolicy(), Qt::StrongFocus);
    save(QStringLiteral("help-card-light.png"));
    setDark(true);
    save(QStringLiteral("help-card-dark.png"));

    // Its close button does nothing without the window's panels.
    auto *card = static_cast<DrillwiseGutterCardViewController *>(margin.cardVC());
    bool pressed = false;
    // The subscription proves that the click arrived. Without it, a click that missed the button
    // would look the same as a button that does nothing.
    card->closeButton()->pressed.sink([&](base::Unit) { pressed = true; }).store(probe);
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return pressed; }, 5000));
    EXPECT_EQ(margin.cardVC(), card);

    // Closed while the questions are switched off: gone, not recorded.
    state->setShowDrillwiseNudgeForEachQuestion(false);
    // Dismissing always takes the card out of the margin, but the book's flag is written only
    // while the questions show. That is why the card can be offered again further down.
    coordinator->dismissGutterCard();
    EXPECT_FALSE(margin.cardVC());
    EXPECT_FALSE(margin.cardView()->isVisible());
    EXPECT_FALSE(margin.cardButton()->isVisible());
    EXPECT_EQ(margin.cardKey()->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(state->userHasSeenDrillwiseGutterCard());
    EXPECT_FALSE(coordinator->showGutterCardIfNeeded()) << "not offered while they are off";

    // Closed while they show: done for the book.
    state->setShowDrillwiseNudgeForEachQuestion(true);
    // The flag is still unset and the questions are on again, so a card is due. This second
    // dismissal records it, and the last call returns null.
    margin.setCard(coordinator->showGutterCardIfNeeded());
    ASSERT_TRUE(margin.cardVC());
    coordinator->dismissGutterCard();
    EXPECT_TRUE(state->userHasSeenDrillwiseGutterCard());
    EXPECT_FALSE(coordinator->showGutterCardIfNeeded());
}

TEST_F(DrillwiseExplanations, APublishersRefusalIsToldOnceAndThePreferencesSaySo)
{
    // The 403 is what marks a publisher's refusal; another failure such as 404 only means no
    // questions.
    start(DrillwiseManifestStatus::failure(403, QStringLiteral("Forbidden")));
    ASSERT_TRUE(testsupport::waitFor([&] { return coordinator->disabledByPublisher().value(); }, 5000));
    EXPECT_FALSE(coordinator->hasDrillwise().value());
    EXPECT_FALSE(coordinator->drillwiseShown());
    // The cast gives null if the coordinator returned the ordinary preferences pane, so it also
    // checks which pane was chosen.
    auto *pane = qobject_cast<DrillwiseNotAvailablePreferencesViewController *>(coordinator->preferencesViewController());
    ASSERT_TRUE(pane);
    EXPECT_FALSE(pane->showDrillwiseQuestionsButton()->isOn());
    pane->view()->resize(460, 320);
    pane->view()->grab().save(testsupport::artifactPath(QStringLiteral("not-available-pane-light.png")));
    bool switched = false;
    // As with the help card, seeing the press first makes the unchanged switch below meaningful.
    pane->showDrillwiseQuestionsButton()->pressed.sink([&](base::Unit) { switched = true; }).store(probe);
    QTest::mouseClick(pane->showDrillwiseQuestionsButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return switched; }, 5000));
    EXPECT_FALSE(pane->showDrillwiseQuestionsButton()->isOn());
    EXPECT_TRUE(state->showDrillwiseNudgeForEachQuestion()) << "its switch changes nothing stored";

    // The toast, once for the book; shown again while up, it only comes forward.
    coordinator->showUnavailableToastIfNeeded(toolbarButton);
    DrillwiseUnavilableToastViewController *toast = coordinator->unavailableToast();
    ASSERT_TRUE(toast->currentPopup());
    // The popup may exist before its window does, so the window is checked for null before its
    // visibility is asked for.
    ASSERT_TRUE(testsupport::waitFor([&] { return toast->currentPopup()->window() && toast->currentPopup()->window()->isVisible(); }, 5000));
    EXPECT_TRUE(state->userHasSeenDrillwiseDisabledByPub());
    PopupWindows *first = toast->currentPopup();
    // Calling show() directly skips the once-per-book check, whose flag is already set. Unlike the
    // tooltip, which is replaced by a fresh one, the toast keeps its popup.
    toast->show(toolbarButton, coordinator.get());
    EXPECT_EQ(toast->currentPopup(), first);
    toast->currentPopup()->window()->grab().save(testsupport::artifactPath(QStringLiteral("unavailable-toast-light.png")));
    setDark(true);
    toast->currentPopup()->window()->grab().save(testsupport::artifactPath(QStringLiteral("unavailable-toast-dark.png")));
    pane->view()->grab().save(testsupport::artifactPath(QStringLiteral("not-available-pane-dark.png")));
    // More Info without the window's panels leaves the toast up.
    bool moreInfo = false;
    toast->moreInfoButton()->pressed.sink([&](base::Unit) { moreInfo = true; }).store(probe);
    // The click below is sent to a separate popup window, which must be on screen before it can
    // take it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toast->currentPopup()->window()));
    QTest::mouseClick(toast->moreInfoButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return moreInfo; }, 5000))
        << toast->moreInfoButton()->isVisible() << " " << toast->moreInfoButton()->width() << "x"
        << toast->moreInfoButton()->height();
    EXPECT_TRUE(toast->currentPopup());
    QTest::mouseClick(toast->closeButton(), Qt::LeftButton);
    // A closed toast leaves no current popup, while a closed announcement remains the current one.
    // The final check for null relies on this.
    ASSERT_TRUE(testsupport::waitFor([&] { return !toast->currentPopup(); }, 5000));

    // A later refusal of the same book: no toast.
    coordinator->showUnavailableToastIfNeeded(toolbarButton);
    EXPECT_FALSE(toast->currentPopup());
}

} // namespace
