// Start-up of the application objects: the coordinator's launch screen, the
// screen decision after the bind delay, and what follows sign-in and sign-out.
#include "app/config/settings/MockAppConfiguration.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/LaunchViewController.h"
#include "app/shell/launch/LoadingViewController.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/quitting/PowerOffObserver.h"
#include "app/shell/quitting/QuitBridge.h"
#include "app/shell/storyboards/Storyboard.h"
#include "app/shell/windows/MainViewController.h"
#include "app/shell/windows/WindowController.h"
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/User.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "support/TestArtifacts.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

class ShellStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        auto config = std::make_shared<MockAppConfiguration>();
        config->values().brand = QStringLiteral("Moorbrand");
        tessellor::TessellorSession::configure(config, false);
    }

    void TearDown() override { tessellor::TessellorSession::shared().setUser(nullptr); }
};

TEST_F(ShellStartup, LaunchScreenFirstThenSignInAfterTheBindDelay)
{
    AppDelegate delegate;
    WindowController controller;
    controller.window()->showFullScreen();
    // Services, the coordinator and its launch screen.
    controller.windowDidLoad();
    EXPECT_EQ(delegate.windowController(), &controller);

    EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView"));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("PagemoorTests"));
    EXPECT_FALSE(controller.appCoordinator()->screenShowing().has_value());
    // The launch screen takes the window out of full screen, small and centred.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.window()->isFullScreen(); }, 5000));
    EXPECT_EQ(controller.window()->size(), QSize(400, 300));
    const QRect screen = controller.window()->screen()->geometry();
    EXPECT_LE((controller.window()->geometry().center() - screen.center()).manhattanLength(), 2);
    controller.window()->grab().save(testsupport::artifactPath(QStringLiteral("shell-launch.png")));

    QElapsedTimer sinceStart;
    sinceStart.start();
    controller.appCoordinator()->start();
    // No decision before the delay: a fixed time, as it proves something does not happen.
    QTest::qWait(AppCoordinator::bindDelayMs / 2);
    if (sinceStart.elapsed() < AppCoordinator::bindDelayMs) // a busy machine may wake us later
        EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView"))
            << "no decision before the delay";
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 5000));
    EXPECT_EQ(controller.appCoordinator()->screenShowing(), ScreenShowing::SignIn);
    EXPECT_EQ(controller.appCoordinator()->signOutTitle(), QStringLiteral("Sign Out:  ..."));
    EXPECT_FALSE(controller.appCoordinator()->signedIn().value());
    // The application menu carries the brand and the versions.
    const AppMenuItems &items = delegate.menuItems();
    EXPECT_EQ(items.aboutProduct->text(), "About Pagemoor");
    EXPECT_EQ(items.hideProduct->text(), "Hide Pagemoor");
    EXPECT_EQ(items.quitProduct->text(), "Quit Pagemoor");
    EXPECT_EQ(items.mainVersion->text(), "Version 8.2.0.0"); // the test program has no version
    EXPECT_EQ(items.tessellorVersion->text(),
              "Tessellor Version " + tessellor::TessellorSession::version());
    EXPECT_EQ(items.signOutUser->text(), "Sign Out:  ...");
    // Past the launch screen the window has its working size again.
    EXPECT_GE(controller.window()->width(), 850);
    EXPECT_GE(controller.window()->height(), 500);
    EXPECT_LE((controller.window()->geometry().center() - screen.center()).manhattanLength(), 4)
        << "grown from the launch size and centred again";
    controller.window()->grab().save(testsupport::artifactPath(QStringLiteral("shell-signin.png")));

    // Only one main-view child at a time: the launch screen was replaced.
    EXPECT_EQ(controller.mainViewController()->childViewControllers().size(), 1);
}

TEST_F(ShellStartup, SignInShowsTheLibraryOnceAndSignOutGoesBackToSignIn)
{
    AppDelegate delegate;
    WindowController controller;
    controller.windowDidLoad();
    controller.window()->show();
    controller.appCoordinator()->bindViewModel();
    ASSERT_EQ(controller.currentScreenName(), QStringLiteral("SignInView"));

    QStringList screens;
    QObject::connect(&controller, &WindowController::screenChanged,
                     [&](const QString &name) { screens << name; });
    auto &session = tessellor::TessellorSession::shared();
    session.setUser(
        std::make_shared<tessellor::User>(QStringLiteral("anon"), QStringLiteral("someone")));
    // The signed-in state follows the platform's sign-in and sign-out events.
    Q_EMIT session.userEvents().userDidSignIn();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controller.appCoordinator()->screenShowing() == ScreenShowing::Library; },
        5000));
    EXPECT_TRUE(controller.appCoordinator()->signedIn().value());
    // The loading screen first, then the library once the platform is ready.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("LibraryView"); }, 10000));
    EXPECT_EQ(screens, QStringList({ "LoadingView", "LibraryView" }));
    controller.window()->grab().save(
        testsupport::artifactPath(QStringLiteral("shell-library.png")));
    // Showing the library again changes nothing.
    controller.appCoordinator()->showLibrary();
    EXPECT_EQ(screens.size(), 2);

    session.setUser(nullptr);
    Q_EMIT session.userEvents().userDidSignOut();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 5000));
    EXPECT_EQ(controller.appCoordinator()->screenShowing(), ScreenShowing::SignIn);
    EXPECT_EQ(screens.size(), 3);
}

TEST_F(ShellStartup, LaunchSequenceInstallsQuitHandlingAndStartsTheCoordinator)
{
    ASSERT_FALSE(ShellEnvironment::isTestSession());
    AppDelegate delegate;
    WindowController controller;
    controller.windowDidLoad();

    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.quitBridge().isInstalled());
    EXPECT_TRUE(delegate.powerOffObserver().isStarted());
    // The coordinator starts on the next turn and decides a second later.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 3000));

    // Under the test-session variable nothing of the sequence runs.
    qputenv(ShellEnvironment::testSessionVariable, "1");
    AppDelegate quiet;
    quiet.applicationDidFinishLaunching();
    qunsetenv(ShellEnvironment::testSessionVariable);
    EXPECT_FALSE(quiet.quitBridge().isInstalled());
    EXPECT_FALSE(quiet.powerOffObserver().isStarted());
}

TEST(ShellMenuTexts, VersionLineUsesFallbacks)
{
    struct Case
    {
        QString shortVersion, build, expected;
    };
    const Case cases[] = {
        { "8.4", "1200", "Version 8.4.1200" },
        { "", "", "Version 8.2.0.0" },
        { "1.0", "", "Version 1.0.0" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppCoordinator::versionLine(c.shortVersion, c.build), c.expected);
    }
}

TEST(ShellLoadingScreen, FiveDotsShowAndAnimateAsSoonAsTheViewIsLoaded)
{
    auto *loading
        = Storyboard(AppStoryboard::Library).instantiateViewController<LoadingViewController>();
    std::unique_ptr<LoadingViewController> owner(loading);
    QWidget *view = loading->view();
    ProgressIndicatorViewController *indicator = loading->progressIndicatorVC();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->progressType(), ProgressType::FiveDots);
    EXPECT_EQ(indicator->parentView(), loading->progressView());
    EXPECT_FALSE(loading->progressView()->isHidden());
    EXPECT_TRUE(indicator->progressTimer().isActive());
    view->resize(600, 400);
    view->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator->theView()->isRunning(); }, 3000));
    // Mid-pulse, some dot is drawn larger than at rest.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            for (int dot = 0; dot < 5; ++dot) {
                if (indicator->theView()->dotScale(dot) > 1.2)
                    return true;
            }
            return false;
        },
        3000));
    view->grab().save(testsupport::artifactPath(QStringLiteral("shell-loading.png")));
}

} // namespace
