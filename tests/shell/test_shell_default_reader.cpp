// The one-time offer to become the desktop's EPUB reader, with a stand-in
// xdg-mime on PATH that records how it was called.
#include "SheetTesting.h"

#include "app/config/settings/MockAppConfiguration.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/DesktopEntry.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/windows/WindowController.h"
#include "tessellor/core/TessellorSession.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Follows the offer to become the default EPUB reader from the library coming up to the person's
// answer, with a shell script answering as xdg-mime. The fixture puts the script first on PATH,
// forgets any earlier answer and opens a window controller. Its coordinator then shows the library
// and makes the offer after a delay, or at once through promptForDefaultEPUBReader, which run
// awaits while events are processed. Tests and script talk through files in one temporary folder:
// "answer" and "fail" steer the script, "calls" keeps its arguments. A separate test without the
// fixture covers the quoting of program paths.
void run(QCoro::Task<> task)
{
    bool done = false;
    // Kept in a named variable because a coroutine lambda's captures live in the lambda object,
    // not in the coroutine; a temporary would be gone once the task is suspended.
    auto runner = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
    };
    auto running = runner();
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }, 20000));
}

class ShellDefaultReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_bin.isValid());
        // The stand-in: records each call, one argument a line, and answers
        // a query with the handler written in "answer" (or fails when asked).
        QFile script(m_bin.filePath("xdg-mime"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // A query adds four lines to "calls": query, default, application/epub+zip and the closing
        // --. The call is recorded before "fail" is looked at, so a failing call is counted as
        // well.
        script.write(
            QStringLiteral("#!/bin/sh\n"
                           "dir=\"%1\"\n"
                           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$dir/calls\"\n"
                           "echo -- >> \"$dir/calls\"\n"
                           "[ -f \"$dir/fail\" ] && exit 1\n"
                           "if [ \"$1\" = query ]; then cat \"$dir/answer\" 2>/dev/null; fi\n"
                           "exit 0\n")
                .arg(m_bin.path())
                .toUtf8());
        // Closed before anything starts it: the text must be on disk, and Linux refuses to run a
        // file still open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_path = qgetenv("PATH");
        // In front, so that the script is found before an installed xdg-mime. The old entries stay
        // because the script itself needs cat.
        qputenv("PATH", m_bin.path().toUtf8() + ":" + m_path);
        QGuiApplication::setDesktopFileName(QStringLiteral("pagemoor-test"));
        // A remembered answer from an earlier run would keep the offer from coming.
        QSettings().remove(AppCoordinator::defaultEPUBPromptShownKey);

        auto config = std::make_shared<MockAppConfiguration>();
        // The offer's title is expected to carry this name.
        config->values().brand = QStringLiteral("Moorbrand");
        tessellor::TessellorSession::configure(config, false);
        qputenv(ShellEnvironment::testSessionVariable, "1");
        m_controller = std::make_unique<WindowController>();
        m_controller->attachToDelegate();
        m_controller->window()->show();
        m_controller->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
    }

    void TearDown() override
    {
        // An offer still open is declined first, while its controller exists. Declining stores the
        // answer, which is why the key is removed only at the end.
        if (QWidget *sheet = WindowSheets::attachedSheet(m_controller->window()))
            QTest::mouseClick(button(sheet, "cancelButton"), Qt::LeftButton);
        m_controller.reset();
        qunsetenv(ShellEnvironment::testSessionVariable);
        qputenv("PATH", m_path);
        QGuiApplication::setDesktopFileName(QString());
        QSettings().remove(AppCoordinator::defaultEPUBPromptShownKey);
    }

    AppCoordinator *coordinator() { return m_controller->appCoordinator(); }

    // Opening for writing empties the file, so a later call replaces the earlier handler.
    void answerQueriesWith(const QString &handler)
    {
        QFile answer(m_bin.filePath("answer"));
        answer.open(QIODevice::WriteOnly);
        answer.write(handler.toUtf8() + "\n");
    }

    // Each call of the stand-in, its arguments in order.
    QList<QStringList> calls() const
    {
        QFile file(m_bin.filePath("calls"));
        // No file means the script has not been called, which is a valid result here: an empty
        // list.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QStringList> result;
        QStringList current;
        for (const QString &line :
             QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)) {
            // A call is added only when its closing -- is read, so one still being written is left
            // out and a listed call has all its arguments.
            if (line == "--") {
                result << current;
                current.clear();
            } else {
                current << line;
            }
        }
        return result;
    }

    bool promptShown() const
    {
        return QSettings().value(AppCoordinator::defaultEPUBPromptShownKey).toBool();
    }

    // Also used to show that no offer comes; the timeout is then the whole time spent waiting.
    QWidget *offer(int timeout = 3000) { return waitForSheet(m_controller->window(), timeout); }

    const QStringList query { "query", "default", "application/epub+zip" };
    // The desktop file name set in SetUp, with ".desktop" added.
    const QStringList makeDefault { "default", "pagemoor-test.desktop", "application/epub+zip" };

    QTemporaryDir m_bin;
    QByteArray m_path;
    // Declared before the controller and therefore destroyed after it.
    AppDelegate m_delegate;
    std::unique_ptr<WindowController> m_controller;
};

TEST_F(ShellDefaultReader,
       TheOfferComesTenSecondsAfterTheLibraryAndAcceptingMakesTheApplicationTheDefault)
{
    // Another reader is the default, so there is something to offer.
    answerQueriesWith("org.other.Reader.desktop");
    coordinator()->showLibrary();
    EXPECT_EQ(offer(500), nullptr) << "not before the delay";
    // The full delay plus eight seconds of slack; the half second waited above already counts
    // towards it.
    QWidget *sheet = offer(AppCoordinator::defaultReaderOfferDelayMs + 8000);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel *>("questionTitle")->text(),
              "Open EPUB books with Moorbrand?");
    EXPECT_EQ(button(sheet, "okButton")->text(), "Make Default");
    EXPECT_EQ(button(sheet, "cancelButton")->text(), "No Thanks");
    sheet->grab().save(testsupport::artifactPath(QStringLiteral("shell-default-reader-offer.png")));
    QTest::mouseClick(button(sheet, "okButton"), Qt::LeftButton);
    // The script runs as a separate process, so its second call may be recorded some time after
    // the click.
    EXPECT_TRUE(testsupport::waitFor([&] { return calls().size() == 2; }, 5000));
    EXPECT_EQ(calls(), QList<QStringList>({ query, makeDefault }));
    EXPECT_TRUE(promptShown());
    // The entry it was made the default by is there for the desktop: in the
    // person's applications folder, starting this very program, its icon beside it.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QFile entry(data + "/applications/pagemoor-test.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << entry.fileName().toStdString();
    const QString text = QString::fromUtf8(entry.readAll());
    // The line breaks at both ends make this match a whole line, so nothing else may stand in the
    // Exec key.
    EXPECT_TRUE(text.contains("\nExec=" + *DesktopEntry::execArgument(QCoreApplication::applicationFilePath())
                              + " %U\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("MimeType=application/epub+zip;")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nIcon=pagemoor\n"));
    EXPECT_TRUE(QFile::exists(data + "/icons/hicolor/scalable/apps/pagemoor.svg"));

    // Answered once: never offered again.
    run(coordinator()->promptForDefaultEPUBReader());
    EXPECT_EQ(offer(200), nullptr);
    // Still two: the remembered answer is looked at before xdg-mime is asked again.
    EXPECT_EQ(calls().size(), 2);
}

TEST_F(ShellDefaultReader, NoThanksIsRememberedAndNothingIsAskedWhenItCannotOrNeedNotBe)
{
    answerQueriesWith("org.other.Reader.desktop");
    // The library has to be on screen, or the prompt gives up without asking. Calling the prompt
    // directly saves waiting for the delay.
    coordinator()->showLibrary();
    run(coordinator()->promptForDefaultEPUBReader());
    QWidget *sheet = offer();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(button(sheet, "cancelButton"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitFor([&] { return promptShown(); }, 3000));
    EXPECT_EQ(calls(), QList<QStringList>({ query })) << "declining changes nothing on the desktop";
    run(coordinator()->promptForDefaultEPUBReader());
    EXPECT_EQ(offer(200), nullptr);

    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        // Tells how far the prompt gets: 0 when it gives up before asking xdg-mime, 1 when the
        // reply, or the failure, ends it.
        int queries;
    };
    const Case cases[] = {
        { "already the default (letter case aside)",
          [&] { answerQueriesWith("PAGEMOOR-TEST.desktop"); }, 1 },
        { "xdg-mime fails", [&] { QFile(m_bin.filePath("fail")).open(QIODevice::WriteOnly); }, 1 },
        { "no desktop file name", [&] { QGuiApplication::setDesktopFileName(QString()); }, 0 },
        { "the library is not on screen", [&] { coordinator()->showSignIn(); }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a state in which the offer would come. The refusal above and the
        // earlier cases leave behind an answer, recorded calls, the "fail" file or an empty
        // desktop file name.
        QSettings().remove(AppCoordinator::defaultEPUBPromptShownKey);
        QFile::remove(m_bin.filePath("calls"));
        QFile::remove(m_bin.filePath("fail"));
        answerQueriesWith("org.other.Reader.desktop");
        QGuiApplication::setDesktopFileName(QStringLiteral("pagemoor-test"));
        coordinator()->showLibrary();
        // Runs after the defaults and after showLibrary, so that the one thing it changes is not
        // overwritten.
        c.prepare();
        run(coordinator()->promptForDefaultEPUBReader());
        EXPECT_EQ(offer(300), nullptr);
        EXPECT_EQ(calls().size(), c.queries);
        // Not being able or needing to ask does not count as an answer, so the offer may still
        // come later.
        EXPECT_FALSE(promptShown());
    }
}

TEST(DesktopEntryExec, AProgramPathIsOneArgumentOfTheExecKey)
{
    struct Case
    {
        const char *path;
        std::optional<QString> argument;
    };
    // A dollar sign becomes \$ by quoting and \\$ in the key, and a single backslash ends up as
    // four. A percent sign starts a field code in Exec, so it is doubled, which alone needs no
    // quotes. A path with a line break gives no argument at all.
    const Case cases[] = {
        { "/usr/bin/pagemoor", QStringLiteral("/usr/bin/pagemoor") },
        { "/home/a b/build/pagemoor", QStringLiteral("\"/home/a b/build/pagemoor\"") },
        // Quoting escapes " ` $ \ with a backslash; the key's value then doubles each backslash.
        { "/x/$HOME/\"q\"/`c`/back\\slash", QStringLiteral("\"/x/\\\\$HOME/\\\\\"q\\\\\"/\\\\`c\\\\`/back\\\\\\\\slash\"") },
        { "/x/100%/pagemoor", QStringLiteral("/x/100%%/pagemoor") },
        { "/x/line\nbreak", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopEntry::execArgument(QString::fromUtf8(c.path)), c.argument) << c.path;
}

} // namespace
