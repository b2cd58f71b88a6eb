// The base view and the base row: keys acting on release, clicks after the
// double-click interval, focus, hover, styling and slide-over tooltips,
// driven by real key and mouse events.
#include "app/style/AccessibilitySettings.h"
#include "app/style/FocusRingOverlay.h"
#include "app/views/basic/BasicView.h"
#include "app/views/lists/BasicTableCellView.h"
#include "support/Waits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Sends the event straight to the widget and returns after it was handled. This needs neither
// focus nor a shown window, so a bare view can be tested.
void press(QWidget *w, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    QKeyEvent event(QEvent::KeyPress, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &event);
}

// With repeat set, this is the release that a held key produces between its repeats, not the key
// really going up.
void release(QWidget *w, int key, Qt::KeyboardModifiers mods = {}, bool repeat = false)
{
    QKeyEvent event(QEvent::KeyRelease, key, mods, QString(), repeat);
    QApplication::sendEvent(w, &event);
}

// Mouse input through the window, as the window system delivers it (a double
// click arrives as press, release, press, double-click, release).
QPoint inWindow(QWidget *w, QPoint pos)
{
    return w->mapTo(w->window(), pos);
}
void click(QWidget *w, QPoint pos)
{
    // The event goes to the native window, which then finds the widget under the point.
    // windowHandle() is null until that window exists, so the tests show the window before
    // clicking.
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, inWindow(w, pos));
}
void doubleClick(QWidget *w, QPoint pos)
{
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, inWindow(w, pos));
}

// Lets the single click's delay pass where nothing must be published:
// a fixed time, as it proves something does not happen.
void waitForClickDelay()
{
    // The extra 80 ms let a timer that fires slightly late still show up as a wrong signal.
    testsupport::wait(QApplication::doubleClickInterval() + 80);
}

class HideProbe : public QPushButton, public HideForSlideOverProtocol
{
public:
    using QPushButton::QPushButton;
    void hideForSlideOver(bool hide) override { calls.append(hide); }
    QList<bool> calls;
};

} // namespace

TEST(BasicView, ReturnAndSpacePressOnceAtRelease)
{
    BasicView view;
    QSignalSpy pressed(&view, &BasicView::pressed);
    int expected = 0;
    for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
        press(&view, key);
        EXPECT_TRUE(view.haveKeyDown());
        // Compared before the increment: the counts at the three key presses are 0, 1 and 2, so no
        // press has published anything by itself.
        EXPECT_EQ(pressed.count(), expected++);
        release(&view, key, {}, true); // auto-repeat release: still held
        press(&view, key, {}, true);
        // The real release is the one that publishes; the auto-repeat pair before it must neither
        // publish nor end the held state.
        release(&view, key);
        EXPECT_FALSE(view.haveKeyDown());
    }
    EXPECT_EQ(pressed.count(), 3);

    // Another key before the release cancels the pending one.
    press(&view, Qt::Key_Return);
    press(&view, Qt::Key_A);
    // The release matches the first key, but A came in between, so the count stays at 3.
    release(&view, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 3);
}

TEST(BasicView, KeyFamiliesFollowTheirOverrideFlags)
{
    // One key event pair with the flag value to set and the number of signals expected from each
    // family.
    struct Case {
        const char *name;
        int key;
        Qt::KeyboardModifiers mods;
        bool flag;
        int expectTab, expectBackTab, expectEscape, expectLeft;
    };
    const Case cases[] = {
        {"tab, default handling", Qt::Key_Tab, {}, false, 0, 0, 0, 0},
        {"tab, own handling", Qt::Key_Tab, {}, true, 1, 0, 0, 0},
        {"shift-tab, own handling", Qt::Key_Backtab, Qt::ShiftModifier, true, 0, 1, 0, 0},
        {"escape, default", Qt::Key_Escape, {}, false, 0, 0, 0, 0},
        {"escape, own", Qt::Key_Escape, {}, true, 0, 0, 1, 0},
        {"left, default", Qt::Key_Left, {}, false, 0, 0, 0, 0},
        {"left, own", Qt::Key_Left, {}, true, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *view = new BasicView(&window);
        // The one flag goes to all three families, so a case with it on also shows that a key
        // reaches no signal but its own.
        view->setOverrideTabHandling(c.flag);
        view->setOverrideEscapeHandling(c.flag);
        view->setOverrideArrowHandling(c.flag);
        view->setAcceptsFirst(true);
        QSignalSpy tab(view, &BasicView::tabPressed), back(view, &BasicView::backTabPressed),
            esc(view, &BasicView::escapePressed), left(view, &BasicView::leftArrowPressed);
        QKeyEvent down(QEvent::KeyPress, c.key, c.mods);
        QApplication::sendEvent(view, &down);
        // Checked between press and release, the only time at which a kept key is visible.
        EXPECT_EQ(view->haveKeyDown(), c.flag) << "the view keeps the key only under the flag";
        QKeyEvent up(QEvent::KeyRelease, c.key, c.mods);
        QApplication::sendEvent(view, &up);
        EXPECT_EQ(tab.count(), c.expectTab);
        EXPECT_EQ(back.count(), c.expectBackTab);
        EXPECT_EQ(esc.count(), c.expectEscape);
        EXPECT_EQ(left.count(), c.expectLeft);
        if (c.key == Qt::Key_Escape && c.flag) {
            // Unlike the other families, Escape publishes its signal and still leaves the release
            // unaccepted.
            EXPECT_FALSE(up.isAccepted()) << "Escape's release still goes on to the parent";
        }
    }
}

TEST(BasicView, HeldKeysRepeat)
{
    BasicView view;
    view.setOverrideArrowHandling(true);
    QSignalSpy down(&view, &BasicView::downArrowPressed);
    QSignalSpy equal(&view, &BasicView::equalPressed);

    press(&view, Qt::Key_Down);
    for (int i = 0; i < 3; ++i) {
        // Imitates a held key: each round is an auto-repeat release followed by an auto-repeat
        // press.
        release(&view, Qt::Key_Down, {}, true);
        press(&view, Qt::Key_Down, {}, true);
    }
    release(&view, Qt::Key_Down);
    // Three repeat rounds and the final release make 3 + 1 = 4. Asserted, because the lines below
    // read entries 0 and 3.
    ASSERT_EQ(down.count(), 4);
    // The argument tells repeats from the end: true for the first repeat, false for the signal of
    // the real release.
    EXPECT_TRUE(down.at(0).at(0).toBool());
    EXPECT_FALSE(down.at(3).at(0).toBool());

    // Equals repeats without any flag, and once more at the release.
    press(&view, Qt::Key_Equal);
    press(&view, Qt::Key_Equal, {}, true);
    press(&view, Qt::Key_Equal, {}, true);
    release(&view, Qt::Key_Equal);
    // Two repeat presses and the release make 2 + 1 = 3; the first press adds nothing.
    EXPECT_EQ(equal.count(), 3);
}

TEST(BasicView, TabWithoutOverrideMovesFocusOnKeyDown)
{
    QWidget window;
    auto *view = new BasicView(&window);
    view->setAcceptsFirst(true);
    // Created after the view, so it follows it in the default tab order.
    auto *next = new QLineEdit(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    view->setFocus();
    // Window activation may arrive late, so focus is waited for before the key is sent.
    EXPECT_TRUE(testsupport::waitFor([&] { return view->hasFocus(); }));
    QSignalSpy tab(view, &BasicView::tabPressed);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(next->hasFocus());
    // Focus moved through the normal handling, so the view's own signal must stay silent.
    EXPECT_EQ(tab.count(), 0);
}

TEST(BasicView, ClicksPublishAfterTheDoubleClickIntervalOrAtOnce)
{
    QWidget window;
    window.resize(200, 200);
    auto *view = new BasicView(&window);
    view->setGeometry(10, 10, 100, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy pressed(view, &BasicView::pressed);

    click(view, QPoint(50, 25));
    EXPECT_EQ(pressed.count(), 0) << "a single click waits for the double-click interval";
    EXPECT_TRUE(testsupport::waitFor([&] { return pressed.count() > 0; }, 5000));
    // The wait ends at the first signal; this line makes sure that there was exactly one.
    EXPECT_EQ(pressed.count(), 1);

    doubleClick(view, QPoint(50, 25));
    EXPECT_EQ(pressed.count(), 2) << "a double click publishes at once";
    // The double click also contains a plain click. If its timer were still running, it would fire
    // during this wait and raise the count to 3.
    waitForClickDelay();
    EXPECT_EQ(pressed.count(), 2) << "and drops the pending single click";

    // Released outside: nothing. Exactly on the right/bottom edge: inside.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inWindow(view, QPoint(50, 25)));
    // The view is 100 wide, so x = 150 is outside it but still within the window of 200.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inWindow(view, QPoint(150, 25)));
    waitForClickDelay();
    EXPECT_EQ(pressed.count(), 2) << "released outside the view";
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, inWindow(view, QPoint(50, 25)));
    // The last pixel of a 100 by 50 view is (99, 49), so (100, 50) lies one past it and still
    // counts as inside.
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, inWindow(view, QPoint(100, 50)));
    EXPECT_TRUE(testsupport::waitFor([&] { return pressed.count() > 2; }, 5000));
    EXPECT_EQ(pressed.count(), 3);
}

TEST(BasicView, FocusPublishesAndShowsTheRingOnlyWhenAsked)
{
    // Set explicitly, so that the ring checks do not depend on the state the shared settings
    // happen to have.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    QWidget window;
    auto *plain = new BasicView(&window);
    auto *ringed = new BasicView(&window);
    ringed->setUseBasicFocusMe(true);
    for (auto *v : {plain, ringed})
        v->setAcceptsFirst(true);
    QSignalSpy plainFocus(plain, &BasicView::focusChange);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // Focus events reach only an active window; being exposed is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    plain->setFocus();
    EXPECT_TRUE(testsupport::waitFor([&] { return plainFocus.count() == 1; }));
    // Focus alone brings no ring: this view never called setUseBasicFocusMe.
    EXPECT_EQ(FocusRingOverlay::find(plain), nullptr);
    ringed->setFocus();
    EXPECT_TRUE(testsupport::waitFor([&] { return ringed->hasFocus(); }));
    EXPECT_NE(FocusRingOverlay::find(ringed), nullptr);
    // The second signal is the loss of focus to the other view, which is why its argument is false
    // below.
    EXPECT_TRUE(testsupport::waitFor([&] { return plainFocus.count() == 2; }));
    EXPECT_TRUE(plainFocus.at(0).at(0).toBool());
    EXPECT_FALSE(plainFocus.at(1).at(0).toBool());
    plain->setFocus();
    EXPECT_TRUE(testsupport::waitFor([&] { return plain->hasFocus(); }));
    // The ring goes away with the focus, so none is left on the view that had it.
    EXPECT_EQ(FocusRingOverlay::find(ringed), nullptr);
}

TEST(BasicView, StylePropertiesTurnPaintingOnAndPaint)
{
    BasicView view;
    view.resize(60, 40);
    EXPECT_FALSE(view.wantsLayer());
    const QImage before = view.grab().toImage();
    view.setBackgroundColor(QColor(200, 30, 30));
    view.setCornerRadius(10);
    EXPECT_TRUE(view.wantsLayer());
    const QImage after = view.grab().toImage();
    // The centre of the 60 by 40 view, far from the rounded corners.
    EXPECT_EQ(after.pixelColor(30, 20), QColor(200, 30, 30));
    // The corner's arc is centred on (10, 10) with radius 10. The middle of pixel (0, 0) is about
    // 13.4 away from that, so the background must not reach it.
    EXPECT_NE(after.pixelColor(0, 0), QColor(200, 30, 30)) << "rounded corner stays clear";

    view.setShadowColor(QColor(0, 0, 0, 120));
    view.setShadowRadius(4);
    EXPECT_NE(view.graphicsEffect(), nullptr);
    view.setShadowColor(Qt::transparent);
    // A fully transparent colour removes the effect altogether, although the radius is still 4.
    EXPECT_EQ(view.graphicsEffect(), nullptr);
}

TEST(BasicView, SlideOverParksAndRestoresTooltips)
{
    QWidget container;
    auto *panel = new BasicView(&container);
    auto *sibling = new BasicView(&container);
    // A plain widget with no part in the protocol. It shows that the call also reaches views
    // nested below a sibling, not just direct siblings.
    auto *nestedHolder = new QWidget(&container);
    auto *nested = new HideProbe(nestedHolder);
    auto *own = new HideProbe(panel);
    sibling->setToolTip("Sibling tip");

    panel->hideSiblingsForSlideOver(true);
    EXPECT_EQ(sibling->toolTip(), QString());
    // Called exactly once, with true.
    EXPECT_EQ(nested->calls, QList<bool>{true});
    EXPECT_TRUE(own->calls.isEmpty()) << "the panel's own views are left alone";

    // Hiding twice and restoring once brings back the first tooltip.
    sibling->hideForSlideOver(true);
    // The second hide met an empty tooltip. Had it saved that, the first text would be lost and
    // the next check would fail.
    panel->hideSiblingsForSlideOver(false);
    EXPECT_EQ(sibling->toolTip(), "Sibling tip");
    // Restoring also clears the saved value, so a later restore has nothing to put back.
    EXPECT_EQ(sibling->savedTooltip(), std::nullopt);

    // Restoring with nothing saved keeps the current tooltip.
    sibling->setToolTip("Current");
    sibling->hideForSlideOver(false);
    EXPECT_EQ(sibling->toolTip(), "Current");
}

TEST(BasicView, RotorLabelIsTheAccessibleName)
{
    BasicView view;
    EXPECT_EQ(view.rotorLabel(), QString());
    view.setAccessibleName("Cover");
    EXPECT_EQ(view.rotorLabel(), "Cover");
    // A plain view offers no target element, even when it has a name.
    EXPECT_EQ(view.rotorTargetElement(), nullptr);
}

TEST(BasicTableCellView, FocusChainWalksWithoutWrapping)
{
    QWidget window;
    auto *cell = new BasicTableCellView(&window);
    QList<QWidget *> items{new QLineEdit(cell), new QLineEdit(cell), new QLineEdit(cell)};

    // Empty chain: nothing moves.
    cell->focusFirstItemResponder();
    // Focusing the first item of an empty chain leaves the index unset rather than at 0.
    EXPECT_EQ(cell->currentResponder(), std::nullopt);
    EXPECT_FALSE(cell->restoreItemFocus());
    EXPECT_FALSE(cell->focusNextItemResponder(true));
    EXPECT_FALSE(cell->focusPreviousItemResponder());

    // Not shown yet: indices still move.
    cell->setItemsResponders(items);
    // No item is current yet, and the argument true makes the move skip the first one, so it lands
    // on 1 instead of 0.
    EXPECT_TRUE(cell->focusNextItemResponder(true));
    EXPECT_EQ(cell->currentResponder(), 1);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // From index 1 the move goes one step to 2; the skip applies only while nothing is current.
    EXPECT_TRUE(cell->focusNextItemResponder(true));
    EXPECT_EQ(cell->currentResponder(), 2);
    EXPECT_TRUE(testsupport::waitFor([&] { return items[2]->hasFocus(); }));
    // At the last item the call reports false and the index stays, so the caller can tell that the
    // chain has ended.
    EXPECT_FALSE(cell->focusNextItemResponder(false));
    EXPECT_EQ(cell->currentResponder(), 2);
    EXPECT_TRUE(cell->focusPreviousItemResponder());
    EXPECT_TRUE(cell->focusPreviousItemResponder());
    EXPECT_EQ(cell->currentResponder(), 0);
    EXPECT_TRUE(testsupport::waitFor([&] { return items[0]->hasFocus(); }));
    EXPECT_FALSE(cell->focusPreviousItemResponder());

    // Same list keeps the index; another list resets it.
    cell->focus(items[1]);
    EXPECT_EQ(cell->currentResponder(), 1);
    cell->focus(new QLineEdit(&window));
    // The widget is not in the chain, so the index keeps its value.
    EXPECT_EQ(cell->currentResponder(), 1);
    // Setting an equal list again must not lose the user's place in the row.
    cell->setItemsResponders(items);
    EXPECT_EQ(cell->currentResponder(), 1);
    cell->setItemsResponders({items[0]});
    // The list differs, so the old index 1 is dropped; it would lie past the end of the single
    // item.
    EXPECT_EQ(cell->currentResponder(), std::nullopt);
    EXPECT_TRUE(cell->focusNextItemResponder(true)) << "one item: the skip needs two";
    EXPECT_EQ(cell->currentResponder(), 0);
}

TEST(BasicTableCellView, ClicksAndReuse)
{
    QWidget window;
    window.resize(300, 100);
    auto *cell = new BasicTableCellView(&window);
    cell->setGeometry(0, 0, 300, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy pressed(cell, &BasicTableCellView::pressed);

    // Counted at once and again after the delay: the click within the double click must not add a
    // second press.
    doubleClick(cell, QPoint(10, 10));
    EXPECT_EQ(pressed.count(), 1);
    waitForClickDelay();
    EXPECT_EQ(pressed.count(), 1);

    // A row reconfigured for another item drops its pending click.
    click(cell, QPoint(10, 10));
    // The click is held back at this point, which is the only time at which cancelling has an
    // effect.
    EXPECT_TRUE(cell->hasPendingClick());
    cell->cancelPendingClick();
    waitForClickDelay();
    EXPECT_EQ(pressed.count(), 1);

    QSignalSpy selected(cell, &BasicTableCellView::isSelectedChanged);
    cell->setSelected(true);
    cell->setSelected(true);
    // The second assignment changes nothing and is still announced, so a listener must cope with
    // repeated values.
    EXPECT_EQ(selected.count(), 2) << "every assignment is published";
}
