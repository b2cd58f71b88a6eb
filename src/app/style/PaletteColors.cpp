/*
 * Answers every request for a named colour of the application. Asset colours go through two
 * tables: a changeable catalogue with a light and a dark value per name, guarded by a read-write
 * lock, and a constant table of fallbacks used when the catalogue lacks the name. The members
 * without arguments ask for the current appearance and pass it down to assetColor(), then
 * resolve(), then catalogColor(). Ramp steps and the fixed colours at the end bypass both tables.
 * Colours are returned by value and looked up anew on each call, so a colour that a caller has
 * stored does not follow a switch of appearance.
 */
#include "app/style/PaletteColors.h"

#include "app/style/AppearanceService.h"
#include "app/style/ColorHex.h"
#include "app/style/Palette.h"

#include <QHash>
#include <QReadWriteLock>

namespace pagemoor {

namespace {

// Both variants are stored together, so a change through setCatalogColor() replaces the pair under
// one lock and no reader sees a new light colour beside an old dark one.
struct CatalogEntry
{
    QColor light;
    QColor dark;
};

// Light and dark variants of the 47 asset colours.
QHash<QString, CatalogEntry> makeCatalog()
{
    // Eight digits put the alpha first: "#1A000000" is black with alpha 26 of 255, about 10
    // percent, and "#801C1C1C" is a dark grey at about half.
    auto hex = [](const char *s) { return colorFromHex(QString::fromLatin1(s)); };
    // The ThemeColor entries repeat one value for light and dark, so they look the same in either
    // appearance until setCatalogColor() gives them two different ones.
    return {
        {"PaletteBrandPrimary", {hex("#007FAD"), hex("#4FC3EA")}},
        {"PaletteBrandSecondary", {hex("#0093C4"), hex("#75CFEC")}},
        {"PaletteHoverBackgroundColor", {hex("#EAF7FC"), hex("#2C3A45")}},
        {"PaletteLibrarySelectTabColor", {hex("#002244"), hex("#B2BEE0")}},
        {"PaletteTTSBackgroundColor", {hex("#002244"), hex("#24386E")}},
        {"PaletteTTSForegroundColor", {hex("#FFFFFF"), hex("#FFFFFF")}},
        {"PaletteLinkText", {hex("#006C94"), hex("#75CFEC")}},
        {"PaletteBrandHomeIconColor", {hex("#24386E"), hex("#D2D9ED")}},
        {"PaletteBrandHomeIconBackground", {hex("#F2F4F9"), hex("#334A88")}},
        {"PaletteDefaultBackground", {hex("#F6F6F6"), hex("#1E1E1E")}},
        {"PaletteLightDarkBackground", {hex("#F6F6F6"), hex("#262626")}},
        {"PaletteBrighterText", {hex("#000000"), hex("#FFFFFF")}},
        {"PaletteUnselectedButton", {hex("#757575"), hex("#A0A0A0")}},
        {"PaletteAllOnes", {hex("#FFFFFF"), hex("#1C1C1C")}},
        {"PaletteNavbarAndButtonsBackground", {hex("#ECECEC"), hex("#2A2A2A")}},
        {"PaletteNavbarAndButtonsForeground", {hex("#3C3C3C"), hex("#DADADA")}},
        {"PaletteBrightText", {hex("#1C1C1C"), hex("#F6F6F6")}},
        {"PaletteDarkItemBorder", {hex("#FAFAFA"), hex("#3C3C3C")}},
        {"PaletteTOCBackground", {hex("#F6F8FC"), hex("#232428")}},
        {"PaletteLightText", {hex("#646464"), hex("#A8A8A8")}},
        {"PaletteNormalText", {hex("#525252"), hex("#C8C8C8")}},
        {"PaletteSharedHighlight", {hex("#801C1C1C"), hex("#80FAFAFA")}},
        {"PaletteDeleteBackground", {hex("#EDF0F5"), hex("#343538")}},
        {"PaletteRedError", {hex("#E71D3A"), hex("#F78394")}},
        // 3:1 at least from the light and the dark grounds of the bars it lies on.
        {"PaletteSliderEmpty", {hex("#858585"), hex("#7A7D83")}},
        {"PaletteRemoveFromDevice", {hex("#CC313D"), hex("#F54250")}},
        {"PaletteInfoButtonHover", {hex("#CCCCCC"), hex("#525252")}},
        {"PaletteCircleOver", {hex("#DFE4EB"), hex("#46494D")}},
        {"PaletteDropShadow", {hex("#DADADA"), hex("#000000")}},
        {"PaletteDropShadowStyle10Percent", {hex("#1A000000"), hex("#33000000")}},
        {"PaletteDropShadowStyle25Percent", {hex("#40000000"), hex("#66000000")}},
        {"ThemeColor1A", {hex("#EAF7FC"), hex("#EAF7FC")}},
        {"ThemeColor2A", {hex("#B0E3F4"), hex("#B0E3F4")}},
        {"ThemeColor3A", {hex("#75CFEC"), hex("#75CFEC")}},
        {"ThemeColor4A", {hex("#00A7DB"), hex("#00A7DB")}},
        {"ThemeColor5A", {hex("#0093C4"), hex("#0093C4")}},
        {"ThemeColor6A", {hex("#007FAD"), hex("#007FAD")}},
        {"ThemeColor7A", {hex("#006C94"), hex("#006C94")}},
        {"ThemeColor8A", {hex("#005A75"), hex("#005A75")}},
        {"ThemeColor9A", {hex("#00465C"), hex("#00465C")}},
        {"ThemeColor3B", {hex("#FEAD64"), hex("#FEAD64")}},
        {"ThemeColor4B", {hex("#F58525"), hex("#F58525")}},
        {"ThemeColor6B", {hex("#CA500F"), hex("#CA500F")}},
        {"ThemeColor2C", {hex("#D2D9ED"), hex("#D2D9ED")}},
        {"ThemeColor5C", {hex("#7188C7"), hex("#7188C7")}},
        {"ThemeColor8C", {hex("#334A88"), hex("#334A88")}},
        {"ThemeColor9C", {hex("#24386E"), hex("#24386E")}},
    };
}

// Guards the hash that catalog() returns. The accessor does not lock by itself, so a caller takes
// the lock first, for reading or for writing, and holds it for as long as it uses the reference or
// an iterator into it.
QReadWriteLock catalogLock;
QHash<QString, CatalogEntry> &catalog()
{
    // Filled on the first call. The language makes that initialisation thread-safe, so two readers
    // arriving together under the shared lock still build it once; makeCatalog() takes no lock
    // itself and cannot block on the one its caller holds.
    static QHash<QString, CatalogEntry> entries = makeCatalog();
    return entries;
}

QColor withAlpha(QColor color, float alpha)
{
    // Replaces the alpha the colour had rather than multiplying it: the opaque cloud step 10 with
    // 0.5 becomes half transparent.
    color.setAlphaF(alpha);
    return color;
}

// What the desktop offers as accent and selection colours when no brand
// colour is given.
QColor desktopAccent()
{
    // A constant, like the highlight below: the desktop is not queried, and the value is the same
    // in light and dark.
    return colorFromHex("#3584E4");
}
QColor desktopHighlight()
{
    return colorFromHex("#B4D5FE");
}

bool currentlyDark()
{
    // Asked on every call and not cached, so the first lookup after a switch already gives the new
    // variant.
    return isDarkMode();
}

QColor resolve(const QString &assetName, bool dark, QColor (*fallback)())
{
    // The catalogue wins over the fallback, which is called only on a miss. By then catalogColor()
    // has released the lock, so a fallback may look up other colours without locking twice. Its
    // type is a plain function pointer, so a lambda passed here must capture nothing.
    if (auto c = PaletteColors::catalogColor(assetName, dark))
        return *c;
    return fallback();
}

} // namespace

std::optional<QColor> PaletteColors::catalogColor(const QString &assetName, bool dark)
{
    // The lock is held until the colour has been copied into the result, because a writer could
    // otherwise invalidate the iterator in between.
    QReadLocker lock(&catalogLock);
    auto it = catalog().constFind(assetName);
    // A missing name gives an empty optional and not a transparent colour, so that callers can
    // tell it from an entry that is itself transparent and choose their fallback.
    if (it == catalog().constEnd())
        return std::nullopt;
    return dark ? it->dark : it->light;
}

void PaletteColors::setCatalogColor(const QString &assetName, const QColor &light, const QColor &dark)
{
    QWriteLocker lock(&catalogLock);
    // Replaces an entry of the same name or adds a new one; a name unknown to the fallback table
    // works too. No signal is sent from here, so widgets that already hold the old colour keep it
    // until they ask again.
    catalog().insert(assetName, {light, dark});
}

void PaletteColors::removeCatalogColor(const QString &assetName)
{
    QWriteLocker lock(&catalogLock);
    // Does not bring back the built-in value: after removing "PaletteLinkText", linkText() gives
    // step 7 of the ocean ramp in both appearances. Removing an absent name changes nothing.
    catalog().remove(assetName);
}

QStringList PaletteColors::catalogNames()
{
    QReadLocker lock(&catalogLock);
    QStringList names = catalog().keys();
    // QHash returns its keys in no fixed order; sorting makes the list the same from run to run.
    names.sort();
    return names;
}

QColor PaletteColors::assetColor(const QString &assetName)
{
    // Reads the appearance once and hands it on, so the lookup below works with a single value.
    // Code that needs a particular variant calls the two-argument form instead.
    return assetColor(assetName, currentlyDark());
}

// The members that give one step of a colour ramp, and those that give an
// asset colour of the current appearance with the fallback of assetColor()'s
// table: one row each.
#define PAGEMOOR_RAMP_COLOR(member, ramp, step)                                                    \
    QColor PaletteColors::member()                                                                 \
    {                                                                                              \
        return Palette::ramp.color(step);                                                          \
    }
// The name is a string, so the compiler cannot check its spelling: a row whose name is in neither
// table still builds and gives a transparent colour at run time.
#define PAGEMOOR_ASSET_COLOR(member, assetName)                                                    \
    QColor PaletteColors::member()                                                                 \
    {                                                                                              \
        return assetColor(QStringLiteral(assetName));                                              \
    }

// Ramp colours do not depend on the appearance or on the catalogue. The last argument must be 1 to
// 10; for another number Palette::step() gives 0, which color() turns into opaque black.
PAGEMOOR_RAMP_COLOR(qntOcean1, ocean, 1)
PAGEMOOR_RAMP_COLOR(qntOcean2, ocean, 2)
PAGEMOOR_RAMP_COLOR(qntOcean3, ocean, 3)
PAGEMOOR_RAMP_COLOR(qntOcean4, ocean, 4)
PAGEMOOR_RAMP_COLOR(qntOcean5, ocean, 5)
PAGEMOOR_RAMP_COLOR(qntOcean6, ocean, 6)
PAGEMOOR_RAMP_COLOR(qntOcean7, ocean, 7)
PAGEMOOR_RAMP_COLOR(qntOcean8, ocean, 8)
PAGEMOOR_RAMP_COLOR(qntOcean9, ocean, 9)
PAGEMOOR_RAMP_COLOR(qntFrost2, frost, 2)
PAGEMOOR_RAMP_COLOR(qntFrost7, frost, 7)
PAGEMOOR_RAMP_COLOR(qntFrost9, frost, 9)
PAGEMOOR_RAMP_COLOR(qntCloud1, cloud, 1)
PAGEMOOR_RAMP_COLOR(qntCloud2, cloud, 2)
PAGEMOOR_RAMP_COLOR(qntCloud3, cloud, 3)
PAGEMOOR_RAMP_COLOR(qntCloud4, cloud, 4)
PAGEMOOR_RAMP_COLOR(qntCloud5, cloud, 5)
PAGEMOOR_RAMP_COLOR(qntCloud6, cloud, 6)
PAGEMOOR_RAMP_COLOR(qntCloud7, cloud, 7)
PAGEMOOR_RAMP_COLOR(qntCloud8, cloud, 8)
PAGEMOOR_RAMP_COLOR(qntCloud9, cloud, 9)
PAGEMOOR_RAMP_COLOR(qntCloud10, cloud, 10)
PAGEMOOR_RAMP_COLOR(qntSlate10, slate, 10)
PAGEMOOR_RAMP_COLOR(qntAlert2, alert, 2)
PAGEMOOR_RAMP_COLOR(qntRed6, red, 6)
PAGEMOOR_RAMP_COLOR(qntOrange3, orange, 3)
PAGEMOOR_RAMP_COLOR(qntOrange4, orange, 4)
PAGEMOOR_RAMP_COLOR(qntOrange6, orange, 6)
PAGEMOOR_RAMP_COLOR(qntMagic1, magic, 1)
PAGEMOOR_RAMP_COLOR(qntMagic2, magic, 2)
PAGEMOOR_RAMP_COLOR(qntMagic3, magic, 3)
PAGEMOOR_RAMP_COLOR(qntMagic5, magic, 5)
PAGEMOOR_RAMP_COLOR(qntMagic7, magic, 7)
PAGEMOOR_RAMP_COLOR(qntMagic8, magic, 8)
PAGEMOOR_RAMP_COLOR(qntMagic9, magic, 9)
PAGEMOOR_RAMP_COLOR(qntMagic10, magic, 10)
PAGEMOOR_RAMP_COLOR(qntCobalt6, cobalt, 6)
PAGEMOOR_RAMP_COLOR(qntGreen6, green, 6)
PAGEMOOR_ASSET_COLOR(brandPrimary, "PaletteBrandPrimary")

QColor PaletteColors::brandPrimaryFixed()
{
    // Reads the same catalogue entry as brandPrimary(), so the two agree while it exists, for
    // example #4FC3EA in dark, and this one follows the appearance as well. They differ only once
    // the entry is removed: brandPrimary() then falls back to the accent #3584E4, this one to step
    // 6 of the ocean ramp.
    return resolve("PaletteBrandPrimary", currentlyDark(), [] { return qntOcean6(); });
}

// Each row looks its name up on every call, so a colour set with setCatalogColor() is returned
// from the next call on. For a new row, add the name to the catalogue with both variants and to
// the fallback table in assetColor().
PAGEMOOR_ASSET_COLOR(brandSecondary, "PaletteBrandSecondary")
PAGEMOOR_ASSET_COLOR(hoverBackground, "PaletteHoverBackgroundColor")
PAGEMOOR_ASSET_COLOR(librarySelectTab, "PaletteLibrarySelectTabColor")
PAGEMOOR_ASSET_COLOR(ttsBackground, "PaletteTTSBackgroundColor")
PAGEMOOR_ASSET_COLOR(ttsForeground, "PaletteTTSForegroundColor")
PAGEMOOR_ASSET_COLOR(linkText, "PaletteLinkText")
PAGEMOOR_ASSET_COLOR(brandHomeIcon, "PaletteBrandHomeIconColor")
PAGEMOOR_ASSET_COLOR(brandHomeIconBackground, "PaletteBrandHomeIconBackground")
PAGEMOOR_ASSET_COLOR(defaultBackground, "PaletteDefaultBackground")
PAGEMOOR_ASSET_COLOR(lightDarkBackground, "PaletteLightDarkBackground")
PAGEMOOR_ASSET_COLOR(brighterText, "PaletteBrighterText")
PAGEMOOR_ASSET_COLOR(unselectedButton, "PaletteUnselectedButton")
PAGEMOOR_ASSET_COLOR(allOnes, "PaletteAllOnes")
PAGEMOOR_ASSET_COLOR(navbarAndButtonsBackground, "PaletteNavbarAndButtonsBackground")
PAGEMOOR_ASSET_COLOR(navbarAndButtonsForeground, "PaletteNavbarAndButtonsForeground")
PAGEMOOR_ASSET_COLOR(brightText, "PaletteBrightText")
PAGEMOOR_ASSET_COLOR(darkItemBorder, "PaletteDarkItemBorder")
PAGEMOOR_ASSET_COLOR(tocBackground, "PaletteTOCBackground")
PAGEMOOR_ASSET_COLOR(lightText, "PaletteLightText")
PAGEMOOR_ASSET_COLOR(normalText, "PaletteNormalText")
PAGEMOOR_ASSET_COLOR(sharedHighlight, "PaletteSharedHighlight")
PAGEMOOR_ASSET_COLOR(deleteBackground, "PaletteDeleteBackground")
PAGEMOOR_ASSET_COLOR(redError, "PaletteRedError")
PAGEMOOR_ASSET_COLOR(sliderEmpty, "PaletteSliderEmpty")
PAGEMOOR_ASSET_COLOR(removeFromDevice, "PaletteRemoveFromDevice")
PAGEMOOR_ASSET_COLOR(infoButtonHover, "PaletteInfoButtonHover")
PAGEMOOR_ASSET_COLOR(circleOver, "PaletteCircleOver")
PAGEMOOR_ASSET_COLOR(dropShadow, "PaletteDropShadow")
PAGEMOOR_ASSET_COLOR(dropShadow10, "PaletteDropShadowStyle10Percent")
PAGEMOOR_ASSET_COLOR(dropShadow25, "PaletteDropShadowStyle25Percent")
PAGEMOOR_ASSET_COLOR(theme1A, "ThemeColor1A")
PAGEMOOR_ASSET_COLOR(theme2A, "ThemeColor2A")
PAGEMOOR_ASSET_COLOR(theme3A, "ThemeColor3A")
PAGEMOOR_ASSET_COLOR(theme4A, "ThemeColor4A")
PAGEMOOR_ASSET_COLOR(theme5A, "ThemeColor5A")
PAGEMOOR_ASSET_COLOR(theme6A, "ThemeColor6A")
PAGEMOOR_ASSET_COLOR(theme7A, "ThemeColor7A")
PAGEMOOR_ASSET_COLOR(theme8A, "ThemeColor8A")
PAGEMOOR_ASSET_COLOR(theme9A, "ThemeColor9A")
PAGEMOOR_ASSET_COLOR(theme3B, "ThemeColor3B")
PAGEMOOR_ASSET_COLOR(theme4B, "ThemeColor4B")
PAGEMOOR_ASSET_COLOR(theme6B, "ThemeColor6B")
PAGEMOOR_ASSET_COLOR(theme2C, "ThemeColor2C")
PAGEMOOR_ASSET_COLOR(theme5C, "ThemeColor5C")
PAGEMOOR_ASSET_COLOR(theme8C, "ThemeColor8C")
PAGEMOOR_ASSET_COLOR(theme9C, "ThemeColor9C")

QColor PaletteColors::assetColor(const QString &assetName, bool dark)
{
    using Fallback = QColor (*)();
    // The table is built once, but it holds functions, so a fallback colour is worked out only
    // when it is needed. None of them takes the appearance: with its catalogue entry gone, a name
    // gives one colour for light and dark alike, so "PaletteBrighterText" stays black in dark.
    static const QHash<QString, Fallback> fallbacks = {
        {"PaletteBrandPrimary", [] { return desktopAccent(); }},
        {"PaletteBrandSecondary", [] { return desktopHighlight(); }},
        {"PaletteHoverBackgroundColor", [] { return desktopAccent(); }},
        {"PaletteLibrarySelectTabColor", [] { return qntMagic10(); }},
        {"PaletteTTSBackgroundColor", [] { return qntMagic10(); }},
        {"PaletteTTSForegroundColor", [] { return colorFromHex("#FFFFFF"); }},
        {"PaletteLinkText", [] { return qntOcean7(); }},
        {"PaletteBrandHomeIconColor", [] { return qntMagic9(); }},
        {"PaletteBrandHomeIconBackground", [] { return qntMagic1(); }},
        {"PaletteDefaultBackground", [] { return qntCloud2(); }},
        {"PaletteLightDarkBackground", [] { return qntCloud2(); }},
        {"PaletteBrighterText", [] { return colorFromHex("#000000"); }},
        {"PaletteUnselectedButton", [] { return qntCloud6(); }},
        {"PaletteAllOnes", [] { return colorFromHex("#FFFFFF"); }},
        {"PaletteNavbarAndButtonsBackground", [] { return qntCloud3(); }},
        {"PaletteNavbarAndButtonsForeground", [] { return qntCloud9(); }},
        {"PaletteBrightText", [] { return qntCloud10(); }},
        {"PaletteDarkItemBorder", [] { return qntCloud1(); }},
        {"PaletteTOCBackground", [] { return colorFromHex("#f6f8fc"); }},
        {"PaletteLightText", [] { return qntCloud7(); }},
        {"PaletteNormalText", [] { return qntCloud8(); }},
        {"PaletteSharedHighlight", [] { return withAlpha(qntCloud10(), 0.5); }},
        {"PaletteDeleteBackground", [] { return qntFrost2(); }},
        {"PaletteRedError", [] { return qntRed6(); }},
        {"PaletteSliderEmpty", [] { return colorFromHex("#8E8E8E"); }},
        {"PaletteRemoveFromDevice", [] { return qntAlert2(); }},
        {"PaletteInfoButtonHover", [] { return QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f); }},
        {"PaletteCircleOver", [] { return colorFromHex("#DFE4EB"); }},
        {"PaletteDropShadow", [] { return qntCloud4(); }},
        {"PaletteDropShadowStyle10Percent", [] { return QColor::fromRgbF(0, 0, 0, 0.1f); }},
        {"PaletteDropShadowStyle25Percent", [] { return QColor::fromRgbF(0, 0, 0, 0.25f); }},
        {"ThemeColor1A", [] { return qntOcean1(); }},
        {"ThemeColor2A", [] { return qntOcean2(); }},
        {"ThemeColor3A", [] { return qntOcean3(); }},
        {"ThemeColor4A", [] { return qntOcean4(); }},
        {"ThemeColor5A", [] { return qntOcean5(); }},
        {"ThemeColor6A", [] { return qntOcean6(); }},
        {"ThemeColor7A", [] { return qntOcean7(); }},
        {"ThemeColor8A", [] { return qntOcean8(); }},
        {"ThemeColor9A", [] { return qntOcean9(); }},
        {"ThemeColor3B", [] { return qntOrange3(); }},
        {"ThemeColor4B", [] { return qntOrange4(); }},
        {"ThemeColor6B", [] { return qntOrange6(); }},
        {"ThemeColor2C", [] { return qntMagic2(); }},
        {"ThemeColor5C", [] { return qntMagic5(); }},
        {"ThemeColor8C", [] { return qntMagic8(); }},
        {"ThemeColor9C", [] { return qntMagic9(); }},
    };
    auto it = fallbacks.constFind(assetName);
    // A name without a fallback can still have been added through setCatalogColor(), so the
    // catalogue is tried before giving up. A name in neither table gives a transparent colour,
    // which paints nothing, and no error is reported.
    if (it == fallbacks.constEnd())
        return catalogColor(assetName, dark).value_or(QColor(Qt::transparent));
    // Having a fallback does not mean it is used: resolve() still asks the catalogue first.
    return resolve(assetName, dark, *it);
}

QColor PaletteColors::transparent()
{
    // A valid colour with alpha 0, unlike a default-constructed QColor, which is invalid. It
    // equals what assetColor() gives for an unknown name, so the two cannot be told apart by
    // value.
    return QColor(Qt::transparent);
}

QColor PaletteColors::qntWhite()
{
    // From here to the end the members return constants that neither the appearance nor the
    // catalogue changes. This one stays white in dark, where allOnes() turns to #1C1C1C.
    return colorFromHex("#FFFFFF");
}

QColor PaletteColors::qntBlack()
{
    // Stays black in dark, where brighterText() turns white; for text on a ground that follows the
    // appearance, the asset colour is the one that adapts.
    return colorFromHex("#000000");
}

QColor PaletteColors::fatalErrorTint()
{
    return colorFromHex("#e65e15");
}

QColor PaletteColors::drillwiseBlue()
{
    return colorFromHex("#037caa");
}

QColor PaletteColors::libraryMatchGray()
{
    return colorFromHex("#E0E0E0");
}

QColor PaletteColors::pureRed()
{
    return colorFromHex("#FF0000");
}

QColor PaletteColors::flashcardReviewGreen()
{
    // The missing # makes no difference, since colorFromHex() trims it anyway and counts the six
    // characters left: C1, EB and C3 give 193, 235 and 195.
    return colorFromHex("C1EBC3");
}

QColor PaletteColors::flashcardReviewPink()
{
    return colorFromHex("FED7DA");
}

QColor PaletteColors::swatchSepiaBackground()
{
    // Belongs with the text colour below. Both are fixed, so the pair keeps its contrast in either
    // appearance.
    return colorFromHex("#E9DCD0");
}

QColor PaletteColors::swatchSepiaText()
{
    return colorFromHex("#4C331C");
}

QColor PaletteColors::swatchBlueBackground()
{
    return colorFromHex("#D4E9F1");
}

QColor PaletteColors::swatchBlueText()
{
    // The same value as the built-in "ThemeColor8A", but written out here, so changing that
    // catalogue entry leaves this text colour as it is.
    return colorFromHex("#005A75");
}

QColor PaletteColors::pageBackgroundDay()
{
    // The page backgrounds are chosen by calling a different member, not by the appearance: this
    // one is white even while the application is dark.
    return colorFromHex("#ffffff");
}

QColor PaletteColors::pageBackgroundNight()
{
    return colorFromHex("#2f2f38");
}

QColor PaletteColors::pageBackgroundSepia()
{
    // Close to swatchSepiaBackground() but not equal, 231, 220, 209 against 233, 220, 208, so one
    // cannot stand in for the other where the colours must match exactly.
    return colorFromHex("#e7dcd1");
}

QColor PaletteColors::pageBackgroundBlue()
{
    // Also a shade apart from its swatch, which is #D4E9F1.
    return colorFromHex("#d8e8f0");
}

QColor PaletteColors::blackAlpha15()
{
    // The black and white members with alpha are meant to be blended, so the result depends on
    // what lies beneath. The alpha is a fraction from 0 to 1: 0.15 reads back as 38 of 255, and
    // hexString() gives "#26000000".
    return QColor::fromRgbF(0, 0, 0, 0.15f);
}

QColor PaletteColors::blackAlpha20()
{
    // Over white this leaves 80 percent of the light, a grey of 204.
    return QColor::fromRgbF(0, 0, 0, 0.2f);
}

QColor PaletteColors::blackAlpha30()
{
    return QColor::fromRgbF(0, 0, 0, 0.3f);
}

QColor PaletteColors::blackAlpha50()
{
    return QColor::fromRgbF(0, 0, 0, 0.5f);
}

QColor PaletteColors::blackAlpha80()
{
    // The darkest of the black steps: white beneath it comes out as a grey of about 51.
    return QColor::fromRgbF(0, 0, 0, 0.8f);
}

QColor PaletteColors::whiteAlpha50()
{
    // Lightens instead of darkening: over black it gives a mid grey of about 128, and over white
    // it cannot be seen.
    return QColor::fromRgbF(1, 1, 1, 0.5f);
}

#undef PAGEMOOR_RAMP_COLOR
#undef PAGEMOOR_ASSET_COLOR

} // namespace pagemoor
