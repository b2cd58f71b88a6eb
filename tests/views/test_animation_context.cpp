// The awaitable animation group: resumed once, at the end of the group or
// at the timeout, and not suspended at all when motion is reduced.
#include "app/style/AccessibilitySettings.h"
#include "app/views/animation/AnimationContext.h"
#include "support/ManualAnimationClock.h"
#include "support/Waits.h"

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

struct Outcome {
    bool resumed = false;
    qint64 afterMs = -1;
};

QCoro::Task<> runAndRecord(Outcome &outcome, double duration, std::optional<double> timeout,
                           AnimationContext::Changes changes)
{
    QElapsedTimer clock;
    clock.start();
    co_await AnimationContext::run(duration, QEasingCurve::InOutQuad, timeout, true, std::move(changes));
    outcome.resumed = true;
    outcome.afterMs = clock.elapsed();
}

AnimationContext::Changes moveTo(QWidget *widget, QPoint to)
{
    return [widget, to](AnimationContext &context) { context.animate(widget, "pos", to); };
}

} // namespace

TEST(AnimationContext, ReducedMotionAppliesAtOnceWithoutSuspending)
{
    AccessibilitySettings::instance().setReduceMotion(true);
    QWidget widget;
    Outcome outcome;
    auto task = runAndRecord(outcome, 0.5, std::nullopt, moveTo(&widget, QPoint(40, 30)));
    EXPECT_TRUE(outcome.resumed) << "no suspension";
    EXPECT_EQ(widget.pos(), QPoint(40, 30));
    AccessibilitySettings::instance().setReduceMotion(false);
}

// The groups' animations move on the test's clock alone, so that what
// happens at the end of a group and at a timeout (a timer of the wall clock)
// is told apart however busy the machine is.
TEST(AnimationContext, ResumesOnceAtTheEndOrAtTheTimeout)
{
    AccessibilitySettings::instance().setReduceMotion(false);
    testsupport::ManualAnimationClock clock;
    QWidget a, b;
    Outcome atEnd, atTimeout, other;
    auto t1 = runAndRecord(atEnd, 0.4, std::nullopt, moveTo(&a, QPoint(100, 0)));
    auto t2 = runAndRecord(atTimeout, 0.6, 0.1, moveTo(&b, QPoint(0, 100)));
    auto t3 = runAndRecord(other, 0.0, std::nullopt, {});
    EXPECT_FALSE(atEnd.resumed);
    EXPECT_FALSE(atTimeout.resumed);

    ASSERT_TRUE(testsupport::waitFor([&] { return atTimeout.resumed; }, 5000));
    EXPECT_GE(atTimeout.afterMs, 100) << "not before its timeout";
    EXPECT_FALSE(atEnd.resumed) << "overlapping calls have their own wake-up";
    EXPECT_NE(b.pos(), QPoint(0, 100)) << "the group is still running after the timeout";
    ASSERT_TRUE(testsupport::waitFor([&] { return other.resumed; }, 5000)) << "an empty group completes too";

    clock.advanceBy(350);
    EXPECT_FALSE(atEnd.resumed) << "not before the group ends";
    clock.advanceBy(100);
    EXPECT_TRUE(atEnd.resumed) << "at the end of the group";
    EXPECT_EQ(a.pos(), QPoint(100, 0));

    // The late completion of the timed-out group changes nothing.
    EXPECT_NE(b.pos(), QPoint(0, 100));
    clock.advanceBy(200);
    EXPECT_EQ(b.pos(), QPoint(0, 100));
    EXPECT_TRUE(atTimeout.resumed);
}
