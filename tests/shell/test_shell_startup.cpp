// Start-up of the application objects: the coordinator's launch screen, the
// screen decision after the bind delay, and what follows sign-in and sign-out.
#include "app/config/MockAppConfiguration.h"
#include "app/shell/AppCoordinator.h"
#include "app/shell/AppDelegate.h"
#include "app/shell/LaunchViewController.h"
#include "app/shell/MainViewController.h"
#include "app/shell/QuitBridge.h"
#include "app/shell/PowerOffObserver.h"
#include "app/shell/ShellEnvironment.h"
#include "app/shell/WindowController.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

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
    controller.windowDidLoad();
    EXPECT_EQ(delegate.windowController(), &controller);
    controller.startCoordinator();
    controller.window()->show();

    EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView"));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("PagemoorTests"));
    EXPECT_FALSE(controller.appCoordinator()->screenShowing().has_value());
    EXPECT_EQ(controller.window()->size(), QSize(850, 500)); // the launch size, held at the window's minimum

    controller.appCoordinator()->start();
    QTest::qWait(AppCoordinator::bindDelayMs / 2);
    EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView")) << "no decision before the delay";
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 5000));
    EXPECT_EQ(controller.appCoordinator()->screenShowing(), ScreenShowing::SignIn);
    EXPECT_EQ(controller.appCoordinator()->signOutTitle(), QStringLiteral("Sign Out:  ..."));
    EXPECT_FALSE(controller.appCoordinator()->signedIn().value());
    controller.window()->grab().save(QStringLiteral("/tmp/shell-signin.png"));

    // Only one main-view child at a time: the launch screen was replaced.
    EXPECT_EQ(controller.mainViewController()->childViewControllers().size(), 1);
}

TEST_F(ShellStartup, SignInShowsTheLibraryOnceAndSignOutGoesBackToSignIn)
{
    AppDelegate delegate;
    WindowController controller;
    controller.windowDidLoad();
    controller.startCoordinator();
    controller.appCoordinator()->bindViewModel();
    ASSERT_EQ(controller.currentScreenName(), QStringLiteral("SignInView"));

    QSignalSpy screens(&controller, &WindowController::screenChanged);
    auto &session = tessellor::TessellorSession::shared();
    session.setUser(std::make_shared<tessellor::User>(QStringLiteral("anon"), QStringLiteral("someone")));
    EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LibraryView"));
    EXPECT_EQ(controller.appCoordinator()->screenShowing(), ScreenShowing::Library);
    EXPECT_TRUE(controller.appCoordinator()->signedIn().value());
    // Showing the library again changes nothing.
    controller.appCoordinator()->showLibrary();
    EXPECT_EQ(screens.count(), 1);

    session.setUser(nullptr);
    EXPECT_EQ(controller.currentScreenName(), QStringLiteral("SignInView"));
    EXPECT_EQ(controller.appCoordinator()->screenShowing(), ScreenShowing::SignIn);
    EXPECT_EQ(screens.count(), 2);
}

TEST_F(ShellStartup, LaunchSequenceInstallsQuitHandlingAndStartsTheCoordinator)
{
    ASSERT_FALSE(ShellEnvironment::isTestSession());
    AppDelegate delegate;
    WindowController controller;
    controller.windowDidLoad();
    controller.startCoordinator();

    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.quitBridge().isInstalled());
    EXPECT_TRUE(delegate.powerOffObserver().isStarted());
    // The coordinator starts on the next turn and decides a second later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 3000));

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
    struct Case {
        QString shortVersion, build, expected;
    };
    const Case cases[] = {
        {"8.4", "1200", "Version 8.4.1200"},
        {"", "", "Version 8.2.0.0"},
        {"1.0", "", "Version 1.0.0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AppCoordinator::versionLine(c.shortVersion, c.build), c.expected);
    }
}

TEST(ShellLaunchScreen, WindowLeavesFullScreenAndIsCentred)
{
    QWidget window;
    window.showFullScreen();
    LaunchViewController::setWindowSizeCentered(&window, 400, 300);
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_EQ(window.size(), QSize(400, 300));
    const QRect area = window.screen()->availableGeometry();
    EXPECT_LE(qAbs(window.geometry().center().x() - area.center().x()), 2);
}

} // namespace
