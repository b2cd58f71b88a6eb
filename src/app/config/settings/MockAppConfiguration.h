/*
 * Gives tests and previews a complete configuration without any outside source. It answers on two
 * separate paths: the brand getters inherited from StoredAppConfiguration read m_values, which
 * values() opens for writing, while the get, use, enable and prefer overrides return constants
 * written in place. A third group, the public colour and switch members, is plain data that the
 * constructor fills and a caller reads or writes directly. A change made on one path does not show
 * on the others.
 */
#pragma once

#include "app/config/settings/StoredAppConfiguration.h"

#include <memory>

namespace pagemoor {

// A declaration is enough for the pointer held below, as long as the constructor and destructor
// stay defined in the .cpp file.
class AppAnalytics;

// A brand configuration for tests and previews: no brand file, settings or
// package information. Every value is a sample that a test can change through
// values() (mathJaxBeta stays false). The framework's questions get fixed
// answers that do not follow the values.
class MockAppConfiguration : public StoredAppConfiguration
{
public:
    MockAppConfiguration();
    ~MockAppConfiguration() override;

    // A reference to the live values: a write shows in the next call of an inherited getter. It
    // stays valid only as long as the configuration.
    BrandValues &values() { return m_values; }
    // Hides the stored value, so setting values().mathJaxBeta has no effect on this answer.
    bool mathJaxBeta() const override { return false; }
    // The sink the configuration holds (not handed to the framework).
    AppAnalytics *appAnalytics() const { return m_appAnalytics.get(); }

    // Colours and switches of the samples that no protocol reads.
    bool showPoweredByQNT = true;
    bool showCollectionCards = false;
    bool readerIsMarkupEnabled = false;
    bool helpShouldRelyOnSupportURL = false;
    // The constructor assigns this and every colour below; a colour added here without an
    // assignment there would stay an invalid QColor.
    QColor defaultThemeColorC;
    QColor qntFrost1, qntFrost5, qntFrost8;
    // Numbers 3 and 7 are absent because the constructor keeps them in m_values; the same holds
    // for number 9 of the qntMagic row.
    QColor qntCloud1, qntCloud2, qntCloud4, qntCloud5, qntCloud6, qntCloud9, qntCloud10;
    QColor qntGrass1, qntGrass2, qntEggplant7, qntCherry1, qntCherry2, qntNinja8, qntNinja9, qntNinja10, qntNinja11;
    QColor qntMagic1, qntMagic2, qntMagic10;
    QColor backgroundColor, secondaryBackgroundColor, tertiaryBackgroundColor;
    QColor libraryBackgroundColor, nullScreenBackgroundColor, qntCloud6TextColor, qntCloud8TextColor,
        qntCloud9TextColor;
    // Their primary counterparts, primaryTextColor and primaryColor, live in m_values and are
    // changed through values().
    QColor secondaryTextColor, tertiaryTextColor, linkTextColor, secondaryColor;
    QColor tapAnimationColor, grayAccentColor, successColor, errorBackgroundColor, errorTextColor, placeholderColor,
        readAloudColor;
    QColor readAloudSpeedSliderBackgroundColor, readAloudSpeedSliderTintColor, textSizeSliderBackgroundColor,
        textSizeSliderTintColor;

    // QNAppConfig: fixed answers.
    tessellor::QNServiceTargetEnum getServiceTarget() const override { return tessellor::QNServiceTargetEnum::production; }
    tessellor::QNNotesTargetEnum getNotesTarget() const override { return tessellor::QNNotesTargetEnum::production; }
    tessellor::QNOpalgateMethodEnum getOpalgateMethod() const override
    {
        return tessellor::QNOpalgateMethodEnum::platformDefault;
    }
    // The same text as the sample brandKey, but written separately: a test that changes the key
    // still gets "qnt" here.
    QString getAppBrand() const override { return QStringLiteral("qnt"); }
    QString getAppName() const override { return QStringLiteral("Pagemoor"); }
    QString getAppVersion() const override { return QStringLiteral("1.0"); }
    // One space, so isEmpty() is false, while a caller that trims the text is left with nothing.
    QString getSideLoadedBooksFolder() const override { return QStringLiteral(" "); }
    // One name here and one colour in getInitialHighlighterColors: keep the two lists equal in
    // length when adding to either.
    QStringList getInitialHighlighterNames() const override { return {QStringLiteral("one")}; }
    QList<tessellor::QNHighlighterColorEnum> getInitialHighlighterColors() const override
    {
        return {tessellor::QNHighlighterColorEnum::red};
    }
    QString getDefaultHighlighterName() const override { return QStringLiteral("default"); }
    bool preferOfflineDeepLinks() const override { return false; }
    QStringList getBookLinkingUrlSchemes() const override { return {QStringLiteral("booklinkingurlscheme")}; }
    QStringList getBookLinkingUrlHostnames() const override { return {QStringLiteral("booklinkingurlhostnames")}; }
    // Null even though appAnalytics() has an object to give, so a caller of this getter has to
    // cope with having no sink.
    tessellor::QNAppAnalytics *getAppAnalytics() const override { return nullptr; }
    bool useBridgeAuthentication() const override { return false; }
    bool enableContentControls() const override { return false; }
    QString getLocalizedSelectImageLabel() const override { return QStringLiteral("localizedselectimagelabel"); }
    bool enableSelectImage() const override { return false; }
    tessellor::QNEpubCustomScrollbarEnum getEpubCustomScrollbarImplementation() const override
    {
        return tessellor::QNEpubCustomScrollbarEnum::system;
    }
    bool useExperimentalMathjaxBeta() const override { return false; }

private:
    // Sole owner. The pointer from appAnalytics() dies with the configuration.
    std::unique_ptr<AppAnalytics> m_appAnalytics;
};

} // namespace pagemoor
