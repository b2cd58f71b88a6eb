// The "More book options" popup: its rows, the print row's state, and a
// chosen row closing the popup before its action goes out.
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/shell/storyboards/ShellScenes.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The object handed to showPopup as the popup's owner. It counts the calls to popupsWillClose, so
// a test can tell that the owner heard of the closing.
class Toolbar : public QObject, public PopupsWillCloseProtocol
{
public:
    void popupsWillClose() override { ++closes; }
    int closes = 0;
};

// Goes by object names, not titles, so a reworded row does not break these checks. The order of
// rows() is kept, so comparing the lists also checks the order of the rows.
QStringList rowNames(const MoreOptionsMenuCoordinator &menu)
{
    QStringList names;
    for (auto *row : menu.rows())
        names << row->objectName();
    return names;
}

} // namespace

TEST(MoreOptionsMenu, RowsFollowTheAccountSwitchAndThePrintState)
{
    ShellScenes::registerScenes();
    MoreOptionsMenuCoordinator menu;
    Toolbar toolbar;
    // The flags go by position: the fourth is the account, the fifth feedback, although the
    // feedback row is listed before the account row. Here the fourth is false, which leaves four
    // rows ending in feedbackRow.
    MoreOptionsMenuCoordinator::Rows all { true, true, true, false, true };
    menu.showPopup(&toolbar, true, QString(), all, QPointF(200, 100));
    EXPECT_EQ(rowNames(menu), QStringList({ "readAloudRow", "printRow", "helpRow", "feedbackRow" }));
    // Still used after the second showPopup below, so the test relies on the same content widget
    // serving both showings.
    QWidget *content = menu.rows().first()->parentWidget();
    ASSERT_TRUE(testsupport::waitFor([&] { return content->isVisible(); }, 3000));
    EXPECT_EQ(content->window()->width(), MoreOptionsMenuCoordinator::popupSize.width());

    all.account = true;
    // The false here disables the print row and the text becomes its tooltip. The row stays in the
    // list, since the print flag in the rows is still true.
    menu.showPopup(&toolbar, false, QStringLiteral("This book cannot be printed."), all, QPointF(200, 100));
    EXPECT_EQ(rowNames(menu), QStringList({ "readAloudRow", "printRow", "helpRow", "feedbackRow", "accountRow" }));
    ASSERT_TRUE(testsupport::waitFor([&] { return content->isVisible(); }, 3000));
    // With all five rows the popup has its full size, height included; with four, only the width
    // was checked.
    EXPECT_EQ(content->window()->size(), MoreOptionsMenuCoordinator::popupSize);
    auto *print = content->findChild<ButtonWithImageSpace *>(QStringLiteral("printRow"));
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), QStringLiteral("This book cannot be printed."));
    auto *help = content->findChild<ButtonWithImageSpace *>(QStringLiteral("helpRow"));
    EXPECT_EQ(help->accessibleDescription(), QStringLiteral("Open the help window"));
    auto *readAloud = content->findChild<ButtonWithImageSpace *>(QStringLiteral("readAloudRow"));
    EXPECT_EQ(readAloud->accessibleDescription(), QString()); // the tooltip is the title
}

TEST(MoreOptionsMenu, RowsSpeakWordsNeverTheirKeys)
{
    ShellScenes::registerScenes();
    MoreOptionsMenuCoordinator menu;
    Toolbar toolbar;
    menu.showPopup(&toolbar, true, QString(), { true, true, true, true, true }, QPointF(200, 100));
    QStringList titles;
    for (auto *row : menu.rows())
        titles << row->text();
    EXPECT_EQ(titles, QStringList({ "Read Aloud", "Print", "Help", "Feedback", "My Account" }));
}

TEST(MoreOptionsMenu, OnlyRowsWithSomethingBehindThemShowAndThePopupFitsThem)
{
    ShellScenes::registerScenes();
    MoreOptionsMenuCoordinator menu;
    Toolbar toolbar;
    // No read aloud, print or help yet, and no feedback survey configured:
    // only the account is left.
    menu.showPopup(&toolbar, true, QString(), { false, false, false, true, false }, QPointF(200, 100));
    EXPECT_EQ(rowNames(menu), QStringList({ "accountRow" }));
    // With a survey, feedback too.
    menu.showPopup(&toolbar, true, QString(), { false, false, false, true, true }, QPointF(200, 100));
    // Two names, not three: a new showing replaces the rows of the one before and does not add to
    // them.
    EXPECT_EQ(rowNames(menu), QStringList({ "feedbackRow", "accountRow" }));
    QWidget *content = menu.rows().first()->parentWidget();
    ASSERT_TRUE(testsupport::waitFor([&] { return content->isVisible(); }, 3000));
    EXPECT_EQ(content->window()->width(), MoreOptionsMenuCoordinator::popupSize.width());
    // Two rows need less than the full height, but at least two row heights, so the popup shrinks
    // without cutting a row off.
    EXPECT_LT(content->window()->height(), MoreOptionsMenuCoordinator::popupSize.height());
    EXPECT_GE(content->window()->height(), 2 * MoreOptionsMenuCoordinator::rowHeight);
    content->window()->grab().save(testsupport::artifactPath(QStringLiteral("more-menu-two-rows.png")));
}

TEST(MoreOptionsMenu, AChosenRowClosesThePopupThenSendsItsAction)
{
    ShellScenes::registerScenes();
    MoreOptionsMenuCoordinator menu;
    Toolbar toolbar;
    // Starts as true, so the check at the end passes only if the sink ran and found the popup
    // closed.
    bool popupOpenWhenSent = true;
    int helps = 0;
    base::CancellableSet subscriptions;
    menu.showPopup(&toolbar, true, QString(), { true, true, true, false, true }, QPointF(120, 80));
    QWidget *content = menu.rows().first()->parentWidget();
    ASSERT_TRUE(testsupport::waitFor([&] { return content->isVisible(); }, 3000));
    // Subscribed before the key is pressed, or the action could be missed. Visibility is read
    // inside the sink because a look afterwards could not tell whether the popup closed before or
    // after the action went out.
    menu.showBookHelp.publisher().sink([&](const base::Unit &) {
        ++helps;
        popupOpenWhenSent = content->isVisible();
    }).store(subscriptions);
    auto *help = content->findChild<ButtonWithImageSpace *>(QStringLiteral("helpRow"));
    ASSERT_TRUE(help);
    ASSERT_TRUE(help->isVisible());
    // The rows are worked from the keyboard, as a menu is.
    help->setFocus();
    QTest::keyClick(help, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return helps == 1; }, 3000));
    EXPECT_FALSE(popupOpenWhenSent);
    // At least one call is asked for, not exactly one: the test does not fix how often the owner
    // is told.
    ASSERT_TRUE(testsupport::waitFor([&] { return toolbar.closes >= 1; }, 3000));
}
