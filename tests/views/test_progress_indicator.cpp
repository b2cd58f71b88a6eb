// The busy indicator: container sizes per kind, showing and hiding, one
// timer however often it is started, the label, and clicks on the three dots.
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QApplication>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QEventLoop>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pagemoor;

TEST(ProgressIndicator, ContainerSizeFollowsTheKind)
{
    using C = ProgressIndicatorViewController::SizeConstraints;
    struct Case
    {
        std::optional<ProgressType> type;
        C constraints;
        QSize expected;
    };
    const Case cases[] = {
        { std::nullopt, { true, true }, { 210, 58 } },
        { ProgressType::Circle, { true, true }, { 78, 78 } },
        { ProgressType::Bar, { true, true }, { 300, 20 } },
        { ProgressType::Wheel, { true, true }, { 20, 20 } },
        { ProgressType::ThreeDots, { true, true }, { 40, 40 } },
        { ProgressType::Wheel, { false, true }, { 300, 100 } },
    };
    for (const Case &c : cases) {
        QWidget window;
        auto *container = new QWidget(&window);
        container->resize(300, 100);
        ProgressIndicatorViewController indicator;
        indicator.setup(container, c.type, c.constraints);
        EXPECT_EQ(container->size(), c.expected) << int(c.type.value_or(ProgressType::FiveDots));
        EXPECT_TRUE(container->isHidden()) << "installed hidden";
        EXPECT_EQ(indicator.theView()->parentWidget(), container);
    }
}

TEST(ProgressIndicator, AnimateShowsOnceAndHidingStopsEverything)
{
    ProgressIndicatorViewController before;
    before.animate(true); // before setup: nothing
    EXPECT_FALSE(before.progressTimer().isActive());

    QWidget window;
    window.resize(400, 200);
    auto *container = new QWidget(&window);
    ProgressIndicatorViewController indicator;
    indicator.setup(container);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    indicator.animate(true);
    indicator.animate(true);
    EXPECT_TRUE(container->isVisible());
    EXPECT_TRUE(indicator.progressTimer().isActive());
    EXPECT_EQ(indicator.progressTimer().interval(), 2250);
    EXPECT_TRUE(indicator.isAccessibleProgress());
    EXPECT_EQ(indicator.theView()->accessibleName(), "Please Wait...");
    // The first cycle starts on the next turn; mid-pulse the first dot grows.
    EXPECT_TRUE(testsupport::waitFor([&] { return indicator.theView()->dotScale(0) > 1.0; }, 5000));
    EXPECT_GT(indicator.theView()->dotScale(0), 1.0);
    indicator.theView()->grab().save(testsupport::artifactPath("views-progress-fivedots.png"));

    indicator.animate(false);
    EXPECT_TRUE(container->isHidden());
    EXPECT_FALSE(indicator.progressTimer().isActive());
    EXPECT_FALSE(indicator.theView()->isRunning());
    EXPECT_FALSE(indicator.isAccessibleProgress());
    EXPECT_EQ(indicator.theView()->accessibleName(), QString());

    indicator.setToolTip(QString("Loading book"));
    indicator.animate(true);
    EXPECT_EQ(indicator.theView()->accessibleName(), "Loading book");
    indicator.setToolTip(std::nullopt);
    EXPECT_EQ(indicator.toolTip(), "Please Wait...");
}

TEST(ProgressIndicator, CircleRestartsFromTheTopAndThreeDotsAreClickable)
{
    QWidget window;
    window.resize(400, 200);
    auto *circle = new QWidget(&window);
    auto *dots = new QWidget(&window);
    dots->move(100, 0);
    ProgressIndicatorViewController spinner, reader;
    spinner.setup(circle, ProgressType::Circle);
    reader.setup(dots, ProgressType::ThreeDots);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    spinner.animate(true);
    EXPECT_TRUE(testsupport::waitFor([&] { return spinner.theView()->circleDegrees() < 360; }, 5000));
    spinner.startAnimation();
    EXPECT_EQ(spinner.theView()->circleDegrees(), 360);

    reader.animate(true);
    EXPECT_EQ(reader.progressTimer().interval(), 1000);
    QSignalSpy pressed(&reader, &ProgressIndicatorViewController::pressed);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(120, 20));
    EXPECT_TRUE(testsupport::waitFor([&] { return pressed.count() > 0; }, 5000));
    EXPECT_EQ(pressed.count(), 1);
}

namespace {
// A window whose drawing is slow, as on a busy machine or with a web page
// composed into it: each paint holds the GUI thread for a while.
class SlowWindow : public QWidget
{
public:
    int paints = 0;
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++paints;
        QThread::msleep(60);
        if (painted)
            painted();
    }
};
} // namespace

// Work queued on the GUI thread step after step (as the web engine loads a
// page) goes on while the indicator animates over a window that is slow to
// draw: each frame waits until the last one is shown and as long again, so
// the steps are not held one paint each.
TEST(ProgressIndicator, AnimatingOverASlowWindowLeavesTheGuiThreadToOtherWork)
{
    for (const ProgressType type : { ProgressType::FiveDots, ProgressType::Circle }) {
        SCOPED_TRACE(int(type));
        SlowWindow window;
        window.resize(400, 200);
        auto *container = new QWidget(&window);
        ProgressIndicatorViewController indicator;
        indicator.setup(container, type);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        indicator.animate(true);
        ASSERT_TRUE(testsupport::waitFor([&] { return indicator.theView()->isRunning(); }, 5000));

        // A chain of steps, each queued by the one before.
        int steps = 0;
        bool stepping = true;
        bool stopped = false;
        std::function<void()> step = [&] {
            if (!stepping) {
                stopped = true;
                return;
            }
            ++steps;
            QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
        };
        // The indicator keeps drawing: ten frames, each a slow paint, in
        // the application's own event loop (a test's waits pause between
        // their turns).
        const int paintsBefore = window.paints;
        int paints = 0;
        QEventLoop loop;
        window.painted = [&] {
            if (window.paints >= paintsBefore + 10 && stepping) {
                stepping = false;
                paints = window.paints - paintsBefore;
                loop.quit();
            }
        };
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        QMetaObject::invokeMethod(qApp, step, Qt::QueuedConnection);
        loop.exec();
        window.painted = nullptr;
        ASSERT_GE(paints, 10) << window.paints - paintsBefore << " paints in a minute";
        ASSERT_TRUE(testsupport::waitFor([&] { return stopped; }, 5000));
        // Held one paint a step, the chain would have gone a step or two a
        // paint; beside the indicator it goes on between the frames.
        EXPECT_GT(steps, 20 * paints) << steps << " steps beside " << paints << " paints";
        indicator.animate(false);
        EXPECT_FALSE(indicator.theView()->isRunning());
    }
}
