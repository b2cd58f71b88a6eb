// The tests' measures of contrast on a picture of the screen give what a
// person sees: the known ratios of the colour standard, a text's colour
// against its background however it is anti-aliased, a control against what
// surrounds it, a focus indicator as what focus changes; and a live switch of
// the appearance reaches a shown widget.
#include "support/Contrast.h"
#include "support/LiveAppearance.h"

#include <QFont>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using testsupport::contrastRatio;

// The 32-bit format without alpha keeps each pixel as an opaque 8-bit colour, so a ground read
// back can be compared with its QColor for equality. A new QImage's pixels are uninitialised, so
// the fill has to come before anything is painted or measured.
QImage page(const QColor &ground, const QSize &size = QSize(240, 80))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    return image;
}

TEST(TestContrast, RatiosAreThoseOfTheColourStandard)
{
    struct Case
    {
        const char *a;
        const char *b;
        double ratio;
    };
    // Black on white gives the largest ratio, (1 + 0.05) / (0 + 0.05) = 21, and equal colours give
    // 1. The pair given in both orders holds the ratio to the same value whichever colour comes
    // first.
    for (const Case &c : { Case { "#000000", "#FFFFFF", 21.0 }, Case { "#767676", "#FFFFFF", 4.54 },
                           Case { "#FFFFFF", "#767676", 4.54 }, Case { "#777777", "#777777", 1.0 },
                           Case { "#949494", "#FFFFFF", 3.03 } }) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        EXPECT_NEAR(contrastRatio(QColor(c.a), QColor(c.b)), c.ratio, 0.01);
    }
}

TEST(TestContrast, TextIsMeasuredByItsStrokesNotItsSmoothedEdges)
{
    struct Case
    {
        const char *ink;
        const char *ground;
        int pixelSize;
    };
    // Small and large text, dark on light and light on dark.
    for (const Case &c : { Case { "#767676", "#FFFFFF", 12 }, Case { "#1C1C1C", "#F6F6F6", 26 },
                           Case { "#F6F6F6", "#1E1E1E", 13 }, Case { "#5B5E63", "#2A2A2A", 13 } }) {
        SCOPED_TRACE(std::string(c.ink) + " on " + c.ground);
        QImage image = page(QColor(c.ground));
        {
            // The painter has a block of its own, so it has finished with the image before the
            // image is measured.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            QFont font = painter.font();
            // A size in pixels keeps the strokes independent of the screen's resolution.
            font.setPixelSize(c.pixelSize);
            painter.setFont(font);
            painter.setPen(QColor(c.ink));
            painter.drawText(QRect(10, 10, 220, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Collapse all"));
        }
        // The measured area leaves 5 pixels round the text's rectangle on each side and still ends
        // inside the 240 by 80 page, so ground is seen all round the text.
        const auto measured = testsupport::textContrast(image, QRect(5, 5, 230, 70));
        EXPECT_EQ(measured.background, QColor(c.ground)) << measured;
        // The tolerance is ten times that of the plain colour pairs, because the ink is found
        // among smoothed pixels and need not be met in its exact colour.
        EXPECT_NEAR(measured.ratio, contrastRatio(QColor(c.ink), QColor(c.ground)), 0.1) << measured;
    }
    // An area with nothing in it has no contrast at all.
    EXPECT_DOUBLE_EQ(testsupport::textContrast(page(Qt::white), QRect(0, 0, 50, 20)).ratio, 1.0);
}

TEST(TestContrast, AControlIsMeasuredAgainstWhatSurroundsIt)
{
    // A slider's track, 4 pixels high, on a bar of another colour.
    struct Case
    {
        const char *track;
        const char *bar;
    };
    // The last track has the bar's own colour: a control that cannot be told from its surroundings
    // must measure 1, not fail to be measured.
    for (const Case &c : { Case { "#8E8E8E", "#ECECEC" }, Case { "#5B5E63", "#2A2A2A" }, Case { "#2A2A2A", "#2A2A2A" } }) {
        SCOPED_TRACE(std::string(c.track) + " on " + c.bar);
        QImage image = page(QColor(c.bar));
        const QRect track(20, 38, 200, 4);
        // The temporary painter ends with this statement, before the image is measured.
        QPainter(&image).fillRect(track, QColor(c.track));
        // The track fills rows 38 to 41 and the measured area rows 36 to 43, so track and bar have
        // four rows each. A count of pixels alone cannot tell which of the two is the background;
        // the expectation below wants the bar.
        const auto measured = testsupport::controlContrast(image, track.adjusted(0, -2, 0, 2));
        EXPECT_EQ(measured.background, QColor(c.bar)) << measured;
        EXPECT_NEAR(measured.ratio, contrastRatio(QColor(c.track), QColor(c.bar)), 0.01) << measured;
    }
    // A chevron: thin strokes in a small box still count as the control.
    QImage image = page(QColor("#2f2f38"), QSize(40, 40));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The two strokes are about 14 pixels long and 2 wide, some 57 of the box's 480 pixels.
        // They run diagonally, so many of their pixels are blends with the ground, hence the wider
        // tolerance below.
        painter.setPen(QPen(QColor("#A0A0A0"), 2));
        painter.drawPolyline(QPolygon({ QPoint(14, 10), QPoint(24, 20), QPoint(14, 30) }));
    }
    EXPECT_NEAR(testsupport::controlContrast(image, QRect(10, 8, 20, 24)).ratio,
                contrastRatio(QColor("#A0A0A0"), QColor("#2f2f38")), 0.2);
}

TEST(TestContrast, FocusIsWhatItChangesAroundTheControl)
{
    const QRect button(60, 20, 32, 32);
    QImage unfocused = page(QColor("#ECECEC"));
    QPainter(&unfocused).fillRect(button, QColor("#DFE4EB"));
    struct Case
    {
        const char *name;
        const char *ring;
        int width;
        int inset;
        bool visible;
    };
    for (const Case &c : { Case { "a ring in the brand colour", "#007FAD", 2, 0, true },
                           Case { "a ring outside the control", "#007FAD", 2, -3, true },
                           Case { "a ring of one pixel", "#007FAD", 1, 0, true },
                           Case { "a ring as pale as the ground", "#D0D0D0", 3, 0, false },
                           Case { "no ring", nullptr, 0, 0, false } }) {
        SCOPED_TRACE(c.name);
        // QImage shares its pixels until one copy is painted on, so the ring changes only this
        // copy. With no ring the two pictures stay identical.
        QImage focused = unfocused;
        if (c.ring) {
            QPainter painter(&focused);
            painter.setPen(QPen(QColor(c.ring), c.width));
            painter.setBrush(Qt::NoBrush);
            const qreal half = c.width / 2.0;
            // A pen is centred on its path, so half its width is added to put the ring's outer
            // edge at the inset. Width 2 and inset 0 give a path 1 pixel inside the button and a
            // ring on its outermost 2 pixels. Inset -3 gives a path 2 pixels outside, and a ring
            // that leaves a gap of 1 pixel.
            painter.drawRect(QRectF(button).adjusted(c.inset + half, c.inset + half, -c.inset - half, -c.inset - half));
        }
        const auto change = testsupport::focusChange(unfocused, focused, button);
        // The comparison works both ways: a visible ring must reach the minimum, and a pale or
        // absent one must stay below it.
        EXPECT_EQ(change.ratio >= testsupport::controlMinimum, c.visible) << change;
    }
}

TEST(TestContrast, ALiveSwitchOfTheAppearanceReachesAShownWidget)
{
    QLabel label(QStringLiteral("Chapter One"));
    QFont font = label.font();
    font.setPixelSize(20);
    label.setFont(font);
    label.setAutoFillBackground(true);
    label.resize(200, 40);
    label.show();
    // The same shown label goes through both passes, so whichever appearance the test starts in,
    // the second pass is a real change from dark to light.
    for (const auto appearance : { pagemoor::Appearance::dark, pagemoor::Appearance::light }) {
        const bool dark = appearance == pagemoor::Appearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(testsupport::switchAppearance(appearance));
        const auto measured = testsupport::textContrast(label.grab().toImage(), label.rect());
        // A dark ground must lie below 0.2 and a light one at or above it, so a label that kept
        // its old colours fails in one of the passes.
        EXPECT_EQ(testsupport::relativeLuminance(measured.background) < 0.2, dark) << measured;
        EXPECT_GE(measured.ratio, testsupport::textMinimum) << measured;
    }
    ASSERT_TRUE(testsupport::restoreAppearance());
}

} // namespace
