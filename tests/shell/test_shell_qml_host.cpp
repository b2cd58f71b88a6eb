// The QML host: where its popup window goes (left to right and right to
// left), taps in the QML closing the popup window or popover and reaching the
// callbacks, replacing an earlier popup, and closing whatever it shows.
#include "SheetTesting.h"

#include "app/shell/popups/PopupWindows.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/storyboards/SwiftUIHostViewController.h"
#include "app/shell/storyboards/SwiftUIHostViewModel.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/FullSizeHostingView.h"
#include "support/Waits.h"

#include <QPushButton>
#include <QQuickItem>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A card with three tap areas that fire the model's signals.
const QByteArray card = R"(
import QtQuick
Rectangle {
    implicitWidth: 240; implicitHeight: 120; color: "#e8f0ff"
    Text { x: 12; y: 10; text: "Listen with a new voice" }
    Row {
        y: 70; x: 12; spacing: 8
        Rectangle { objectName: "confirm"; width: 64; height: 30; color: "#0077aa"
            MouseArea { anchors.fill: parent; onClicked: viewModel.confirmTapped() } }
        Rectangle { objectName: "dismiss"; width: 64; height: 30; color: "#cccccc"
            MouseArea { anchors.fill: parent; onClicked: viewModel.dismissTapped() } }
        Rectangle { objectName: "third"; width: 64; height: 30; color: "#aaccaa"
            MouseArea { anchors.fill: parent; onClicked: viewModel.thirdTapped() } }
    }
}
)";

// Clicks the tap area `name` of the host's QML with a real mouse click.
void tap(SwiftUIHostViewController &host, const char *name)
{
    FullSizeHostingView *view = host.swiftUIViewHost()->hostingView();
    // The name is matched against objectName in the card's QML.
    QQuickItem *area = view->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    // ASSERT leaves only this function, so after a missing area the calling test carries on
    // without a click.
    ASSERT_NE(area, nullptr);
    // The area's middle is turned into scene coordinates for the click. For the confirm area, 64
    // by 30 at 12, 70 in the card, the middle 32, 15 is the card's point 44, 85.
    const QPointF centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// Counts as not shown in three cases: no popup, a popup that has no window yet, and a window that
// is hidden. Tests can therefore pass a guarded pointer whose popup is already gone.
bool shown(PopupWindows *popup)
{
    return popup && popup->window() && popup->window()->isVisible();
}

// Left to right, the popup is measured from the window's right edge: 100 + 800 - 300 - 15 = 585.
// Right to left, it is measured from the left edge: 100 + 15 = 115. In both, y is 100 + 125 = 225.
// The last case has a window left of the screen's origin, where -400 + 400 - 100 - 10 = -110 must
// stay negative.
TEST(QmlHost, PopupOriginAtTheTopCornerOfTheWindow)
{
    struct Case
    {
        QRectF frame;
        QSizeF view;
        qreal xInset;
        qreal yInset;
        bool rightToLeft;
        QPointF origin;
    };
    // Our y grows downwards: the popup's top lies yInset below the window's top.
    for (const Case &c :
         { Case { { 100, 100, 800, 600 }, { 300, 200 }, 15, 125, false, { 585, 225 } },
           Case { { 100, 100, 800, 600 }, { 300, 200 }, 15, 125, true, { 115, 225 } },
           Case { { 0, 0, 300, 200 }, { 300, 200 }, 0, 0, false, { 0, 0 } },
           Case { { -400, 50, 400, 300 }, { 100, 100 }, 10, 20, false, { -110, 70 } } }) {
        EXPECT_EQ(SwiftUIHostViewController::popupOrigin(c.frame, c.view, c.xInset, c.yInset,
                                                         c.rightToLeft),
                  c.origin);
    }
}

TEST(QmlHost, PopupWindowTapsCloseItAndReachTheCallbacks)
{
    auto window = documentWindow("Reader", QRect(50, 50, 600, 400));
    auto *anchor = new QPushButton("Voices", window.get());
    anchor->setGeometry(20, 20, 80, 30);
    anchor->show();
    SwiftUIHostViewModel model;
    SwiftUIHostViewController host;
    QStringList calls;
    // Each call passes a confirm and a third callback but an empty one for dismiss, so a tap on
    // dismiss has to close the popup without calling anything.
    auto show = [&] {
        host.showInPopupWindow(
            anchor, "Voices", &model, { QUrl(), card }, 15, 125, [&] { calls << "confirm"; }, {},
            [&] { calls << "third"; });
    };
    show();
    // Guarded, because the next showing replaces this popup and may delete it.
    QPointer<PopupWindows> first = host.currentPopupWindow();
    ASSERT_TRUE(shown(first));
    EXPECT_EQ(host.windowTitle(), "Voices");
    // The popup window form adds 90 to the card's own height of 120; the width stays as the card
    // asks.
    EXPECT_EQ(host.theView()->size(), QSize(240, 120 + 90));
    // Worked out from the real frame, as a window system may add borders. For a bare frame of 600
    // by 400 at 50, 50 it is x = 650 - 240 - 15 = 395 and y = 50 + 125 = 175.
    const QPoint expected = SwiftUIHostViewController::popupOrigin(window->frameGeometry(),
                                                                   QSizeF(240, 210), 15, 125, false)
                                .toPoint();
    EXPECT_EQ(first->window()->geometry().topLeft(), expected);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first->window()));
    screenshot(first->window(), "qml-host-popup-window");

    // Showing again closes the first popup window before the new one opens.
    show();
    // Either outcome is accepted for the old popup: deleted, or still there but hidden.
    EXPECT_FALSE(first && first->window() && first->window()->isVisible());
    ASSERT_TRUE(shown(host.currentPopupWindow()));
    EXPECT_NE(host.currentPopupWindow(), first.data());

    struct Case
    {
        const char *area;
        QStringList calls;
    };
    for (const Case &c : { Case { "confirm", { "confirm" } }, Case { "dismiss", {} },
                           Case { "third", { "third" } } }) {
        SCOPED_TRACE(c.area);
        calls.clear();
        // Every round needs a new showing, since the tap of the round before closed the popup.
        show();
        PopupWindows *popup = host.currentPopupWindow();
        // The mouse click needs a window that is really on screen, so the tap waits for it to be
        // exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popup->window()));
        tap(host, c.area);
        ASSERT_TRUE(testsupport::waitFor([&] { return !shown(popup); }, 2000))
            << "the tap closes the popup";
        // Compares the whole list, so a callback that runs twice or belongs to another area fails
        // as well.
        EXPECT_EQ(calls, c.calls);
    }

    // An anchor in no window places the popup at the screen's origin (a
    // child popup then has no window to show beside).
    QPushButton loose("Loose");
    // The callbacks are left out here, as only the placement matters.
    host.showInPopupWindow(&loose, "Voices", &model, { QUrl(), card }, 15, 125);
    ASSERT_NE(host.currentPopupWindow()->window(), nullptr);
    EXPECT_EQ(host.currentPopupWindow()->window()->geometry().topLeft(), QPoint(0, 0));
    host.closePresentation();
    EXPECT_FALSE(shown(host.currentPopupWindow()));
}

TEST(QmlHost, PopoverTapsOnlyCloseAndTheWillCloseNotice)
{
    auto window = documentWindow("Reader", QRect(50, 50, 600, 400));
    auto *source = new QPushButton("Tip", window.get());
    source->setGeometry(200, 40, 80, 30);
    source->show();
    SwiftUIHostViewModel model;
    SwiftUIHostViewController host;
    QStringList calls;
    // A popup window is shown and closed first, so the host already holds a callback and a popup
    // reference when the popover opens.
    host.showInPopupWindow(source, "Voices", &model, { QUrl(), card }, 15, 125,
                           [&] { calls << "window confirm"; });
    QPointer<PopupWindows> popupWindow = host.currentPopupWindow();
    host.closePresentation();

    host.showInPopover(source, PopoverEdge::maxY, "Voice tip", &model, { QUrl(), card });
    Popovers *popover = host.currentPopover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return popover->isShown(); }, 2000));
    // The popover form adds 40 to the card's height, where the popup window form adds 90.
    EXPECT_EQ(host.theView()->size(), QSize(240, 120 + 40));
    screenshot(popover->popover(), "qml-host-popover");
    tap(host, "third");
    // The popover closes; the popover form stores no callbacks, so nothing runs.
    ASSERT_TRUE(testsupport::waitFor([&] { return host.currentPopover() == nullptr; }, 2000));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(host.currentPopupWindow(), popupWindow.data()) << "the popup window reference stays";

    // Nothing shown and no sheet: closing changes nothing.
    host.closePresentation();
    EXPECT_EQ(host.currentPopupWindow(), popupWindow.data());
}

TEST(QmlHost, ClosingEndsTheSheetItsViewIsIn)
{
    auto window = documentWindow();
    auto *host = new SwiftUIHostViewController;
    // Set before the sheet opens. It hands the host to the presentation, so the test allocates it
    // with new and does not delete it.
    host->setProperty(SheetTitlebarViewController::ownedByPresentation, true);
    // No QML is loaded in this test, so the view gets its size by hand.
    host->view()->resize(300, 160);
    QStringList calls;
    SheetTitlebarViewController::showWithoutTitlebar(
        window.get(), host, "What's New", "log", [&] { calls << "confirm"; },
        [&] { calls << "cancel"; });
    ASSERT_NE(waitForSheet(window.get()), nullptr);
    // The host is in a sheet here, not in a popup or popover of its own, so closing has to find
    // and end that sheet.
    host->closePresentation();
    // The sheet ends as cancelled, once and without confirm, and the callback has already run when
    // closePresentation returns. The host may be gone by now, so it is not used again.
    EXPECT_EQ(calls, QStringList { "cancel" });
    EXPECT_EQ(WindowSheets::attachedSheet(window.get()), nullptr);
}

} // namespace
