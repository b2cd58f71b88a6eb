// Tooltip windows: placed above their anchor and kept on the screen, one
// window reused, closed by Escape and by a click elsewhere, plain text only.
#include "app/views/popovers/NoArrowTooltipViewController.h"
#include "app/views/popovers/NoArrowTwoTooltipViewController.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

TEST(TooltipWindows, PlacementIsAboveTheAnchorAndOnTheScreen)
{
    // Neither placement check opens a window: originFor only works from the anchor rectangle and
    // the tooltip's size.
    NoArrowTooltipViewController one;
    NoArrowTwoTooltipViewController two;
    const QRect anchor(100, 300, 20, 20);
    // Centred over the anchor: its middle is x = 100 + 20 / 2 = 110, less half of the width of
    // 200, gives 10. The bottom sits 5 above the anchor's top, so y = 300 - 5 - 50 = 245.
    EXPECT_EQ(one.originFor(anchor, QSize(200, 50)), QPoint(110 - 100, 300 - 5 - 50));
    // Same height, but the left edge starts where the anchor ends: 100 + 20 = 120, which is one
    // more than QRect::right() would give.
    EXPECT_EQ(two.originFor(anchor, QSize(200, 50)), QPoint(120, 245));

    // An anchor at the screen's right edge: the tooltip moves left to stay on it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    // QRect::right() is left + width - 1, so a window 100 wide must start at right - 99 to end on
    // the screen's last column.
    window.setGeometry(screen.right() - 99, screen.top() + 300, 100, 100);
    auto *info = new QPushButton("i", &window);
    // The button ends at 94 of 100, so a tooltip starting at its right side would have about 6
    // pixels left and must be shifted.
    info->setGeometry(70, 60, 24, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(testsupport::waitFor([&] { return window.geometry().right() >= screen.right() - 10; },
                                5000)); // the window manager may have moved it
    two.showTooltip("Voice", "The voice that reads the book aloud, at the speed chosen below.",
                    info);
    ASSERT_TRUE(two.isShown());
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return two.tooltipWindow()->geometry().right() <= screen.right(); }, 5000));
    // Staying on the screen has to come from moving, not from squeezing into the strip beside the
    // button.
    EXPECT_GT(two.tooltipWindow()->width(), 100);
    EXPECT_LT(two.tooltipWindow()->geometry().bottom(), info->mapToGlobal(QPoint(0, 0)).y());
}

TEST(TooltipWindows, ShowsReusesAndCloses)
{
    QWidget window;
    window.resize(500, 400);
    auto *info = new QPushButton("i", &window);
    info->setGeometry(200, 300, 24, 24);
    auto *other = new QPushButton("j", &window);
    other->setGeometry(20, 300, 24, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    NoArrowTooltipViewController tooltip;
    QWidget orphan; // in no shown window: nothing opens
    tooltip.showTooltip("Nothing", &orphan);
    EXPECT_FALSE(tooltip.isShown());

    tooltip.showTooltip("<b>Not bold</b> practice nudges", info);
    ASSERT_TRUE(tooltip.isShown());
    EXPECT_EQ(tooltip.descriptionTextField()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(tooltip.descriptionTextField()->toolTip().isEmpty());
    QWidget *first = tooltip.tooltipWindow();
    // originFor would leave the last row at the anchor's top - 6; the limit is top - 4, which
    // allows two pixels of slack.
    EXPECT_LE(first->geometry().bottom(), info->mapToGlobal(QPoint(0, 0)).y() - 5 + 1);
    first->grab().save(testsupport::artifactPath("views-tooltip.png"));

    tooltip.showTooltip("Second", other);
    EXPECT_EQ(tooltip.tooltipWindow(), first) << "the same window moves";
    EXPECT_TRUE(tooltip.isShown());

    QTest::keyClick(first, Qt::Key_Escape);
    EXPECT_FALSE(tooltip.isShown());

    NoArrowTwoTooltipViewController two;
    two.showTooltip("A much longer title than its text", "Short", info);
    // The text is shorter than the title, yet its label must be at least as wide as the title,
    // measured in the title's own font.
    EXPECT_GE(two.descriptionTextField()->width(),
              QFontMetrics(two.titleTextField()->font())
                  .horizontalAdvance("A much longer title than its text"));
}
