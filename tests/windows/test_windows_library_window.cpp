// The library window with a book in one of its tabs: the window is titled
// by the tab in front (the library's page, or the book), and the library
// asking for its window (a search from a book's "Go to Library", a new
// list) brings its own tab to the front, not only the window. The menus it
// answers stay whole when the window in front goes with the keyboard in it.
#include "app/windows/LibraryWindowLink.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowManager.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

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

// A sheet is destroyed while it is the active window and one of its buttons
// has the keyboard: the keyboard leaves the button as the sheet's children go,
// and the menus are asked again. They must not look into the half-gone sheet,
// and they answer for the library window once it is in front again.
TEST(LibraryWindow, TheMenusAreAskedSafelyWhenTheWindowInFrontGoesWithTheKeyboardInIt)
{
    WindowManager manager;
    manager.window()->show();
    QPointer<QWidget> sheet = new QWidget(manager.window(), Qt::Dialog);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(new QLabel(QStringLiteral("Citation"), sheet));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
    layout->addWidget(cancel);
    sheet->show();
    sheet->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == sheet; }));
    cancel->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == cancel; }));

    // Hidden, then made active again by the display's late word of its
    // activation, as a loaded machine delivers it, and destroyed.
    sheet->hide();
    QApplication::setActiveWindow(sheet);
    cancel->setFocus();
    ASSERT_EQ(QApplication::activeWindow(), sheet.data());
    ASSERT_EQ(QApplication::focusWidget(), cancel);
    delete sheet.data();
    EXPECT_TRUE(sheet.isNull());
    manager.window()->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == manager.window(); }));
    EXPECT_EQ(manager.currentContent(), nullptr);
}
