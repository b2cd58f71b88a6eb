// The built application as a process of its own on the X display the tests
// run on: a home of its own (HOME and the XDG folders in the test's
// temporary folder), a running application whose log lines the test waits
// for, and the test's side of the screen: real input, windows found by
// their titles, screenshots of what a person sees.
#pragma once

#include "XInput.h"
#include "support/RuntimeFolder.h"
#include "support/ScreenSettling.h"
#include "support/TestArtifacts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/types.h>

namespace apptest {

class AppHome
{
public:
    AppHome()
    {
        const QString root = m_dir.path();
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.remove(QStringLiteral("PAGEMOOR_TEST_SESSION"));
        m_environment.remove(QStringLiteral("PAGEMOOR_DEPENDENCY_CONTEXT"));
        m_environment.insert("HOME", root);
        m_environment.insert("XDG_CONFIG_HOME", root + "/config");
        m_environment.insert("XDG_DATA_HOME", root + "/data");
        m_environment.insert("XDG_CACHE_HOME", root + "/cache");
        m_environment.insert("XDG_RUNTIME_DIR", m_runtime.path()); // short: sockets live there
        m_environment.insert("QT_QPA_PLATFORM", "xcb");
        m_environment.insert("PAGEMOOR_REDUCE_MOTION", "1");
        // The one-time offer to become the default EPUB reader was answered already.
        QDir().mkpath(root + "/config/Pagemoor");
        QFile settings(root + "/config/Pagemoor/Pagemoor.conf");
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[General]\nDefaultEPUBPromptShown=true\n");
    }

    bool isValid() const { return m_dir.isValid() && m_runtime.isValid(); }
    QString path(const QString &name = QString()) const { return name.isEmpty() ? m_dir.path() : m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // A socket's address holds at most 107 bytes: the runtime folder stays
    // short, away from a deep build folder.
    QTemporaryDir m_runtime { testsupport::runtimeFolderTemplate(QStringLiteral("app")) };
    QProcessEnvironment m_environment;
};

class RunningApplication
{
public:
    explicit RunningApplication(AppHome &home, const QStringList &arguments = {}) : m_home(home)
    {
        m_logStart = allLogs().size();
        m_process.setProcessEnvironment(home.m_environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(PAGEMOOR_APP_PATH), arguments);
    }

    ~RunningApplication()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // Everything logged since this run started.
    QString log() const { return allLogs().mid(m_logStart); }

    int count(const QString &line) const { return int(log().count(line)); }

    bool waitForLog(const QString &line, int times = 1, int ms = 30000) const
    {
        return QTest::qWaitFor([&] { return count(line) >= times; }, ms);
    }

    // Ends the application as the desktop does at logout.
    void terminate() { ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM); }
    // Ends it as a crash or `kill -9` does: nothing of it runs afterwards.
    void killHard()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        m_process.waitForFinished(10000);
    }

    AppHome &m_home;
    QProcess m_process;
    qsizetype m_logStart = 0;

private:
    QString allLogs() const
    {
        QString text;
        QDirIterator files(m_home.m_environment.value("XDG_DATA_HOME"), { "*.log", "*.txt" }, QDir::Files,
                           QDirIterator::Subdirectories);
        QStringList names;
        while (files.hasNext())
            names << files.next();
        names.sort();
        for (const QString &name : names) {
            QFile file(name);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }
};

// A test of the running application on the X display.
class AppScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_x.isOpen())
            GTEST_SKIP() << "no X display";
        m_artifacts = artifactFolder();
        QDir().mkpath(m_artifacts);
    }

    // Where this test's screenshots go: a folder per test case in the test
    // program's artifact folder.
    virtual QString artifactFolder() const
    {
        return testsupport::artifactPath(
            QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }

    // What the person sees once the windows have painted, saved for eyes.
    void screenshot(const QString &name)
    {
        const QImage image = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(m_artifacts + "/" + name + ".png"));
    }

    // Runs `action` (a click or a key) and waits until the menu it opens is on
    // the screen: one viewable window more than before.
    ::testing::AssertionResult menuOpens(const std::function<void()> &action)
    {
        const int before = m_x.viewableWindows();
        action();
        if (!QTest::qWaitFor([&] { return m_x.viewableWindows() > before; }, 10000))
            return ::testing::AssertionFailure() << "no menu opened";
        return ::testing::AssertionSuccess();
    }

    std::optional<QRect> waitForWindow(const QString &title, int ms = 30000)
    {
        std::optional<QRect> frame;
        QTest::qWaitFor([&] { return (frame = m_x.windowFrame(title)).has_value(); }, ms);
        return frame;
    }

    bool waitWindowGone(const QString &title, int ms = 20000)
    {
        return QTest::qWaitFor([&] { return !m_x.windowFrame(title).has_value(); }, ms);
    }

    // The library window, titled "Home" (with the development server named after it).
    std::optional<QRect> libraryWindow(int ms = 60000)
    {
        std::optional<QRect> frame;
        QTest::qWaitFor(
            [&] {
                frame = m_x.windowFrame(QStringLiteral("Home"));
                if (!frame)
                    frame = m_x.windowFrame(QStringLiteral("Home - Development Server"));
                return frame.has_value();
            },
            ms);
        return frame;
    }

    // A new person makes an account on the platform's sign-in page (past the
    // e-mail field, the password and the button to the registration link)
    // and is signed in; the library window is up with the catalogue's books.
    ::testing::AssertionResult registerAndSignIn(const RunningApplication &app, const QString &email,
                                                 const QString &password)
    {
        if (!app.waitForLog("The sign-in page is shown", 1, 60000))
            return ::testing::AssertionFailure() << "no sign-in page\n" << app.log().toStdString();
        const auto signIn = waitForWindow(QStringLiteral("Sign In"));
        if (!signIn)
            return ::testing::AssertionFailure() << "no sign-in window";
        pointInto(*signIn);
        QTest::qWait(500); // a person's pause before typing: the page's script places its focus on load
        m_x.key(QStringLiteral("Tab"));
        m_x.key(QStringLiteral("Tab"));
        m_x.key(QStringLiteral("Tab"));
        m_x.key(QStringLiteral("Return"));
        if (!app.waitForLog("The sign-in page is shown", 2))
            return ::testing::AssertionFailure() << "no registration page\n" << app.log().toStdString();
        QTest::qWait(500); // a person's pause before typing: the page's script places its focus on load
        m_x.type(email);
        m_x.key(QStringLiteral("Tab"));
        m_x.type(password);
        m_x.key(QStringLiteral("Tab"));
        m_x.type(password);
        screenshot(QStringLiteral("01-registration"));
        m_x.key(QStringLiteral("Return"));
        if (!app.waitForLog("signedIn: true", 1, 60000))
            return ::testing::AssertionFailure() << "not signed in\n" << app.log().toStdString();
        if (!libraryWindow())
            return ::testing::AssertionFailure() << "no library window\n" << app.log().toStdString();
        if (!app.waitForLog("library books: ", 1, 60000))
            return ::testing::AssertionFailure() << "no books\n" << app.log().toStdString();
        // The last session's books (none) have been looked for: a book opened from here on is remembered.
        if (!app.waitForLog("have bookOpenHistory", 1, 60000))
            return ::testing::AssertionFailure() << "no book history\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The places the reader stored for the book, in order.
    static QStringList storedPlaces(const RunningApplication &app, const QString &fqid)
    {
        QStringList places;
        const QRegularExpression stored(QStringLiteral("reading position of %1: (\\S+)")
                                            .arg(QRegularExpression::escape(fqid)));
        auto matches = stored.globalMatch(app.log());
        while (matches.hasNext())
            places << matches.next().captured(1);
        return places;
    }

    // Waits for a stored place other than `than`, after the reader has turned pages.
    static QString waitForNewPlace(const RunningApplication &app, const QString &fqid, const QString &than)
    {
        QString place;
        QTest::qWaitFor(
            [&] {
                const QStringList places = storedPlaces(app, fqid);
                place = places.isEmpty() ? QString() : places.last();
                return !place.isEmpty() && place != than;
            },
            20000);
        return place != than ? place : QString();
    }

    // Keys go to the window under the pointer.
    void pointInto(const QRect &frame) { m_x.moveTo(frame.center()); }

    // Opens a book of the library list by typing the start of its title and
    // Return: Window > Library puts the keys in the list first.
    void openFromLibrary(const QRect &library, const QString &title)
    {
        pointInto(library);
        m_x.key(QStringLiteral("L"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
        // The list's type-ahead starts afresh only after a pause: the pause is
        // the input, so a fixed time.
        QTest::qWait(QApplication::keyboardInputInterval() + 600);
        m_x.type(title);
        m_x.key(QStringLiteral("Return"));
    }

    XInput m_x;
    QString m_artifacts;
};

} // namespace apptest
