/*
 * Checks how colours are parsed, named and switched between light and dark. Hex text becomes a
 * QColor, ramps give numbered steps, catalogue names give one colour per appearance, and members
 * fall back when their entry is missing. The appearance service and the catalogue are shared by
 * the tests in the process, so a test that changes them sets its own starting state and ends with
 * light chosen or the removed entry set again. The last test checks that tinting keeps an image's
 * alpha shape and reuses an earlier result.
 */
#include "app/controls/images/ImageTint.h"
#include "app/style/AppTheme.h"
#include "app/style/AppearanceService.h"
#include "app/style/ColorHex.h"
#include "app/style/Palette.h"
#include "app/style/PaletteColors.h"

#include <QSignalSpy>
#include <QPainter>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

struct HexCase
{
    const char *text;
    int r, g, b, a;
};

TEST(ColorFromHex, ParsesEveryLengthAndTrimsOnlyTheEnds)
{
    // With three digits each digit is doubled: 0F8 becomes 00, FF, 88, which is 0, 255, 136.
    // Digits read before a bad character form a plain number, so 12ZZZZ is 0x000012 and lands in
    // blue.
    const HexCase cases[] = {
        {"#FFF", 255, 255, 255, 255},
        {"FFF", 255, 255, 255, 255},
        {"fff", 255, 255, 255, 255},
        {"#0F8", 0, 255, 136, 255},
        {"#EAF7FC", 0xEA, 0xF7, 0xFC, 255},
        {"C1EBC3", 0xC1, 0xEB, 0xC3, 255},
        {"#C1EBC3", 0xC1, 0xEB, 0xC3, 255},
        // Eight characters are AARRGGBB, alpha first.
        {"#FF000080", 0, 0, 0x80, 255},
        // 0 and x are alphanumeric: eight characters, a scanner prefix, alpha 0.
        {"0xEAF7FC", 0xEA, 0xF7, 0xFC, 0},
        {"  #abc  ", 0xAA, 0xBB, 0xCC, 255},
        // No hex digit at all: the value stays 0 with the rule of the length.
        {"#ZZZZZZ", 0, 0, 0, 255},
        // Digits up to the first other character count.
        {"#12ZZZZ", 0, 0, 0x12, 255},
    };
    for (const HexCase &c : cases) {
        const QColor color = colorFromHex(QString::fromUtf8(c.text));
        // QColor compares all channels, so the 0x row must still carry its red, green and blue at
        // alpha 0. The message prints alpha first, like the eight-digit input.
        EXPECT_EQ(color, QColor(c.r, c.g, c.b, c.a)) << c.text << " gave " << color.name(QColor::HexArgb).toStdString();
    }
}

TEST(ColorFromHex, UnusableLengthsGiveClear)
{
    // Without the # these have 5, 0, 0, 7, 0 and 2 characters, while the lengths accepted above
    // are 3, 6 and 8.
    for (const char *text : {"#12345", "", "#", "#1234567", "##", "ab"}) {
        const QColor color = colorFromHex(QString::fromUtf8(text));
        EXPECT_EQ(color.alpha(), 0) << text;
    }
    // Characters, not UTF-16 units: one astral letter plus two digits is three.
    EXPECT_EQ(colorFromHex(QString::fromUtf8("\xF0\x9D\x90\x80" "12")).alpha(), 255);
}

TEST(PaletteRamps, IrregularValuesAreExact)
{
    EXPECT_EQ(Palette::crimson.hex5, Palette::crimson.hex6);
    EXPECT_EQ(Palette::alert.hex1, 0xF54250u);
    EXPECT_EQ(Palette::alert.hex2, 0xCC313Du);
    // This ramp defines two steps; the rest up to 10 read as 0 rather than repeating the last one.
    for (int k = 3; k <= 10; ++k)
        EXPECT_EQ(Palette::alert.step(k), 0u);
    EXPECT_EQ(Palette::gray, Palette::cloud);
    EXPECT_EQ(Palette::ocean.hex10, 0x003342u);
    const AppTheme theme{Palette::orange, Palette::orange, Palette::orange};
    EXPECT_EQ(theme.paletteB, Palette::orange);
}

TEST(PaletteColors, RampMembersAreStepsOfTheirRamps)
{
    EXPECT_EQ(PaletteColors::qntCloud7(), Palette::cloud.color(7));
    EXPECT_EQ(PaletteColors::qntCloud4(), colorFromHex("#DADADA"));
    EXPECT_EQ(PaletteColors::qntMagic10(), colorFromHex("#002244"));
    EXPECT_EQ(PaletteColors::qntGreen6(), colorFromHex("#048a04"));
    EXPECT_EQ(PaletteColors::qntFrost9(), colorFromHex("#343538"));
    EXPECT_EQ(PaletteColors::flashcardReviewGreen(), colorFromHex("#C1EBC3"));
    EXPECT_EQ(PaletteColors::transparent().alpha(), 0);
}

TEST(PaletteColors, CatalogHasAll47AssetColoursInBothAppearances)
{
    const QStringList names = PaletteColors::catalogNames();
    EXPECT_EQ(names.size(), 47);
    for (const QString &name : names) {
        EXPECT_TRUE(PaletteColors::catalogColor(name, false).has_value()) << name.toStdString();
        EXPECT_TRUE(PaletteColors::catalogColor(name, true).has_value()) << name.toStdString();
    }
}

TEST(PaletteColors, AssetMembersFollowTheAppearanceAndFallBackWhenMissing)
{
    AppearanceService &appearance = AppearanceService::instance();
    appearance.setChosenAppearance(Appearance::light);
    // The member reads the current appearance when it is called, so the light value has to be kept
    // before the switch.
    const QColor lightBackground = PaletteColors::defaultBackground();
    appearance.setChosenAppearance(Appearance::dark);
    const QColor darkBackground = PaletteColors::defaultBackground();
    EXPECT_NE(lightBackground, darkBackground);
    EXPECT_LT(darkBackground.lightness(), lightBackground.lightness());

    // A missing entry gives the member's fallback in both appearances.
    const auto saved = PaletteColors::catalogColor("PaletteCircleOver", false);
    // Both variants are read before the removal, since setCatalogColor below needs the pair to put
    // the entry back.
    const auto savedDark = PaletteColors::catalogColor("PaletteCircleOver", true);
    PaletteColors::removeCatalogColor("PaletteCircleOver");
    EXPECT_EQ(PaletteColors::circleOver(), colorFromHex("#DFE4EB"));
    appearance.setChosenAppearance(Appearance::light);
    EXPECT_EQ(PaletteColors::circleOver(), colorFromHex("#DFE4EB"));
    PaletteColors::setCatalogColor("PaletteCircleOver", *saved, *savedDark);

    // Theme slots fall back to the ramps of their slot.
    PaletteColors::removeCatalogColor("ThemeColor4B");
    EXPECT_EQ(PaletteColors::theme4B(), Palette::orange.color(4));
    PaletteColors::setCatalogColor("ThemeColor4B", Palette::orange.color(4), Palette::orange.color(4));

    // sharedHighlight's fallback is cloud 10 at half alpha.
    PaletteColors::removeCatalogColor("PaletteSharedHighlight");
    // rgb() leaves alpha out and reports the colour as opaque, so the tint and the transparency
    // are checked apart.
    EXPECT_EQ(PaletteColors::sharedHighlight().rgb(), Palette::cloud.color(10).rgb());
    EXPECT_NEAR(PaletteColors::sharedHighlight().alphaF(), 0.5, 0.01);
    PaletteColors::setCatalogColor("PaletteSharedHighlight", QColor(0, 0, 0, 128), QColor(255, 255, 255, 128));
}

TEST(AppearanceService, ChoiceOverridesTheDesktopAndSignalsOncePerChange)
{
    AppearanceService &appearance = AppearanceService::instance();
    appearance.setChosenAppearance(Appearance::system);
    appearance.setSystemPrefersDark(false);
    // The spy starts after the base state, system with a light desktop, is set. It counts changes
    // from there: dark, light and dark again make three.
    QSignalSpy spy(&appearance, &AppearanceService::effectiveAppearanceChanged);

    appearance.setSystemPrefersDark(true);
    EXPECT_TRUE(isDarkMode());
    appearance.setChosenAppearance(Appearance::light);
    EXPECT_FALSE(isDarkMode());
    appearance.setSystemPrefersDark(false); // no change while light is chosen
    appearance.setChosenAppearance(Appearance::dark);
    EXPECT_TRUE(isDarkMode());
    appearance.setChosenAppearance(Appearance::dark);
    // A fatal check, because at() below would read past the end of a shorter list.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toBool(), true);
    EXPECT_EQ(spy.at(1).at(0).toBool(), false);
    EXPECT_EQ(spy.at(2).at(0).toBool(), true);

    const QPalette dark = AppearanceService::makePalette(true);
    const QPalette light = AppearanceService::makePalette(false);
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 100);
    EXPECT_GT(light.color(QPalette::Window).lightness(), 200);
    appearance.setChosenAppearance(Appearance::light);
}

TEST(ImageTint, KeepsTheShapeAndCachesBySourceAndColour)
{
    QImage source(8, 8, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::transparent);
    {
        QPainter p(&source);
        // Columns 0 to 3 become opaque; the probes at x 1 and x 6 fall inside and outside the
        // shape.
        p.fillRect(0, 0, 4, 8, Qt::black);
    }
    const QImage red = tinted(source, Qt::red);
    EXPECT_EQ(red.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(red.pixelColor(6, 1).alpha(), 0);
    const QImage again = tinted(source, Qt::red);
    // Equal cache keys mean that both images share the same pixel data, so the second call did not
    // paint anew.
    EXPECT_EQ(again.cacheKey(), red.cacheKey());
    const QImage blue = tinted(source, Qt::blue);
    EXPECT_EQ(blue.pixelColor(1, 1), QColor(Qt::blue));
}

} // namespace
