// A window keeps the keyboard when its native window is made anew: a window
// given its first GPU-drawn child (here a Qt Quick view, as a web page is)
// after it was shown gets a new native window, on a real X display.
#include "app/views/windows/KeyboardKeeper.h"

#include "support/TestArtifacts.h"

#include <QApplication>
#include <QLineEdit>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

struct Window
{
    explicit Window(const QString &title, QRect frame)
    {
        widget.setWindowTitle(title);
        widget.setGeometry(frame);
        auto *layout = new QVBoxLayout(&widget);
        field = new QLineEdit(&widget);
        layout->addWidget(field);
        widget.show();
    }

    // A GPU-drawn child: the window's native window is made anew for it.
    void addQuickView()
    {
        auto *quick = new QQuickWidget(&widget);
        quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
        widget.layout()->addWidget(quick);
        quick->show();
    }

    QWidget widget;
    QLineEdit *field = nullptr;
};

// Watches `window` with `keeper` while it is given a Qt Quick view: the
// native window must have been made anew.
::testing::AssertionResult madeAnew(KeyboardKeeper &keeper, Window &window)
{
    const WId before = window.widget.winId();
    keeper.keep(&window.widget);
    window.addQuickView();
    if (window.widget.winId() == before)
        return ::testing::AssertionFailure() << "the native window was not made anew";
    return ::testing::AssertionSuccess();
}

TEST(KeyboardKeeper, TheWindowThatHadTheKeyboardHasItAgainAfterItsNativeWindowIsMadeAnew)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system that activates windows";
    Window window(QStringLiteral("kept"), QRect(80, 80, 500, 360));
    window.widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.widget));
    window.field->setFocus();
    KeyboardKeeper keeper;
    QSignalSpy kept(&keeper, &KeyboardKeeper::keyboardKept);
    ASSERT_TRUE(madeAnew(keeper, window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window.widget; }, 10000))
        << "the window did not get the keyboard back";
    EXPECT_EQ(kept.size(), 1);
    EXPECT_EQ(QGuiApplication::focusWindow(), window.widget.windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), window.field) << "the focused field keeps the focus";
    window.widget.grab().save(testsupport::artifactPath(QStringLiteral("kept-window.png")));
}

TEST(KeyboardKeeper, AWindowWithoutTheKeyboardDoesNotTakeIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window system that activates windows";
    Window background(QStringLiteral("behind"), QRect(80, 80, 500, 360));
    Window front(QStringLiteral("in front"), QRect(640, 80, 400, 300));
    front.widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front.widget));
    KeyboardKeeper keeper;
    QSignalSpy kept(&keeper, &KeyboardKeeper::keyboardKept);
    ASSERT_TRUE(madeAnew(keeper, background));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&background.widget));
    QTest::qWait(300); // proves that no activation follows
    EXPECT_EQ(QApplication::activeWindow(), &front.widget);
    EXPECT_TRUE(kept.isEmpty());
}

} // namespace
