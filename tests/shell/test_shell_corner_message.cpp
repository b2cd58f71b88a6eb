// The corner message: placement at the top corner of the first window (the
// other corner in right-to-left layouts), one card at a time, closing when
// the reader window takes focus, and the close button shown on hover.
#include "ShellPopupTesting.h"

#include "app/controls/buttons/CloseButton.h"
#include "app/shell/popups/CornerMessageViewController.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/basic/BasicView.h"
#include "app/views/windows/CanBecomeKeyEscapableWindow.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Shows corner messages beside a real reader window and checks where the card lands, what replaces
// it and what closes it. The fixture brings the reader up and makes it active first, since the
// card is placed by that window's frame. Each test then makes its own controller, calls show and
// reaches the card through currentPopup. Cards are counted among the visible top-level windows of
// the whole application, so one left behind by an earlier show is counted too. Closing is seen as
// the card's window turning invisible, which needs the window object to outlive its closing.
int visibleCards()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QStringLiteral("popupWindow"))
            ++count;
    return count;
}

class CornerMessageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        reader = std::make_unique<QWidget>();
        reader->setWindowTitle(QStringLiteral("Reader"));
        // This is the area inside the frame. The tests measure from frameGeometry, so they hold
        // with or without a title bar.
        reader->setGeometry(40, 50, 640, 420);
        reader->show();
        reader->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(reader.get()));
        // Cleared last, so that only what is announced during the test itself can satisfy a check.
        clearAnnouncements();
    }

    std::unique_ptr<QWidget> reader;
};

TEST_F(CornerMessageTest, CardSitsInTheTopCornerAndReplacesTheLastOne)
{
    CornerMessageViewController message;
    message.show(QStringLiteral("Bookmark already exists."), QStringLiteral("Try bookmarking a different page."));
    ASSERT_NE(message.currentPopup(), nullptr);
    CanBecomeKeyEscapableWindow *window = message.currentPopup()->window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const QRect f = reader->frameGeometry();
    // QRect::right() is the last pixel inside, hence the + 1 on both sides. Without a window
    // border the reader spans 40 to 680, so the card must end at 660, and its top lies at 50 + 16
    // = 66.
    EXPECT_EQ(window->frameGeometry().right() + 1, f.right() + 1 - 20);
    EXPECT_EQ(window->frameGeometry().top(), f.top() + 16);
    EXPECT_EQ(message.titleTextField()->text(), QStringLiteral("Bookmark already exists."));
    EXPECT_FALSE(message.closeButton()->isVisible());
    EXPECT_TRUE(announcements().contains(QStringLiteral("Bookmark already exists. popup opened")));
    window->grab().save(testsupport::artifactPath(QStringLiteral("shell2-corner-message.png")));

    // The same controller shows again without closing first; the count would be 2 if the first
    // card stayed.
    message.show(QStringLiteral("Second"), QStringLiteral("Replaces the first."));
    EXPECT_EQ(visibleCards(), 1);
    EXPECT_EQ(message.descriptionTextField()->text(), QStringLiteral("Replaces the first."));
}

TEST_F(CornerMessageTest, RightToLeftCardSitsTwentyInFromTheLeftEdge)
{
    CornerMessageViewController message;
    // Set before show, which is when the card gets its place.
    message.view()->setLayoutDirection(Qt::RightToLeft);
    message.show(QStringLiteral("Title"), QStringLiteral("Description"));
    CanBecomeKeyEscapableWindow *window = message.currentPopup()->window();
    ASSERT_NE(window, nullptr);
    // Without a window border this is 40 + 20 = 60.
    EXPECT_EQ(window->frameGeometry().left(), reader->frameGeometry().left() + 20);
}

TEST_F(CornerMessageTest, CardIsKeptOnTheScreen)
{
    const QRectF screen = *mainScreenFrame();
    // Pushes most of the reader off the right edge. On a screen 1920 wide starting at 0 it begins
    // at 1820 and ends at 2460, so a card placed by the usual rule would end at 2440, outside the
    // screen.
    reader->move(int(screen.right()) - 100, 50);
    CornerMessageViewController message;
    message.show(QStringLiteral("Title"), QStringLiteral("Description"));
    CanBecomeKeyEscapableWindow *window = message.currentPopup()->window();
    EXPECT_LE(window->frameGeometry().right(), int(screen.right()));
    EXPECT_GE(window->frameGeometry().left(), int(screen.left()));
}

TEST_F(CornerMessageTest, WithoutAWindowNothingShowsAndTheLastCardIsClosed)
{
    CornerMessageViewController message;
    message.show(QStringLiteral("First"), QStringLiteral("Shown"));
    EXPECT_EQ(visibleCards(), 1);
    // Leaves no visible window to place a card by. The second show must still close the first
    // card, and do so before it returns, as the count is read at once.
    reader->hide();
    message.show(QStringLiteral("Second"), QStringLiteral("Nowhere to go"));
    EXPECT_EQ(visibleCards(), 0);
}

TEST_F(CornerMessageTest, ClickingIntoTheReaderClosesTheCard)
{
    CornerMessageViewController message;
    message.show(QStringLiteral("Title"), QStringLiteral("Description"));
    CanBecomeKeyEscapableWindow *window = message.currentPopup()->window();
    // The card has to be active first, so that activating the reader is a real change of focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(reader.get(), Qt::LeftButton, {}, QPoint(30, 200));
    reader->activateWindow(); // what the window system does on that click
    ASSERT_TRUE(testsupport::waitFor([&] { return !window->isVisible(); }, 5000));
}

TEST_F(CornerMessageTest, CloseButtonShowsOnHoverAndClosesTheCard)
{
    CornerMessageViewController message;
    message.show(QStringLiteral("Title"), QStringLiteral("Description"));
    CanBecomeKeyEscapableWindow *window = message.currentPopup()->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Checked before the pointer moves, so that the button's later appearance can be put down to
    // the hover.
    EXPECT_FALSE(message.closeButton()->isVisible());

    // The pointer moves over the card, which lies above the reader window.
    QTest::mouseMove(message.theView(), QPoint(100, 40));
    ASSERT_TRUE(testsupport::waitFor([&] { return message.closeButton()->isVisible(); }, 5000));

    const QPoint centre = message.closeButton()->rect().center();
    QTest::mouseClick(message.closeButton(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(testsupport::waitFor([&] { return !window->isVisible(); }, 5000));
}

TEST_F(CornerMessageTest, EscapeClosesTheCard)
{
    CornerMessageViewController message;
    message.show(QStringLiteral("Title"), QStringLiteral("Description"));
    CanBecomeKeyEscapableWindow *window = message.currentPopup()->window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Sent to the card's window itself, so no control inside it needs the focus.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !window->isVisible(); }, 5000));
}

} // namespace
