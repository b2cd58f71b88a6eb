// The busy indicator: container sizes per kind, showing and hiding, one
// timer however often it is started, the label, and clicks on the three dots.
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "support/TestArtifacts.h"

#include <gtest/gtest.h>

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
    EXPECT_TRUE(QTest::qWaitFor([&] { return indicator.theView()->dotScale(0) > 1.0; }, 5000));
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return spinner.theView()->circleDegrees() < 360; }, 5000));
    spinner.startAnimation();
    EXPECT_EQ(spinner.theView()->circleDegrees(), 360);

    reader.animate(true);
    EXPECT_EQ(reader.progressTimer().interval(), 1000);
    QSignalSpy pressed(&reader, &ProgressIndicatorViewController::pressed);
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(120, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() > 0; }, 5000));
    EXPECT_EQ(pressed.count(), 1);
}
