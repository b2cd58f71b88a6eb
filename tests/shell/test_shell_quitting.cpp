// Ending the application: the quit question with real clicks, a second
// request while it is up, the power-off road and sheets ended from outside.
#include "SheetTesting.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/shell/launch/AppDelegate.h"

#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/quitting/QuitBridge.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/windows/WindowController.h"
#include "tessellor/core/TessellorSession.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

class ShellQuitting : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The configuration is set before a test makes a
    // WindowController, and its brand name later appears in the title of the quit question.
    static void SetUpTestSuite()
    {
        // The tests give the configuration themselves.
        qputenv(ShellEnvironment::testSessionVariable, "1");
        auto config = std::make_shared<MockAppConfiguration>();
        config->values().brand = QStringLiteral("Moorbrand");
        tessellor::TessellorSession::configure(config, false);
    }
};

// Runs `answer` on the app-modal question once it shows.
void whenQuestionShows(const std::function<void(AskQuestionViewController *)> &answer)
{
    // The answer is copied into the lambda because it runs after this function has returned. It is
    // given null when the modal window holds no question.
    whenModalRuns(
        [answer](QWidget *window) { answer(window->findChild<AskQuestionViewController *>()); });
}

TEST_F(ShellQuitting, NoKeepsRunningAndYesShutsDownCleanly)
{
    // The delegate is made before the controller attaches to it and, being declared first, is
    // destroyed after it.
    AppDelegate delegate;
    WindowController controller;
    controller.attachToDelegate();
    controller.setConfirmOnApplicationClose(true);
    controller.window()->show();
    ASSERT_NE(controller.appConfig(), nullptr);
    EXPECT_EQ(controller.appConfig()->brand(), QStringLiteral("Moorbrand"));
    QSignalSpy terminating(&delegate, &AppDelegate::terminating);
    QSignalSpy closedDown(&controller, &WindowController::closedDown);

    QString title, questionText, yesTip;
    TerminateReply secondReply = TerminateReply::cancel;
    // Has to be set up first: the app-modal question runs inside terminate(), and that call does
    // not return before the answer.
    whenQuestionShows([&](AskQuestionViewController *question) {
        ASSERT_NE(question, nullptr);
        title = question->headerLabel()->text();
        questionText = question->questionLabel()->text();
        yesTip = question->okButton()->toolTip();
        // A second request while the question is up waits for its answer.
        secondReply = delegate.terminate();
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
    });
    // The reply is later for No as well as for Yes; which one it was shows in the counts of the
    // two signals, 0 after No and 1 after Yes.
    EXPECT_EQ(delegate.terminate(), TerminateReply::later);
    EXPECT_EQ(title, QStringLiteral("Quit Moorbrand"));
    EXPECT_EQ(questionText, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_EQ(yesTip, QStringLiteral("Yes, quit"));
    EXPECT_EQ(secondReply, TerminateReply::later);
    EXPECT_FALSE(delegate.quitInProgress());
    EXPECT_EQ(terminating.count(), 0);
    EXPECT_EQ(closedDown.count(), 0);

    // Asked again on the next request; "Yes" shuts down and ends.
    whenQuestionShows([](AskQuestionViewController *question) {
        QTest::mouseClick(question->okButton(), Qt::LeftButton);
    });
    EXPECT_EQ(delegate.terminate(), TerminateReply::later);
    EXPECT_EQ(closedDown.count(), 1);
    EXPECT_EQ(terminating.count(), 1);
    EXPECT_FALSE(delegate.quitInProgress());
}

TEST_F(ShellQuitting, WithoutConfirmationTerminatesAtOnceAndEndsSheets)
{
    AppDelegate delegate;
    WindowController controller;
    controller.attachToDelegate();
    controller.setConfirmOnApplicationClose(false);
    controller.window()->show();
    QSignalSpy closedDown(&controller, &WindowController::closedDown);

    bool cancelled = false;
    askQuestion(controller.window(), "Keep?", "Really?", "Yes", "", "No", "", {}, {},
                [&] { cancelled = true; });
    ASSERT_NE(waitForSheet(controller.window()), nullptr);
    // The check of cancelled follows without a wait, so the sheet's callback must have run inside
    // terminate(). With confirmation off the reply is now.
    EXPECT_EQ(delegate.terminate(), TerminateReply::now);
    EXPECT_TRUE(cancelled) << "an open sheet ends and counts as cancel";
    EXPECT_EQ(closedDown.count(), 1);
}

TEST_F(ShellQuitting, PowerOffAnswersNowWithoutQuestionAndCancelResetsIt)
{
    AppDelegate delegate;
    WindowController controller;
    controller.attachToDelegate();
    // Confirmation is on, so that the missing question further down is due to the power-off and
    // not to this setting.
    controller.setConfirmOnApplicationClose(true);
    controller.window()->show();
    QSignalSpy closedDown(&controller, &WindowController::closedDown);

    bool ok = false, cancelled = false;
    askQuestion(
        controller.window(), "Q", "?", "Yes", "", "No", "", {}, [&] { ok = true; },
        [&] { cancelled = true; });
    ASSERT_NE(waitForSheet(controller.window()), nullptr);
    // Ends the open sheet by itself, before terminate() is called, and the sheet reports cancel.
    delegate.handlePowerOff();
    EXPECT_TRUE(delegate.isSystemPoweringOff());
    EXPECT_TRUE(cancelled) << "the sheet was ended from outside";
    EXPECT_FALSE(ok);
    EXPECT_EQ(WindowSheets::attachedSheet(controller.window()), nullptr);

    delegate.handlePowerOffCancelled();
    EXPECT_FALSE(delegate.isSystemPoweringOff());

    delegate.handlePowerOff();
    // No answer has been prepared with whenModalRuns(), so a question here would keep the call
    // from returning.
    EXPECT_EQ(delegate.terminate(), TerminateReply::now);
    EXPECT_EQ(closedDown.count(), 1) << "the data is left in order on the power-off road too";
}

TEST_F(ShellQuitting, QuitEventIgnoredWhileOneIsBeingHandled)
{
    QuitBridge bridge;
    int requests = 0;
    bridge.setTerminateRequest([&] { ++requests; });
    bridge.install();
    bridge.handleQuitEvent();
    // The second event comes before the event loop has run, while the first is still being
    // handled, and is dropped: requests ends at 1, not 2. During that time the bridge is not
    // installed.
    bridge.handleQuitEvent();
    EXPECT_TRUE(bridge.isReentering());
    EXPECT_FALSE(bridge.isInstalled());
    // Waiting runs the event loop, which the bridge needs to finish the first event and install
    // itself again.
    EXPECT_TRUE(testsupport::waitFor([&] { return !bridge.isReentering(); }, 2000));
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(bridge.isInstalled()) << "handler back after a refused quit";
}

TEST_F(ShellQuitting, QuestionEndedFromOutsideCountsAsCancel)
{
    // Ended with the abort code, or its window closed: never a yes.
    const QList<std::function<void(QWidget *)>> endings = {
        [](QWidget *) { ApplicationModal::stopModal(ModalResponse::abort); },
        [](QWidget *window) { window->close(); },
    };
    for (const auto &ending : endings) {
        bool ok = false, cancel = false;
        // The ending is prepared before the call, which returns only when the modal panel has
        // ended. Neither ending presses a button, yet each must run the cancel callback.
        whenModalRuns(ending);
        askAppModalQuestion(
            "T", "Q", "Yes", "", "No", "", QImage(), [&] { ok = true; }, [&] { cancel = true; });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(cancel);
    }
}

} // namespace
