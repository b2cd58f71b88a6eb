// Gradients, the arrow callout and the tint of its popover, the fitted
// background image, and the card flip and slide.
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/views/animation/ViewAnimations.h"
#include "app/views/animation/ViewTransformEffect.h"
#include "app/views/decorative/ArrowColorBackgroundView.h"
#include "app/views/decorative/ArrowView.h"
#include "app/views/decorative/BackgroundImageView.h"
#include "app/views/decorative/GradientView.h"
#include "app/views/decorative/SlantedGradientView.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QPainterPath>
#include <QTest>
#include <QVBoxLayout>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

TEST(DecorativeViews, GradientsFillTheirShapes)
{
    GradientView flat;
    flat.resize(40, 30);
    // With both ends the same colour the gradient is flat, so opposite corners can be compared
    // with one exact value.
    flat.startingColor = flat.endingColor = QColor(20, 140, 90);
    const QImage image = flat.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(20, 140, 90));
    EXPECT_EQ(image.pixelColor(39, 29), QColor(20, 140, 90));

    SlantedGradientView slanted;
    slanted.resize(100, 50);
    // The left side runs the full 50 pixels and the right side stops at 38, so the lower edge
    // slopes upwards to the right. At x = 98 it lies at about 38.2, which leaves (98, 45) outside,
    // while (50, 20) is well inside.
    EXPECT_EQ(slanted.shape(),
              QPolygonF({ QPointF(0, 50), QPointF(0, 0), QPointF(100, 0), QPointF(100, 38) }));
    const QImage slant = slanted.grab().toImage();
    EXPECT_NE(slant.pixelColor(98, 45), slant.pixelColor(50, 20))
        << "the lower right corner stays unfilled";
}

// The tip is centred on the chosen edge and one pixel inside it: y 99 for down and y 1 for up in a
// view 100 high. Setting the direction is enough; tip and outline are worked out from it when
// asked.
TEST(DecorativeViews, ArrowSitsOnTheChosenEdge)
{
    ArrowView view;
    view.resize(200, 100);
    view.arrowDirection = ArrowView::ArrowDirection::down;
    EXPECT_EQ(view.arrowTip(), QPointF(100, 99));
    // Close to the lower edge, inside the arrow.
    EXPECT_TRUE(view.outline().contains(QPointF(100, 95)));
    view.arrowDirection = ArrowView::ArrowDirection::up;
    EXPECT_EQ(view.arrowTip(), QPointF(100, 1));
    EXPECT_FALSE(view.outline().contains(QPointF(20, 5))) << "beside the arrow, above the box";
}

// Images are scaled down but not up. In a 100 by 100 view, 50 x 40 stays as it is, and both 200 x
// 100 and 100 x 200 are halved, each limited by its longer side.
TEST(DecorativeViews, FittedImageSizeKeepsTheAspectRatio)
{
    BackgroundImageView view;
    view.resize(100, 100);
    EXPECT_EQ(view.fittedImageSize(QSizeF(50, 40)), QSizeF(50, 40));
    EXPECT_EQ(view.fittedImageSize(QSizeF(200, 100)), QSizeF(100, 50));
    EXPECT_EQ(view.fittedImageSize(QSizeF(100, 200)), QSizeF(50, 100));
    // A default QSizeF is invalid, with both sides at -1, so it differs from a size of zero.
    EXPECT_EQ(view.fittedImageSize(QSizeF(0, 10)), QSizeF()) << "an empty image is ignored";
}

namespace {
// A popover as the shell makes one: a frameless, see-through window whose
// content is the arrow view.
struct Popover
{
    QWidget window { nullptr, Qt::Tool | Qt::FramelessWindowHint };
    // Made without a parent; adding it to the layout makes it a child of the window, which then
    // deletes it.
    ArrowView *arrow = new ArrowView;

    explicit Popover(bool colorArrow)
    {
        // Lets pixels nobody paints stay at alpha 0, which the check beside the arrow relies on.
        window.setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(arrow);
        // Set before the window is shown, since the tests look for the tint after showing.
        arrow->colorArrow = colorArrow;
        arrow->arrowColor = QColor(0x34, 0x35, 0x38);
        window.resize(200, 100);
    }
    // Direct children only: the tint must lie in the window beside the arrow view, not inside it.
    QList<ArrowColorBackgroundView *> tints() const
    {
        return window.findChildren<ArrowColorBackgroundView *>(QString(),
                                                               Qt::FindDirectChildrenOnly);
    }
};
} // namespace

TEST(DecorativeViews, ColorArrowTintsThePopoverOnceArrowIncluded)
{
    Popover popover(true);
    popover.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover.window));
    // Fatal, because first() on an empty list is undefined.
    ASSERT_EQ(popover.tints().size(), 1);
    ArrowColorBackgroundView *tint = popover.tints().first();
    EXPECT_EQ(tint, popover.arrow->colorBackground());
    EXPECT_EQ(tint->bgColor(), QColor(0x34, 0x35, 0x38));
    EXPECT_EQ(tint->geometry(), popover.window.rect());
    // Sibling widgets are stacked in the order of the children list, so an earlier index is
    // further back.
    EXPECT_LT(popover.window.children().indexOf(tint),
              popover.window.children().indexOf(popover.arrow))
        << "behind everything else";

    // Shown again, and resized: still one tint, still the whole popover.
    popover.window.hide();
    popover.window.show();
    popover.window.resize(260, 120);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover.window));
    EXPECT_EQ(popover.tints().size(), 1);
    // The same pointer as before: the first tint has been resized, not replaced.
    EXPECT_EQ(tint->geometry(), popover.window.rect());

    const QImage image = popover.window.grab().toImage();
    image.save(testsupport::artifactPath("views-arrow-popover.png"));
    // Read after the resize, since the tip moves with the width. Six pixels below it is inside the
    // arrow.
    const QPointF tip = popover.arrow->arrowTip();
    EXPECT_EQ(image.pixelColor(int(tip.x()), int(tip.y()) + 6).rgb(),
              QColor(0x34, 0x35, 0x38).rgb())
        << "the arrow is tinted";
    // The centre of the popover at its new size of 260 x 120.
    EXPECT_EQ(image.pixelColor(130, 60).rgb(), QColor(0x34, 0x35, 0x38).rgb())
        << "the body is tinted";
    EXPECT_EQ(image.pixelColor(4, 4).alpha(), 0) << "beside the arrow the popover stays clear";
}

TEST(DecorativeViews, NoTintWithoutColorArrowOrOutsideAPopover)
{
    Popover plain(false);
    plain.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain.window));
    EXPECT_TRUE(plain.tints().isEmpty());

    ArrowView alone; // its own window: no frame to tint
    alone.colorArrow = true;
    alone.resize(120, 80);
    alone.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&alone));
    EXPECT_EQ(alone.colorBackground(), nullptr);
    // Looks at all depths this time, so a tint placed inside the arrow view itself would be found
    // too.
    EXPECT_TRUE(alone.findChildren<ArrowColorBackgroundView *>().isEmpty());
}

namespace {
struct Card
{
    QWidget stage;
    // Needs stage to exist already, so it must stay declared after it.
    BasicView *card = new BasicView(&stage);

    Card()
    {
        stage.resize(300, 200);
        card->setGeometry(50, 50, 200, 100);
        card->setBackgroundColor(QColor(0x42, 0x5B, 0xA1));
        // The shadow is a graphics effect, and a widget can hold just one. An animation has to
        // take its place and put it back when done, which the tests check.
        card->setShadowColor(QColor(0, 0, 0, 80));
        card->setShadowRadius(3);
        // The animations return null for a hidden view, so the card must be on screen.
        stage.show();
    }
    // Null when the card has no effect and also when it has another kind, such as its shadow; a
    // running animation is told by a non-null result.
    ViewTransformEffect *effect() const
    {
        return qobject_cast<ViewTransformEffect *>(card->graphicsEffect());
    }
};
} // namespace

// The card shrinks to nothing about its own centre and opens again. The translation keeps it
// centred: (1 - scale) * 200 / 2, so a scale of 0.5 moves it by 50 and a scale of 0 by 100.
TEST(ViewAnimations, FlipTurnsEdgeOnAtHalfTimeAndBack)
{
    Card c;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.stage));
    QAbstractAnimation *flip = flipAnimation(c.card, 0.6);
    ASSERT_NE(flip, nullptr);
    ASSERT_NE(c.effect(), nullptr);
    // The duration is given in seconds and the animation counts in milliseconds.
    EXPECT_EQ(flip->totalDuration(), 600);
    // Paused, so that time moves by setCurrentTime() alone and the values do not depend on the
    // speed of the machine.
    flip->pause();
    const struct
    {
        int ms;
        qreal scale;
        qreal translation;
    } steps[] = { { 0, 1, 0 }, { 150, 0.5, 50 }, { 300, 0, 100 }, { 450, 0.5, 50 } };
    for (const auto &step : steps) {
        flip->setCurrentTime(step.ms);
        EXPECT_NEAR(c.effect()->scaleX(), step.scale, 1e-6) << step.ms;
        EXPECT_NEAR(c.effect()->translationX(), step.translation, 1e-6) << step.ms;
    }
    EXPECT_EQ(c.card->geometry(), QRect(50, 50, 200, 100)) << "the layout never moves";
    flip->resume();
    // Both conditions are needed: effect() is also null when the card has no effect at all, and
    // the shadow must have come back.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return c.card->graphicsEffect() != nullptr && c.effect() == nullptr; }, 5000));
    EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect *>(c.card->graphicsEffect()), nullptr)
        << "shadow back";
}

TEST(ViewAnimations, SlideGoesOutOneSideAndComesInFromTheOther)
{
    for (bool toLeft : { false, true }) {
        Card c;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&c.stage));
        QAbstractAnimation *slide = slideAnimation(c.card, toLeft, 0.6);
        ASSERT_NE(slide, nullptr);
        slide->pause();
        // One card width, positive to the right. The card leaves by w and comes in from -w.
        const qreal w = toLeft ? -200 : 200;
        // The jump to the other side happens at half time, 300 ms, so it is probed one millisecond
        // to either side. To the right that is 200 * 299 / 300, about 199.33, and then -199.33; at
        // 450 ms half of the way back is left, -100.
        const struct
        {
            int ms;
            qreal translation;
        } steps[] = { { 0, 0 },
                      { 150, w / 2 },
                      { 299, w * 299 / 300 },
                      { 301, -w * 299 / 300 },
                      { 450, -w / 2 } };
        for (const auto &step : steps) {
            slide->setCurrentTime(step.ms);
            EXPECT_NEAR(c.effect()->translationX(), step.translation, 1e-6)
                << toLeft << " " << step.ms;
            EXPECT_DOUBLE_EQ(c.effect()->scaleX(), 1);
        }
        if (!toLeft) {
            slide->setCurrentTime(150);
            QCoreApplication::processEvents(); // the effect's pending update
            c.stage.grab().save(testsupport::artifactPath("views-card-slide.png"));
        }
        slide->resume();
        // Waits for the end, so that the card is not destroyed in the middle of its slide.
        ASSERT_TRUE(testsupport::waitFor([&] { return c.effect() == nullptr; }, 5000));
    }
}

// With nothing to run, both functions return null and must not have touched the card's effect on
// the way.
TEST(ViewAnimations, ReduceMotionAndHiddenViewsRunNothing)
{
    Card c;
    AccessibilitySettings::instance().setReduceMotion(true);
    EXPECT_EQ(flipAnimation(c.card, 0.6), nullptr);
    EXPECT_EQ(slideAnimation(c.card, true, 0.6), nullptr);
    // Switched back before the card is hidden, so that the last null comes from the hiding alone.
    AccessibilitySettings::instance().setReduceMotion(false);
    EXPECT_EQ(c.effect(), nullptr);
    EXPECT_NE(qobject_cast<QGraphicsDropShadowEffect *>(c.card->graphicsEffect()), nullptr)
        << "untouched";
    c.card->hide();
    EXPECT_EQ(flipAnimation(c.card, 0.6), nullptr);
}
