// The library window with a book in one of its tabs: the window is titled
// by the tab in front (the library's page, or the book), and the library
// asking for its window (a search from a book's "Go to Library", a new
// list) brings its own tab to the front, not only the window.
#include "app/windows/LibraryWindowLink.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowManager.h"

#include <QMainWindow>

#include <gtest/gtest.h>

using namespace pagemoor;

TEST(LibraryWindow, TheWindowIsTitledByItsTabInFrontAndTheLibraryBringsItsOwnTabForward)
{
    WindowManager manager;
    LibraryWindowLink link(manager);
    ASSERT_TRUE(link.setWindowTitle(QStringLiteral("Home")));
    EXPECT_EQ(manager.window()->windowTitle(), QStringLiteral("Home"));
    auto *book = new QWidget;
    manager.libraryTabs()->addTab(book, QStringLiteral("Marsh Diary"), true, true);
    ASSERT_EQ(manager.libraryTabs()->currentPage(), book);
    EXPECT_EQ(manager.window()->windowTitle(), QStringLiteral("Marsh Diary"));
    // The library's page changes behind the book: the title stays the book's.
    link.setWindowTitle(QStringLiteral("Search"));
    EXPECT_EQ(manager.window()->windowTitle(), QStringLiteral("Marsh Diary"));
    manager.libraryTabs()->setTabTitle(book, QStringLiteral("Marsh Diary, 2nd Edition"));
    EXPECT_EQ(manager.window()->windowTitle(), QStringLiteral("Marsh Diary, 2nd Edition"));

    link.showLibraryWindow();
    EXPECT_EQ(manager.libraryTabs()->currentPage(), manager.libraryTabs()->page(0));
    EXPECT_EQ(manager.window()->windowTitle(), QStringLiteral("Search"));
}
