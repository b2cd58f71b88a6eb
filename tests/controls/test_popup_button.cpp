/*
 * Drives the popup button with key events and reads back its menu state, geometry and pixels. The
 * menu opens on key release, and menuIsOpen outlasts the visible list by a short time, which the
 * reopening test relies on. Layout direction and appearance belong to the whole application, so
 * tests that change them set them back at the end.
 */
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

void sendKey(QWidget *to, QEvent::Type type, int key)
{
    // Sent straight to the widget, so press and release can be checked apart; sendEvent returns
    // after delivery and does not take over the stack event.
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

struct PopupWindow
{
    PopupWindow()
    {
        popup = new BasicPopupButton(&window);
        popup->addItems({"Small", "Medium", "Large"});
        popup->setGeometry(10, 10, 160, 28);
        window.resize(200, 60);
        window.show();
        // EXPECT, because the ASSERT macros return from the function and cannot stand in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        popup->setFocus();
    }
    QWidget window;
    BasicPopupButton *popup = nullptr;
};

TEST(BasicPopupButton, ReturnAndSpaceOpenTheMenuOnRelease)
{
    for (int key : {Qt::Key_Return, Qt::Key_Space}) {
        // A new window per key, as the old button would still count as open for 0.1 s and ignore
        // the next release.
        PopupWindow w;
        sendKey(w.popup, QEvent::KeyPress, key);
        EXPECT_FALSE(w.popup->menuIsOpen());
        EXPECT_FALSE(w.popup->view()->isVisible());
        sendKey(w.popup, QEvent::KeyRelease, key);
        EXPECT_TRUE(w.popup->menuIsOpen());
        EXPECT_TRUE(w.popup->view()->isVisible());
        w.popup->hidePopup();
    }
}

TEST(BasicPopupButton, AReleaseJustAfterClosingDoesNotReopen)
{
    PopupWindow w;
    w.popup->showPopup();
    w.popup->hidePopup();
    EXPECT_TRUE(w.popup->menuIsOpen()); // still counts as open for 0.1 s
    sendKey(w.popup, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_FALSE(w.popup->view()->isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return !w.popup->menuIsOpen(); }, 5000));
    sendKey(w.popup, QEvent::KeyRelease, Qt::Key_Return);
    EXPECT_TRUE(w.popup->view()->isVisible());
    w.popup->hidePopup();
}

TEST(BasicPopupButton, KeyDownsOfItsKeysNeverReachTheComboBox)
{
    PopupWindow w;
    w.popup->setCurrentIndex(0);
    // The combo box would change the item on a key-down of Space in some
    // styles, and Escape would close an editor; none of them get through.
    for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
        // Built here instead of through sendKey, since the accepted flag is read after delivery.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.popup, &press);
        EXPECT_TRUE(press.isAccepted());
    }
    EXPECT_FALSE(w.popup->view()->isVisible());
    // Other keys keep working: Down picks the next item.
    QTest::keyClick(w.popup, Qt::Key_Down);
    EXPECT_EQ(w.popup->currentIndex(), 1);
}

TEST(BasicPopupButton, IndicatorSitsAtTheTrailingEdge)
{
    PopupWindow w;
    w.popup->setFillColor(Qt::magenta);
    QCoreApplication::processEvents(); // the deferred repaint
    // That is x 134 and y 5 with a size of 16: the right edge is at 150, 10 px short of the
    // button's end.
    EXPECT_EQ(w.popup->indicatorRect(), QRectF(160 - 26, 14 - 9, 16, 16));
    QImage image = w.popup->grab().toImage();
    EXPECT_EQ(image.pixelColor(160 - 26 + 2, 14 - 9 + 8), QColor(Qt::magenta));

    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    {
        PopupWindow rtl;
        rtl.popup->resize(300, 28);
        // An offset from the right end would give 300 - 26 = 274; 11 shows that x is now measured
        // from the left.
        EXPECT_EQ(rtl.popup->indicatorRect().x(), 11);
        rtl.popup->setEnabled(false);
        EXPECT_EQ(rtl.popup->arrowRect(), QRectF(15.5, 14 - 3, 8, 5));
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(BasicPopupButton, AppearanceChangeRetintsTheDisabledArrow)
{
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    PopupWindow w;
    w.popup->setEnabled(false);
    auto arrowColour = [&] {
        // Fetched anew on each call so that a retint shows. Partly transparent edge pixels are
        // passed over, and an arrow without an opaque pixel yields an invalid colour that matches
        // no asset.
        const QImage arrow = w.popup->disabledArrowImage();
        for (int y = 0; y < arrow.height(); ++y)
            for (int x = 0; x < arrow.width(); ++x)
                if (arrow.pixelColor(x, y).alpha() == 255)
                    return arrow.pixelColor(x, y);
        return QColor();
    };
    EXPECT_EQ(arrowColour(), PaletteColors::assetColor("PaletteBrighterText", false));
    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    // Polled, so the retint may arrive through the event loop after the setter returns.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return arrowColour() == PaletteColors::assetColor("PaletteBrighterText", true); },
        5000));
    AppearanceService::instance().setChosenAppearance(Appearance::light);
}

} // namespace
