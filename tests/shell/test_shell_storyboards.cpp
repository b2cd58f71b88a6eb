// Screens made by class name from their groups: which place a group is
// loaded from and what is logged, controllers of the right class, and the
// fatal-error path for a controller that cannot be made.
#include "../config/ConfigTestSupport.h"

#include "app/config/logging/LoggerSetup.h"
#include "app/shell/errors/AppException.h"
#include "app/shell/errors/ExceptionWrapper.h"
#include "app/shell/launch/LaunchViewController.h"
#include "app/shell/popups/CornerMessageViewController.h"
#include "app/shell/popups/PopupPanelViewController.h"
#include "app/shell/storyboards/Storyboard.h"
#include "app/shell/storyboards/StoryboardScenes.h"
#include "app/views/containers/PanelPaneViewController.h"
#include "app/views/containers/StackViewController.h"
#include "app/views/popovers/InfoViewController.h"
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/TestArtifacts.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace pagemoor;

// A screen no group holds.
class UnregisteredScreenController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;
};

// A screen whose scene makes a controller of another class.
class MisfiledScreenController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;
};

// A screen registered only where a test puts it.
class TestScreenController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;
};

namespace {

QStringList linesOf(const LogCapture &log)
{
    QStringList lines;
    for (const QString &line : log.lines()) {
        if (line.contains(QStringLiteral("storyboard"))
            || line.contains(QStringLiteral("view controller")))
            lines << line;
    }
    return lines;
}

TEST(ShellStoryboards, ControllersComeFromTheirGroupsByClassName)
{
    struct Case
    {
        AppStoryboard storyboard;
        std::function<QObject *(const Storyboard &, QObject *)> make;
        const char *className;
    };
    const Case cases[] = {
        { AppStoryboard::Main,
          [](const Storyboard &s, QObject *p) {
              return s.instantiateViewController<LaunchViewController>(p);
          },
          "pagemoor::LaunchViewController" },
        { AppStoryboard::Common,
          [](const Storyboard &s, QObject *p) {
              return s.instantiateViewController<PopupPanelViewController>(p);
          },
          "pagemoor::PopupPanelViewController" },
        { AppStoryboard::Common,
          [](const Storyboard &s, QObject *p) {
              return s.instantiateViewController<CornerMessageViewController>(p);
          },
          "pagemoor::CornerMessageViewController" },
        { AppStoryboard::Common,
          [](const Storyboard &s, QObject *p) {
              return s.instantiateViewController<ProgressIndicatorViewController>(p);
          },
          "pagemoor::ProgressIndicatorViewController" },
        { AppStoryboard::Common,
          [](const Storyboard &s, QObject *p) {
              return s.instantiateViewController<StackViewController>(p);
          },
          "pagemoor::StackViewController" },
        { AppStoryboard::Highlighters,
          [](const Storyboard &s, QObject *p) {
              return s.instantiateViewController<PanelPaneViewController>(p);
          },
          "pagemoor::PanelPaneViewController" },
        { AppStoryboard::Navbar,
          [](const Storyboard &s, QObject *p) {
              return s.instantiateViewController<InfoViewController>(p);
          },
          "pagemoor::InfoViewController" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        LogCapture log(LoggerSetup::appLogger());
        QObject owner;
        const Storyboard storyboard(c.storyboard);
        EXPECT_EQ(storyboard.bundle(), StoryboardBundle::framework);
        QObject *controller = c.make(storyboard, &owner);
        ASSERT_NE(controller, nullptr);
        EXPECT_STREQ(controller->metaObject()->className(), c.className);
        EXPECT_EQ(controller->parent(), &owner);
        if (auto *viewController = qobject_cast<ViewController *>(controller)) {
            EXPECT_FALSE(viewController->isViewLoaded()) << "made without loading its view";
        }
        // Each request makes a new controller.
        EXPECT_NE(c.make(storyboard, &owner), controller);
        EXPECT_TRUE(linesOf(log).isEmpty()) << linesOf(log).join('\n').toStdString();
    }
    EXPECT_EQ(storyboardName(AppStoryboard::LibrarySearch), "LibrarySearch");
    EXPECT_EQ(storyboardName(allStoryboards.back()), "Workbook");
}

TEST(ShellStoryboards, AGroupMissingFromTheLibrariesIsFoundInTheFallbackPlacesWithItsLogLines)
{
    // "TOS" holds no scenes of the application, so tests may place it anywhere.
    ASSERT_FALSE(StoryboardScenes::contains(StoryboardBundle::framework, AppStoryboard::TOS));
    const QString id = QStringLiteral("TestScreenController");
    struct Case
    {
        const char *name;
        std::optional<StoryboardBundle> placedIn;
        StoryboardBundle loadedFrom;
        QStringList lines;
    };
    const Case cases[] = {
        { "main only",
          StoryboardBundle::main,
          StoryboardBundle::main,
          { "⚠️ Failed to load storyboard 'TOS' from framework bundle",
            "⚠️ Using main bundle as fallback for storyboard 'TOS'" } },
        { "default only",
          StoryboardBundle::defaultBundle,
          StoryboardBundle::defaultBundle,
          { "⚠️ Failed to load storyboard 'TOS' from framework bundle",
            "⚠️ Failed to load storyboard 'TOS' from main bundle",
            "⚠️ Using default bundle (nil) as fallback for storyboard 'TOS'" } },
        { "nowhere",
          std::nullopt,
          StoryboardBundle::framework,
          { "⚠️ Failed to load storyboard 'TOS' from framework bundle",
            "⚠️ Failed to load storyboard 'TOS' from main bundle",
            "⚠️ All storyboard load attempts failed for 'TOS'. Using framework bundle (may "
            "crash)." } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.placedIn)
            StoryboardScenes::registerScene<TestScreenController>(AppStoryboard::TOS, *c.placedIn);
        LogCapture log(LoggerSetup::appLogger());
        const Storyboard storyboard(AppStoryboard::TOS);
        EXPECT_EQ(storyboard.bundle(), c.loadedFrom);
        EXPECT_EQ(linesOf(log), c.lines);
        if (c.placedIn) {
            QObject owner;
            EXPECT_NE(storyboard.instantiateViewController<TestScreenController>(&owner), nullptr);
            StoryboardScenes::removeScene(AppStoryboard::TOS, id, *c.placedIn);
        }
    }
}

TEST(ShellStoryboards, AControllerThatCannotBeMadeIsAFatalError)
{
    StoryboardScenes::registerScene(
        AppStoryboard::TOS, QStringLiteral("MisfiledScreenController"),
        [](QObject *parent) { return new TestScreenController(parent); });
    StoryboardScenes::registerScene(
        AppStoryboard::TOS, QStringLiteral("TestScreenController"),
        [](QObject *) -> QObject * { throw std::runtime_error("the scene's layout is broken"); });
    const Storyboard tos(AppStoryboard::TOS);
    const Storyboard common(AppStoryboard::Common);
    struct Case
    {
        const char *name;
        std::function<void()> ask;
        QString identifier;
        QString logLine; // empty: nothing logged before the fatal error
    };
    const Case cases[] = {
        { "no scene of that name",
          [&] { common.instantiateViewController<UnregisteredScreenController>(); },
          "UnregisteredScreenController",
          "⚠️ Failed to instantiate view controller 'UnregisteredScreenController': Storyboard "
          "(Common) doesn't "
          "contain a view controller with identifier 'UnregisteredScreenController'" },
        { "a scene of another class",
          [&] { tos.instantiateViewController<MisfiledScreenController>(); },
          "MisfiledScreenController",
          {} },
        { "a scene whose making fails",
          [&] { tos.instantiateViewController<TestScreenController>(); }, "TestScreenController",
          "⚠️ Failed to instantiate view controller 'TestScreenController': the scene's layout "
          "is broken" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FatalErrorTrap trap;
        LogCapture log(LoggerSetup::appLogger());
        bool returned = false;
        try {
            c.ask();
            returned = true;
        } catch (const FatalErrorThrown &error) {
            EXPECT_EQ(error.description,
                      "Couldn't instantiate view controller with identifier " + c.identifier);
        }
        EXPECT_FALSE(returned) << "the caller never continues without its controller";
        QStringList expected;
        if (!c.logLine.isEmpty())
            expected << c.logLine;
        expected << "presentFatalError: Fatal Error Couldn't instantiate view controller with "
                    "identifier "
                + c.identifier;
        QStringList lines = linesOf(log);
        EXPECT_EQ(lines, expected);
    }
    StoryboardScenes::removeScene(AppStoryboard::TOS, QStringLiteral("MisfiledScreenController"));
    StoryboardScenes::removeScene(AppStoryboard::TOS, QStringLiteral("TestScreenController"));
}

TEST(ShellStoryboards, TheFatalAlertNamesTheControllerAndOkEndsTheApplication)
{
    FatalErrorTrap trap(/*showAlert=*/true);
    QString text, informative;
    QTimer::singleShot(50, [&] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        text = alert->text();
        informative = alert->informativeText();
        alert->grab().save(testsupport::artifactPath(QStringLiteral("shell-storyboard-fatal.png")));
        QTest::mouseClick(qobject_cast<QPushButton *>(alert->buttons().value(0)), Qt::LeftButton);
    });
    bool returned = false;
    try {
        Storyboard(AppStoryboard::Common).instantiateViewController<UnregisteredScreenController>();
        returned = true;
    } catch (const FatalErrorThrown &) {
    }
    EXPECT_FALSE(returned);
    EXPECT_EQ(text, "Fatal Error");
    EXPECT_EQ(informative,
              "Couldn't instantiate view controller with identifier UnregisteredScreenController");
}

TEST(ShellExceptionWrapper, TurnsStandardExceptionsIntoErrorsAndLetsOthersThrough)
{
    const QString reasonKey = QString::fromLatin1(ExceptionError::failureReasonKey);
    struct Case
    {
        const char *name;
        std::function<void()> closure;
        bool returns;
        QString domain;
        QVariantMap userInfo;
    };
    const Case cases[] = {
        { "returns normally", [] {}, true, "untouched", { { "marker", 1 } } },
        { "named exception with a reason",
          [] { throw AppException("N", "R"); },
          false,
          "N",
          { { reasonKey, "R" } } },
        { "reason already in the details",
          [&] {
              throw AppException("N", "R", { { reasonKey, "kept" }, { "extra", 2 } });
          },
          false,
          "N",
          { { reasonKey, "kept" }, { "extra", 2 } } },
        { "exception without a reason", [] { throw AppException("N", ""); }, false, "N", {} },
        { "other standard exception",
          [] { throw std::out_of_range("index 9"); },
          false,
          "std::out_of_range",
          { { reasonKey, "index 9" } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExceptionError error;
        error.domain = "untouched";
        error.userInfo = { { "marker", 1 } };
        EXPECT_EQ(ExceptionWrapper::catchException(c.closure, error), c.returns);
        EXPECT_EQ(error.domain, c.domain);
        EXPECT_EQ(error.code, 0);
        EXPECT_EQ(error.userInfo, c.userInfo);
    }
    ExceptionError error;
    EXPECT_THROW(ExceptionWrapper::catchException([] { throw 42; }, error), int);
}

} // namespace

#include "test_shell_storyboards.moc"
