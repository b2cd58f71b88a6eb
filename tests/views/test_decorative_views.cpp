// Gradients, the arrow callout and the fitted background image.
#include "app/views/ArrowView.h"
#include "app/views/BackgroundImageView.h"
#include "app/views/GradientView.h"
#include "app/views/SlantedGradientView.h"

#include <QPainterPath>
#include <QTest>

#include <gtest/gtest.h>

TEST(DecorativeViews, GradientsFillTheirShapes)
{
    GradientView flat;
    flat.resize(40, 30);
    flat.startingColor = flat.endingColor = QColor(20, 140, 90);
    const QImage image = flat.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(20, 140, 90));
    EXPECT_EQ(image.pixelColor(39, 29), QColor(20, 140, 90));

    SlantedGradientView slanted;
    slanted.resize(100, 50);
    EXPECT_EQ(slanted.shape(), QPolygonF({QPointF(0, 50), QPointF(0, 0), QPointF(100, 0), QPointF(100, 38)}));
    const QImage slant = slanted.grab().toImage();
    EXPECT_NE(slant.pixelColor(98, 45), slant.pixelColor(50, 20)) << "the lower right corner stays unfilled";
}

TEST(DecorativeViews, ArrowSitsOnTheChosenEdge)
{
    ArrowView view;
    view.resize(200, 100);
    view.arrowDirection = ArrowView::ArrowDirection::down;
    EXPECT_EQ(view.arrowTip(), QPointF(100, 99));
    EXPECT_TRUE(view.outline().contains(QPointF(100, 95)));
    view.arrowDirection = ArrowView::ArrowDirection::up;
    EXPECT_EQ(view.arrowTip(), QPointF(100, 1));
    EXPECT_FALSE(view.outline().contains(QPointF(20, 5))) << "beside the arrow, above the box";
}

TEST(DecorativeViews, FittedImageSizeKeepsTheAspectRatio)
{
    BackgroundImageView view;
    view.resize(100, 100);
    EXPECT_EQ(view.fittedImageSize(QSizeF(50, 40)), QSizeF(50, 40));
    EXPECT_EQ(view.fittedImageSize(QSizeF(200, 100)), QSizeF(100, 50));
    EXPECT_EQ(view.fittedImageSize(QSizeF(100, 200)), QSizeF(50, 100));
    EXPECT_EQ(view.fittedImageSize(QSizeF(0, 10)), QSizeF()) << "an empty image is ignored";
}
