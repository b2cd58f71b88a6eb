// Popup windows and popovers: placement on the main screen, closing by focus
// loss, Escape and outside clicks, tinting of the opening button, the
// will-close notice and the screen-reader announcement.
#include "ShellPopupTesting.h"

#include "app/shell/popups/Popovers.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/windows/CanBecomeKeyEscapableWindow.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Opens popup windows and popovers from a button in a real, active main window and checks how they
// are placed, closed, tinted and announced. A test fills an options struct, shows the popup over a
// small content controller and then takes the focus away, presses Escape, clicks outside or closes
// it directly. The results are read from the window's geometry and visibility, the pixels of the
// button's icon, the closes counted by the delegate and the shared list of announcements. The
// popover tests reuse the same fixture. Activation and some closing arrive through the event loop,
// so those checks wait first.
class PopupWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = std::make_unique<QWidget>();
        main->setWindowTitle(QStringLiteral("Reader"));
        main->setGeometry(60, 60, 500, 360);
        button = new QPushButton(QStringLiteral("More"), main.get());
        button->setGeometry(20, 20, 80, 30);
        main->show();
        main->activateWindow();
        // The focus tests need a main window that really was active. If this fails, GoogleTest
        // skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // One flat colour makes a single pixel enough to tell the tints apart: black is the
        // untinted image, red and blue are the tint colours the tests choose.
        image = std::make_shared<QImage>(16, 16, QImage::Format_ARGB32);
        image->fill(Qt::black);
        // The announcements outlive a single test, so earlier ones must go before a test looks for
        // its own.
        clearAnnouncements();
    }

    QImage buttonImage() const { return button->icon().pixmap(16, 16).toImage(); }

    std::unique_ptr<QWidget> main;
    // The main window owns the button. The guarded pointer turns null when a test deletes the
    // button early.
    QPointer<QPushButton> button;
    std::shared_ptr<QImage> image;
};

TEST_F(PopupWindowsTest, CentredOriginIsHalfwayAcrossAndTwoHundredBelowTheTop)
{
    SizedController content(QSize(300, 200));
    PopupWindows popup(&content, PopupWindowStyle::childPopup);
    const QRectF screen = *mainScreenFrame();
    ASSERT_TRUE(popup.centeredOrigin());
    // Half the content's width, 300 / 2 = 150, is taken from the middle of the screen: a screen
    // 1000 wide gives x = 500 - 150 = 350.
    EXPECT_EQ(*popup.centeredOrigin(), QPointF(screen.width() * 0.5 - 150, 200));

    PopupWindows empty(nullptr, PopupWindowStyle::childPopup);
    // With no content there is no size to centre, so the origin is an empty optional and must not
    // be dereferenced.
    EXPECT_FALSE(empty.centeredOrigin());
    empty.showPopup(QPointF(10, 10)); // nothing to show, nothing breaks
    EXPECT_EQ(empty.window(), nullptr);
}

TEST_F(PopupWindowsTest, MenuPopupClosesWhenAnotherWindowTakesFocusUnlessItNeverResigns)
{
    SizedController content(QSize(200, 120));
    CountingOwner owner;
    PopupWindows::Options options;
    options.title = QStringLiteral("More Options");
    options.tintButton = button;
    options.tintImage = image;
    options.tintColor = QColor(Qt::red);
    options.untintColor = QColor(Qt::blue);
    PopupWindows popup(&content, PopupWindowStyle::noTitleBar, options);
    popup.setWillCloseDelegate(&owner);

    popup.showPopup(QPointF(100, 100));
    ASSERT_NE(popup.window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup.window()));
    // Showing the popup also makes it the delegate of its content.
    EXPECT_EQ(content.delegate, &popup);
    EXPECT_EQ(popup.tintedButton(), button.data());
    EXPECT_EQ(buttonImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_TRUE(announcements().contains(QStringLiteral("More Options popup opened")));

    // The reader window takes focus: the popup closes on the next turn.
    main->activateWindow();
    // Closing only hides the window: popup.window() stays valid here and is reused by the
    // reopening below.
    ASSERT_TRUE(testsupport::waitFor([&] { return !popup.window()->isVisible(); }, 5000));
    EXPECT_EQ(owner.closes, 1);
    // Closing untints as well: the button is forgotten and its icon is drawn in untintColor.
    EXPECT_EQ(popup.tintedButton(), nullptr);
    EXPECT_EQ(buttonImage().pixelColor(8, 8), QColor(Qt::blue));

    // Reopening uses the same window; with neverResign it stays.
    CanBecomeKeyEscapableWindow *window = popup.window();
    // Set before the reopening, so it already holds when the main window takes the focus back.
    popup.setNeverResign(true);
    popup.showPopup(QPointF(100, 100));
    EXPECT_EQ(popup.window(), window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    EXPECT_EQ(buttonImage().pixelColor(8, 8), QColor(Qt::red));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    testsupport::wait(50); // the popup stays: a fixed time, as it proves something does not happen
    EXPECT_TRUE(window->isVisible());
    // Still the one close from the first showing; the second showing has not ended.
    EXPECT_EQ(owner.closes, 1);
}

TEST_F(PopupWindowsTest, ReopeningAnOpenPopupEndsTintedAndEscapeClosesIt)
{
    SizedController content(QSize(200, 120));
    CountingOwner owner;
    PopupWindows::Options options;
    options.tintButton = button;
    options.tintImage = image; // no tint colour: the plain image shows
    PopupWindows popup(&content, PopupWindowStyle::cornerPanel, options);
    popup.setWillCloseDelegate(&owner);

    popup.showPopup(QPointF(100, 100));
    // Showing an open popup closes it first and then opens it at the new point. The untinting of
    // that close has to come before the new tint, or the button would end up untinted under an
    // open popup.
    popup.showPopup(QPointF(120, 100));
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup.window()));
    EXPECT_EQ(owner.closes, 1); // the reopen closed the first showing
    EXPECT_EQ(popup.tintedButton(), button.data());
    EXPECT_EQ(buttonImage().pixelColor(8, 8), QColor(Qt::black));
    EXPECT_TRUE(popup.window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(popup.window()->pos(), QPoint(120, 100));

    QTest::keyClick(popup.window(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !popup.window()->isVisible(); }, 5000));
    // Waited for separately from the hiding, so the test does not depend on the window and the
    // tint changing in the same turn.
    ASSERT_TRUE(testsupport::waitFor([&] { return popup.tintedButton() == nullptr; }, 5000));
    // One close came from the reopening and one from Escape.
    EXPECT_EQ(owner.closes, 2);
}

// The style picks the wording: noTitleBar announces a popup, cornerPanel a window. A null title
// and an absent one are separate cases, and both stay silent.
TEST_F(PopupWindowsTest, AnnouncementsFollowStyleAndTitle)
{
    struct Case
    {
        PopupWindowStyle style;
        std::optional<QString> title;
        QString expected; // empty: nothing announced
    };
    const Case cases[] = {
        {PopupWindowStyle::noTitleBar, QStringLiteral("More Options"), QStringLiteral("More Options popup opened")},
        {PopupWindowStyle::cornerPanel, QStringLiteral("Toast"), QStringLiteral("Toast window opened")},
        {PopupWindowStyle::noTitleBar, QString(), QString()},
        {PopupWindowStyle::noTitleBar, std::nullopt, QString()},
    };
    for (const Case &c : cases) {
        // Without this, the announcement of an earlier case would still be listed when a silent
        // case checks for none.
        clearAnnouncements();
        SizedController content(QSize(100, 60));
        PopupWindows::Options options;
        options.title = c.title;
        PopupWindows popup(&content, c.style, options);
        popup.showPopup(QPointF(80, 80));
        if (c.expected.isEmpty())
            EXPECT_TRUE(announcements().isEmpty()) << announcements().join(',').toStdString();
        else
            EXPECT_TRUE(announcements().contains(c.expected)) << c.expected.toStdString();
        // Closed while content is still alive, as both are destroyed at the end of each round.
        popup.closePopup();
    }
}

TEST_F(PopupWindowsTest, FramesStayOnTheMainScreen)
{
    const QRectF screen = *mainScreenFrame();
    SizedController content(QSize(200, 100));
    PopupWindows popup(&content, PopupWindowStyle::noTitleBar);
    // A width of 200 starting 50 before the right edge would stick out by 150, so the popup is
    // moved left until it ends at the edge.
    popup.showPopup(QPointF(screen.right() - 50, 40));
    // QRect::right() is the last pixel inside, one less than x + width, while QRectF::right() is x
    // + width. On a screen from 0 to 1000 this compares 999 + 1 with 1000.
    EXPECT_EQ(popup.window()->frameGeometry().right() + 1, int(screen.right()));
    popup.closePopup();

    // A remembered frame gives its size wherever the popup opens.
    SizedController other(QSize(200, 100));
    PopupWindows::Options options;
    // Only the size of this frame counts here: 260 by 150 wins over the content's 200 by 100,
    // while the point given to showPopup wins over 30, 40.
    options.initialFrame = QRectF(30, 40, 260, 150);
    PopupWindows remembered(&other, PopupWindowStyle::noTitleBar, options);
    remembered.showPopup(QPointF(10, 10));
    EXPECT_EQ(remembered.window()->size(), QSize(260, 150));
    EXPECT_EQ(remembered.window()->pos(), QPoint(10, 10));
}

TEST_F(PopupWindowsTest, ChildWindowOpensBesideAndClosesWithThePopup)
{
    const QRectF screen = *mainScreenFrame();
    SizedController content(QSize(200, 150));
    SizedController submenu(QSize(150, 100), QStringLiteral("submenu"));
    PopupWindows popup(&content, PopupWindowStyle::noTitleBar);
    popup.showPopup(QPointF(screen.right() - 250, 50));
    // Keeps the popup open if the submenu takes the focus.
    popup.setNeverResign(true);

    // Past the right edge: the submenu ends at the popup's left edge instead.
    const int popupLeft = popup.window()->frameGeometry().left();
    // The result is false when the submenu had to go to the other side. On a screen ending at 1000
    // the popup starts at 750, and a submenu 150 wide at 950 would reach 1100, so it covers 600 to
    // 749 instead.
    EXPECT_FALSE(popup.showChildWindow(&submenu, nullptr, QPointF(screen.right() - 50, 60)));
    ASSERT_NE(popup.childWin(), nullptr);
    EXPECT_EQ(popup.childWin()->geometry().right() + 1, popupLeft);
    EXPECT_TRUE(popup.childWin()->isVisible());
    // The popup forgets its child at once on closing, but the widget itself may be deleted a
    // little later; the guarded pointer lets the test see that happen.
    QPointer<QWidget> child = popup.childWin();

    popup.closePopup();
    EXPECT_EQ(popup.childWin(), nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return child.isNull(); }, 5000));
}

TEST_F(PopupWindowsTest, UntintingAfterTheButtonWentChangesNothing)
{
    SizedController content(QSize(100, 60));
    PopupWindows::Options options;
    options.tintButton = button;
    options.tintImage = image;
    options.tintColor = QColor(Qt::red);
    PopupWindows popup(&content, PopupWindowStyle::noTitleBar, options);
    // The icon has to stay null: untinting without an earlier tint must not put the image on the
    // button.
    popup.untintButton(); // never tinted: nothing happens
    EXPECT_TRUE(button->icon().isNull());
    popup.showPopup(QPointF(50, 50));
    // The popup is still open and tinted, so the close below has to notice that its button is gone
    // instead of drawing on it.
    delete button.data();
    popup.closePopup();
    EXPECT_EQ(popup.tintedButton(), nullptr);
}

TEST_F(PopupWindowsTest, APopupOpenedAsAnotherClosesGivesTheKeyboardBackToItsSourceWindow)
{
    // A menu chosen from closes, and in the same turn the popup of its
    // answer opens: the window that had the keyboard is then the menu's,
    // already hidden. Escape on the answer gives the keyboard to the window
    // it opened from.
    SizedController menuContent(QSize(200, 120));
    SizedController answerContent(QSize(200, 120), QStringLiteral("answer"));
    PopupWindows menu(&menuContent, PopupWindowStyle::noTitleBar);
    menu.showPopup(QPointF(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.window()));
    PopupWindows::Options options;
    // The source view names the window that gets the keyboard back: the button's window, which is
    // main.
    options.sourceView = button;
    PopupWindows answer(&answerContent, PopupWindowStyle::noTitleBar, options);
    menu.closePopup();
    // No events are handled between the close and this call. Waiting in between would let the
    // activation move on, and the case described above would not arise.
    answer.show(true, true, QPointF(120, 120));
    ASSERT_TRUE(QTest::qWaitForWindowActive(answer.window()));

    QTest::keyClick(answer.window(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !answer.window()->isVisible(); }, 5000));
    EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
    EXPECT_EQ(QApplication::activeWindow(), main.get());
}

// Adds nothing to the fixture; it gives the popover tests a suite name of their own, since TEST_F
// takes the name from the class.
class PopoversTest : public PopupWindowsTest
{
};

TEST_F(PopoversTest, TransientPopoverClosesOnAClickOutside)
{
    SizedController content(QSize(160, 90));
    CountingOwner owner;
    Popovers::Options options;
    options.title = QStringLiteral("View Options");
    options.sourceView = button;
    // With y growing downwards, maxY is the button's lower edge, so the popover opens beneath it.
    options.preferredEdge = PopoverEdge::maxY;
    options.tintButton = button;
    options.tintImage = image;
    options.tintColor = QColor(Qt::red);
    Popovers popover(&content, PopoversStyle::transient, options);
    popover.setWillCloseDelegate(&owner);
    // The tint is asked for separately, before show(); the close still removes it.
    popover.tintButton();
    popover.show();
    ASSERT_TRUE(popover.isShown());
    EXPECT_EQ(content.delegate, &popover);
    // A transient popover is closed by the click outside and installs no Escape monitor, unlike
    // the appDefined style.
    EXPECT_FALSE(popover.hasEscapeKeyMonitor());
    // Below the source, centred on it.
    const QPoint sourceBottom = button->mapToGlobal(QPoint(0, button->height()));
    EXPECT_EQ(popover.popover()->pos().y(), sourceBottom.y());
    EXPECT_TRUE(announcements().contains(QStringLiteral("View Options popup opened")));
    popover.popover()->grab().save(testsupport::artifactPath(QStringLiteral("shell2-popover.png")));

    // The click comes to the reader window as the window system brings it, so
    // the open popup sees it first.
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
    ASSERT_TRUE(testsupport::waitFor([&] { return !popover.isShown(); }, 5000));
    EXPECT_EQ(owner.closes, 1);
    EXPECT_EQ(popover.tintedButton(), nullptr);
}

TEST_F(PopoversTest, ApplicationDefinedPopoverStaysUntilEscapeAnywhere)
{
    SizedController content(QSize(160, 90));
    CountingOwner owner;
    Popovers::Options options;
    options.sourceView = button;
    options.preferredEdge = PopoverEdge::maxX;
    options.tintButton = button;
    options.tintImage = image;
    Popovers popover(&content, PopoversStyle::appDefined, options);
    popover.setWillCloseDelegate(&owner);
    popover.tintButton();
    popover.show();
    ASSERT_TRUE(popover.isShown());
    EXPECT_TRUE(popover.hasEscapeKeyMonitor());
    EXPECT_TRUE(announcements().isEmpty()); // no title, no announcement
    // maxX is the button's right edge, so the popover starts 80 to the right of the button's left
    // side.
    EXPECT_EQ(popover.popover()->pos().x(), button->mapToGlobal(QPoint(button->width(), 0)).x());

    // The same click that closes a transient popover.
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {}, QPoint(400, 300));
    testsupport::wait(50); // the popover stays: a fixed time, as it proves something does not happen
    EXPECT_TRUE(popover.isShown());

    // Escape in the reader window closes the popover and goes no further.
    int escapesSeen = 0;
    // Counts the Escape presses that get as far as the button. Returning false lets each event go
    // on, so watching does not change what the button receives.
    struct Watcher : QObject
    {
        int *seen;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
                ++*seen;
            return false;
        }
    } watcher;
    watcher.seen = &escapesSeen;
    button->installEventFilter(&watcher);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Escape);
    // Checked without waiting: the popover is already closed when keyClick returns.
    EXPECT_FALSE(popover.isShown());
    EXPECT_EQ(escapesSeen, 0);
    EXPECT_EQ(owner.closes, 1);
    EXPECT_FALSE(popover.hasEscapeKeyMonitor());
    EXPECT_EQ(popover.tintedButton(), nullptr);

    // With the monitor gone, the same key reaches the button, which also proves that the zero
    // above was not a watcher that sees nothing.
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(escapesSeen, 1);
}

TEST_F(PopoversTest, SourceOutsideAnyWindowShowsNothing)
{
    SizedController content(QSize(160, 90));
    QPushButton loose(QStringLiteral("loose"));
    Popovers::Options options;
    options.title = QStringLiteral("Help");
    options.sourceView = &loose;
    Popovers popover(&content, PopoversStyle::appDefined, options);
    // The button has no parent and was never shown, so there is no window to attach to. The
    // popover object is made but not opened, and neither the monitor nor the announcement follows,
    // although a title is set.
    popover.show();
    EXPECT_NE(popover.popover(), nullptr);
    EXPECT_FALSE(popover.isShown());
    EXPECT_FALSE(popover.hasEscapeKeyMonitor());
    EXPECT_TRUE(announcements().isEmpty());
}

} // namespace
