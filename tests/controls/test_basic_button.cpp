/*
 * Drives a BasicButton in a shown, active window with synthetic mouse, key, enter and leave
 * events, and checks both what its subjects send and how its look changes. A test usually builds a
 * ButtonWindow, subscribes a Recorder before the input it wants to see, sends the input and
 * compares counts, state or colours. Input is delivered synchronously, so a check right after it
 * sees the button before any timer has run; delayed effects need an explicit wait. Keyboard
 * access, the chosen appearance and the double-click interval belong to the whole process, so
 * tests that depend on them set them first.
 */
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/SidebarStyleButton.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"
#include "support/Waits.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The interval in milliseconds that ButtonWindow installs. Waits are multiples of it: up to 1500
// ms for a press that must come, and a fixed 300 or 450 ms for one that must not.
constexpr int doubleClickMs = 150;

// Keeps every value a subject sends while it lives.
template<class T>
struct Recorder
{
    // The callback captures this, so a Recorder has to stay where it was built; a copy or a moved
    // object would not receive the values. T is deduced from the subject.
    explicit Recorder(base::PassthroughSubject<T> &subject)
        : subscription(subject.sink([this](const T &value) { values.push_back(value); }))
    {
    }
    int count() const { return int(values.size()); }
    // Waits for a value newer than those present at the call. With one value already recorded it
    // returns true only when a second arrives, so a value sent before the call does not satisfy
    // it.
    [[nodiscard]] bool wait(int ms)
    {
        const std::size_t before = values.size();
        return testsupport::waitFor([&] { return values.size() > before; }, ms);
    }
    // Declared before the subscription: members are destroyed in reverse order, so the
    // subscription ends while the vector its callback writes to still exists.
    std::vector<T> values;
    base::Cancellable subscription;
};

// A window with a line edit before and after the button, shown and active.
class ButtonWindow
{
public:
    ButtonWindow()
    {
        // This hint is application-wide and outlives the window. It is set before the button is
        // built, so the button cannot pick up the platform's interval first.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickMs);
        auto *layout = new QVBoxLayout(&window);
        // The margin also leaves the window's corner free of children; hover() relies on this when
        // it parks the pointer at (1, 1).
        layout->setContentsMargins(20, 20, 20, 20);
        before = new QLineEdit(&window);
        button = new BasicButton("Open", &window);
        // Keeps the points the tests click, such as (10, 12) and (5, 5), inside the button
        // whatever its title needs.
        button->setMinimumSize(120, 32);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(button);
        layout->addWidget(after);
        window.resize(240, 160);
        window.show();
        window.activateWindow();
        // An ASSERT macro returns from the function and cannot be used in a constructor, so a
        // window that fails to activate is recorded as a failure and the test runs on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Owns the three children below through Qt parenting, so the raw pointers are valid only as
    // long as this object. Recorders are declared after it in the tests and therefore go first.
    QWidget window;
    QLineEdit *before = nullptr;
    BasicButton *button = nullptr;
    QLineEdit *after = nullptr;
};

// Sends the key straight to the widget, whether or not it has focus, and lets the caller mark it
// as auto-repeat, which the QTest key helpers do not offer. The event can live on the stack
// because sendEvent handles it before returning.
void sendKey(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

TEST(BasicButton, SingleClickShowsTheStateAtOnceAndPressesOneIntervalLater)
{
    ButtonWindow w;
    Recorder pressed(w.button->pressed);
    Recorder located(w.button->pressedWithLocation);
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_EQ(w.button->state(), BasicButton::State::on);
    // The press is held back because a second click could still turn this one into a double click;
    // only the state has changed so far.
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_TRUE(w.button->singleClickPending());
    // The limit is ten intervals, so a slow machine does not fail the test; the wait ends as soon
    // as the value arrives.
    EXPECT_TRUE(pressed.wait(doubleClickMs * 10));
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(w.button->state(), BasicButton::State::on); // not toggled a second time
    // Has to stop the test on failure, since the next line indexes the vector.
    ASSERT_EQ(located.count(), 1);
    const auto location = located.values[0];
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(location->toPoint(), QPoint(10, 12));

    // The location is consumed: a later keyboard press has none.
    sendKey(w.button, QEvent::KeyPress, Qt::Key_Space);
    // A keyboard press is sent inside the release, with no double-click interval, so the count can
    // be checked without waiting.
    sendKey(w.button, QEvent::KeyRelease, Qt::Key_Space);
    ASSERT_EQ(located.count(), 2);
    EXPECT_FALSE(located.values[1].has_value());
}

TEST(BasicButton, DoubleClickPressesOnceAtTheSecondReleaseAndKeepsTheState)
{
    ButtonWindow w;
    Recorder pressed(w.button->pressed);
    // The first click turns the state from off to on and starts the pending single click that the
    // second click has to cancel.
    QTest::mouseClick(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w.button->state(), BasicButton::State::on);
    // The second click of a double click arrives as a double-click press.
    QTest::mouseDClick(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pressed.count(), 0);
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(pressed.count(), 1);
    // Each click of the pair toggles: off to on at the first, on to off at the second, which ends
    // where the button started.
    EXPECT_EQ(w.button->state(), BasicButton::State::off);
    EXPECT_FALSE(w.button->singleClickPending());
    // No late single click either: a fixed time, as it proves something does not happen.
    testsupport::wait(doubleClickMs * 3);
    EXPECT_EQ(pressed.count(), 1);

    // A mixed state stays mixed.
    w.button->setState(BasicButton::State::mixed);
    // Performs the action directly, without mouse or key events.
    w.button->takeAction();
    EXPECT_EQ(w.button->state(), BasicButton::State::mixed);
}

TEST(BasicButton, ReleaseOutsideOnlyUnhighlights)
{
    ButtonWindow w;
    Recorder pressed(w.button->pressed);
    QTest::mousePress(w.button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(w.button->isDown());
    // Built by hand to look like a drag: no button changed, but the left one is still held. With x
    // at 500 the point is far to the right of a button in a window resized to 240 wide.
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 5), w.button->mapToGlobal(QPointF(500, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.button, &move);
    EXPECT_FALSE(w.button->isDown());
    QTest::mouseRelease(w.button, Qt::LeftButton, {}, QPoint(500, 5));
    EXPECT_FALSE(w.button->isDown());
    EXPECT_FALSE(w.button->haveMouseDown());
    EXPECT_FALSE(w.button->singleClickPending());
    // Nothing is pressed later: a fixed time, as it proves something does not happen.
    testsupport::wait(doubleClickMs * 2);
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(w.button->state(), BasicButton::State::off);
}

TEST(BasicButton, DisabledButtonNeverPresses)
{
    ButtonWindow w;
    Recorder pressed(w.button->pressed);
    w.button->setEnabled(false);
    // Tries both ways in, the button's own action and Qt's click. If both wrongly toggled, the
    // state would be off again, so the press count is what reveals it.
    w.button->takeAction();
    w.button->click();
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(w.button->state(), BasicButton::State::off);
}

TEST(BasicButton, QtPerformedClickPressesWithoutLocation)
{
    ButtonWindow w;
    Recorder located(w.button->pressedWithLocation);
    // QAbstractButton::click carries no mouse position, so the location is empty. The value is
    // there when the call returns; no double-click interval applies.
    w.button->click();
    ASSERT_EQ(located.count(), 1);
    EXPECT_FALSE(located.values[0].has_value());
    EXPECT_EQ(w.button->state(), BasicButton::State::on);
}

TEST(BasicButton, HeldReturnPressesOnceOnRelease)
{
    ButtonWindow w;
    Recorder pressed(w.button->pressed);
    sendKey(w.button, QEvent::KeyPress, Qt::Key_Return);
    // Imitates a held key, which arrives as release and press pairs flagged as auto-repeat. None
    // of the five flagged releases may count as letting go.
    for (int i = 0; i < 5; ++i) {
        sendKey(w.button, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, true);
        sendKey(w.button, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true);
    }
    EXPECT_EQ(pressed.count(), 0);
    sendKey(w.button, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    // Keypad Enter is not Return.
    sendKey(w.button, QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    sendKey(w.button, QEvent::KeyRelease, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed.count(), 1);
}

TEST(BasicButton, OverriddenKeysAreReportedOnReleaseOnly)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Pointers to members let one loop cover every key. The four arrows share one override
        // flag, and Tab and Backtab share another, while each key has its own subject.
        base::PassthroughSubject<base::Unit> BasicButton::*subject;
        bool BasicButton::*flag;
    };
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, &BasicButton::escapePressed, &BasicButton::overrideEscapeHandling},
        {Qt::Key_Left, Qt::NoModifier, &BasicButton::leftArrowPressed, &BasicButton::overrideArrowHandling},
        {Qt::Key_Right, Qt::NoModifier, &BasicButton::rightArrowPressed, &BasicButton::overrideArrowHandling},
        {Qt::Key_Up, Qt::NoModifier, &BasicButton::upArrowPressed, &BasicButton::overrideArrowHandling},
        {Qt::Key_Down, Qt::NoModifier, &BasicButton::downArrowPressed, &BasicButton::overrideArrowHandling},
        {Qt::Key_Tab, Qt::NoModifier, &BasicButton::tabPressed, &BasicButton::overrideTabHandling},
        {Qt::Key_Backtab, Qt::ShiftModifier, &BasicButton::backTabPressed, &BasicButton::overrideTabHandling},
    };
    for (const Case &c : cases) {
        // A new window for each row, so that no flag, focus or held key carries over from the
        // previous key.
        ButtonWindow w;
        w.button->setFocus();
        Recorder spy(w.button->*(c.subject));
        Recorder pressed(w.button->pressed);

        // Without the override nothing is reported.
        QTest::keyPress(w.button, Qt::Key(c.key), c.modifiers);
        QTest::keyRelease(w.button, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(spy.count(), 0) << c.key;

        w.button->*(c.flag) = true;
        // Focus has to be taken again: without the override, the Tab and Backtab presses above
        // moved it to a neighbouring line edit.
        w.button->setFocus();
        QTest::keyPress(w.button, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(spy.count(), 0) << c.key;
        // The button remembers the key between press and release; the report comes only with the
        // release.
        EXPECT_TRUE(w.button->haveKeyDown());
        EXPECT_TRUE(w.button->hasFocus()) << c.key;
        QTest::keyRelease(w.button, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(spy.count(), 1) << c.key;
        EXPECT_EQ(pressed.count(), 0);
    }
}

TEST(BasicButton, ShiftTabWithOverrideSendsOnlyBackTab)
{
    ButtonWindow w;
    w.button->overrideTabHandling = true;
    w.button->setFocus();
    Recorder tab(w.button->tabPressed);
    Recorder backTab(w.button->backTabPressed);
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so this is the event a real
    // Shift+Tab produces. It must not be reported as a plain Tab as well.
    QTest::keyClick(w.button, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(backTab.count(), 1);
    EXPECT_EQ(tab.count(), 0);
    EXPECT_TRUE(w.button->hasFocus());
}

TEST(BasicButton, TabWithoutOverrideMovesFocusOnThePress)
{
    ButtonWindow w;
    w.button->setFocus();
    Recorder tab(w.button->tabPressed);
    QTest::keyPress(w.button, Qt::Key_Tab);
    EXPECT_TRUE(w.after->hasFocus());
    // Focus left during the press, so the release goes to the line edit. A key still remembered
    // here would never be cleared by its own release.
    EXPECT_FALSE(w.button->haveKeyDown());
    w.button->setFocus();
    QTest::keyClick(w.button, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.before->hasFocus());
    EXPECT_EQ(tab.count(), 0);
}

TEST(BasicButton, TabReachesTheButtonButClicksDoNotFocusIt)
{
    ButtonWindow w;
    w.before->setFocus();
    // A mouse click must leave the focus in the line edit, although the button can be reached with
    // Tab.
    QTest::mouseClick(w.button, Qt::LeftButton);
    EXPECT_TRUE(w.before->hasFocus());
    QTest::keyClick(w.before, Qt::Key_Tab);
    EXPECT_TRUE(w.button->hasFocus());
    // Takes the button out of the Tab order, so the next Tab goes from the first line edit
    // directly to the last.
    w.button->setAcceptsFirst(false);
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    EXPECT_TRUE(w.after->hasFocus());
}

class SidebarButton : public BasicButton, public SidebarStyleButton
{
public:
    using BasicButton::BasicButton;
    // Logs the call before forwarding it, so the look still changes and the order of calls can be
    // read afterwards.
    void setSelected(bool selected) override
    {
        events.append(selected ? "selected" : "unselected");
        BasicButton::setSelected(selected);
    }
    // Written by both setSelected and the test's focusChange callback; one shared list is what
    // makes their relative order visible.
    QStringList events;
};

TEST(BasicButton, FocusReportsThenAppliesTheFocusLooks)
{
    // Set explicitly because the setting is shared by the process and another test may have turned
    // it off.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    ButtonWindow w;
    auto *sidebar = new SidebarButton("Shelf", &w.window);
    w.window.layout()->addWidget(sidebar);
    sidebar->show();
    const base::Cancellable focusEvents =
        sidebar->focusChange.sink([sidebar](bool focused) { sidebar->events.append(focused ? "focus" : "blur"); });
    sidebar->setFocus(Qt::TabFocusReason);
    w.after->setFocus(Qt::TabFocusReason);
    // On gaining and on losing focus, the subject reports first and the selection follows, so an
    // observer runs before the look has changed.
    EXPECT_EQ(sidebar->events, (QStringList{"focus", "selected", "blur", "unselected"}));

    // The mouse-over look while focused.
    w.button->useMouseOverFocus = true;
    w.button->mouseOverBackgroundColor = Qt::red;
    w.button->mouseOffBackgroundColor = Qt::blue;
    w.button->setNonHighlightedAttributedTitle({"Open", Qt::black, Qt::AlignCenter, QFont()});
    w.button->setMouseOverAttributedTitle({"Open", Qt::white, Qt::AlignCenter, QFont()});
    w.button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(w.button->shownTitle().color, QColor(Qt::white));
    w.after->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::blue));
    EXPECT_EQ(w.button->shownTitle().color, QColor(Qt::black));
}

TEST(BasicButton, FocusBorderStandsOutsideAndNeedsFullKeyboardAccess)
{
    ButtonWindow w;
    w.button->useBasicFocusMe = true;

    // The first pass has access turned off: the button gets the focus, yet no border is created.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
    w.button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.button->externalBorder(), nullptr);
    // Focus must leave first. Setting it on a widget that already has it sends no focus event, and
    // the second pass would test nothing.
    w.after->setFocus(Qt::TabFocusReason);

    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    w.button->setFocus(Qt::TabFocusReason);
    QWidget *border = w.button->externalBorder();
    ASSERT_NE(border, nullptr);
    // Both rectangles are in the window's coordinates. Five pixels are added on every side, so a
    // 120 by 32 button gets a 130 by 42 border.
    EXPECT_EQ(border->geometry(), w.button->geometry().adjusted(-5, -5, 5, 5));
    EXPECT_NE(FocusRingOverlay::find(border), nullptr);
    w.after->setFocus(Qt::TabFocusReason);
    // Lets pending events run before looking for the ring. The border widget itself stays, as the
    // pointer comparison below shows.
    QCoreApplication::processEvents();
    EXPECT_EQ(FocusRingOverlay::find(border), nullptr);
    // The border is made once and reused; it follows the button's size.
    w.button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.button->externalBorder(), border);
    w.button->setMinimumSize(150, 40);
    // The layout applies a new minimum size through a posted event, so the geometry changes only
    // once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(border->geometry(), w.button->geometry().adjusted(-5, -5, 5, 5));
}

void hover(QWidget *window, BasicButton *button, bool inside)
{
    // The point (1, 1) lies in the layout's margin of 20, outside all children. Tests move there
    // first, because the pointer may still be where an earlier test left it and an entry needs a
    // move from outside.
    const QPoint at = inside ? button->mapTo(window, QPoint(5, 5)) : QPoint(1, 1);
    QTest::mouseMove(window, at);
    QCoreApplication::processEvents();
}

TEST(BasicButton, MouseOverLookAppliesOnEntryAndRestoresOnExit)
{
    ButtonWindow w;
    hover(&w.window, w.button, false);
    w.button->setupMouseOverBackground("Open", Qt::black, Qt::white, Qt::yellow, QFont());
    EXPECT_EQ(w.button->height(), 40);
    EXPECT_EQ(w.button->toolTip(), "Open");
    // Setting up the look registers exactly one tracking area; the hover colours below depend on
    // it.
    ASSERT_EQ(w.button->trackingAreas().size(), 1);
    hover(&w.window, w.button, true);
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::yellow));
    hover(&w.window, w.button, false);
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::white));

    // Disabled: entry changes nothing, exit still restores.
    w.button->setBackgroundColor(Qt::green);
    // Green is neither the entry colour (yellow) nor the exit colour (white), so both an unwanted
    // change on entry and a missing restore on exit would show.
    w.button->setEnabled(false);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(w.button, &enter);
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::green));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w.button, &leave);
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::white));
}

TEST(BasicButton, TextColourLookAndSelectedLook)
{
    ButtonWindow w;
    hover(&w.window, w.button, false);
    w.button->setupMouseOverTitle("Open", Qt::black, Qt::red, QFont());
    hover(&w.window, w.button, true);
    EXPECT_EQ(w.button->shownTitle().color, QColor(Qt::red));
    hover(&w.window, w.button, false);
    EXPECT_EQ(w.button->shownTitle().color, QColor(Qt::black));
    // Installing another look replaces the first area.
    w.button->setSelected(true);
    // setSelected installs its own look. Two areas here would mean the old title look was still
    // reacting to the pointer beside the new one.
    ASSERT_EQ(w.button->trackingAreas().size(), 1);
    EXPECT_EQ(w.button->height(), 32);
    EXPECT_EQ(w.button->backgroundColor(), PaletteColors::brandSecondary());
    EXPECT_EQ(w.button->shownTitle().color, PaletteColors::allOnes());
    w.button->setSelected(false);
    EXPECT_EQ(w.button->backgroundColor(), PaletteColors::deleteBackground());
    EXPECT_EQ(w.button->shownTitle().color, PaletteColors::brighterText());
}

TEST(BasicButton, TrackingAreasWithoutModeAreIgnoredAndKept)
{
    ButtonWindow w;
    hover(&w.window, w.button, false);
    w.button->addTrackingArea({{"other", 1}});
    // The mode is a string and not a MouseMode, so this area takes no part in hovering; its red
    // must never appear.
    w.button->addTrackingArea({{"mode", QString("mouseOver")}, {"backgroundColor", QColor(Qt::red)}});
    // The mode is valid but the entry colour has the wrong type. Entry therefore leaves the
    // background alone, while exit still applies cyan.
    w.button->addTrackingArea({{"mode", QVariant::fromValue(MouseMode::backgroundOnMouseOver)},
                               {"mouseOverBackgroundColor", QString("not a colour")},
                               {"backgroundColor", QColor(Qt::cyan)}});
    const QColor before = w.button->backgroundColor();
    hover(&w.window, w.button, true);
    EXPECT_EQ(w.button->backgroundColor(), before); // wrong type skips only that step
    hover(&w.window, w.button, false);
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::cyan));
    // Of the three areas only the one with no mode key remains. The area with the string mode goes
    // too, although hovering ignored it.
    w.button->removeMouseModeTrackingAreas();
    ASSERT_EQ(w.button->trackingAreas().size(), 1);
    EXPECT_TRUE(w.button->trackingAreas().first().userInfo.contains("other"));
}

TEST(BasicButton, CircleAndDelegateModesNeedTheActiveWindow)
{
    ButtonWindow w;
    hover(&w.window, w.button, false);
    w.button->addTrackingArea({{"mode", QVariant::fromValue(MouseMode::circleOnMouseOver)}});
    Recorder entered(w.button->enteredTrackingArea);
    Recorder left(w.button->leftTrackingArea);
    hover(&w.window, w.button, true);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_TRUE(w.button->circleBehindImage());
    hover(&w.window, w.button, false);
    EXPECT_EQ(left.count(), 1);
    EXPECT_FALSE(w.button->circleBehindImage());

    // Observers run while their subscriptions are kept.
    int enteredCalls = 0, exitedCalls = 0;
    {
        const auto observers = w.button->observeTrackingArea([&] { ++enteredCalls; }, [&] { ++exitedCalls; });
        hover(&w.window, w.button, true);
        hover(&w.window, w.button, false);
    }
    // The same moves again, now that the observers are out of scope; both counters must stay at 1.
    hover(&w.window, w.button, true);
    hover(&w.window, w.button, false);
    EXPECT_EQ(enteredCalls, 1);
    EXPECT_EQ(exitedCalls, 1);

    // Three entries have been recorded by now, so the check compares with this count and not with
    // a fixed number.
    const int enteredBefore = entered.count();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // Sent by hand, so the button gets an entry while another window is active. It must neither
    // report it nor draw the circle.
    QApplication::sendEvent(w.button, &enter);
    EXPECT_EQ(entered.count(), enteredBefore);
    EXPECT_FALSE(w.button->circleBehindImage());
}

TEST(BasicButton, AlternateImageAndLabelSwapOnHover)
{
    ButtonWindow w;
    hover(&w.window, w.button, false);
    // Each pixmap is a single colour, so one pixel is enough to tell which icon is in use.
    QPixmap a(8, 8), b(8, 8);
    a.fill(Qt::red);
    b.fill(Qt::blue);
    w.button->setIcon(QIcon(a));
    w.button->setAlternateImage(QIcon(b));
    // A stack object with a parent: it is declared after the window, so it is destroyed first and
    // detaches itself before the window deletes its children.
    QLabel label(&w.window);
    w.button->setupMouseOverLabel(&label, {"Plain", Qt::black, Qt::AlignLeft, QFont()},
                                  {"<b>Hover</b>", Qt::red, Qt::AlignLeft, QFont()});
    hover(&w.window, w.button, true);
    EXPECT_EQ(w.button->icon().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(label.text(), "<b>Hover</b>");
    // The tags are shown literally; the label does not interpret the title as rich text.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    hover(&w.window, w.button, false);
    EXPECT_EQ(w.button->icon().pixmap(8, 8).toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(label.text(), "Plain");
}

TEST(BasicButton, TooltipParkingKeepsTheFirstSavedText)
{
    ButtonWindow w;
    w.button->hideForSlideOver(false); // nothing saved: nothing happens
    EXPECT_TRUE(w.button->toolTip().isEmpty());
    w.button->setToolTip("Open the book");
    w.button->hideForSlideOver(true);
    // The second call finds an empty tooltip. If it saved that, the restore below would bring back
    // nothing instead of the first text.
    w.button->hideForSlideOver(true);
    EXPECT_TRUE(w.button->toolTip().isEmpty());
    w.button->hideForSlideOver(false);
    EXPECT_EQ(w.button->toolTip(), "Open the book");
    // Restoring uses up the saved text, so a further restore has nothing to apply.
    EXPECT_FALSE(w.button->savedTooltip().has_value());
}

TEST(BasicButton, AppearanceChangeIsReportedOnTheNextTurn)
{
    ButtonWindow w;
    // Starts from light so that choosing dark below is a real change.
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    Recorder changed(w.button->effectiveAppearanceChanged);
    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    // The setter returns before the button reports; the value arrives only when the event loop
    // runs.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(changed.wait(1000));
    EXPECT_EQ(w.button->backgroundColor(), PaletteColors::defaultBackground());
    // The service is shared by the process, so the choice is put back for the tests that follow.
    AppearanceService::instance().setChosenAppearance(Appearance::light);
}

} // namespace
