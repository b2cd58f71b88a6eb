// The built application as a process of its own on the X display the tests
// run on: a home of its own (HOME and the XDG folders in the test's
// temporary folder), a running application whose log lines the test waits
// for, and the test's side of the screen: real input, windows found by
// their titles, the library's book cards found by their covers, screenshots
// of what a person sees. The test program defines PAGEMOOR_APP_PATH.
#pragma once

#include "support/RuntimeFolder.h"
#include "support/ScreenRegions.h"
#include "support/ScreenSettling.h"
#include "support/TestArtifacts.h"
#include "support/XInput.h"
#include "support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/types.h>

namespace apptest {

class AppHome
{
public:
    // `settings`: lines of the application's settings ("Appearance=2").
    explicit AppHome(const QStringList &settings = {})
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
        QFile file(root + "/config/Pagemoor/Pagemoor.conf");
        if (file.open(QIODevice::WriteOnly))
            file.write("[General]\nDefaultEPUBPromptShown=true\n" + settings.join(QLatin1Char('\n')).toUtf8() + "\n");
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
    // `channels`: what becomes of the application's output (by default its
    // errors show in the test's output; MergedChannels keeps all of it for output()).
    explicit RunningApplication(AppHome &home, const QStringList &arguments = {},
                                QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel)
        : m_home(home)
    {
        m_logStart = allLogs().size();
        m_process.setProcessEnvironment(home.m_environment);
        m_process.setProcessChannelMode(channels);
        m_process.start(QStringLiteral(PAGEMOOR_APP_PATH), arguments);
        watched().append(this);
        static const bool listening = [] {
            ::testing::UnitTest::GetInstance()->listeners().Append(new LogOnFailure);
            return true;
        }();
        Q_UNUSED(listening);
    }

    ~RunningApplication()
    {
        watched().removeAll(this);
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool isRunning() const { return m_process.state() == QProcess::Running; }

    // The application started last that still runs (none: null).
    static RunningApplication *latest()
    {
        for (qsizetype i = watched().size() - 1; i >= 0; --i) {
            if (watched().at(i)->isRunning())
                return watched().at(i);
        }
        return nullptr;
    }

    // Everything logged since this run started.
    QString log() const { return allLogs().mid(m_logStart); }

    int count(const QString &line) const { return int(log().count(line)); }

    // Waits for the `times`th line holding `line`; gives up early when the application has ended.
    [[nodiscard]] bool waitForLog(const QString &line, int times = 1, int ms = 40000) const
    {
        return testsupport::waitFor([&] { return count(line) >= times || m_process.state() == QProcess::NotRunning; }, ms)
            && count(line) >= times;
    }

    // Ends the application as the desktop does at logout.
    void terminate() { ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM); }
    // Ends it so and waits: whether it ended cleanly (exit code 0) within 20 s.
    bool stop()
    {
        if (!isRunning())
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        terminate();
        if (!m_process.waitForFinished(20000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return false;
        }
        m_output += QString::fromUtf8(m_process.readAll());
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    // What the application wrote (with MergedChannels: all of it).
    QString output()
    {
        m_output += QString::fromUtf8(m_process.readAll());
        return m_output;
    }
    // Hands `argument` (a file or a link) to the running application as a
    // second launch does: whether that launch ended handing it over.
    bool handOver(const QString &argument)
    {
        QProcess second;
        second.setProcessEnvironment(m_home.m_environment);
        second.start(QStringLiteral(PAGEMOOR_APP_PATH), {argument});
        return second.waitForFinished(20000) && second.exitCode() == 0;
    }
    // Ends it as a crash or `kill -9` does: nothing of it runs afterwards.
    void killHard()
    {
        ::kill(static_cast<pid_t>(m_process.processId()), SIGKILL);
        // The kernel tears a large process down (its threads, its mapped engine) only as the
        // scheduler lets it: on a loaded machine that has taken more than ten seconds.
        if (!m_process.waitForFinished(60000))
            ADD_FAILURE() << "the application outlived kill -9";
    }

    AppHome &m_home;
    QProcess m_process;
    qsizetype m_logStart = 0;

private:
    // Every failure while an application runs shows what it logged: after
    // a failure whose message does not hold the application's log comes
    // the log, or the part of it logged since the last failure showed it.
    class LogOnFailure : public ::testing::EmptyTestEventListener
    {
    public:
        void OnTestPartResult(const ::testing::TestPartResult &result) override
        {
            if (!result.failed())
                return;
            const QString message = QString::fromUtf8(result.message());
            for (RunningApplication *app : std::as_const(watched())) {
                const QString log = app->log();
                const QString firstLine = log.section(QLatin1Char('\n'), 0, 0);
                if (!firstLine.isEmpty() && message.contains(firstLine)) {
                    app->m_logShown = log.size();
                    continue;
                }
                std::cout << "The application's log (process " << app->m_process.processId() << ", "
                          << (app->isRunning() ? "running" : "ended");
                if (log.isEmpty())
                    std::cout << ") is empty: it has logged nothing yet.\n";
                else if (app->m_logShown > 0 && app->m_logShown <= log.size())
                    std::cout << "), since the last failure:\n" << log.mid(app->m_logShown).toStdString() << "\n";
                else
                    std::cout << "):\n" << log.toStdString() << "\n";
                std::cout << std::flush;
                app->m_logShown = log.size();
            }
        }
    };

    static QList<RunningApplication *> &watched()
    {
        static QList<RunningApplication *> apps;
        return apps;
    }

    QString m_output;
    qsizetype m_logShown = 0; // how much of log() a failure has shown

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
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QByteArray bytes = file.readAll();
            // A line the application is writing while this reads is left for
            // the next look: a half-written line would be counted, and read,
            // cut short.
            if (name.endsWith(QStringLiteral(".log")) && !bytes.endsWith('\n'))
                bytes.truncate(bytes.lastIndexOf('\n') + 1);
            text += QString::fromUtf8(bytes);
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

    // What the person sees at this moment, for something that moves (a
    // download's progress), saved for eyes.
    void screenshotNow(const QString &name)
    {
        const QImage image = m_x.grabScreen();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(m_artifacts + "/" + name + ".png"));
    }

    // Runs `action` (a click or a key) and waits until the menu it opens is on
    // the screen: one viewable window more than before.
    ::testing::AssertionResult menuOpens(const std::function<void()> &action)
    {
        const int before = m_x.viewableWindows();
        action();
        if (!testsupport::waitFor([&] { return m_x.viewableWindows() > before; }, 10000))
            return ::testing::AssertionFailure() << "no menu opened";
        return ::testing::AssertionSuccess();
    }

    // What the log last named after `prefix` (to the end of its line, or
    // to a menu item's keys).
    // Whether the last line holding `prefix` has come to its end.
    static bool lastLineComplete(const RunningApplication &app, const QString &prefix)
    {
        const QString log = app.log();
        const qsizetype at = log.lastIndexOf(prefix);
        return at >= 0 && log.indexOf(QLatin1Char('\n'), at) >= 0;
    }

    static QString lastLogged(const RunningApplication &app, const QString &prefix)
    {
        const QString log = app.log();
        const qsizetype at = log.lastIndexOf(prefix);
        if (at < 0)
            return QString();
        const qsizetype from = at + prefix.size();
        // The log writes a menu item's tab as "\t".
        const qsizetype end = log.indexOf(QRegularExpression(QStringLiteral("[\\t\\n]|\\\\t")), from);
        return log.mid(from, end < 0 ? -1 : end - from);
    }

    // Walks the menu that is open with Down until the log names `item` as
    // the one lit, as a person who reads each item as it lights up: every key
    // waits for the log to name the item it lit before the next one is
    // pressed. A menu opened from the keyboard lights its first item by
    // itself (`firstItemLit`). `lit` counts the items the log has named.
    ::testing::AssertionResult lightMenuItem(const RunningApplication &app, const QString &item, bool firstItemLit,
                                             int &lit)
    {
        const QString line = QStringLiteral("menu item: ");
        for (int i = 0; i < 40; ++i) {
            if (i > 0 || !firstItemLit)
                m_x.key(QStringLiteral("Down"));
            ++lit;
            // The line whole: the log may have come only up to the middle of it.
            if (!testsupport::waitFor([&] { return app.count(line) >= lit && lastLineComplete(app, line); }, 10000))
                return ::testing::AssertionFailure() << "the menu did not light an item\n" << app.log().toStdString();
            if (lastLogged(app, line) == item)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no menu item " << item.toStdString();
    }

    // Opens a menu with `open` and chooses `item` with Down and Return.
    ::testing::AssertionResult chooseMenuItem(const RunningApplication &app, const std::function<void()> &open,
                                              const QString &item, bool firstItemLit = false)
    {
        int lit = app.count(QStringLiteral("menu item: "));
        if (!menuOpens(open))
            return ::testing::AssertionFailure() << "no menu opened";
        const auto lighted = lightMenuItem(app, item, firstItemLit, lit);
        if (!lighted)
            return lighted;
        m_x.key(QStringLiteral("Return"));
        return ::testing::AssertionSuccess();
    }

    // Switches the appearance live, as a person does in the application menu
    // (the first of the menu bar of `window`, a library or book window):
    // Appearance ▸ `which` ("Light", "Dark" or "Auto"). Gives the screen
    // once it has changed and settled, for Contrast.h to measure.
    ::testing::AssertionResult chooseAppearance(const RunningApplication &app, const QRect &window,
                                                const QString &which, QImage *settled = nullptr)
    {
        static const QStringList names = { QStringLiteral("Auto"), QStringLiteral("Light"), QStringLiteral("Dark") };
        const QString chosen = QStringLiteral("appearance chosen: %1").arg(names.indexOf(which));
        const int times = app.count(chosen);
        const QImage before = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        int lit = app.count(QStringLiteral("menu item: "));
        if (!menuOpens([&] { m_x.click(window.topLeft() + QPoint(30, 10)); }))
            return ::testing::AssertionFailure() << "no application menu";
        if (auto found = lightMenuItem(app, QStringLiteral("Appearance"), false, lit); !found)
            return found;
        if (!menuOpens([&] { m_x.key(QStringLiteral("Right")); }))
            return ::testing::AssertionFailure() << "no Appearance menu";
        if (auto found = lightMenuItem(app, which, true, lit); !found)
            return found;
        m_x.key(QStringLiteral("Return"));
        if (!app.waitForLog(chosen, times + 1))
            return ::testing::AssertionFailure() << "the appearance did not change\n" << app.log().toStdString();
        const QImage after = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 10000, 300, before);
        if (settled)
            *settled = after;
        return ::testing::AssertionSuccess();
    }

    [[nodiscard]] std::optional<QRect> waitForWindow(const QString &title, int ms = 30000)
    {
        std::optional<QRect> frame;
        if (!testsupport::waitFor([&] { return (frame = m_x.windowFrame(title)).has_value(); }, ms))
            return std::nullopt;
        return frame;
    }

    [[nodiscard]] bool waitWindowGone(const QString &title, int ms = 20000)
    {
        return testsupport::waitFor([&] { return !m_x.windowFrame(title).has_value(); }, ms);
    }

    // Keys go to the window under the pointer.
    void pointInto(const QRect &frame) { m_x.moveTo(frame.center()); }

    // Waits until the window titled `title` has the keyboard: the keys typed
    // from then on reach it.
    [[nodiscard]] bool waitForKeyboard(const QString &title, int ms = 10000)
    {
        return testsupport::waitFor(
            [&] {
                const unsigned long window = m_x.windowId(title);
                return window && m_x.focusWindow() == window;
            },
            ms);
    }

    // The library window, titled with its page (Home when it starts; the
    // development server after it, when the application uses that) or, with
    // a book's tab in front, the window seen so before, once it has its size
    // and place: the library grows and places its window as its screen comes up.
    [[nodiscard]] std::optional<QRect> waitForLibrary(int ms = 60000)
    {
        // A book's tab in front titles the window with the book: the window
        // seen before titled with a page is still the library's.
        const auto find = [&]() -> std::optional<QRect> {
            const unsigned long window = libraryWindowId();
            return window ? m_x.frameOf(window) : std::nullopt;
        };
        std::optional<QRect> frame;
        if (!testsupport::waitFor([&] { return (frame = find()).has_value(); }, ms))
            return std::nullopt;
        const bool settled = testsupport::waitFor(
            [&] {
                testsupport::wait(300); // the frame holds still for this long
                const auto now = find();
                const bool still = now == frame;
                frame = now;
                return still && frame.has_value();
            },
            10000);
        if (!settled) {
            ADD_FAILURE() << "the library window kept moving or went";
            return std::nullopt;
        }
        return frame;
    }

    // Brings the library window's page titled `page` to the front with the
    // keys alone, as a person who reads where the keyboard is: Window >
    // Library puts the library in front (its shown page takes the keyboard),
    // Tab walks until the sidebar's row of the page has the keyboard (each
    // key waits for the log to name where it went), Return chooses it.
    ::testing::AssertionResult showLibraryPage(const QRect &library, const QString &page)
    {
        RunningApplication *app = RunningApplication::latest();
        if (!app)
            return ::testing::AssertionFailure() << "no application runs";
        pointInto(library);
        m_x.key(QStringLiteral("L"), {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
        const auto shown = [&] {
            return m_x.windowFrame(page).has_value()
                || m_x.windowFrame(page + QStringLiteral(" - Development Server")).has_value();
        };
        // The library's tab comes to the front titled with its page.
        if (!testsupport::waitFor([&] { return waitForLibraryTitle(); }, 10000))
            return ::testing::AssertionFailure() << "the library did not come to the front";
        if (shown())
            return ::testing::AssertionSuccess();
        const QString line = QStringLiteral("library focus: ");
        const QString row = line + QStringLiteral("sidebar ") + page;
        for (int i = 0; i < 60; ++i) {
            const int before = app->count(line);
            m_x.key(QStringLiteral("Tab"));
            if (!testsupport::waitFor([&] { return app->count(line) > before; }, 3000))
                continue;
            if (lastLogged(*app, line) == QStringLiteral("sidebar ") + page)
                break;
        }
        if (lastLogged(*app, line) != QStringLiteral("sidebar ") + page)
            return ::testing::AssertionFailure() << "the keys never reached the sidebar's row " << page.toStdString()
                                                 << " (" << row.toStdString() << ")";
        m_x.key(QStringLiteral("Return"));
        if (!testsupport::waitFor(shown, 10000))
            return ::testing::AssertionFailure() << "the library did not show " << page.toStdString();
        return ::testing::AssertionSuccess();
    }

    // The library window's X window, whichever of its pages or tabs it shows
    // (0 while there is none): a book in front titles it with the book's title.
    unsigned long libraryWindowId(const QString &bookTitle = QString())
    {
        // The window the running application named as its library's once
        // it showed its screen there, its size restored (none before that:
        // the window titled with a page may still have the launch screen's size).
        if (RunningApplication *app = RunningApplication::latest()) {
            static const QRegularExpression named(QStringLiteral("library window: (\\d+)"));
            QRegularExpressionMatch last;
            for (auto it = named.globalMatch(app->log()); it.hasNext();)
                last = it.next();
            const unsigned long window = last.hasMatch() ? last.captured(1).toULong() : 0;
            return window && m_x.frameOf(window) ? window : 0;
        }
        for (const char *page : {"Home", "My Library", "Search", "Favorites"}) {
            const QString title = QString::fromLatin1(page);
            for (const QString &shown : {title, title + QStringLiteral(" - Development Server")}) {
                if (const unsigned long window = m_x.windowId(shown)) {
                    m_libraryWindow = window;
                    return window;
                }
            }
        }
        // The window seen before with a page's title, while it still exists.
        if (m_libraryWindow && m_x.frameOf(m_libraryWindow))
            return m_libraryWindow;
        return bookTitle.isEmpty() ? 0 : m_x.windowId(bookTitle);
    }

    // The title the library window has now with its own tab in front (its
    // page's); empty while none.
    QString libraryTitle()
    {
        for (const char *page : {"Home", "My Library", "Search", "Favorites"}) {
            const QString title = QString::fromLatin1(page);
            for (const QString &shown : {title, title + QStringLiteral(" - Development Server")}) {
                if (m_x.windowFrame(shown))
                    return shown;
            }
        }
        return QString();
    }

    // The library window is titled with one of its pages (its own tab is in front).
    bool waitForLibraryTitle()
    {
        for (const char *page : {"Home", "My Library", "Search", "Favorites"}) {
            const QString title = QString::fromLatin1(page);
            if (m_x.windowFrame(title) || m_x.windowFrame(title + QStringLiteral(" - Development Server")))
                return true;
        }
        return false;
    }

    // Puts the keys on the library's card at `index` (in reading order): My
    // Library shown, Window > Library gives the shelf the keyboard, Home
    // selects its first card, the right arrow the next ones.
    void focusCard(const QRect &library, int index)
    {
        ASSERT_TRUE(showLibraryPage(library, QStringLiteral("My Library")));
        pointInto(library);
        m_x.key(QStringLiteral("L"), {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
        m_x.key(QStringLiteral("Home"));
        for (int i = 0; i < index; ++i)
            m_x.key(QStringLiteral("Right"));
    }

    // Opens (or downloads) the book of the card at `index` with the keys: in
    // the widget build Return opens the card's options menu and Return
    // chooses its first item (Open, Download); in the QML build Return acts
    // on the card itself.
    ::testing::AssertionResult openCardByKeys(const QRect &library, int index, bool qml = false)
    {
        focusCard(library, index);
        if (qml) {
            m_x.key(QStringLiteral("Return"));
            return ::testing::AssertionSuccess();
        }
        if (!menuOpens([&] { m_x.key(QStringLiteral("Return")); }))
            return ::testing::AssertionFailure() << "the card's options menu did not open";
        m_x.key(QStringLiteral("Return"));
        return ::testing::AssertionSuccess();
    }

    // The covers on the screen within `frame` whose pixels pass `match`, in
    // reading order, once the screen has settled. A cover is no larger than
    // its card: a reader's page of the same colour (a PDF's first page is its
    // cover), still on the screen while its tab closes, is not a cover.
    QList<QRect> covers(const QRect &frame, const std::function<bool(const QColor &)> &match)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        QList<QRect> found = testsupport::regionsOf(screen, frame, match, QSize(120, 160));
        found.removeIf([](const QRect &region) { return region.width() > 300 || region.height() > 460; });
        return found;
    }

    // Waits for at least `count` covers passing `match` within `frame`; gives
    // those found last (fewer than `count` when they did not come).
    [[nodiscard]] QList<QRect> waitForCovers(const QRect &frame, const std::function<bool(const QColor &)> &match,
                                             int count = 1, int ms = 30000)
    {
        QList<QRect> found;
        if (!testsupport::waitFor([&] { return (found = covers(frame, match)).size() >= count; }, ms))
            std::cout << "Found " << found.size() << " of " << count << " covers.\n";
        return found;
    }

    // The book without a cover of its own shows the library's default cover,
    // a deep blue.
    static bool isDefaultCover(const QColor &color)
    {
        return color.red() < 60 && color.blue() > 80 && color.blue() > color.red() + 60 && color.green() > 40
            && color.green() < color.blue();
    }

    // The widget build's card of a cover: its three-dot options button lies
    // below the cover's right edge (the card is 238 by 456, its cover centred
    // 119 by 155 from its corner, the button's centre at 218 by 432).
    static QPoint cardMenuButton(const QRect &cover) { return cover.center() + QPoint(218 - 119, 432 - 155); }

    // A new person makes an account on the platform's sign-in page (past the
    // e-mail field, the password and the button to the registration link)
    // and is signed in: the library window shows the catalogue's books.
    ::testing::AssertionResult registerAndSignIn(const RunningApplication &app, const QString &email, const QString &password)
    {
        if (!app.waitForLog("The sign-in page is shown", 1, 60000))
            return ::testing::AssertionFailure() << "no sign-in page\n" << app.log().toStdString();
        const auto signIn = waitForWindow(QStringLiteral("Sign In"));
        if (!signIn)
            return ::testing::AssertionFailure() << "no sign-in window";
        pointInto(*signIn);
        testsupport::wait(500); // a person's pause before typing: the page's script places its focus on load
        m_x.key(QStringLiteral("Tab"));
        m_x.key(QStringLiteral("Tab"));
        m_x.key(QStringLiteral("Tab"));
        m_x.key(QStringLiteral("Return"));
        if (!app.waitForLog("The sign-in page is shown", 2))
            return ::testing::AssertionFailure() << "no registration page\n" << app.log().toStdString();
        testsupport::wait(500); // a person's pause before typing: the page's script places its focus on load
        m_x.type(email);
        m_x.key(QStringLiteral("Tab"));
        m_x.type(password);
        m_x.key(QStringLiteral("Tab"));
        m_x.type(password);
        screenshot(QStringLiteral("01-registration"));
        m_x.key(QStringLiteral("Return"));
        for (const char *line : { "signedIn: true", "library screen shown", "library books: ", "have bookOpenHistory" }) {
            if (!app.waitForLog(QString::fromLatin1(line), 1, 60000))
                return ::testing::AssertionFailure() << "no \"" << line << "\"\n" << app.log().toStdString();
        }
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

    // The reader's `count`th side-loaded book of this run has shown its first
    // page: the book it opened has stored its place since. Its id goes to
    // `bookId` when given.
    ::testing::AssertionResult readerShown(const RunningApplication &app, int count, QString *bookId = nullptr)
    {
        static const QRegularExpression opening(QStringLiteral("opening (sideloaded-\\S+) at"));
        const bool shown = testsupport::waitFor(
            [&] {
                const QString log = app.log();
                auto matches = opening.globalMatch(log);
                QRegularExpressionMatch match;
                for (int i = 0; i < count; ++i) {
                    if (!matches.hasNext())
                        return false;
                    match = matches.next();
                }
                if (bookId)
                    *bookId = match.captured(1);
                return log.indexOf(QStringLiteral("reading position of ") + match.captured(1), match.capturedEnd())
                    >= 0;
            },
            90000);
        if (!shown)
            return ::testing::AssertionFailure() << "book " << count << " not shown\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Waits for a stored place other than `than`: that place, or an empty
    // text when none came.
    [[nodiscard]] static QString waitForNewPlace(const RunningApplication &app, const QString &fqid, const QString &than)
    {
        QString place;
        const bool moved = testsupport::waitFor(
            [&] {
                const QStringList places = storedPlaces(app, fqid);
                place = places.isEmpty() ? QString() : places.last();
                return !place.isEmpty() && place != than;
            },
            20000);
        return moved ? place : QString();
    }

    // My Library shown, Window > Library brings the library's cards to the
    // front; the card whose cover passes `match` is there, its cover drawn.
    std::optional<QRect> showCard(const QRect &library, const std::function<bool(const QColor &)> &match)
    {
        if (const auto shown = showLibraryPage(library, QStringLiteral("My Library")); !shown) {
            ADD_FAILURE() << shown.message();
            return std::nullopt;
        }
        pointInto(library);
        m_x.key(QStringLiteral("L"), {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
        const QList<QRect> found = waitForCovers(library, match);
        if (found.isEmpty()) {
            screenshot(QStringLiteral("no-such-card"));
            ADD_FAILURE() << "no such card within " << library.x() << "," << library.y() << " " << library.width()
                          << "x" << library.height();
            return std::nullopt;
        }
        return found.first();
    }

    // Opens a book with a click on its card's cover.
    void openFromCard(const QRect &library, const std::function<bool(const QColor &)> &match)
    {
        const auto cover = showCard(library, match);
        ASSERT_TRUE(cover.has_value()) << "the book's card is not in the library";
        m_x.click(cover->center());
    }

    XInput m_x;
    QString m_artifacts;
    // The library window's X window, once seen titled with one of its pages.
    unsigned long m_libraryWindow = 0;
};

// Whether two colours are alike, as a person tells a cover or a page by its
// colour.
inline bool alike(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
        && std::abs(a.blue() - b.blue()) < 40;
}

} // namespace apptest
