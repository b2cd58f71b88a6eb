// The sliding panel stack: push and pop with and without animation, the
// root kept under a panel shown over it, the popped counter and sizes.
#include "ShellPopupTesting.h"

#include "app/shell/popups/PopupPanelViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/views/basic/BasicView.h"

#include <QTest>

#include "support/ManualAnimationClock.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Drives one panel stack inside a visible window and checks which panels are attached, where they
// sit and what a pop reports. SetUp puts the stack's view into the window and subscribes to
// panelPopped, so the numbers reported by pops collect in popped. The tests mostly run the stack's
// push and pop tasks through runTask; to look at a slide half done, or to see that none happens,
// they start the task themselves and watch a flag. Reduced motion is a setting shared through a
// singleton, so it is switched off before and after each test.
class PopupPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AccessibilitySettings::instance().setReduceMotion(false);
        // The size comes first because the window below copies it from the stack's view.
        stack.setContentSize(252, 186);
        window = std::make_unique<QWidget>();
        stack.view()->setParent(window.get());
        window->resize(stack.view()->size());
        // The window has to be shown, since isVisible() in inContent is true only while the
        // ancestors are visible too.
        window->show();
        popped.clear();
        sub = stack.panelPopped.sink([this](const int &value) { popped.append(value); });
        // Drops anything the sink delivered while subscribing, so the list holds only what the
        // test's own pops report.
        popped.clear();
    }

    void TearDown() override { AccessibilitySettings::instance().setReduceMotion(false); }

    bool inContent(ViewController *panel) const
    {
        return panel->view()->parentWidget() == stack.contentView() && panel->view()->isVisible();
    }

    PopupPanelViewController stack;
    std::unique_ptr<QWidget> window;
    SizedController a{QSize(252, 186), QStringLiteral("A")};
    SizedController b{QSize(252, 186), QStringLiteral("B")};
    SizedController c{QSize(200, 150), QStringLiteral("C")};
    SizedController x{QSize(252, 186), QStringLiteral("X")};
    QList<int> popped;
    // Declared after popped and therefore destroyed before it, so the subscription goes before the
    // list that its sink appends to.
    base::Cancellable sub;
};

TEST_F(PopupPanelTest, ContentSizeAddsTheBorderOnEachSide)
{
    EXPECT_EQ(stack.contentView()->size(), QSize(252, 186));
    // The border takes 5 on each side: 252 + 2 * 5 = 262 and 186 + 2 * 5 = 196.
    EXPECT_EQ(stack.view()->size(), QSize(262, 196));
    EXPECT_EQ(stack.contentView()->pos(), QPoint(5, 5));
}

TEST_F(PopupPanelTest, PoppingTooFewPanelsChangesNothing)
{
    EXPECT_FALSE(runTask(stack.popPanel(true)));
    runTask(stack.pushPanel(&a, true)); // the first panel never animates
    EXPECT_EQ(stack.panels(), QList<ViewController *>{&a});
    EXPECT_EQ(a.view()->pos(), QPoint(0, 0));
    EXPECT_TRUE(stack.hasChild(&a));
    // A stack that holds just its root refuses as the empty one did: the result is false, the root
    // stays attached and panelPopped is silent.
    EXPECT_FALSE(runTask(stack.popPanel(false)));
    EXPECT_TRUE(inContent(&a));
    EXPECT_TRUE(popped.isEmpty());
}

TEST_F(PopupPanelTest, PushAndPopLeaveOnlyTheTopPanelAttached)
{
    runTask(stack.pushPanel(&a, true));
    runTask(stack.pushPanel(&b, true));
    runTask(stack.pushPanel(&b, true)); // already on top: nothing happens
    runTask(stack.pushPanel(&c, true));
    EXPECT_EQ(stack.panels(), (QList<ViewController *>{&a, &b, &c}));
    EXPECT_EQ(c.view()->pos(), QPoint(0, 0));
    EXPECT_EQ(c.view()->size(), QSize(200, 150)); // panels keep their own size
    EXPECT_FALSE(stack.hasChild(&a));
    EXPECT_FALSE(stack.hasChild(&b));
    EXPECT_TRUE(stack.hasChild(&c));
    EXPECT_EQ(b.view()->parentWidget(), nullptr);

    EXPECT_TRUE(runTask(stack.popPanel(true)));
    EXPECT_EQ(stack.panels(), (QList<ViewController *>{&a, &b}));
    EXPECT_EQ(b.view()->pos(), QPoint(0, 0));
    EXPECT_EQ(b.view()->parentWidget(), stack.contentView());
    EXPECT_FALSE(stack.hasChild(&c));
    EXPECT_EQ(c.view()->parentWidget(), nullptr);
    EXPECT_TRUE(runTask(stack.popPanel(false)));
    EXPECT_EQ(stack.panels(), QList<ViewController *>{&a});
    // The number reported is the panel count before the pop: 3 while a, b and c are stacked, then
    // 2 for a and b.
    EXPECT_EQ(popped, (QList<int>{3, 2}));
}

TEST_F(PopupPanelTest, AnimatedPushSlidesInFromTheRight)
{
    runTask(stack.pushPanel(&a, false));
    // The slide's time moves only as this test says, however busy the machine.
    testsupport::ManualAnimationClock clock;
    bool done = false;
    // The lambda needs a name that outlives the task, because the coroutine reaches its captures
    // through the lambda object.
    auto step = [&]() -> QCoro::Task<> {
        co_await stack.pushPanel(&b, true);
        done = true;
    };
    auto running = step();
    clock.advanceBy(150);
    ASSERT_FALSE(done);
    // Mid-slide both panels are in the content view, b coming from the right.
    EXPECT_GT(b.view()->x(), 0);
    EXPECT_LT(a.view()->x(), 0);
    EXPECT_EQ(a.view()->parentWidget(), stack.contentView());
    // The duration is in seconds and the clock takes milliseconds. A whole duration on top of the
    // 150 already passed is sure to reach the end.
    clock.advanceBy(PopupPanelViewController::animationDuration * 1000);
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }, 5000));
    EXPECT_EQ(b.view()->pos(), QPoint(0, 0));
}

TEST_F(PopupPanelTest, ReducedMotionEndsLikeNoAnimation)
{
    AccessibilitySettings::instance().setReduceMotion(true);
    runTask(stack.pushPanel(&a, true));
    bool done = false;
    auto step = [&]() -> QCoro::Task<> {
        co_await stack.pushPanel(&b, true);
        done = true;
    };
    auto running = step();
    EXPECT_TRUE(done); // nothing to wait for
    EXPECT_EQ(b.view()->pos(), QPoint(0, 0));
    EXPECT_TRUE(runTask(stack.popPanel(true)));
    EXPECT_EQ(stack.panels(), QList<ViewController *>{&a});
    EXPECT_EQ(a.view()->pos(), QPoint(0, 0));
}

TEST_F(PopupPanelTest, PopToRootShowsThePanelOverTheRoot)
{
    runTask(stack.pushPanel(&a, false));
    runTask(stack.pushPanel(&b, false));
    runTask(stack.pushPanel(&c, false));
    // The panels above the root are reported as two pops, 3 for c and 2 for b. Unlike a push, this
    // leaves the root attached beneath the new panel.
    runTask(stack.popToRoot(&x));
    EXPECT_EQ(popped, (QList<int>{3, 2}));
    EXPECT_EQ(stack.panels(), (QList<ViewController *>{&a, &x}));
    EXPECT_TRUE(inContent(&a));
    EXPECT_TRUE(inContent(&x));
    EXPECT_EQ(a.view()->pos(), QPoint(0, 0));
    EXPECT_EQ(x.view()->pos(), QPoint(0, 0));
    const QObjectList children = stack.contentView()->children();
    EXPECT_GT(children.indexOf(x.view()), children.indexOf(a.view())); // x is above a
    window->grab().save(testsupport::artifactPath(QStringLiteral("shell2-panel.png")));

    // A later pop slides the root back in the usual way.
    EXPECT_TRUE(runTask(stack.popPanel(false)));
    EXPECT_EQ(stack.panels(), QList<ViewController *>{&a});
    EXPECT_EQ(popped.last(), 2);
}

} // namespace
