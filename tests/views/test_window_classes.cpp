/*
 * Exercises the window classes and screen placement helpers against a live Qt platform. The pure
 * geometry functions are checked with literal rectangles, while the other tests show real windows
 * and wait for exposure or activation before checking anything that depends on it. Input is sent
 * as synthetic key and mouse events to a child control, so the tests cover how a window handles
 * Escape or a click meant for its contents. Merging is observed through signals and a
 * notifications object supplied by a dependency scope.
 */
#include "app/config/dependencies/DependencyValues.h"
#include "app/views/windows/CanBecomeKeyEscapableWindow.h"
#include "app/views/windows/EscapableWindow.h"
#include "app/views/windows/EscapeDismissibleWindow.h"
#include "app/views/windows/MyWindow.h"
#include "app/views/windows/MyWindowNotifications.h"
#include "app/views/windows/ScreenPlacement.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace pagemoor;

namespace {

// Activation is requested only once the window is exposed, since a window not yet on screen may
// not take focus. False means that one of the two waits timed out; callers assert on it because
// their later checks depend on focus.
bool activate(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    window->raise();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

TEST(ScreenPlacement, FitsFramesOntoAScreenThatDoesNotStartAtTheOrigin)
{
    const QRectF screen(100, 50, 1000, 800); // right 1100, bottom 850
    struct Case {
        const char *name;
        QRectF frame;
        QRectF expected;
    };
    // Size is cut to the screen first, then the position is shifted by the least that fits. Past
    // the right edge: 1000 + 300 = 1300 exceeds 1100, so x becomes 1100 - 300 = 800. Below the
    // bottom: y becomes 850 - 200 = 650.
    const Case cases[] = {
        {"inside", {200, 100, 300, 200}, {200, 100, 300, 200}},
        {"wider than the screen", {300, 100, 1500, 200}, {100, 100, 1000, 200}},
        {"left of the screen", {20, 100, 300, 200}, {100, 100, 300, 200}},
        {"past the right edge", {1000, 100, 300, 200}, {800, 100, 300, 200}},
        {"above the top", {200, -40, 300, 200}, {200, 50, 300, 200}},
        {"below the bottom", {200, 800, 300, 200}, {200, 650, 300, 200}},
        {"taller than the screen", {200, 100, 300, 2000}, {200, 50, 300, 800}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(frameFittedToScreen(c.frame, screen), c.expected) << c.name;

    // Without a screen there is nothing to fit to, so even a negative origin and a huge size come
    // back unchanged.
    EXPECT_EQ(frameFittedToScreen({-5, -5, 9000, 9000}, std::nullopt), QRectF(-5, -5, 9000, 9000));
}

TEST(ScreenPlacement, PopupsFlipToEndAtTheirSourceWindow)
{
    const QRectF screen(100, 50, 1000, 800);
    // The popup would end at 1300, past 1100, so it flips to end at the source's x: 900 - 300 =
    // 600. The second result is false when the side changed.
    const auto [flipped, keptSide] = popupFrameFittedToScreen({1000, 100, 300, 200}, 900, screen);
    EXPECT_EQ(flipped, QRectF(600, 100, 300, 200));
    EXPECT_FALSE(keptSide);

    // Overflow on the left is only shifted to the screen's edge at 100; that does not count as
    // changing sides.
    const auto [moved, kept] = popupFrameFittedToScreen({20, 100, 300, 200}, 900, screen);
    EXPECT_EQ(moved, QRectF(100, 100, 300, 200));
    EXPECT_TRUE(kept);

    // A flipped frame is not clamped again, even when it leaves the screen.
    const auto [off, offKept] = popupFrameFittedToScreen({1000, 100, 300, 200}, 150, screen);
    // 150 - 300 = -150, well left of the screen's edge at 100.
    EXPECT_EQ(off.x(), -150);
    EXPECT_FALSE(offKept);

    const auto [unchanged, noScreenKept] = popupFrameFittedToScreen({1000, 100, 300, 200}, 150, std::nullopt);
    EXPECT_EQ(unchanged, QRectF(1000, 100, 300, 200));
    EXPECT_TRUE(noScreenKept);
}

TEST(ScreenPlacement, MainScreenIsThePrimaryScreen)
{
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(frameFittedToMainScreen(QRectF(-50, -50, 100, 100)), QRectF(primary.topLeft(), QSizeF(100, 100)));
}

TEST(ScreenPlacement, CentresTheFirstWindowOnItsScreen)
{
    setWindowSizeCentered(400, 300); // no window: nothing happens
    auto window = std::make_unique<MyWindow>();
    // Starts at a size other than the one requested below, so the later wait cannot pass before
    // the resize has happened.
    window->resize(200, 150);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(firstApplicationWindow(), window.get());

    const QRect screen = window->screen()->geometry();
    setWindowSizeCentered(400, 300);
    // The offsets are relative to the screen's own origin. On a 1920 by 1080 screen at 0,0 this
    // gives x = 760 and y = 390.
    const QRect expected(screen.x() + (screen.width() - 400) / 2, screen.y() + (screen.height() - 300) / 2, 400, 300);
    // Polled, because the window system may apply a new geometry some time after the call returns.
    EXPECT_TRUE(testsupport::waitFor([&] { return window->geometry() == expected; }, 2000)) << window->geometry().x();

    setWindowSizeCentered(screen.width() * 2, screen.height() * 2);
    EXPECT_TRUE(testsupport::waitFor([&] { return window->geometry().size() == screen.size(); }, 2000));
    testsupport::wait(50); // the size stays: a fixed time, as it proves something does not happen
    EXPECT_EQ(window->geometry().size(), screen.size());
}

TEST(ScreenPlacement, AFullScreenWindowIsAskedToLeaveFullScreen)
{
    MyWindow window;
    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.isFullScreen());
    setWindowSizeCentered(400, 300);
    // Read straight after the call, without waiting, so this checks the requested state and not
    // what the window manager has done with it.
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
}

TEST(MyWindow, NeverRestorableAndTogglesFullScreen)
{
    MyWindow window;
    window.setRestorable(true);
    EXPECT_FALSE(window.isRestorable());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.toggleFullScreen();
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
    window.toggleFullScreen();
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
}

TEST(MyWindow, MergeGathersAroundTheLibraryWindow)
{
    MyWindow library;
    library.setLibWindow(true);
    library.setTabbingIdentifier(MyWindow::documentTabbingIdentifier);
    MyWindow document;
    document.setTabbingIdentifier(MyWindow::documentTabbingIdentifier);
    MyWindow other;
    other.setTabbingIdentifier("Other");

    MyWindowNotifications notifications;
    // The scope holds a plain pointer to the notifications object, which is declared first and
    // therefore outlives it.
    DependencyScope services([&](DependencyValues &values) { values.set<MyWindowNotificationsKey>(&notifications); });
    QSignalSpy completed(&notifications, &MyWindowNotifications::mergeAllWindowsDidComplete);
    QSignalSpy libraryMerges(&library, &MyWindow::mergeRequested);
    QSignalSpy documentMerges(&document, &MyWindow::mergeRequested);
    QSignalSpy otherMerges(&other, &MyWindow::mergeRequested);

    // No library window shares this window's tabbing identifier, so the request is raised on the
    // window itself and no completion is announced.
    other.mergeAllWindows();
    EXPECT_EQ(otherMerges.count(), 1);
    EXPECT_EQ(completed.count(), 0);

    // With a library window in the same tabbing group, the request is raised on the library
    // instead of the caller, and the completion carries the library as its argument.
    document.mergeAllWindows();
    EXPECT_EQ(libraryMerges.count(), 1);
    EXPECT_EQ(documentMerges.count(), 0);
    ASSERT_EQ(completed.count(), 1);
    EXPECT_EQ(completed.at(0).at(0).value<MyWindow *>(), &library);

    // Once no window is marked as the library, the same call announces no further completion: the
    // count stays at 1.
    library.setLibWindow(false);
    document.mergeAllWindows();
    EXPECT_EQ(completed.count(), 1);
}

TEST(EscapableWindow, EscapeTakesChildPanelsFirstThenClosesTheWindow)
{
    auto *window = new EscapableWindow;
    // The unique_ptr below owns the window. Deletion on close would leave the last visibility
    // check reading a destroyed object and the pointer deleting it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *field = new QLineEdit(window);
    (new QVBoxLayout(window))->addWidget(field);
    window->resize(300, 120);
    auto *panel = new EscapeDismissibleWindow(window);
    panel->resize(80, 30);
    // Never shown, so it must be missing from the list of dismissible children checked below.
    auto *hiddenPanel = new EscapeDismissibleWindow(window);
    std::unique_ptr<EscapableWindow> owner(window);

    EXPECT_FALSE(window->hasEscapeKeyMonitor());
    ASSERT_TRUE(activate(window));
    EXPECT_TRUE(window->hasEscapeKeyMonitor());
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    EXPECT_EQ(window->escapeDismissibleChildWindows(), QList<EscapeDismissibleWindow *>{panel});
    Q_UNUSED(hiddenPanel);

    field->setFocus();
    // The line edit has the focus, yet its window still acts on the key. One press takes one step:
    // the panel hides now, and the window closes only on the next press.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(panel->parent(), window); // kept, so its owner can show it again

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

TEST(EscapableWindow, EscapeHonoursARefusalToCloseAndWaitsForATooltip)
{
    CanBecomeKeyEscapableWindow window;
    auto *button = new QPushButton("Edit", &window);
    window.resize(300, 120);
    EXPECT_TRUE(window.canBecomeKeyWindow());
    ASSERT_TRUE(activate(&window));

    bool allow = false;
    int asked = 0;
    // The handler captures both locals by reference, so changing allow later changes its answer,
    // and asked shows whether it was consulted at all.
    window.setShouldCloseHandler([&] {
        ++asked;
        return allow;
    });
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());

    allow = true;
    QToolTip::showText(window.mapToGlobal(QPoint(10, 10)), "A tip", &window);
    ASSERT_TRUE(testsupport::waitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_TRUE(isToolTipPanelVisible());
    // Closing is allowed by now, so only the visible tooltip keeps the window open. The count
    // staying at 1 shows that the handler was not even asked.
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());

    QToolTip::hideText();
    // A tooltip can linger briefly after hideText, and an Escape sent in that time would again
    // leave the window open.
    ASSERT_TRUE(testsupport::waitFor([] { return !QToolTip::isVisible(); }, 2000));
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.isVisible());
}

TEST(DebugNSWindow, FirstClickIntoAnInactiveWindowOnlyActivatesIt)
{
    DebugNSWindow front;
    front.resize(200, 100);
    // Placed clear of the other window, which spans x from 100 to 300, so neither covers the
    // other.
    front.move(600, 100);
    DebugNSWindow back;
    auto *button = new QPushButton("Press", &back);
    button->setGeometry(10, 10, 120, 40);
    back.resize(200, 100);
    back.move(100, 100);
    back.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&back));
    ASSERT_TRUE(activate(&front));
    // The precondition of the whole test: in an active window the first click would simply press
    // the button.
    ASSERT_FALSE(back.isActiveWindow());

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&back));

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);

    // Switched off, a click reaches the control at once.
    back.setFirstClickOnlyActivates(false);
    // The earlier clicks left the other window active, so focus is moved away again; otherwise the
    // click would count whatever the setting.
    ASSERT_TRUE(activate(&front));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}
