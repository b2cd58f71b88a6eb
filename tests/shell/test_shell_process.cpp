// The built application as a person meets it: started in its own home, a
// second launch handing a file to it, and the end through SIGTERM.
#include "app/shell/launch/SingleInstance.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <QElapsedTimer>

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using namespace pagemoor;

namespace {

// The application in a home of its own, its windows offscreen.
class ShellApplication
{
public:
    explicit ShellApplication(bool confirmOnQuit)
        : home({QStringLiteral("ConfirmOnQuit=") + QLatin1String(confirmOnQuit ? "true" : "false")})
    {
        home.m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        app.emplace(home);
    }

    QString socketPath() const
    {
        return QDir(home.m_environment.value("XDG_RUNTIME_DIR"))
            .filePath(QStringLiteral("pagemoor-%1.socket").arg(::getuid()));
    }

    [[nodiscard]] bool waitUntilListening(int ms = 60000)
    {
        return testsupport::waitFor(
                   [&] { return QFile::exists(socketPath()) || app->m_process.state() == QProcess::NotRunning; }, ms)
            && QFile::exists(socketPath());
    }

    // Files of that name under the application's data folder.
    QStringList filesNamed(const QString &name) const
    {
        QStringList found;
        QDirIterator files(home.m_environment.value("XDG_DATA_HOME"), { name }, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        return found;
    }

    QString log() const { return app->log(); }
    [[nodiscard]] bool waitForLog(const QString &line, int ms = 20000) { return app->waitForLog(line, 1, ms); }

    apptest::AppHome home;
    std::optional<apptest::RunningApplication> app;
};

TEST(ShellProcess, SecondLaunchHandsItsFileOverAndSigtermEndsCleanly)
{
    ShellApplication app(false);
    ASSERT_TRUE(app.waitUntilListening()) << "the application did not start";
    ASSERT_TRUE(app.waitForLog("showLaunchScreen: ")) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("showSignIn - done.")) << app.log().toStdString();
    // The start-up runs in its fixed order: the window's set-up creates the
    // coordinator and the session and puts up the launch screen, then the
    // launch sequence runs, and the coordinator decides a second later.
    const QStringList order = {
        "Parsing appConfig...",
        "config parsed.",
        "app: Pagemoor",
        "Creating session ...",
        "Session created",
        "Event app_version",
        "showLaunchScreen: Pagemoor",
        "applicationDidFinishLaunching",
        "requestAuthorization for notifications",
        "signedIn: false",
        "AppCoordinator:showSignIn()",
        "WindowController:showSignIn()",
        "showSignIn - done.",
    };
    const QString started = app.log();
    qsizetype at = -1;
    for (const QString &line : order) {
        const qsizetype next = started.indexOf(line);
        EXPECT_GT(next, at) << line.toStdString() << " comes too early or is missing";
        at = std::max(at, next);
    }

    // A second launch with a book while nobody is signed in: the file waits for
    // the library; nothing is copied yet.
    const QString book = app.home.path("handed over.epub");
    ASSERT_TRUE(testsupport::EpubWriter().setTitle("Handed Over").addSections(2).write(book));
    QProcess second;
    second.setProcessEnvironment(app.home.m_environment);
    second.start(QStringLiteral(PAGEMOOR_APP_PATH), { book });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(app.waitForLog("openFiles: " + book)) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("files wait for the library: 1")) << app.log().toStdString();
    EXPECT_TRUE(app.filesNamed("handed over.epub").isEmpty());
    EXPECT_TRUE(QFile::exists(book)) << "the handed-over file stays where it was";
    EXPECT_EQ(app.app->m_process.state(), QProcess::Running);

    // A link is handed over too; its query (which may carry a token) never reaches the log.
    QProcess third;
    third.setProcessEnvironment(app.home.m_environment);
    third.start(QStringLiteral(PAGEMOOR_APP_PATH), { "pagemoor://book/42?access_token=S3CRET" });
    ASSERT_TRUE(third.waitForFinished(20000));
    EXPECT_EQ(third.exitCode(), 0);
    EXPECT_TRUE(app.waitForLog("openFiles: pagemoor://book/42")) << app.log().toStdString();
    EXPECT_FALSE(app.log().contains("S3CRET"));

    // Handing over shows nothing: a launch with no display to show a window on
    // hands its file over all the same.
    const QString headlessBook = app.home.path("no display.epub");
    ASSERT_TRUE(testsupport::EpubWriter().setTitle("No Display").addSections(1).write(headlessBook));
    QProcessEnvironment headless = app.home.m_environment;
    headless.remove(QStringLiteral("DISPLAY"));
    headless.remove(QStringLiteral("WAYLAND_DISPLAY"));
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess fourth;
    fourth.setProcessEnvironment(headless);
    fourth.start(QStringLiteral(PAGEMOOR_APP_PATH), { headlessBook });
    ASSERT_TRUE(fourth.waitForFinished(20000));
    EXPECT_EQ(fourth.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(fourth.exitCode(), 0) << fourth.readAllStandardError().toStdString();
    EXPECT_TRUE(app.waitForLog("openFiles: " + headlessBook)) << app.log().toStdString();

    ::kill(static_cast<pid_t>(app.app->m_process.processId()), SIGTERM);
    ASSERT_TRUE(app.app->m_process.waitForFinished(20000));
    EXPECT_EQ(app.app->m_process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.app->m_process.exitCode(), 0);
    const QString log = app.log();
    EXPECT_TRUE(log.contains("quitting at once"));
    EXPECT_TRUE(log.contains("terminating without asking user"));
    EXPECT_TRUE(log.contains("WindowManager::closeDown()"));
    EXPECT_TRUE(log.contains("applicationWillTerminate - cleanly"));
}

TEST(ShellProcess, SigtermEndsAtOnceAlsoWhenConfirmationIsOn)
{
    ShellApplication app(true);
    ASSERT_TRUE(app.waitUntilListening());
    ASSERT_TRUE(app.waitForLog("AppCoordinator:showSignIn()"));
    // A service stop or the end of the session must not wait for a question nobody answers.
    ::kill(static_cast<pid_t>(app.app->m_process.processId()), SIGTERM);
    ASSERT_TRUE(app.app->m_process.waitForFinished(5000)) << app.log().toStdString();
    EXPECT_EQ(app.app->m_process.exitCode(), 0);
    const QString log = app.log();
    EXPECT_FALSE(log.contains("Are you sure you want to quit?"));
    EXPECT_TRUE(log.contains("applicationWillTerminate - cleanly"));
}

TEST(ShellProcess, ArgumentsBecomeFilesAndLinks)
{
    const QList<QUrl> urls = SingleInstance::urlsFromArguments(
        { "--verbose", "book.epub", "/abs/other.epub", "pagemoor://book/123?x=1", "" },
        "/home/reader");
    ASSERT_EQ(urls.size(), 3);
    EXPECT_EQ(urls[0], QUrl::fromLocalFile("/home/reader/book.epub"));
    EXPECT_EQ(urls[1], QUrl::fromLocalFile("/abs/other.epub"));
    EXPECT_EQ(urls[2].scheme(), "pagemoor");
}

} // namespace
