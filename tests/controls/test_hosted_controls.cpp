/*
 * Loads a small QML scene into a KeyboardFocusHost that sits between two line edits, then drives
 * it with synthetic key and mouse events. The scene counts presses, focus callbacks and Tab calls
 * in properties of its root item, and the tests read these back by name. Each test sets the full
 * keyboard access switch before it builds the window, because the switch belongs to a shared
 * instance and outlives a single test.
 */
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/style/AccessibilitySettings.h"
#include "support/Waits.h"

#include <QLineEdit>
#include <QQuickItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// squareHandlesTab is what the square's tabPress returns: true keeps the focus on the square,
// false lets the key move it on. The last button opts out of keyboard focus, so a Tab walk must
// pass it by.
const char *scene = R"(
import QtQuick
import Pagemoor.Controls

Rectangle {
    width: 600; height: 80
    color: "white"
    property int textPresses: 0
    property int squarePresses: 0
    property int circlePresses: 0
    property int focusMeCalls: 0
    property bool squareHandlesTab: false
    property int squareTabs: 0
    Row {
        spacing: 12
        x: 10; y: 10
        TextButton {
            objectName: "text"
            title: "View All Books"
            minimumWidth: 181; buttonHeight: 26
            onAction: textPresses++
        }
        SquareBorderedButton {
            objectName: "square"
            title: "Try It"
            minimumWidth: 128; minimumHeight: 22
            onAction: squarePresses++
            tabPress: function(direction) { squareTabs++; return squareHandlesTab; }
        }
        MouseCircleButton {
            objectName: "circle"
            toolTip: "Close Panel"
            onAction: circlePresses++
            onFocusMe: focusMeCalls++
        }
        MouseCircleButton {
            objectName: "pointerOnly"
            toolTip: "Copy URL"
            enablesKeyboardFocus: false
        }
    }
}
)";

class HostWindow
{
public:
    // Setup uses EXPECT because ASSERT returns, which a constructor does not allow. A failed step
    // is therefore recorded and the test body still runs.
    HostWindow()
    {
        EXPECT_TRUE(dir.isValid());
        const QString path = dir.filePath("scene.qml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scene);
        // Closing flushes the text to disk, so that setSource below reads the whole scene.
        file.close();

        // Qt's default tab order follows the order in which the widgets are created, so the three
        // must be made in this sequence for Tab to walk before, host, after.
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        host = new KeyboardFocusHost(&window);
        host->setSource(QUrl::fromLocalFile(path));
        // Matches the 600 x 80 root rectangle, so scene coordinates used by the mouse tests fall
        // inside the widget.
        host->setMinimumSize(600, 80);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(host);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        // hasFocus is true only in an active window, so this wait comes before the focus is set.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(host->status(), QQuickWidget::Ready);
        for (const auto &error : host->errors())
            ADD_FAILURE() << error.toString().toStdString();
        // The first tab() of a test then enters the host from the front.
        before->setFocus();
    }

    // The name is the objectName in the scene. An unknown one gives null, which focused() would
    // dereference.
    QQuickItem *item(const char *name) const { return host->rootObject()->findChild<QQuickItem *>(name); }
    QVariant rootValue(const char *name) const { return host->rootObject()->property(name); }
    bool focused(const char *name) const { return item(name)->property("isButtonFocused").toBool(); }

    // Sends the key to whichever widget has the focus now, so repeated calls walk up to, through
    // and past the host. A failed ASSERT leaves only this helper, not the calling test.
    void tab(bool backward = false)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (backward)
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(target, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }

    // Declared before window and so destroyed after it: the scene file exists as long as the
    // widgets do.
    QTemporaryDir dir;
    QWidget window;
    QLineEdit *before = nullptr;
    KeyboardFocusHost *host = nullptr;
    QLineEdit *after = nullptr;
};

TEST(HostedControls, TabWalksIntoThroughAndOutOfTheHost)
{
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    HostWindow w;
    ASSERT_NE(w.host->rootObject(), nullptr);
    w.tab();
    EXPECT_TRUE(w.host->hasFocus());
    EXPECT_TRUE(w.focused("text"));
    w.tab();
    EXPECT_FALSE(w.focused("text"));
    EXPECT_TRUE(w.focused("square"));
    w.tab();
    EXPECT_TRUE(w.focused("circle"));
    // The callback ran once, when the focus arrived at the circle.
    EXPECT_EQ(w.rootValue("focusMeCalls").toInt(), 1);
    // The pointer-only button is skipped; past the last control focus leaves.
    w.tab();
    EXPECT_TRUE(w.after->hasFocus());
    EXPECT_FALSE(w.focused("circle"));
    // And back in from behind, onto the last control.
    w.tab(true);
    EXPECT_TRUE(w.focused("circle"));
    // Two steps back: circle to square, then square to text.
    w.tab(true);
    w.tab(true);
    EXPECT_TRUE(w.focused("text"));
    w.tab(true);
    EXPECT_TRUE(w.before->hasFocus());
}

TEST(HostedControls, ReturnAndSpacePressTheFocusedControl)
{
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    HostWindow w;
    w.tab();
    // Keys go to the host widget, which hands them to the focused control. Return and Space each
    // count as a press, which makes 2.
    QTest::keyClick(w.host, Qt::Key_Return);
    QTest::keyClick(w.host, Qt::Key_Space);
    EXPECT_EQ(w.rootValue("textPresses").toInt(), 2);
    // Keypad Enter and Escape do nothing.
    QTest::keyClick(w.host, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(w.host, Qt::Key_Escape);
    EXPECT_EQ(w.rootValue("textPresses").toInt(), 2);
    w.tab();
    QTest::keyClick(w.host, Qt::Key_Space);
    EXPECT_EQ(w.rootValue("squarePresses").toInt(), 1);
}

TEST(HostedControls, WithoutFullKeyboardAccessNoRingButKeysStillAct)
{
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
    HostWindow w;
    w.tab();
    EXPECT_TRUE(w.host->hasFocus());
    // The focus did enter the host, but the control does not report itself as focused. Space still
    // reaches it below.
    EXPECT_FALSE(w.focused("text"));
    QTest::keyClick(w.host, Qt::Key_Space);
    EXPECT_EQ(w.rootValue("textPresses").toInt(), 1);
    // These two steps go over the square to the circle. With full access on, the same walk calls
    // focusMe once; here it must stay at 0.
    w.tab();
    w.tab();
    EXPECT_EQ(w.rootValue("focusMeCalls").toInt(), 0);
    // Puts the shared switch back on for whatever runs next in this process.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
}

TEST(HostedControls, TheHostMayTakeOverTabAndPullFocus)
{
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    HostWindow w;
    QQuickItem *square = w.item("square");
    square->setProperty("requestFocus", true);
    // Still true straight after being set: the request is carried out later, from the event loop,
    // and cleared once the focus has arrived.
    EXPECT_TRUE(square->property("requestFocus").toBool());
    ASSERT_TRUE(testsupport::waitFor([&] { return w.focused("square"); }, 5000));
    EXPECT_FALSE(square->property("requestFocus").toBool());

    // From here tabPress claims the key, so neither direction moves the focus, and the two keys
    // raise squareTabs to 2.
    w.host->rootObject()->setProperty("squareHandlesTab", true);
    QTest::keyClick(w.host, Qt::Key_Tab);
    EXPECT_TRUE(w.focused("square"));
    QTest::keyClick(w.host, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.focused("square"));
    EXPECT_EQ(w.rootValue("squareTabs").toInt(), 2);
    w.host->rootObject()->setProperty("squareHandlesTab", false);
    QTest::keyClick(w.host, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(w.focused("text"));
}

TEST(HostedControls, ClicksAndHoverDoNotTakeFocus)
{
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    HostWindow w;
    QQuickItem *text = w.item("text");
    // The item's own centre turned into scene coordinates, which serve as widget coordinates
    // because the scene starts at the host's top left corner.
    const QPoint centre = text->mapToScene(QPointF(text->width() / 2, text->height() / 2)).toPoint();
    QTest::mouseMove(w.host, centre);
    ASSERT_TRUE(testsupport::waitFor([&] { return text->property("isHovering").toBool(); }, 5000));
    QTest::mouseClick(w.host, Qt::LeftButton, {}, centre);
    EXPECT_EQ(w.rootValue("textPresses").toInt(), 1);
    EXPECT_FALSE(w.focused("text"));
    // An empty corner of the scene, well away from the row of buttons.
    QTest::mouseMove(w.host, QPoint(590, 75));
    ASSERT_TRUE(testsupport::waitFor([&] { return !text->property("isHovering").toBool(); }, 5000));
}

TEST(HostedControls, FocusScrollsTheHostIntoSight)
{
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    HostWindow w;
    QScrollArea area;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *top = new QLineEdit;
    layout->addWidget(top);
    // Taller than the 200-point area, so the host starts out of sight.
    layout->addSpacing(900);
    // Takes the host out of the fixture's window; addWidget then makes it a child of content,
    // which the scroll area owns after setWidget.
    w.host->setParent(nullptr);
    layout->addWidget(w.host);
    area.setWidget(content);
    area.resize(640, 200);
    area.show();
    area.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    top->setFocus();
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    QTest::keyClick(top, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return w.focused("text"); }, 5000));
    // The host's bottom edge lies at 980 or lower (900 of spacing plus its 80), so showing it
    // whole in a 200-point area needs a value of at least 780. The limit of 600 leaves a margin.
    ASSERT_TRUE(testsupport::waitFor([&] { return area.verticalScrollBar()->value() > 600; }, 5000));
}

} // namespace
