// The library window's menus in the built application, driven with real
// input on the X display the tests run on: Find leads nowhere while the
// library has no page for search results (the window stays on its shelf),
// Update Library runs the library's update, My Account and Sign Out are
// chosen from the application menu, and the sign-out asks first and ends on
// the sign-in page.
#include "StoredSignIn.h"
#include "support/AppProcess.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

class LibraryMenusEndToEnd : public apptest::AppScreenTest
{
protected:
    // A click on a menu of the menu bar, `x` points from the window's left edge.
    ::testing::AssertionResult openMenu(const QRect &library, int x)
    {
        return menuOpens([&] { m_x.click(library.topLeft() + QPoint(x, 10)); });
    }
};

} // namespace

TEST_F(LibraryMenusEndToEnd, FindUpdateLibraryMyAccountAndSignOutWorkFromTheMenus)
{
    apptest::SignedInHome home(QStringLiteral("menus.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("startLibrary()")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    screenshot(QStringLiteral("01-library"));

    // Ctrl+F: the library has no page for search results yet; it stays on My Library.
    pointInto(*library);
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
    QTest::qWait(1000); // proves that no empty search page takes the window
    EXPECT_TRUE(waitForLibrary(2000).has_value()) << "the window left My Library";
    EXPECT_FALSE(app.log().contains("search_perform")) << app.log().toStdString();
    screenshot(QStringLiteral("02-after-find"));

    // File ▸ Update Library (its mnemonic is U): the library updates.
    ASSERT_TRUE(openMenu(*library, 92));
    screenshot(QStringLiteral("03-file-menu"));
    m_x.key(QStringLiteral("u"));
    ASSERT_TRUE(app.waitForLog("updating library from menubar")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("main_menu_sync_books")) << app.log().toStdString();

    // Pagemoor ▸ My Account (its mnemonic is M): the account page goes to the browser.
    ASSERT_TRUE(waitForLibrary().has_value());
    ASSERT_TRUE(openMenu(*library, 30));
    screenshot(QStringLiteral("04-application-menu"));
    m_x.key(QStringLiteral("m"));
    ASSERT_TRUE(app.waitForLog("main_menu_my_account")) << app.log().toStdString();

    // Pagemoor ▸ Sign Out (third from the bottom): asked first, then signed out.
    ASSERT_TRUE(openMenu(*library, 30));
    for (int i = 0; i < 3; ++i)
        m_x.key(QStringLiteral("Up"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("askQuestion: Sign Out")) << app.log().toStdString();
    screenshot(QStringLiteral("05-sign-out-question"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("main_menu_sign_out")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("The sign-in page is shown", 1, 60000)) << app.log().toStdString();
    screenshot(QStringLiteral("06-signed-out"));
    EXPECT_TRUE(app.stop());
}
