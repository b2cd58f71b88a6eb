#include "app/style/PaletteColors.h"

#include "app/style/AppearanceService.h"
#include "app/style/ColorHex.h"
#include "app/style/Palette.h"

#include <QHash>
#include <QReadWriteLock>

namespace pagemoor {

namespace {

struct CatalogEntry
{
    QColor light;
    QColor dark;
};

// Light and dark variants of the 47 asset colours.
QHash<QString, CatalogEntry> makeCatalog()
{
    auto hex = [](const char *s) { return colorFromHex(QString::fromLatin1(s)); };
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
        {"PaletteSliderEmpty", {hex("#8E8E8E"), hex("#5B5E63")}},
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

QReadWriteLock catalogLock;
QHash<QString, CatalogEntry> &catalog()
{
    static QHash<QString, CatalogEntry> entries = makeCatalog();
    return entries;
}

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// What the desktop offers as accent and selection colours when no brand
// colour is given.
QColor desktopAccent()
{
    return colorFromHex("#3584E4");
}
QColor desktopHighlight()
{
    return colorFromHex("#B4D5FE");
}

bool currentlyDark()
{
    return isDarkMode();
}

QColor resolve(const QString &assetName, bool dark, QColor (*fallback)())
{
    if (auto c = PaletteColors::catalogColor(assetName, dark))
        return *c;
    return fallback();
}

} // namespace

std::optional<QColor> PaletteColors::catalogColor(const QString &assetName, bool dark)
{
    QReadLocker lock(&catalogLock);
    auto it = catalog().constFind(assetName);
    if (it == catalog().constEnd())
        return std::nullopt;
    return dark ? it->dark : it->light;
}

void PaletteColors::setCatalogColor(const QString &assetName, const QColor &light, const QColor &dark)
{
    QWriteLocker lock(&catalogLock);
    catalog().insert(assetName, {light, dark});
}

void PaletteColors::removeCatalogColor(const QString &assetName)
{
    QWriteLocker lock(&catalogLock);
    catalog().remove(assetName);
}

QStringList PaletteColors::catalogNames()
{
    QReadLocker lock(&catalogLock);
    QStringList names = catalog().keys();
    names.sort();
    return names;
}

QColor PaletteColors::assetColor(const QString &assetName)
{
    return assetColor(assetName, currentlyDark());
}

QColor PaletteColors::qntOcean1()
{
    return Palette::ocean.color(1);
}

QColor PaletteColors::qntOcean2()
{
    return Palette::ocean.color(2);
}

QColor PaletteColors::qntOcean3()
{
    return Palette::ocean.color(3);
}

QColor PaletteColors::qntOcean4()
{
    return Palette::ocean.color(4);
}

QColor PaletteColors::qntOcean5()
{
    return Palette::ocean.color(5);
}

QColor PaletteColors::qntOcean6()
{
    return Palette::ocean.color(6);
}

QColor PaletteColors::qntOcean7()
{
    return Palette::ocean.color(7);
}

QColor PaletteColors::qntOcean8()
{
    return Palette::ocean.color(8);
}

QColor PaletteColors::qntOcean9()
{
    return Palette::ocean.color(9);
}

QColor PaletteColors::qntFrost2()
{
    return Palette::frost.color(2);
}

QColor PaletteColors::qntFrost7()
{
    return Palette::frost.color(7);
}

QColor PaletteColors::qntFrost9()
{
    return Palette::frost.color(9);
}

QColor PaletteColors::qntCloud1()
{
    return Palette::cloud.color(1);
}

QColor PaletteColors::qntCloud2()
{
    return Palette::cloud.color(2);
}

QColor PaletteColors::qntCloud3()
{
    return Palette::cloud.color(3);
}

QColor PaletteColors::qntCloud4()
{
    return Palette::cloud.color(4);
}

QColor PaletteColors::qntCloud5()
{
    return Palette::cloud.color(5);
}

QColor PaletteColors::qntCloud6()
{
    return Palette::cloud.color(6);
}

QColor PaletteColors::qntCloud7()
{
    return Palette::cloud.color(7);
}

QColor PaletteColors::qntCloud8()
{
    return Palette::cloud.color(8);
}

QColor PaletteColors::qntCloud9()
{
    return Palette::cloud.color(9);
}

QColor PaletteColors::qntCloud10()
{
    return Palette::cloud.color(10);
}

QColor PaletteColors::qntSlate10()
{
    return Palette::slate.color(10);
}

QColor PaletteColors::qntAlert2()
{
    return Palette::alert.color(2);
}

QColor PaletteColors::qntRed6()
{
    return Palette::red.color(6);
}

QColor PaletteColors::qntOrange3()
{
    return Palette::orange.color(3);
}

QColor PaletteColors::qntOrange4()
{
    return Palette::orange.color(4);
}

QColor PaletteColors::qntOrange6()
{
    return Palette::orange.color(6);
}

QColor PaletteColors::qntMagic1()
{
    return Palette::magic.color(1);
}

QColor PaletteColors::qntMagic2()
{
    return Palette::magic.color(2);
}

QColor PaletteColors::qntMagic3()
{
    return Palette::magic.color(3);
}

QColor PaletteColors::qntMagic5()
{
    return Palette::magic.color(5);
}

QColor PaletteColors::qntMagic7()
{
    return Palette::magic.color(7);
}

QColor PaletteColors::qntMagic8()
{
    return Palette::magic.color(8);
}

QColor PaletteColors::qntMagic9()
{
    return Palette::magic.color(9);
}

QColor PaletteColors::qntMagic10()
{
    return Palette::magic.color(10);
}

QColor PaletteColors::qntCobalt6()
{
    return Palette::cobalt.color(6);
}

QColor PaletteColors::qntGreen6()
{
    return Palette::green.color(6);
}

QColor PaletteColors::brandPrimary()
{
    return resolve("PaletteBrandPrimary", currentlyDark(), [] { return desktopAccent(); });
}

QColor PaletteColors::brandPrimaryFixed()
{
    return resolve("PaletteBrandPrimary", currentlyDark(), [] { return qntOcean6(); });
}

QColor PaletteColors::brandSecondary()
{
    return resolve("PaletteBrandSecondary", currentlyDark(), [] { return desktopHighlight(); });
}

QColor PaletteColors::hoverBackground()
{
    return resolve("PaletteHoverBackgroundColor", currentlyDark(), [] { return desktopAccent(); });
}

QColor PaletteColors::librarySelectTab()
{
    return resolve("PaletteLibrarySelectTabColor", currentlyDark(), [] { return qntMagic10(); });
}

QColor PaletteColors::ttsBackground()
{
    return resolve("PaletteTTSBackgroundColor", currentlyDark(), [] { return qntMagic10(); });
}

QColor PaletteColors::ttsForeground()
{
    return resolve("PaletteTTSForegroundColor", currentlyDark(), [] { return colorFromHex("#FFFFFF"); });
}

QColor PaletteColors::linkText()
{
    return resolve("PaletteLinkText", currentlyDark(), [] { return qntOcean7(); });
}

QColor PaletteColors::brandHomeIcon()
{
    return resolve("PaletteBrandHomeIconColor", currentlyDark(), [] { return qntMagic9(); });
}

QColor PaletteColors::brandHomeIconBackground()
{
    return resolve("PaletteBrandHomeIconBackground", currentlyDark(), [] { return qntMagic1(); });
}

QColor PaletteColors::defaultBackground()
{
    return resolve("PaletteDefaultBackground", currentlyDark(), [] { return qntCloud2(); });
}

QColor PaletteColors::lightDarkBackground()
{
    return resolve("PaletteLightDarkBackground", currentlyDark(), [] { return qntCloud2(); });
}

QColor PaletteColors::brighterText()
{
    return resolve("PaletteBrighterText", currentlyDark(), [] { return colorFromHex("#000000"); });
}

QColor PaletteColors::unselectedButton()
{
    return resolve("PaletteUnselectedButton", currentlyDark(), [] { return qntCloud6(); });
}

QColor PaletteColors::allOnes()
{
    return resolve("PaletteAllOnes", currentlyDark(), [] { return colorFromHex("#FFFFFF"); });
}

QColor PaletteColors::navbarAndButtonsBackground()
{
    return resolve("PaletteNavbarAndButtonsBackground", currentlyDark(), [] { return qntCloud3(); });
}

QColor PaletteColors::navbarAndButtonsForeground()
{
    return resolve("PaletteNavbarAndButtonsForeground", currentlyDark(), [] { return qntCloud9(); });
}

QColor PaletteColors::brightText()
{
    return resolve("PaletteBrightText", currentlyDark(), [] { return qntCloud10(); });
}

QColor PaletteColors::darkItemBorder()
{
    return resolve("PaletteDarkItemBorder", currentlyDark(), [] { return qntCloud1(); });
}

QColor PaletteColors::tocBackground()
{
    return resolve("PaletteTOCBackground", currentlyDark(), [] { return colorFromHex("#f6f8fc"); });
}

QColor PaletteColors::lightText()
{
    return resolve("PaletteLightText", currentlyDark(), [] { return qntCloud7(); });
}

QColor PaletteColors::normalText()
{
    return resolve("PaletteNormalText", currentlyDark(), [] { return qntCloud8(); });
}

QColor PaletteColors::sharedHighlight()
{
    return resolve("PaletteSharedHighlight", currentlyDark(), [] { return withAlpha(qntCloud10(), 0.5); });
}

QColor PaletteColors::deleteBackground()
{
    return resolve("PaletteDeleteBackground", currentlyDark(), [] { return qntFrost2(); });
}

QColor PaletteColors::redError()
{
    return resolve("PaletteRedError", currentlyDark(), [] { return qntRed6(); });
}

QColor PaletteColors::sliderEmpty()
{
    return resolve("PaletteSliderEmpty", currentlyDark(), [] { return colorFromHex("#8E8E8E"); });
}

QColor PaletteColors::removeFromDevice()
{
    return resolve("PaletteRemoveFromDevice", currentlyDark(), [] { return qntAlert2(); });
}

QColor PaletteColors::infoButtonHover()
{
    return resolve("PaletteInfoButtonHover", currentlyDark(), [] { return QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f); });
}

QColor PaletteColors::circleOver()
{
    return resolve("PaletteCircleOver", currentlyDark(), [] { return colorFromHex("#DFE4EB"); });
}

QColor PaletteColors::dropShadow()
{
    return resolve("PaletteDropShadow", currentlyDark(), [] { return qntCloud4(); });
}

QColor PaletteColors::dropShadow10()
{
    return resolve("PaletteDropShadowStyle10Percent", currentlyDark(), [] { return QColor::fromRgbF(0, 0, 0, 0.1f); });
}

QColor PaletteColors::dropShadow25()
{
    return resolve("PaletteDropShadowStyle25Percent", currentlyDark(), [] { return QColor::fromRgbF(0, 0, 0, 0.25f); });
}

QColor PaletteColors::theme1A()
{
    return resolve("ThemeColor1A", currentlyDark(), [] { return qntOcean1(); });
}

QColor PaletteColors::theme2A()
{
    return resolve("ThemeColor2A", currentlyDark(), [] { return qntOcean2(); });
}

QColor PaletteColors::theme3A()
{
    return resolve("ThemeColor3A", currentlyDark(), [] { return qntOcean3(); });
}

QColor PaletteColors::theme4A()
{
    return resolve("ThemeColor4A", currentlyDark(), [] { return qntOcean4(); });
}

QColor PaletteColors::theme5A()
{
    return resolve("ThemeColor5A", currentlyDark(), [] { return qntOcean5(); });
}

QColor PaletteColors::theme6A()
{
    return resolve("ThemeColor6A", currentlyDark(), [] { return qntOcean6(); });
}

QColor PaletteColors::theme7A()
{
    return resolve("ThemeColor7A", currentlyDark(), [] { return qntOcean7(); });
}

QColor PaletteColors::theme8A()
{
    return resolve("ThemeColor8A", currentlyDark(), [] { return qntOcean8(); });
}

QColor PaletteColors::theme9A()
{
    return resolve("ThemeColor9A", currentlyDark(), [] { return qntOcean9(); });
}

QColor PaletteColors::theme3B()
{
    return resolve("ThemeColor3B", currentlyDark(), [] { return qntOrange3(); });
}

QColor PaletteColors::theme4B()
{
    return resolve("ThemeColor4B", currentlyDark(), [] { return qntOrange4(); });
}

QColor PaletteColors::theme6B()
{
    return resolve("ThemeColor6B", currentlyDark(), [] { return qntOrange6(); });
}

QColor PaletteColors::theme2C()
{
    return resolve("ThemeColor2C", currentlyDark(), [] { return qntMagic2(); });
}

QColor PaletteColors::theme5C()
{
    return resolve("ThemeColor5C", currentlyDark(), [] { return qntMagic5(); });
}

QColor PaletteColors::theme8C()
{
    return resolve("ThemeColor8C", currentlyDark(), [] { return qntMagic8(); });
}

QColor PaletteColors::theme9C()
{
    return resolve("ThemeColor9C", currentlyDark(), [] { return qntMagic9(); });
}

QColor PaletteColors::assetColor(const QString &assetName, bool dark)
{
    using Fallback = QColor (*)();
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
    if (it == fallbacks.constEnd())
        return catalogColor(assetName, dark).value_or(QColor(Qt::transparent));
    return resolve(assetName, dark, *it);
}

QColor PaletteColors::transparent()
{
    return QColor(Qt::transparent);
}

QColor PaletteColors::qntWhite()
{
    return colorFromHex("#FFFFFF");
}

QColor PaletteColors::qntBlack()
{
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
    return colorFromHex("C1EBC3");
}

QColor PaletteColors::flashcardReviewPink()
{
    return colorFromHex("FED7DA");
}

QColor PaletteColors::swatchSepiaBackground()
{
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
    return colorFromHex("#005A75");
}

QColor PaletteColors::pageBackgroundDay()
{
    return colorFromHex("#ffffff");
}

QColor PaletteColors::pageBackgroundNight()
{
    return colorFromHex("#2f2f38");
}

QColor PaletteColors::pageBackgroundSepia()
{
    return colorFromHex("#e7dcd1");
}

QColor PaletteColors::pageBackgroundBlue()
{
    return colorFromHex("#d8e8f0");
}

QColor PaletteColors::blackAlpha15()
{
    return QColor::fromRgbF(0, 0, 0, 0.15f);
}

QColor PaletteColors::blackAlpha20()
{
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
    return QColor::fromRgbF(0, 0, 0, 0.8f);
}

QColor PaletteColors::whiteAlpha50()
{
    return QColor::fromRgbF(1, 1, 1, 0.5f);
}

} // namespace pagemoor
