#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageHelpers.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/text/HitTextShortening.h"
#include "app/style/FontConstants.h"
#include "app/style/PaletteColors.h"

#include <QFontDatabase>
#include <QPainter>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A square image with one opaque pixel block in the bottom middle: a
// "downward" mark whose position tells where the image points.
QImage downwardMark(int side = 20)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(QRect(side / 2 - 2, side - 5, 4, 4), Qt::black);
    return image;
}

// Which edge the opaque block of `image` is nearest to.
QString pointsTo(const QImage &image)
{
    qreal sx = 0, sy = 0, n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128) {
                sx += x;
                sy += y;
                ++n;
            }
    if (n == 0)
        return "none";
    const qreal cx = sx / n - image.width() / 2.0;
    const qreal cy = sy / n - image.height() / 2.0;
    if (std::abs(cx) > std::abs(cy))
        return cx > 0 ? "right" : "left";
    return cy > 0 ? "down" : "up";
}

} // namespace

TEST(ImageHelpers, RotationTurnsAnticlockwiseOnScreen)
{
    const QImage mark = downwardMark();
    const struct {
        qreal degrees;
        const char *direction;
    } cases[] = {{0, "down"}, {90, "right"}, {-90, "left"}, {180, "up"}};
    for (const auto &c : cases)
        EXPECT_EQ(pointsTo(ImageHelpers::rotated(mark, c.degrees)), c.direction) << c.degrees;
    EXPECT_EQ(pointsTo(ImageHelpers::rotated180(mark)), "up");
    EXPECT_EQ(pointsTo(ImageHelpers::flippedHorizontally(ImageHelpers::rotated(mark, 90))), "left");
}

TEST(ImageHelpers, NarrowImageTurnsInASquareShiftedRight)
{
    QImage narrow(10, 20, QImage::Format_ARGB32_Premultiplied);
    narrow.fill(Qt::black);
    const QImage result = ImageHelpers::rotated(narrow, 0);
    EXPECT_EQ(result.size(), QSize(20, 20));
    // The content sits 5 to the right: columns 0..4 and 15..19 stay clear.
    EXPECT_EQ(qAlpha(result.pixel(2, 10)), 0);
    EXPECT_EQ(qAlpha(result.pixel(17, 10)), 0);
    EXPECT_EQ(qAlpha(result.pixel(10, 10)), 255);
}

TEST(ImageHelpers, ResizedKeepsAspectWithTheLongerSideAtTheGivenLength)
{
    const struct {
        QSize source;
        QSize expected;
    } cases[] = {{{200, 100}, {100, 50}}, {{100, 200}, {50, 100}}, {{300, 300}, {100, 100}}};
    for (const auto &c : cases) {
        QImage source(c.source, QImage::Format_ARGB32_Premultiplied);
        source.fill(Qt::red);
        EXPECT_EQ(ImageHelpers::resized(source, 100, 100).size(), c.expected) << c.source.width();
    }
    EXPECT_TRUE(ImageHelpers::resized(QImage(), 100, 100).isNull());
}

TEST(ImageHelpers, DiscsAndSolidColours)
{
    QImage icon(10, 10, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::black);
    // 30 x 20: a 26-point disc from (2, 2) that runs past the 20-point height.
    const QImage onCircle = ImageHelpers::centeredOnCircle(icon, 30, 20);
    EXPECT_EQ(onCircle.size(), QSize(30, 20));
    EXPECT_EQ(QColor(onCircle.pixel(4, 15)).rgb(), PaletteColors::circleOver().rgb());
    EXPECT_EQ(qAlpha(onCircle.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(onCircle.pixel(15, 10)).rgb(), QColor(Qt::black).rgb());

    // No disc: only the tinted 18 x 18 icon at (11, 11).
    const QImage plain = ImageHelpers::inCircle(icon, ImageHelpers::CircleBackground::none, 40, 18);
    EXPECT_EQ(plain.size(), QSize(40, 40));
    EXPECT_EQ(qAlpha(plain.pixel(5, 20)), 0);
    EXPECT_EQ(QColor(plain.pixel(20, 20)).rgb(), PaletteColors::brandHomeIcon().rgb());
    const QImage disc = ImageHelpers::inCircle(icon, ImageHelpers::CircleBackground::disc, 40, 18);
    EXPECT_EQ(QColor(disc.pixel(5, 20)).rgb(), PaletteColors::brandHomeIconBackground().rgb());

    const QImage solid = ImageHelpers::solidColor(Qt::green, QSizeF(7, 3));
    EXPECT_EQ(solid.size(), QSize(7, 3));
    EXPECT_EQ(QColor(solid.pixel(6, 2)).rgb(), QColor(Qt::green).rgb());
}

TEST(ImageTint, SameImageAndColourComeFromTheCacheAndPixelsTakeTheColour)
{
    QImage icon(4, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 0, 0, 0));
    icon.setPixel(1, 0, qRgba(255, 0, 0, 255));
    icon.setPixel(2, 0, qRgba(0, 0, 255, 255));
    icon.setPixel(3, 0, qRgba(0, 0, 0, 255));
    const QImage a = tinted(icon, QColor("#425BA1"));
    const QImage b = tinted(icon, QColor("#425BA1"));
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(tinted(icon, QColor("#000000")).cacheKey(), a.cacheKey());
    EXPECT_EQ(qAlpha(a.pixel(0, 0)), 0);
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(QColor(a.pixel(x, 0)).rgb(), QColor("#425BA1").rgb()) << x;
    EXPECT_TRUE(tinted(QImage(), Qt::red).isNull());
}

// The workbook's tab icons are the kit's: 20 points square at two pixels to
// the point, black on clear (the strip tints them), each its own shape; the
// kit's other drawn images stay at one pixel to the point.
TEST(DrawnImages, TheWorkbookTabIconsAreTwentyPointsAtTwoPixelsToThePoint)
{
    const auto opaqueAt = [](const QImage &image, QPointF points) {
        return qAlpha(image.pixel((points * image.devicePixelRatio()).toPoint())) > 128;
    };
    const struct {
        const char *name;
        QImage image;
        QList<QPointF> inked;
        QList<QPointF> clear;
    } cases[] = {
        // The marker's tip and the line it drew; nothing under the line.
        { "iconhighlight+notes", DrawnImages::iconHighlightNotes(), { { 10, 18 }, { 4, 18 } }, { { 10, 19.5 }, { 2, 2 } } },
        // The ribbon's top edge and sides; hollow, with its notch.
        { "bookmark", DrawnImages::bookmark(), { { 10, 2 }, { 5, 10 }, { 15, 10 } }, { { 10, 8 }, { 10, 16 } } },
        // The front card filled, the one behind it an outline.
        { "iconflashcards", DrawnImages::iconFlashcards(), { { 8, 12.5 }, { 18, 6 } }, { { 16, 6 }, { 19.5, 19.5 } } },
    };
    QList<QImage> seen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.image.size(), QSize(40, 40));
        EXPECT_EQ(c.image.devicePixelRatio(), 2.0);
        EXPECT_EQ(c.image.deviceIndependentSize(), QSizeF(20, 20));
        bool onlyBlack = true;
        for (int y = 0; y < c.image.height(); ++y)
            for (int x = 0; x < c.image.width(); ++x)
                onlyBlack = onlyBlack && (c.image.pixel(x, y) & 0xFFFFFF) == 0;
        EXPECT_TRUE(onlyBlack);
        for (const QPointF &at : c.inked)
            EXPECT_TRUE(opaqueAt(c.image, at)) << at.x() << ", " << at.y();
        for (const QPointF &at : c.clear)
            EXPECT_FALSE(opaqueAt(c.image, at)) << at.x() << ", " << at.y();
        // Tinted, as the strip shows it, it keeps its size in points.
        EXPECT_EQ(tinted(c.image, QColor("#007FAD")).deviceIndependentSize(), QSizeF(20, 20));
        EXPECT_FALSE(seen.contains(c.image));
        seen.append(c.image);
    }
    EXPECT_EQ(DrawnImages::checkmark().devicePixelRatio(), 1.0);
    EXPECT_EQ(DrawnImages::checkmark().size(), QSize(16, 16));
    EXPECT_EQ(DrawnImages::redError().size(), QSize(40, 40));
}

TEST(FontConstants, SizesWeightsAndTheSlabFallback)
{
    EXPECT_EQ(FontConstants::systemFont13().pixelSize(), 13);
    EXPECT_EQ(FontConstants::boldFont36().pixelSize(), 36);
    EXPECT_EQ(FontConstants::boldFont13().weight(), QFont::Bold);
    EXPECT_EQ(FontConstants::lightFont16().weight(), QFont::Light);
    EXPECT_EQ(FontConstants::semiboldFont18().weight(), QFont::DemiBold);
    EXPECT_TRUE(FontConstants::italicFont13().italic());
    EXPECT_TRUE(FontConstants::boldItalicFont13().italic());
    EXPECT_EQ(FontConstants::boldItalicFont13().weight(), QFont::Bold);
    EXPECT_EQ(&FontConstants::systemFont16(), &FontConstants::systemFont16());
    const QFont slab = FontConstants::slabTitleFont32();
    EXPECT_EQ(slab.pixelSize(), 32);
    if (!QFontDatabase::families().contains("Roboto Slab")) {
        EXPECT_EQ(slab.family(), FontConstants::systemFont32().family());
    }
}

TEST(HitTextShortening, CutsAtWordsAndKeepsTheMatch)
{
    const TextAttributes plain{};
    TextAttributes match;
    match.color = Qt::red;
    const struct {
        QList<HitRun> runs;
        int leading;
        int total;
        QString expected;
    } cases[] = {
        // Shorter than the leading limit: whole, no ellipsis.
        {{{"short", "hit"}}, 10, 100, "shorthit"},
        // Exactly as long: "…" in front, nothing removed.
        {{{"abcde", "X"}}, 5, 100, "…abcdeX"},
        // Only the words that fit within the leading limit are kept.
        {{{"one two three ", "hit"}}, 8, 100, "…three hit"},
        // The last word alone is too long.
        {{{"unbelievably", "X"}}, 5, 100, "…X"},
        // Exactly the total limit: whole, no ellipsis.
        {{{"ab ", "cd"}, {" ef", ""}}, 0, 8, "ab cd ef"},
        // The limit reached inside a match: the match stays whole, nothing follows.
        {{{"ab ", "matched"}, {" more", "x"}}, 0, 5, "ab matched"},
        // A plain text cut at the end keeps whole words and ends with "…".
        {{{"", "hit"}, {" alpha beta gamma", ""}}, 0, 14, "hit alpha beta…"},
        {{}, 5, 10, ""},
    };
    for (const auto &c : cases) {
        const AttributedString result = truncatedHitText(c.runs, c.leading, c.total, plain, match);
        EXPECT_EQ(result.string(), c.expected) << c.expected.toStdString();
    }
    const AttributedString styled = truncatedHitText({{"a ", "b"}}, 0, 100, plain, match);
    ASSERT_EQ(styled.runs().size(), 2);
    EXPECT_EQ(styled.runs()[1].attributes.color, QColor(Qt::red));
}
