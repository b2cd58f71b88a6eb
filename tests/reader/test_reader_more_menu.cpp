// The "More book options" popup: its rows, the print row's state, and a
// chosen row closing the popup before its action goes out.
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/shell/storyboards/ShellScenes.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

class Toolbar : public QObject, public PopupsWillCloseProtocol
{
public:
    void popupsWillClose() override { ++closes; }
    int closes = 0;
};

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
    menu.showPopup(&toolbar, true, QString(), false, QPointF(200, 100));
    EXPECT_EQ(rowNames(menu), QStringList({ "readAloudRow", "printRow", "helpRow", "feedbackRow" }));
    QWidget *content = menu.rows().first()->parentWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->isVisible(); }, 3000));
    EXPECT_EQ(content->window()->size(), MoreOptionsMenuCoordinator::popupSize);

    menu.showPopup(&toolbar, false, QStringLiteral("This book cannot be printed."), true, QPointF(200, 100));
    EXPECT_EQ(rowNames(menu), QStringList({ "readAloudRow", "printRow", "helpRow", "feedbackRow", "accountRow" }));
    auto *print = content->findChild<ButtonWithImageSpace *>(QStringLiteral("printRow"));
    ASSERT_TRUE(print);
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), QStringLiteral("This book cannot be printed."));
    auto *help = content->findChild<ButtonWithImageSpace *>(QStringLiteral("helpRow"));
    EXPECT_EQ(help->accessibleDescription(), QStringLiteral("Open the help window"));
    auto *readAloud = content->findChild<ButtonWithImageSpace *>(QStringLiteral("readAloudRow"));
    EXPECT_EQ(readAloud->accessibleDescription(), QString()); // the tooltip is the title
}

TEST(MoreOptionsMenu, AChosenRowClosesThePopupThenSendsItsAction)
{
    ShellScenes::registerScenes();
    MoreOptionsMenuCoordinator menu;
    Toolbar toolbar;
    bool popupOpenWhenSent = true;
    int helps = 0;
    base::CancellableSet subscriptions;
    menu.showPopup(&toolbar, true, QString(), false, QPointF(120, 80));
    QWidget *content = menu.rows().first()->parentWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return content->isVisible(); }, 3000));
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return helps == 1; }, 3000));
    EXPECT_FALSE(popupOpenWhenSent);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolbar.closes >= 1; }, 3000));
}
