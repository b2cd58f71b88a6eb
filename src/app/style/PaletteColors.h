#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace pagemoor {

// The application's colours. Asset members resolve a named colour of the
// colour catalogue for the current appearance (light or dark) and fall back
// to a fixed colour when the catalogue has no such entry; ramp members are
// steps of the colour system's ramps; the rest are fixed. Any thread may read
// them; the catalogue is changed on the main thread at start-up only.
class PaletteColors
{
public:
    // The colour catalogue: every asset name with a light and a dark variant.
    static std::optional<QColor> catalogColor(const QString &assetName, bool dark);
    static void setCatalogColor(const QString &assetName, const QColor &light, const QColor &dark);
    static void removeCatalogColor(const QString &assetName);
    static QStringList catalogNames();

    // An asset member by its asset name ("PaletteBrandPrimary"), for the
    // given or the current appearance; unknown names give a transparent colour.
    static QColor assetColor(const QString &assetName, bool dark);
    static QColor assetColor(const QString &assetName);

    // Ramp members.
    static QColor qntOcean1();
    static QColor qntOcean2();
    static QColor qntOcean3();
    static QColor qntOcean4();
    static QColor qntOcean5();
    static QColor qntOcean6();
    static QColor qntOcean7();
    static QColor qntOcean8();
    static QColor qntOcean9();
    static QColor qntFrost2();
    static QColor qntFrost7();
    static QColor qntFrost9();
    static QColor qntCloud1();
    static QColor qntCloud2();
    static QColor qntCloud3();
    static QColor qntCloud4();
    static QColor qntCloud5();
    static QColor qntCloud6();
    static QColor qntCloud7();
    static QColor qntCloud8();
    static QColor qntCloud9();
    static QColor qntCloud10();
    static QColor qntSlate10();
    static QColor qntAlert2();
    static QColor qntRed6();
    static QColor qntOrange3();
    static QColor qntOrange4();
    static QColor qntOrange6();
    static QColor qntMagic1();
    static QColor qntMagic2();
    static QColor qntMagic3();
    static QColor qntMagic5();
    static QColor qntMagic7();
    static QColor qntMagic8();
    static QColor qntMagic9();
    static QColor qntMagic10();
    static QColor qntCobalt6();
    static QColor qntGreen6();

    // Asset members.
    static QColor brandPrimary();
    static QColor brandPrimaryFixed();
    static QColor brandSecondary();
    static QColor hoverBackground();
    static QColor librarySelectTab();
    static QColor ttsBackground();
    static QColor ttsForeground();
    static QColor linkText();
    static QColor brandHomeIcon();
    static QColor brandHomeIconBackground();
    static QColor defaultBackground();
    static QColor lightDarkBackground();
    static QColor brighterText();
    static QColor unselectedButton();
    static QColor allOnes();
    static QColor navbarAndButtonsBackground();
    static QColor navbarAndButtonsForeground();
    static QColor brightText();
    static QColor darkItemBorder();
    static QColor tocBackground();
    static QColor lightText();
    static QColor normalText();
    static QColor sharedHighlight();
    static QColor deleteBackground();
    static QColor redError();
    static QColor sliderEmpty();
    static QColor removeFromDevice();
    static QColor infoButtonHover();
    static QColor circleOver();
    static QColor dropShadow();
    static QColor dropShadow10();
    static QColor dropShadow25();
    static QColor theme1A();
    static QColor theme2A();
    static QColor theme3A();
    static QColor theme4A();
    static QColor theme5A();
    static QColor theme6A();
    static QColor theme7A();
    static QColor theme8A();
    static QColor theme9A();
    static QColor theme3B();
    static QColor theme4B();
    static QColor theme6B();
    static QColor theme2C();
    static QColor theme5C();
    static QColor theme8C();
    static QColor theme9C();

    // Fixed members.
    static QColor transparent();
    static QColor qntWhite();
    static QColor qntBlack();
    static QColor fatalErrorTint();
    static QColor drillwiseBlue();
    static QColor libraryMatchGray();
    static QColor pureRed();
    static QColor flashcardReviewGreen();
    static QColor flashcardReviewPink();
    static QColor swatchSepiaBackground();
    static QColor swatchSepiaText();
    static QColor swatchBlueBackground();
    static QColor swatchBlueText();
    static QColor pageBackgroundDay();
    static QColor pageBackgroundNight();
    static QColor pageBackgroundSepia();
    static QColor pageBackgroundBlue();
    static QColor blackAlpha15();
    static QColor blackAlpha20();
    static QColor blackAlpha30();
    static QColor blackAlpha50();
    static QColor blackAlpha80();
    static QColor whiteAlpha50();
};

} // namespace pagemoor
