// Start-up of the application objects: the coordinator's launch screen, the
// screen decision after the bind delay, and what follows sign-in and sign-out;
// what a start sets up in a test run and out of one (crash reporter,
// analytics and its user, the dirty-exit flag); the memory-pressure levels
// read from the kernel's figures and what each does.
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/analytics/LocalAnalyticsService.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/settings/JSONAppConfiguration.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/shell/launch/MemoryPressureMonitor.h"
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
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The framework's set-up the application's composition root hands the
// window controller, as far as these tests need it: the brand configuration.
int brandLoads = 0;
// The counter runs on across the tests of the program, so a test compares it with the value from
// before its own start and not with a fixed number.
void loadBrand()
{
    ++brandLoads;
    tessellor::TessellorSession::configure(std::make_shared<JSONAppConfiguration>(QStringLiteral("brand")), true);
}

class ShellStartup : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite and gives the shared session a configuration.
    // The tests that pass loadBrand() to a window controller configure it again during
    // windowDidLoad().
    static void SetUpTestSuite()
    {
        auto config = std::make_shared<MockAppConfiguration>();
        config->values().brand = QStringLiteral("Moorbrand");
        tessellor::TessellorSession::configure(config, false);
    }

    // The session is shared by the whole program. A user left behind would make the next test
    // begin signed in.
    void TearDown() override { tessellor::TessellorSession::shared().setUser(nullptr); }
};

TEST_F(ShellStartup, LaunchScreenFirstThenSignInAfterTheBindDelay)
{
    // The delegate has to exist before windowDidLoad(), which registers the controller with it;
    // the test itself never connects the two.
    AppDelegate delegate;
    WindowController controller;
    // Put in full screen on purpose, so that leaving it can be seen as the work of the launch
    // screen.
    controller.window()->showFullScreen();
    controller.setServiceSetup(loadBrand);
    // Services (the set-up handed in runs once, at its place), the
    // coordinator and its launch screen.
    const int loadsBefore = brandLoads;
    controller.windowDidLoad();
    EXPECT_EQ(brandLoads, loadsBefore + 1);
    EXPECT_EQ(delegate.windowController(), &controller);

    EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView"));
    EXPECT_EQ(controller.window()->windowTitle(), QStringLiteral("PagemoorTests"));
    // The launch screen is not a decision of the coordinator, so the value stays empty until the
    // user's state has been looked at.
    EXPECT_FALSE(controller.appCoordinator()->screenShowing().has_value());
    // The launch screen takes the window out of full screen, small and centred.
    EXPECT_TRUE(testsupport::waitFor([&] { return !controller.window()->isFullScreen(); }, 5000));
    EXPECT_EQ(controller.window()->size(), QSize(400, 300));
    const QRect screen = controller.window()->screen()->geometry();
    // Halving sizes in whole pixels can shift the centre slightly, so two pixels over both axes
    // together are allowed.
    EXPECT_LE((controller.window()->geometry().center() - screen.center()).manhattanLength(), 2);
    controller.window()->grab().save(testsupport::artifactPath(QStringLiteral("shell-launch.png")));

    // Started before the coordinator, so this clock is never behind the coordinator's delay. If it
    // still shows less than bindDelayMs, the delay cannot have passed and the check below is
    // valid.
    QElapsedTimer sinceStart;
    sinceStart.start();
    controller.appCoordinator()->start();
    // No decision before the delay: a fixed time, as it proves something does not happen.
    testsupport::wait(AppCoordinator::bindDelayMs / 2);
    if (sinceStart.elapsed() < AppCoordinator::bindDelayMs) { // a busy machine may wake us later
        EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView"))
            << "no decision before the delay";
    }
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 5000));
    EXPECT_EQ(controller.appCoordinator()->screenShowing(), ScreenShowing::SignIn);
    // With nobody signed in, the dots stand in place of a user's name; the menu item further down
    // shows the same text.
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

// The test calls bindViewModel() directly in place of start(), which leaves out the delay. The
// decision is made within that call, so the sign-in screen can be checked without waiting.
TEST_F(ShellStartup, SignInShowsTheLibraryOnceAndSignOutGoesBackToSignIn)
{
    AppDelegate delegate;
    WindowController controller;
    controller.setServiceSetup(loadBrand);
    controller.windowDidLoad();
    controller.window()->show();
    controller.appCoordinator()->bindViewModel();
    ASSERT_EQ(controller.currentScreenName(), QStringLiteral("SignInView"));

    // Connected after the sign-in screen is up, so the list holds just the changes that follow
    // from here.
    QStringList screens;
    QObject::connect(&controller, &WindowController::screenChanged,
                     [&](const QString &name) { screens << name; });
    auto &session = tessellor::TessellorSession::shared();
    // The user is set before the event is sent, so that whoever reacts to the event already finds
    // the account in the session.
    session.setUser(
        std::make_shared<tessellor::User>(QStringLiteral("anon"), QStringLiteral("someone")));
    // The signed-in state follows the platform's sign-in and sign-out events.
    Q_EMIT session.userEvents().userDidSignIn();
    // screenShowing() tells what the coordinator has decided, currentScreenName() what the window
    // shows. The decision is already Library while the loading screen is still up, so the two are
    // awaited one after the other.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return controller.appCoordinator()->screenShowing() == ScreenShowing::Library; },
        5000));
    EXPECT_TRUE(controller.appCoordinator()->signedIn().value());
    // The loading screen first, then the library once the platform is ready.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("LibraryView"); }, 10000));
    EXPECT_EQ(screens, QStringList({ "LoadingView", "LibraryView" }));
    controller.window()->grab().save(
        testsupport::artifactPath(QStringLiteral("shell-library.png")));
    // Showing the library again changes nothing.
    controller.appCoordinator()->showLibrary();
    // A repeated request must not emit another screen change, or the library would be set up a
    // second time.
    EXPECT_EQ(screens.size(), 2);

    session.setUser(nullptr);
    Q_EMIT session.userEvents().userDidSignOut();
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 5000));
    EXPECT_EQ(controller.appCoordinator()->screenShowing(), ScreenShowing::SignIn);
    // After LoadingView and LibraryView exactly one more change is expected: signing out leads to
    // the sign-in screen without a screen in between.
    EXPECT_EQ(screens.size(), 3);
}

TEST_F(ShellStartup, ABookHandedOverAtTheStartDoesNotWaitForTheBinding)
{
    struct Case
    {
        const char *name;
        bool signedIn;
    };
    // With a user the book opens the library at once. Without one the request changes nothing, and
    // the launch screen stays until the binding decides.
    const Case cases[] = { { "a signed-in user", true }, { "nobody signed in", false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppDelegate delegate;
        WindowController controller;
        controller.setServiceSetup(loadBrand);
        controller.windowDidLoad();
        controller.window()->show();
        auto &session = tessellor::TessellorSession::shared();
        // The session is prepared before the book arrives, since the coordinator is not bound yet
        // and can only go by the user that the session holds.
        if (c.signedIn) {
            session.setUser(std::make_shared<tessellor::User>(QStringLiteral("anon"), QStringLiteral("someone")));
            Q_EMIT session.userEvents().userDidSignIn();
        }
        QStringList screens;
        QObject::connect(&controller, &WindowController::screenChanged,
                         [&](const QString &name) { screens << name; });
        AppCoordinator *coordinator = controller.appCoordinator();
        // The coordinator is not started: what shows comes from the book alone.
        coordinator->startLibraryForHandedOverBooks();
        if (c.signedIn) {
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return controller.currentScreenName() == QStringLiteral("LibraryView"); }, 10000));
            EXPECT_EQ(coordinator->screenShowing(), ScreenShowing::Library);
            EXPECT_EQ(screens, QStringList({ "LoadingView", "LibraryView" }));
        } else {
            EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView"));
            EXPECT_FALSE(coordinator->screenShowing().has_value());
        }
        EXPECT_FALSE(coordinator->signedIn().value()) << "the coordinator follows the user only once bound";

        // The binding comes at its time and finds the library up: no second start.
        const QStringList before = screens;
        // Binding takes over the current state of the session and decides anew. For the signed-in
        // case that decision is Library again, which has to be recognised as already showing.
        coordinator->bindViewModel();
        EXPECT_EQ(coordinator->signedIn().value(), c.signedIn);
        if (c.signedIn) {
            EXPECT_EQ(screens, before) << "the library started once";
            EXPECT_EQ(coordinator->screenShowing(), ScreenShowing::Library);
        } else {
            EXPECT_EQ(controller.currentScreenName(), QStringLiteral("SignInView"));
        }
        // Both rounds use the same session, and the second one needs it without a user.
        session.setUser(nullptr);
    }
}

TEST_F(ShellStartup, LaunchSequenceInstallsQuitHandlingAndStartsTheCoordinator)
{
    // A precondition: with the test-session variable set, applicationDidFinishLaunching() would do
    // nothing and the checks below would fail for the wrong reason.
    ASSERT_FALSE(ShellEnvironment::isTestSession());
    AppDelegate delegate;
    WindowController controller;
    controller.setServiceSetup(loadBrand);
    controller.windowDidLoad();

    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(delegate.quitBridge().isInstalled());
    EXPECT_TRUE(delegate.powerOffObserver().isStarted());
    // The coordinator starts on the next turn and decides a second later.
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return controller.currentScreenName() == QStringLiteral("SignInView"); }, 3000));

    // Under the test-session variable nothing of the sequence runs.
    qputenv(ShellEnvironment::testSessionVariable, "1");
    // A fresh delegate is needed here, as the first one already has its quit handling installed.
    AppDelegate quiet;
    quiet.applicationDidFinishLaunching();
    // Removed again at once, because later tests in the same process expect a normal start.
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
    // The storyboard returns a plain pointer without an owner; from here the controller is deleted
    // even if an assertion ends the test early.
    std::unique_ptr<LoadingViewController> owner(loading);
    // Asking for the view loads it, and loading alone must set up the indicator and start its
    // timer. The checks up to the timer therefore come before show().
    QWidget *view = loading->view();
    ProgressIndicatorViewController *indicator = loading->progressIndicatorVC();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->progressType(), ProgressType::FiveDots);
    EXPECT_EQ(indicator->parentView(), loading->progressView());
    // isHidden() is asked and not isVisible(): a child of a window that has not been shown is not
    // visible, but it is hidden only if somebody hid it.
    EXPECT_FALSE(loading->progressView()->isHidden());
    EXPECT_TRUE(indicator->progressTimer().isActive());
    view->resize(600, 400);
    view->show();
    EXPECT_TRUE(testsupport::waitFor([&] { return indicator->theView()->isRunning(); }, 3000));
    // Mid-pulse, some dot is drawn larger than at rest.
    EXPECT_TRUE(testsupport::waitFor(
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

namespace {

// The crash reporter and the analytics service of one test, with what the
// analytics were told.
struct StartupServices
{
    StartupServices()
    {
        crashReporter.reset();
        // The observer keeps a pointer to this object and passes on the names of event records;
        // records of other kinds are left out, so a test can compare the list exactly.
        observer = analytics.addObserver([this](const LocalAnalyticsService::Record &record) {
            if (record.kind == LocalAnalyticsService::Record::Kind::event)
                events << record.name;
        });
    }
    ~StartupServices() { crashReporter.reset(); }

    CrashReporter crashReporter;
    LocalAnalyticsService analytics;
    QStringList events;
    int observer = 0;
    // Declared last, so it is built after the two services whose addresses it hands out and is
    // destroyed before them. A test creates this struct before the window controller, so that the
    // controller's start finds these services.
    DependencyScope scope{[this](DependencyValues &values) {
        values.set<CrashReporterKey>(&crashReporter);
        values.set<LocalAnalyticsServiceKey>(&analytics);
    }};
};

// Truncating removes the old text, so a shorter new one leaves no tail behind. The file is closed,
// and its buffer written out, when the function returns, so a poll right after it reads the new
// content. False means that it could not be opened or not written in full.
bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

// Builds text in the form of the kernel's pressure files, with two decimals: pressure(9.99, 0.0)
// gives "some avg10=9.99" and "full avg10=0.00". The longer averages stay at zero, so a level can
// come from the ten-second figures alone.
QByteArray pressure(double some, double full)
{
    return QStringLiteral("some avg10=%1 avg60=0.00 avg300=0.00 total=1\nfull avg10=%2 avg60=0.00 avg300=0.00 total=1\n")
        .arg(some, 0, 'f', 2)
        .arg(full, 0, 'f', 2)
        .toUtf8();
}

} // namespace

TEST_F(ShellStartup, ATestRunLeavesOutOnlyTheCrashReporterAndAnalytics)
{
    StartupServices services;
    // The flag is stored in the settings and outlasts a run, so the test writes the value that an
    // earlier run would have left.
    QSettings().setValue(QStringLiteral("AppDirtyExit"), true); // the run before did not end cleanly
    // The variable is needed just while the window controller loads. It is removed before the
    // checks so that a later test does not inherit it.
    qputenv(ShellEnvironment::testSessionVariable, "1");
    AppDelegate delegate;
    WindowController controller;
    controller.setServiceSetup(loadBrand);
    controller.windowDidLoad();
    qunsetenv(ShellEnvironment::testSessionVariable);
    EXPECT_FALSE(services.crashReporter.isStarted());
    EXPECT_FALSE(services.analytics.isCollecting());
    // Everything else runs: delegate, flag, session, memory pressure, coordinator.
    EXPECT_EQ(delegate.windowController(), &controller);
    // The controller reports the value found at the start, while the stored flag remains set for
    // the run now in progress.
    EXPECT_TRUE(controller.appDirtyExit());
    EXPECT_TRUE(QSettings().value(QStringLiteral("AppDirtyExit")).toBool());
    EXPECT_NE(controller.appConfig(), nullptr);
    ASSERT_NE(controller.memoryPressureMonitor(), nullptr);
    EXPECT_TRUE(controller.memoryPressureMonitor()->isStarted());
    EXPECT_EQ(controller.currentScreenName(), QStringLiteral("LaunchView"));
}

TEST_F(ShellStartup, AStartSetsUpReportingReadsTheDirtyFlagAndFollowsTheSignedInUser)
{
    StartupServices services;
    QSettings().setValue(QStringLiteral("AppDirtyExit"), false); // the run before ended cleanly
    AppDelegate delegate;
    WindowController controller;
    controller.setServiceSetup(loadBrand);
    controller.windowDidLoad();
    EXPECT_TRUE(services.crashReporter.isStarted());
    EXPECT_TRUE(services.analytics.isCollecting());
    // The old value has to be read before the flag is set again for this run. In the opposite
    // order every start would look as if it followed a dirty exit.
    EXPECT_FALSE(controller.appDirtyExit());
    EXPECT_TRUE(QSettings().value(QStringLiteral("AppDirtyExit")).toBool()) << "set until a clean end";
    // The analytics know the signed-in account by its analytics id, and nobody without one.
    auto &session = tessellor::TessellorSession::shared();
    const auto user = std::make_shared<tessellor::User>(QStringLiteral("anon"), QStringLiteral("reader-7"));
    session.setUser(user);
    EXPECT_EQ(services.analytics.userID(), user->getAnalyticsIdentifier());
    // Without this check the comparison above would also pass if both ids were empty.
    EXPECT_FALSE(services.analytics.userID().isEmpty());
    session.setUser(nullptr);
    EXPECT_TRUE(services.analytics.userID().isEmpty());
}

TEST_F(ShellStartup, EachMemoryPressureLevelLogsSendsItsEventAndOnlyPressureTellsTheSession)
{
    StartupServices services;
    WindowController controller;
    // The spy listens to the shared session, which is where the controller forwards memory
    // pressure.
    QSignalSpy sessionCalls(&tessellor::TessellorSession::shared(), &tessellor::Session::memoryPressure);
    controller.handleMemoryPressure(MemoryPressureMonitor::Level::warning);
    controller.handleMemoryPressure(MemoryPressureMonitor::Level::critical);
    controller.handleMemoryPressure(MemoryPressureMonitor::Level::normal);
    EXPECT_EQ(services.events, QStringList({ "app_memory_pressure_warning", "app_memory_pressure_critical",
                                             "app_memory_pressure_normal" }));
    // Three levels were handled but the session heard of two: the return to normal sends its
    // analytics event and nothing else.
    EXPECT_EQ(sessionCalls.count(), 2);
}

TEST(ShellMemoryPressure, TheStallFiguresOfTheLastTenSecondsGiveTheLevel)
{
    using Level = MemoryPressureMonitor::Level;
    struct Case
    {
        QByteArray text;
        std::optional<Level> level;
    };
    // The rows sit on both sides of each limit. "Some" stalls give a warning from 10 and critical
    // from 40; "full" stalls give critical from 10, as in the row with 12 and 10, where "some"
    // alone would be a warning. Text without usable figures yields no level at all, which is
    // different from normal.
    const Case cases[] = {
        { pressure(0.0, 0.0), Level::normal },
        { pressure(9.99, 0.0), Level::normal },
        { pressure(10.0, 0.0), Level::warning },
        { pressure(39.0, 9.0), Level::warning },
        { pressure(40.0, 0.0), Level::critical },
        { pressure(12.0, 10.0), Level::critical },
        // A kernel that counts only "some" stalls.
        { QByteArrayLiteral("some avg10=15.00 avg60=1.00 avg300=0.00 total=5\n"), Level::warning },
        { QByteArrayLiteral(""), std::nullopt },
        { QByteArrayLiteral("nonsense\n"), std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MemoryPressureMonitor::levelFromPressure(c.text), c.level) << c.text.constData();
}

TEST(ShellMemoryPressure, AMonitorTellsEachChangeOnceAndNotTheLevelItStartsAt)
{
    using Level = MemoryPressureMonitor::Level;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("memory.pressure"));
    // Written before start(), so that the monitor begins at warning. That makes the starting level
    // differ from normal and shows that it is read but not announced.
    ASSERT_TRUE(writeFile(file, pressure(20.0, 0.0)));
    // A long interval: the test reads the kernel itself.
    MemoryPressureMonitor monitor({ file, QString() }, std::chrono::hours(1));
    // No timer poll falls within the test because of the hour-long interval, so the emissions
    // counted here come from the explicit calls.
    QSignalSpy changes(&monitor, &MemoryPressureMonitor::levelChanged);
    monitor.start();
    EXPECT_EQ(monitor.level(), Level::warning);
    monitor.poll();
    EXPECT_EQ(changes.count(), 0) << "the level it started at is not told";
    ASSERT_TRUE(writeFile(file, pressure(50.0, 20.0)));
    // The figures 50 and 20 raise the level from warning to critical. The second poll reads the
    // same text and must stay silent, because a change is told once.
    monitor.poll();
    monitor.poll();
    ASSERT_TRUE(writeFile(file, pressure(0.5, 0.0)));
    monitor.poll();
    // One emission for critical and one for normal; the start and the repeated poll add none.
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(0).at(0).value<Level>(), Level::critical);
    EXPECT_EQ(changes.at(1).at(0).value<Level>(), Level::normal);
    // A file that cannot be read tells nothing.
    QFile::remove(file);
    // The last known level stays in force when the file is gone. Falling back to normal would not
    // show here, as the level is normal already, but any other change would be counted.
    monitor.poll();
    EXPECT_EQ(changes.count(), 2);
}

TEST(ShellMemoryPressure, WithoutStallFiguresTheGroupsGrowingEventCountsTell)
{
    using Level = MemoryPressureMonitor::Level;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString events = folder.filePath(QStringLiteral("memory.events"));
    // Text in the form of a control group's memory event counts. These are running totals, so what
    // matters is their growth between two polls and not their size.
    const auto counts = [](int high, int max, int oom) {
        return QStringLiteral("low 0\nhigh %1\nmax %2\noom %3\noom_kill 0\n").arg(high).arg(max).arg(oom).toUtf8();
    };
    // The baseline: high 3 and max 1 are not zero, yet the monitor must start at normal.
    ASSERT_TRUE(writeFile(events, counts(3, 1, 0)));
    // The first path names a file that is never created, which leaves the event counts as the
    // source.
    MemoryPressureMonitor monitor({ folder.filePath(QStringLiteral("none")), events }, std::chrono::hours(1));
    QSignalSpy changes(&monitor, &MemoryPressureMonitor::levelChanged);
    monitor.start();
    EXPECT_EQ(monitor.level(), Level::normal) << "counts from before the start are old news";
    // Only "high" grows, from 3 to 5, and that is a warning.
    ASSERT_TRUE(writeFile(events, counts(5, 1, 0)));
    monitor.poll();
    // Now "oom" grows from 0 to 1 while the others stand still, and that is critical.
    ASSERT_TRUE(writeFile(events, counts(5, 1, 1)));
    monitor.poll();
    monitor.poll(); // nothing grew since
    // Warning, critical and normal. The last one comes from the second of the two polls in a row:
    // it finds the counts unchanged, and without growth the level drops back even though the
    // totals remain high.
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(0).at(0).value<Level>(), Level::warning);
    EXPECT_EQ(changes.at(1).at(0).value<Level>(), Level::critical);
    EXPECT_EQ(changes.at(2).at(0).value<Level>(), Level::normal);
}
