// The settings window in the built application, on the X display with real
// keys and clicks: Ctrl+, opens it over a book of the library with the book's
// tab beside General and shown; the reader's text-size key pressed in it acts
// on that book; closing the book's tab rebuilds the open settings window a
// second later with General alone; Escape closes it.
#include "StoredBookState.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

const QString kBookId = QStringLiteral("lantern-keeper");
const QString kBookTitle = QStringLiteral("The Lantern Keeper");

class LibraryHome : public apptest::AppHome
{
public:
    LibraryHome()
    {
        const QString path = m_dir.filePath(QStringLiteral("lantern.epub"));
        testsupport::EpubWriter writer;
        writer.setTitle(kBookTitle).setIdentifier(QStringLiteral("urn:uuid:0c6f3a52-8d1e-4b7a-9f2c-3e5d7a9b1c24"));
        for (int chapter = 1; chapter <= 2; ++chapter) {
            testsupport::EpubSection section(QStringLiteral("c%1").arg(chapter), QStringLiteral("Chapter %1").arg(chapter));
            for (int p = 1; p <= 12; ++p)
                section.body += testsupport::EpubWriter::paragraph(
                    QStringLiteral("The lamp on the point was lit at dusk, paragraph %1.").arg(p));
            writer.addSection(section);
        }
        m_ready = writer.write(path)
            && apptest::storeSignedInAccount(m_dir.path(), QStringLiteral("keeper@example.org"),
                                             { { path, kBookId, true } })
            // The page fills the window beside the settings: no contents panel opens with it.
            && apptest::storeContentsClosed(m_dir.path(), { kBookId });
    }

    bool isReady() const { return isValid() && m_ready; }

private:
    bool m_ready = false;
};

class SettingsEndToEnd : public apptest::AppScreenTest
{
};

TEST_F(SettingsEndToEnd, CtrlCommaShowsTheOpenBooksTabAndClosingTheBookRebuildsIt)
{
    LibraryHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library books: 1", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("have bookOpenHistory", 1, 60000)) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library);
    ASSERT_TRUE(openCardByKeys(*library, 0));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("opening ") + kBookId, 1, 90000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reading position of ") + kBookId, 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();

    // The book is the tab in front of the library window: its tab is the one shown.
    pointInto(*library);
    m_x.key(QStringLiteral("comma"), { QStringLiteral("Control_L") });
    const QString withBook = QStringLiteral("settings tabs: General | ") + kBookTitle + QStringLiteral(", shown: ")
        + kBookTitle;
    ASSERT_TRUE(app.waitForLog(withBook, 1, 30000)) << app.log().toStdString();
    const auto settings = waitForWindow(QStringLiteral("Settings"));
    ASSERT_TRUE(settings);
    screenshot(QStringLiteral("01-settings-with-book"));

    // While the settings window has the keys, the reader's text-size key acts
    // on the book whose tab is shown: the page beside the settings window changes.
    const QRect page(library->left() + 100, library->top() + 120, qMax(60, settings->left() - library->left() - 120),
                     library->height() - 240);
    const QImage before = testsupport::settledScreen([&] { return m_x.grabScreen(); }).copy(page);
    pointInto(*settings);
    m_x.key(QStringLiteral("equal"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(page) != before; }, 20000))
        << "the shown book's text did not grow";
    screenshot(QStringLiteral("02-larger-text-from-settings"));

    // Back in the library window, the book's tab closes (Ctrl+W): a second
    // later the settings window comes back to the front with General alone.
    QPoint inLibrary(library->left() + 40, library->center().y());
    if (settings->contains(inLibrary))
        inLibrary = QPoint(library->right() - 40, library->center().y());
    m_x.click(inLibrary);
    // Ctrl+W goes to the window with the keyboard: it waits for the click to
    // have moved it there (the window is titled with its shelf, or with the
    // book of its tab in front).
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const unsigned long focus = m_x.focusWindow();
            return focus > 1
                && (focus == libraryWindowId() || focus == m_x.windowId(kBookTitle));
        },
        10000))
        << "the library window did not take the keyboard";
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("settings tabs: General, shown: General"), 1, 30000))
        << app.log().toStdString();
    const auto general = waitForWindow(QStringLiteral("Settings"));
    ASSERT_TRUE(general);
    screenshot(QStringLiteral("03-settings-general-after-close"));

    // Escape closes the settings window, as it closes the reader's sheets.
    pointInto(*general);
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Settings")));
    m_x.key(QStringLiteral("Escape"));
    EXPECT_TRUE(waitWindowGone(QStringLiteral("Settings"))) << "Escape left the settings window open";
    EXPECT_TRUE(app.stop());
}

} // namespace
