/*
 * Fills a brand configuration with sample values in one constructor. Values that the brand getters
 * answer from go into the inherited m_values, reached through v; the remaining sample colours go
 * straight into public members of the class. Two small helpers parse the colour texts and write
 * each ten-step ramp into a slot. Nothing is read from settings or a brand file, only the default
 * cover comes from the application's resources.
 */
#include "app/config/settings/MockAppConfiguration.h"

#include "app/config/analytics/AppAnalytics.h"
#include "app/config/settings/ConfigResources.h"

namespace pagemoor {

namespace {

// Takes Latin-1 text such as "#00A7DB"; a text that names no colour gives an invalid QColor rather
// than an error.
QColor hex(const char *value)
{
    return QColor::fromString(QLatin1String(value));
}

// Writes the colours in list order to steps 1, 2, 3 and so on of one slot. A full ramp needs ten
// colours, since themeColor is asked for steps 1 to 10.
void setRamp(BrandValues &values, int slot, std::initializer_list<const char *> steps)
{
    // Steps count from 1, not 0: in slot 0 "#EAF7FC" becomes step 1 and "#003342" step 10.
    int step = 1;
    for (const char *value : steps)
        values.setThemeColor(slot, step++, hex(value));
}

} // namespace

MockAppConfiguration::MockAppConfiguration()
    : m_appAnalytics(std::make_unique<AppAnalytics>())
{
    // Has to come before the default cover is read below: a ":/" path opens only once its resource
    // is registered, and QImage would otherwise be null without any error.
    ConfigResources::ensureLoaded();
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    BrandValues &v = m_values;
    v.exploreName = QStringLiteral("Explore");
    v.signInUseOpalgate = v.shopNowEnabled = v.showABNTCitation = v.showAccountEnabled = true;
    v.assignmentsEnabled = v.appearanceEnabled = true;
    v.signInLogo = QStringLiteral("logo_sign_in");
    v.signInLogoLoader = QStringLiteral("logo_sign_in_loader");
    v.signInLogoAbout = QStringLiteral("logo_sign_in");
    v.signInFillEntireScreen = true;
    v.signInSkipTermsOfService = false;
    v.signInEnableAccountCreation = v.signInEnableSupportLink = v.onboardingEnabled = true;
    v.helpEnableSupportArticles = v.helpEnableSupportPhone = v.helpEnableFeedback = false;
    v.mainMenuShowPoweredByQNT = false;
    v.libraryDefaultBookCover = QImage(QStringLiteral(":/images/default-cover.png"));
    v.expandBottomTabBar = true;
    v.brand = QStringLiteral("Sample Brand");
    v.brandKey = QStringLiteral("qnt");
    v.companyName = QStringLiteral("quenlow");
    v.brandColorTheme = QStringLiteral("ocean");
    v.flashcardsEnabled = true;
    v.helpEnableSupportEmail = false;

    setRamp(v, 0, {"#EAF7FC", "#B0E3F4", "#75CFEC", "#00A7DB", "#0093C4", "#007FAD", "#006C94", "#005A75", "#00465C",
                   "#003342"});
    // The same colour as step 7 of the ramp above it; B and C follow the same pattern. The default
    // is a separate value, so a change to the ramp has to be repeated here.
    v.defaultThemeColorA = hex("#006C94");
    setRamp(v, 1, {"#FEF3E9", "#FEC491", "#FEAD64", "#F58525", "#E06107", "#CA500F", "#B0430C", "#983600", "#772700",
                   "#571D00"});
    v.defaultThemeColorB = hex("#B0430C");
    setRamp(v, 2, {"#F2F4F9", "#D2D9ED", "#B2BEE0", "#91A3D4", "#7188C7", "#5773BF", "#425BA1", "#334A88", "#24386E",
                   "#002244"});
    // Unlike A and B, this default is a member of the class and not part of m_values, though its
    // ramp is stored there in slot 2.
    defaultThemeColorC = hex("#425BA1");

    qntFrost1 = hex("#F6F8FC");
    qntFrost5 = hex("#888C94");
    qntFrost8 = black;
    qntCloud1 = hex("#FAFAFA");
    qntCloud2 = hex("#F6F6F6");
    v.qntCloud3 = hex("#ECECEC");
    qntCloud4 = hex("#DADADA");
    qntCloud5 = hex("#949494");
    qntCloud6 = hex("#757575");
    v.qntCloud7 = hex("#646464");
    qntCloud9 = hex("#525252");
    qntCloud10 = hex("#3C3C3C");
    // The list holds pointers so that the loop writes to the members themselves and not to copies.
    for (QColor *color : {&qntGrass1, &qntGrass2, &qntEggplant7, &qntCherry1, &qntCherry2, &qntNinja8, &qntNinja9,
                          &qntNinja10, &qntNinja11})
        *color = black;
    // These four repeat steps 1, 2, 9 and 10 of the slot 2 ramp; the ninth is the one kept in
    // m_values.
    qntMagic1 = hex("#F2F4F9");
    qntMagic2 = hex("#D2D9ED");
    v.qntMagic9 = hex("#24386E");
    qntMagic10 = hex("#002244");
    backgroundColor = secondaryBackgroundColor = tertiaryBackgroundColor = white;
    libraryBackgroundColor = nullScreenBackgroundColor = qntCloud6TextColor = qntCloud8TextColor =
        qntCloud9TextColor = black;
    v.primaryTextColor = secondaryTextColor = white;
    tertiaryTextColor = black;
    linkTextColor = v.primaryColor = secondaryColor = white;
    for (QColor *color : {&tapAnimationColor, &grayAccentColor, &successColor, &errorBackgroundColor, &errorTextColor,
                          &placeholderColor, &readAloudColor})
        *color = black;
    readAloudSpeedSliderBackgroundColor = readAloudSpeedSliderTintColor = textSizeSliderBackgroundColor =
        textSizeSliderTintColor = white;

    // The same targets that getServiceTarget, getNotesTarget and getOpalgateMethod return as
    // constants. Changing them through values() leaves those three answers as they are.
    v.serviceTarget = tessellor::QNServiceTargetEnum::production;
    v.notesTarget = tessellor::QNNotesTargetEnum::production;
    v.opalgateMethod = tessellor::QNOpalgateMethodEnum::platformDefault;
    v.mathJaxBeta = false;
}

// Defined here, where AppAnalytics is a complete type: the unique_ptr cannot delete a type that is
// only declared.
MockAppConfiguration::~MockAppConfiguration() = default;

} // namespace pagemoor
