// The three-tab container, the popup-menu stack and rows, and the message
// screens.
#include "app/controls/BasicButton.h"
#include "app/controls/ButtonWithImageSpace.h"
#include "app/controls/PaletteColors.h"
#include "app/views/BasicView.h"
#include "app/views/NoScrollStackViewController.h"
#include "app/views/NullViewController.h"
#include "app/views/OneButtonViewController.h"
#include "app/views/SingleButtonViewController.h"
#include "app/views/SingleStringViewController.h"
#include "app/views/TabbedViewController.h"

#include <QApplication>
#include <QLabel>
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
    tabs.theView()->resize(600, 300);
    QSignalSpy changed(&tabs, &TabbedViewController::tabChanged);
    tabs.populate({ "Content", QIcon(), QString("(12)"), a },
                  { "Figures", QIcon(), QString("(0)"), b },
                  { "Workbook", QIcon(), std::nullopt, c });
    tabs.theView()->show();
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

    tabs.theView()->resize(120, 300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabs.isIconMode());
    EXPECT_EQ(tabs.tabButton(1)->text(), "(12)") << "the count alone beside the icon";
    EXPECT_EQ(tabs.tabButton(1)->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(tabs.tabButton(3)->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(NoScrollStackViewController, RowsStackInOrderAsWideAsTheMenuAndCanBeRemoved)
{
    NoScrollStackViewController stack;
    stack.view()->resize(240, 300);
    SingleStringViewController one, two, three;
    EXPECT_EQ(stack.addItem(&one), &one);
    stack.addItem(&two);
    stack.addItem(&three);
    stack.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stack.view()));
    EXPECT_EQ(stack.itemVCs().size(), 3);
    EXPECT_EQ(stack.childViewControllers().size(), 3);
    EXPECT_LT(one.view()->y(), two.view()->y());
    EXPECT_LT(two.view()->y(), three.view()->y());
    EXPECT_EQ(one.view()->width(), 240);
    EXPECT_EQ(stack.theView()->backgroundColor(), PaletteColors::allOnes());

    // A child added by other means goes too; the rows' views stay with their controllers.
    SingleStringViewController stray;
    stack.addChildViewController(&stray);
    stack.removeAllItems();
    EXPECT_TRUE(stack.itemVCs().isEmpty());
    EXPECT_TRUE(stack.childViewControllers().isEmpty());
    EXPECT_EQ(stack.stackView()->count(), 1) << "only the closing stretch";
    EXPECT_EQ(one.view()->parentWidget(), nullptr);
}

namespace {
// A shown popup menu of two rows.
struct Menu
{
    NoScrollStackViewController stack;
    SingleButtonViewController first, second;
    QList<QVariant> acted;
    int focused = 0;

    Menu()
    {
        for (auto *row : { &first, &second }) {
            row->actionMethod = [this](const QVariant &context) { acted << context; };
            row->focusMethod = [this] { ++focused; };
            row->setupSubscriptions();
            stack.addItem(row);
        }
        first.actionContext = 1;
        second.actionContext = 2;
        first.theButton()->setText("Copy");
        second.theButton()->setText("Share");
        stack.view()->resize(200, 80);
    }
};
} // namespace

TEST(SingleButtonViewController, ClicksAndKeysActOnTheNextTurnWithTheRowContext)
{
    Menu menu;
    menu.stack.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.stack.view()));

    QTest::mouseClick(menu.second.theButton(), Qt::LeftButton);
    QTRY_COMPARE(menu.acted, QList<QVariant> { 2 });

    // A press of the button reaches the row after the press has been handled.
    menu.acted.clear();
    menu.first.theButton()->pressed.send();
    EXPECT_TRUE(menu.acted.isEmpty()) << "on the next turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.acted, QList<QVariant> { 1 });

    // Return on the focused button.
    menu.acted.clear();
    menu.second.theButton()->setFocus();
    QTest::keyClick(menu.second.theButton(), Qt::Key_Return);
    QTRY_COMPARE(menu.acted, QList<QVariant> { 2 });

    // Without a callback nothing happens.
    menu.acted.clear();
    menu.first.actionMethod = nullptr;
    menu.first.theButton()->pressed.send();
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu.acted.isEmpty());
}

TEST(SingleButtonViewController, ArrowsWalkTheRowsAndFocusCallsTheCallbackOncePerGain)
{
    {
        Menu hidden; // in no shown window: arrows do nothing
        QTest::keyClick(hidden.first.theButton(), Qt::Key_Down);
        EXPECT_EQ(hidden.focused, 0);
    }
    Menu menu;
    menu.stack.view()->show();
    menu.stack.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.stack.view()));

    menu.first.theButton()->setFocus();
    EXPECT_EQ(menu.focused, 1);
    QTest::keyClick(menu.first.theButton(), Qt::Key_Down);
    EXPECT_TRUE(menu.second.theButton()->hasFocus());
    EXPECT_EQ(menu.focused, 2) << "not on the loss of focus";
    QTest::keyClick(menu.second.theButton(), Qt::Key_Up);
    EXPECT_TRUE(menu.first.theButton()->hasFocus());
    EXPECT_EQ(menu.focused, 3);
}

TEST(MessageViewControllers, ShowPlainTextOnClearOrInsetViews)
{
    NullViewController empty;
    empty.nullLabel()->setText("<b>No highlights</b>");
    EXPECT_EQ(empty.nullLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(empty.theView()->backgroundColor().alpha(), 0);
    EXPECT_EQ(ViewController::controllerOf(empty.view()), &empty);

    SingleStringViewController message;
    EXPECT_EQ(message.theStringTextField()->textFormat(), Qt::PlainText);
    message.view()->resize(300, 200);
    message.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(message.view()));
    const QRect text = message.theStringTextField()->geometry();
    EXPECT_EQ(text.left(), SingleStringViewController::inset);
    EXPECT_EQ(text.top(), SingleStringViewController::inset);
    EXPECT_EQ(300 - 1 - text.right(), SingleStringViewController::inset);
}

TEST(OneButtonViewController, ActsOnItsButtonAndTogglesItsHoverBackground)
{
    OneButtonViewController row;
    int actions = 0;
    row.actionMethod = [&] { ++actions; };
    row.setupSubscriptions();
    row.menuButton()->setText("Add to Flashcards");
    row.view()->resize(220, 30);
    EXPECT_EQ(row.theView()->backgroundColor(), PaletteColors::allOnes());
    EXPECT_EQ(row.menuButton()->backgroundColor().alpha(), 0);
    row.view()->show();
    row.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(row.view()));

    QTest::mouseClick(row.menuButton(), Qt::LeftButton);
    QTRY_COMPARE(actions, 1);

    for (int round = 0; round < 2; ++round) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row.view()->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(row.view(), &enter);
        EXPECT_EQ(row.theView()->backgroundColor(), PaletteColors::hoverBackground()) << round;
        EXPECT_EQ(row.menuButton()->backgroundColor(), PaletteColors::hoverBackground()) << round;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row.view(), &leave);
        EXPECT_EQ(row.theView()->backgroundColor(), PaletteColors::allOnes()) << round;
        EXPECT_EQ(row.menuButton()->backgroundColor(), PaletteColors::allOnes()) << round;
    }
}
