// The tabs of a window on real widgets with real clicks and keys, and the names an
// imported book file may have in the side-loaded folder.
#include "app/windows/BookFileImport.h"
#include "app/windows/TabHost.h"
#include "support/Waits.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

QPoint tabCentre(QTabBar *bar, int index)
{
    return bar->tabRect(index).center();
}

TEST(Tabs, BarShowsFromTwoTabsClicksSwitchAndPagesLeaveWhole)
{
    TabHost host;
    host.resize(600, 400);
    auto *library = new QLabel("library");
    host.addTab(library, "Library", false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_FALSE(host.tabBar()->isVisible()) << "one tab: no bar";

    auto *first = new QLabel("first");
    auto *second = new QLabel("second");
    host.addTab(first, "First");
    host.setCurrentPage(library);
    host.addTab(second, "Second");
    // A new tab goes right after the current one.
    EXPECT_EQ(host.pages(), (QList<QWidget *> { library, second, first }));
    ASSERT_TRUE(testsupport::waitFor([&] { return host.tabBar()->isVisible(); }));
    EXPECT_EQ(host.currentPage(), second);

    QSignalSpy changed(&host, &TabHost::currentPageChanged);
    QTest::mouseClick(host.tabBar(), Qt::LeftButton, {}, tabCentre(host.tabBar(), 2));
    EXPECT_EQ(host.currentPage(), first);
    EXPECT_TRUE(first->isVisible());
    ASSERT_FALSE(changed.isEmpty());

    // The library's tab has no close button; a book's tab asks to be closed.
    EXPECT_EQ(host.tabBar()->tabButton(0, QTabBar::RightSide), nullptr);
    QWidget *close = host.tabBar()->tabButton(1, QTabBar::RightSide);
    ASSERT_NE(close, nullptr);
    QSignalSpy closing(&host, &TabHost::closeRequested);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    ASSERT_EQ(closing.size(), 1);
    EXPECT_EQ(closing.first().first().value<QWidget *>(), second);
    EXPECT_EQ(host.count(), 3) << "closing is the controller's";

    // Taken out, a page lives on without a parent; the bar goes with the last but one tab.
    EXPECT_EQ(host.takeTab(second), second);
    EXPECT_EQ(second->parent(), nullptr);
    delete second;
    delete first;
    EXPECT_EQ(host.count(), 1);
    EXPECT_FALSE(host.tabBar()->isVisible());
}

// A tab added behind the one in front leaves that one in front, with the
// keyboard where it was in it; the new tab is there to be chosen.
TEST(Tabs, ATabAddedBehindLeavesTheTabInFrontAndItsKeyboard)
{
    TabHost host;
    host.resize(600, 400);
    auto *library = new QLineEdit;
    host.addTab(library, "Library", false);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    library->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return library->hasFocus(); }));
    QTest::keyClicks(library, "moor");

    QSignalSpy changed(&host, &TabHost::currentPageChanged);
    auto *book = new QLabel("book");
    host.addTab(book, "Book", true, false);
    EXPECT_EQ(host.pages(), (QList<QWidget *> { library, book }));
    EXPECT_EQ(host.currentPage(), library);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(library->hasFocus());
    EXPECT_FALSE(book->isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return host.tabBar()->isVisible(); }));
    EXPECT_EQ(host.tabBar()->currentIndex(), 0);
    QTest::keyClicks(library, "land");
    EXPECT_EQ(library->text(), QStringLiteral("moorland"));

    QTest::mouseClick(host.tabBar(), Qt::LeftButton, {}, tabCentre(host.tabBar(), 1));
    EXPECT_EQ(host.currentPage(), book);
    EXPECT_TRUE(book->isVisible());
}

// A book's title shows on its tab as it is written: an ampersand in it is
// drawn, not taken as the mark of a shortcut's letter.
TEST(Tabs, TitlesShowAsWritten)
{
    TabHost host;
    auto *library = new QLabel("library");
    host.addTab(library, "Library", false);
    auto *book = new QLabel("book");
    const QString title = QStringLiteral("R&D <b>notes</b>");
    host.addTab(book, title);
    const QString renamed = QStringLiteral("Salt && Sea & more");
    for (const QString &shown : { title, renamed }) {
        SCOPED_TRACE(shown.toStdString());
        if (shown != title)
            host.setTabTitle(book, shown);
        const QString drawn = host.tabBar()->tabText(1);
        EXPECT_TRUE(QKeySequence::mnemonic(drawn).isEmpty()) << drawn.toStdString();
        EXPECT_EQ(QString(drawn).replace(QStringLiteral("&&"), QStringLiteral("&")), shown);
        EXPECT_EQ(host.tabTitle(book), shown);
    }
}

TEST(BookFileNames, OnlyOnePlainNameCanGoIntoTheFolder)
{
    struct Case
    {
        const char *path;
        const char *name;
    };
    const Case cases[] = {
        { "/home/someone/Books/A Book.epub", "A Book.epub" },
        { "/home/someone/Books/50%20off.epub", "50%20off.epub" },
        { "/home/someone/Books/..", nullptr },
        { "/home/someone/Books/.", nullptr },
        { "/home/someone/Books/", nullptr },
        { "/home/someone/Books/line\nbreak.epub", nullptr },
    };
    for (const Case &c : cases) {
        const auto name = BookFileImport::usableName(QString::fromUtf8(c.path));
        if (c.name)
            EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.path;
        else
            EXPECT_FALSE(name.has_value()) << c.path;
    }
}

} // namespace
