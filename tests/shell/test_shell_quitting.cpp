// Ending the application: the quit question with real clicks, a second
// request while it is up, the power-off road and sheets ended from outside.
#include "app/config/MockAppConfiguration.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/QuestionSheet.h"
#include "app/shell/QuitBridge.h"
#include "app/shell/SheetEnding.h"
#include "app/shell/ShellEnvironment.h"
#include "app/shell/WindowController.h"
#include "tessellor/core/TessellorSession.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ShellQuitting : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The tests give the configuration themselves.
        qputenv(ShellEnvironment::testSessionVariable, "1");
        auto config = std::make_shared<MockAppConfiguration>();
        config->values().brand = QStringLiteral("Moorbrand");
        tessellor::TessellorSession::configure(config, false);
    }
};

// Runs `answer` on the question sheet once it shows; records what it saw.
void whenQuestionShows(const std::function<void(QuestionSheet *)> &answer)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (auto *sheet = qobject_cast<QuestionSheet *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(sheet);
        }
    });
    timer->start();
}

TEST_F(ShellQuitting, NoKeepsRunningAndYesShutsDownCleanly)
{
    AppDelegate delegate;
    WindowController controller;
    controller.windowDidLoad();
    controller.setConfirmOnApplicationClose(true);
    controller.window()->show();
    ASSERT_NE(controller.appConfig(), nullptr);
    EXPECT_EQ(controller.appConfig()->brand(), QStringLiteral("Moorbrand"));
    QSignalSpy terminating(&delegate, &AppDelegate::terminating);
    QSignalSpy closedDown(&controller, &WindowController::closedDown);

    QString title, question, yesTip;
    TerminateReply secondReply = TerminateReply::cancel;
    whenQuestionShows([&](QuestionSheet *sheet) {
        title = sheet->title();
        question = sheet->question();
        yesTip = sheet->trueButton()->toolTip();
        // A second request while the question is up waits for its answer.
        secondReply = delegate.terminate();
        QTest::mouseClick(sheet->falseButton(), Qt::LeftButton);
    });
    EXPECT_EQ(delegate.terminate(), TerminateReply::later);
    EXPECT_EQ(title, QStringLiteral("Quit Moorbrand"));
    EXPECT_EQ(question, QStringLiteral("Are you sure you want to quit?"));
    EXPECT_EQ(yesTip, QStringLiteral("Yes, quit"));
    EXPECT_EQ(secondReply, TerminateReply::later);
    EXPECT_FALSE(delegate.quitInProgress());
    EXPECT_EQ(terminating.count(), 0);
    EXPECT_EQ(closedDown.count(), 0);

    // Asked again on the next request; "Yes" shuts down and ends.
    whenQuestionShows([](QuestionSheet *sheet) { QTest::mouseClick(sheet->trueButton(), Qt::LeftButton); });
    EXPECT_EQ(delegate.terminate(), TerminateReply::later);
    EXPECT_EQ(closedDown.count(), 1);
    EXPECT_EQ(terminating.count(), 1);
    EXPECT_FALSE(delegate.quitInProgress());
}

TEST_F(ShellQuitting, WithoutConfirmationTerminatesAtOnceAndEndsSheets)
{
    AppDelegate delegate;
    WindowController controller;
    controller.windowDidLoad();
    controller.setConfirmOnApplicationClose(false);
    controller.window()->show();
    QSignalSpy closedDown(&controller, &WindowController::closedDown);

    bool cancelled = false;
    askQuestion(controller.window(), "Keep?", "Really?", "Yes", "", "No", "", {}, [&] { cancelled = true; });
    EXPECT_EQ(delegate.terminate(), TerminateReply::now);
    EXPECT_TRUE(cancelled) << "an open sheet ends and counts as cancel";
    EXPECT_EQ(closedDown.count(), 1);
}

TEST_F(ShellQuitting, PowerOffAnswersNowWithoutQuestionAndCancelResetsIt)
{
    AppDelegate delegate;
    WindowController controller;
    controller.windowDidLoad();
    controller.setConfirmOnApplicationClose(true);
    controller.window()->show();
    QSignalSpy closedDown(&controller, &WindowController::closedDown);

    int sheetCode = 1;
    auto *sheet = askQuestion(controller.window(), "Q", "?", "Yes", "", "No", "", {}, {});
    QObject::connect(sheet, &QDialog::finished, [&](int code) { sheetCode = code; });
    delegate.handlePowerOff();
    EXPECT_TRUE(delegate.isSystemPoweringOff());
    EXPECT_EQ(sheetCode, ModalResponse::abort);

    delegate.handlePowerOffCancelled();
    EXPECT_FALSE(delegate.isSystemPoweringOff());

    delegate.handlePowerOff();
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
    bridge.handleQuitEvent();
    EXPECT_TRUE(bridge.isReentering());
    EXPECT_FALSE(bridge.isInstalled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bridge.isReentering(); }, 2000));
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(bridge.isInstalled()) << "handler back after a refused quit";
}

TEST_F(ShellQuitting, QuestionEndedFromOutsideCountsAsCancel)
{
    bool ok = false, cancel = false;
    QTimer::singleShot(50, [] {
        if (auto *sheet = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            sheet->done(ModalResponse::abort);
        }
    });
    askAppModalQuestion("T", "Q", "Yes", "", "No", "", QIcon(), [&] { ok = true; }, [&] { cancel = true; });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(cancel);
}

} // namespace
