// The three-tab container, the popup-menu stack and rows, and the message
// screens.
#include "app/views/BasicView.h"
#include "app/views/NoScrollStackViewController.h"
#include "app/views/NullViewController.h"
#include "app/views/OneButtonViewController.h"
#include "app/views/SingleButtonViewController.h"
#include "app/views/SingleStringViewController.h"
#include "app/views/TabbedViewController.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

TEST(TabbedViewController, ClickingATabShowsItsContentAndSwitchesToIconsWhenNarrow)
{
    TabbedViewController tabs;
    auto *a = new QLabel("Highlights");
    auto *b = new QLabel("Bookmarks");
    auto *c = new QLabel("Flashcards");
    tabs.view()->resize(600, 300);
    QSignalSpy changed(&tabs, &TabbedViewController::tabChanged);
    tabs.populate({"Content", QIcon(), QString("(12)"), a}, {"Figures", QIcon(), QString("(0)"), b},
                  {"Workbook", QIcon(), std::nullopt, c});
    tabs.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tabs.view()));
    EXPECT_EQ(tabs.selectedTab(), 1);
    EXPECT_EQ(tabs.tabButton(1)->text(), "Content (12)");
    EXPECT_EQ(tabs.tabButton(1)->toolTip(), "Tab 1 of 3, selected");
    EXPECT_EQ(tabs.tabButton(2)->toolTip(), "Tab 2 of 3, not selected");
    EXPECT_GE(changed.count(), 1);

    QTest::mouseClick(tabs.tabButton(3), Qt::LeftButton);
    EXPECT_EQ(tabs.selectedTab(), 3);
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(tabs.tabButton(3)->isChecked());
    EXPECT_FALSE(tabs.tabButton(1)->isChecked());

    tabs.view()->resize(120, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabs.isIconMode());
    EXPECT_EQ(tabs.tabButton(1)->text(), "(12)") << "the count alone beside the icon";
    EXPECT_EQ(tabs.tabButton(1)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(tabs.tabButton(3)->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(NoScrollStackViewController, RowsStackInOrderAndCanBeRemoved)
{
    NoScrollStackViewController stack;
    stack.view()->resize(240, 300);
    auto *one = stack.addItem(new QPushButton("One"));
    auto *two = stack.addItem(new QPushButton("Two"));
    auto *three = stack.addItem(new QPushButton("Three"));
    stack.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stack.view()));
    EXPECT_EQ(stack.itemVCs().size(), 3);
    EXPECT_LT(one->y(), two->y());
    EXPECT_LT(two->y(), three->y());
    EXPECT_EQ(one->width(), 240);
    stack.removeAllItems();
    EXPECT_TRUE(stack.itemVCs().isEmpty());
    EXPECT_EQ(stack.stackView()->count(), 0);
}

TEST(SingleButtonViewController, ActsOnTheNextTurnAndArrowsMoveBetweenRows)
{
    NoScrollStackViewController menu;
    SingleButtonViewController first, second;
    QList<QVariant> acted;
    int focused = 0;
    for (auto *row : {&first, &second}) {
        row->actionMethod = [&](const QVariant &context) { acted << context; };
        row->focusMethod = [&] { ++focused; };
        row->setupSubscriptions();
        menu.addItem(row->view());
    }
    first.actionContext = 1;
    second.actionContext = 2;
    first.theButton()->setText("Copy");
    second.theButton()->setText("Share");
    menu.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.view()));
    menu.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.view()));

    QTest::mouseClick(second.theButton(), Qt::LeftButton);
    EXPECT_TRUE(acted.isEmpty()) << "on the next turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(acted, QList<QVariant>{2});

    first.theButton()->setFocus();
    QTest::keyClick(first.theButton(), Qt::Key_Down);
    EXPECT_TRUE(second.theButton()->hasFocus());
    QTest::keyClick(second.theButton(), Qt::Key_Up);
    EXPECT_TRUE(first.theButton()->hasFocus());
    EXPECT_GE(focused, 3);
}

TEST(MessageViewControllers, ShowPlainTextOnly)
{
    NullViewController empty;
    empty.nullLabel()->setText("<b>No highlights</b>");
    EXPECT_EQ(empty.nullLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(empty.view()->backgroundColor().alpha(), 0);
    SingleStringViewController message;
    EXPECT_EQ(message.theStringTextField()->textFormat(), Qt::PlainText);

    OneButtonViewController row;
    int actions = 0;
    row.actionMethod = [&] { ++actions; };
    row.setupSubscriptions();
    row.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(row.view()));
    QTest::mouseClick(row.menuButton(), Qt::LeftButton);
    EXPECT_EQ(actions, 1) << "at once";
}
