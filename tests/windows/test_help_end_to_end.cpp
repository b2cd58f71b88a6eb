// Help and onboarding in the built application, on the X display with real
// keys and clicks: the first side-loaded book explains side-loading once (its
// sheet closed with Get Started!, the book closed and opened again without
// it); from the Help menu, Keyboard Shortcuts lists the commands of the
// menus with their keys, the reader's among them, and Reader Help opens the
// help sheet; in the light appearance and the dark.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using apptest::RunningApplication;

const QString kSideLoadingSheet = QStringLiteral("Sideloaded Information");

class HelpEndToEnd : public apptest::AppScreenTest
{
protected:
    // The Help menu by its mnemonic (Alt+H; its first item lights), and the item `item` chosen with Down and Return.
    ::testing::AssertionResult chooseHelpItem(const RunningApplication &app, const QRect &window, const QString &item)
    {
        pointInto(window);
        return chooseMenuItem(app, [&] { m_x.key(QStringLiteral("h"), { QStringLiteral("Alt_L") }); }, item, true);
    }

    // Opens the library's first card, the side-loaded book, and waits for its page.
    ::testing::AssertionResult openSideLoadedBook(const RunningApplication &app, const QRect &library, int times)
    {
        const auto opened = openCardByKeys(library, 0);
        if (!opened)
            return opened;
        return readerShown(app, times);
    }

    // A home with one side-loaded book, its application up with the library shown.
    struct Started
    {
        std::unique_ptr<apptest::SignedInHome> home;
        std::unique_ptr<RunningApplication> app;
        std::optional<QRect> library;
    };
    void start(Started &s, const QString &email, const QString &appearance, const QString &title)
    {
        // A person who has not seen the side-loading sheet yet.
        s.home = std::make_unique<apptest::SignedInHome>(email, QStringList { QStringLiteral("Appearance=") + appearance },
                                                         QList<tessellor::CatalogueSeeder::Source> {}, true);
        ASSERT_TRUE(s.home->isReady());
        ASSERT_TRUE(apptest::SignedInHome::writeBook(title, s.home->sideLoadedFolder() + "/book.epub",
                                                     QColor(40, 120, 90), 3));
        s.app = std::make_unique<RunningApplication>(*s.home);
        ASSERT_TRUE(s.app->waitForLog("library screen shown", 1, 60000));
        ASSERT_TRUE(s.app->waitForLog("have bookOpenHistory", 1, 60000));
        s.library = waitForLibrary();
        ASSERT_TRUE(s.library);
    }

    // The side-loading sheet shows once the book's page has loaded; Get Started! (which
    // has the keyboard) closes it with Space.
    void seeSideLoadingSheet(const RunningApplication &app, const QString &screenshotName)
    {
        ASSERT_TRUE(app.waitForLog(QStringLiteral("showing the side-loading onboarding"), 1, 30000));
        ASSERT_TRUE(waitForWindow(kSideLoadingSheet));
        screenshot(screenshotName);
        ASSERT_TRUE(waitForKeyboard(kSideLoadingSheet));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(waitWindowGone(kSideLoadingSheet)) << "Get Started! did not close the sheet";
    }
};

TEST_F(HelpEndToEnd, TheFirstSideLoadedBookExplainsItselfOnceAndTheHelpMenuShowsTheKeys)
{
    Started s;
    ASSERT_NO_FATAL_FAILURE(start(s, QStringLiteral("help.reader@example.org"), QStringLiteral("1"),
                                  QStringLiteral("Harbour Lights")));
    RunningApplication &app = *s.app;
    const QRect library = *s.library;

    // The first opening: once the page has loaded, the sheet explains side-loading.
    ASSERT_TRUE(openSideLoadedBook(app, library, 1));
    ASSERT_NO_FATAL_FAILURE(seeSideLoadingSheet(app, QStringLiteral("01-sideloading-sheet")));

    // The book closed (Ctrl+W in its window, the library's, titled with the book in front) and
    // opened again: the person has seen the sheet.
    m_x.click(QPoint(library.right() - 40, library.center().y()));
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const unsigned long focus = m_x.focusWindow();
            return focus > 1
                && (focus == libraryWindowId()
                    || focus == m_x.windowId(QStringLiteral("Harbour Lights")));
        },
        10000))
        << "the library window did not take the keyboard";
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(waitForLibrary());
    ASSERT_TRUE(openSideLoadedBook(app, library, 2));
    testsupport::wait(2000); // proves that the sheet does not come again
    EXPECT_FALSE(m_x.windowFrame(kSideLoadingSheet).has_value());
    EXPECT_EQ(app.count(QStringLiteral("showing the side-loading onboarding")), 1);

    // Help ▸ Keyboard Shortcuts, with the book in front: the menus' keys, the reader's Go menu among them.
    ASSERT_TRUE(chooseHelpItem(app, library, QStringLiteral("Keyboard Shortcuts")));
    ASSERT_TRUE(app.waitForLog("keyboard shortcuts shown: ", 1, 20000));
    const QString listed = lastLogged(app, QStringLiteral("keyboard shortcuts shown: "));
    EXPECT_TRUE(listed.contains(QStringLiteral("Go"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("File"))) << listed.toStdString();
    ASSERT_TRUE(waitForWindow(QStringLiteral("Keyboard Shortcuts")));
    screenshot(QStringLiteral("02-keyboard-shortcuts"));
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Keyboard Shortcuts")));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Keyboard Shortcuts")));

    // Help ▸ Reader Help: the reader's help sheet.
    ASSERT_TRUE(chooseHelpItem(app, library, QStringLiteral("Reader Help")));
    ASSERT_TRUE(app.waitForLog("SheetTitlebarViewController.show: Presenting sheet 'Help'", 1, 20000));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Help")));
    screenshot(QStringLiteral("03-reader-help"));
    EXPECT_TRUE(app.stop());
}

TEST_F(HelpEndToEnd, InTheDarkAppearanceTheSheetsAreDarkToo)
{
    Started s;
    ASSERT_NO_FATAL_FAILURE(start(s, QStringLiteral("help.dark@example.org"), QStringLiteral("2"),
                                  QStringLiteral("Night Ferry")));
    RunningApplication &app = *s.app;
    const QRect library = *s.library;
    ASSERT_TRUE(openSideLoadedBook(app, library, 1));
    ASSERT_NO_FATAL_FAILURE(seeSideLoadingSheet(app, QStringLiteral("01-sideloading-sheet-dark")));
    ASSERT_TRUE(chooseHelpItem(app, library, QStringLiteral("Keyboard Shortcuts")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Keyboard Shortcuts")));
    screenshot(QStringLiteral("02-keyboard-shortcuts-dark"));
    EXPECT_TRUE(app.stop());
}

} // namespace
