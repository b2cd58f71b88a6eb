#include "ConfigTestSupport.h"

#include "app/config/analytics/AppAnalytics.h"
#include "app/config/brand/BrandedActionType.h"
#include "app/config/logging/LoggerSetup.h"
#include "app/config/settings/JSONAppConfiguration.h"
#include "app/config/settings/MockAppConfiguration.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "support/TestArtifacts.h"

#include <gtest/gtest.h>

using namespace pagemoor;

using tessellor::QNNotesTargetEnum;
using tessellor::QNOpalgateMethodEnum;
using tessellor::QNServiceTargetEnum;

namespace {

QJsonObject button(const QString &name)
{
    return QJsonObject{{"name", name}, {"enabled", true}, {"icon", "i"}, {"title", "t"}, {"label", "l"}, {"hint", "h"}};
}

QJsonObject theme(const QString &prefix, bool withDefault)
{
    QJsonObject object;
    for (int step = 1; step <= 10; ++step)
        object.insert(QStringLiteral("color%1").arg(step), QStringLiteral("#%1%2").arg(prefix).arg(step - 1, 4, 10, QLatin1Char('0')));
    if (withDefault)
        object.insert("default", "#" + prefix + "FFFF");
    return object;
}

// The smallest brand file with every required key.
QJsonObject minimalBrand()
{
    return QJsonObject{
        {"brand", "Test Brand"},
        {"brand_key", "tb"},
        {"company_name", "Test Company"},
        {"enable_shop_now", true},
        {"SignIn",
         QJsonObject{{"logo", "logo"},
                     {"logo_loader", "loader"},
                     {"skip_terms_of_service", false},
                     {"enable_account_creation", true},
                     {"enable_support_link", false}}},
        {"Onboarding", QJsonObject{{"enabled", true}}},
        {"Library", QJsonObject{{"enable_flashcards", true}}},
        {"Reader", QJsonObject{}},
        {"theme_colors_a", theme("AA", true)},
        {"theme_colors_b", theme("BB", true)},
        {"theme_colors_c", theme("CC", false)},
    };
}

BundleInfo testBundle()
{
    BundleInfo bundle;
    bundle.urlTypes = QJsonArray{QJsonObject{{"schemes", QJsonArray{"pagemoor", "other"}}}};
    bundle.name = QStringLiteral("Pagemoor");
    bundle.shortVersion = QStringLiteral("2.1.0");
    return bundle;
}

class BrandConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        clearSettings();
        JSONAppConfiguration::setAppearanceApplier(
            [this](JSONAppConfiguration::StartAppearance appearance) { m_applied.push_back(appearance); });
    }
    void TearDown() override
    {
        clearSettings();
        JSONAppConfiguration::setAppearanceApplier({});
    }
    static void clearSettings()
    {
        QSettings settings;
        for (const char *key : {JSONAppConfiguration::loginServerKey, JSONAppConfiguration::notesServerKey,
                                JSONAppConfiguration::opalgateMethodKey, JSONAppConfiguration::whichMathJaxKey,
                                JSONAppConfiguration::appearanceKey, JSONAppConfiguration::accentColorKey})
            settings.remove(QLatin1String(key));
    }

    void writeBrand(const QByteArray &bytes)
    {
        QFile file(m_dir.filePath("brand.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void writeBrand(const QJsonObject &object) { writeBrand(QJsonDocument(object).toJson()); }

    std::unique_ptr<JSONAppConfiguration> load(BundleInfo bundle = testBundle())
    {
        return std::make_unique<JSONAppConfiguration>("brand", m_dir.path(), std::move(bundle));
    }
    // The description the load ended the program with, or empty when it loaded.
    QString fatalDescription()
    {
        FatalErrorTrap trap;
        try {
            load();
        } catch (const FatalErrorThrown &error) {
            return error.description;
        }
        return QString();
    }

    QTemporaryDir m_dir;
    std::vector<JSONAppConfiguration::StartAppearance> m_applied;
};

} // namespace

TEST_F(BrandConfigurationTest, TheShippedBrandFileLoadsWithEveryValue)
{
    const JSONAppConfiguration config("brand", QStringLiteral(":/"), BundleInfo::main());
    EXPECT_EQ(config.brand(), "Pagemoor");
    EXPECT_EQ(config.getAppBrand(), config.brandKey());
    EXPECT_EQ(config.brandColorTheme(), "ocean");
    EXPECT_EQ(config.urlScheme(), "pagemoor");
    EXPECT_EQ(config.getBookLinkingUrlSchemes(), QStringList{"pagemoor"});
    EXPECT_TRUE(config.getBookLinkingUrlHostnames().isEmpty());
    EXPECT_EQ(config.serviceTarget(), QNServiceTargetEnum::production);
    EXPECT_EQ(config.readerLeftTabBarButtons().size(), 5);
    for (const BrandedButton &b : config.readerLeftTabBarButtons())
        EXPECT_TRUE(brandedActionTypeFromRawValue(b.name).has_value()) << b.name.toStdString();
    EXPECT_EQ(config.readerBottomTabBarButtons().size(), 1);
    EXPECT_EQ(config.themeColor1A(), QColor("#EAF7FC"));
    EXPECT_EQ(config.primaryColor(), config.themeColor6A());
    EXPECT_EQ(config.primaryTextColor(), config.themeColor6A());
    EXPECT_EQ(config.qntCloud7(), QColor("#646464"));
    EXPECT_EQ(config.qntMagic9(), QColor("#24386E"));
    EXPECT_EQ(config.libraryDefaultBookCover().size(), QSize(400, 600));
    EXPECT_NE(config.getAppAnalytics(), nullptr);
    EXPECT_EQ(config.getAppName(), QCoreApplication::applicationName());
    EXPECT_EQ(config.getAppVersion(), "8.2.0"); // the test program has no version
    EXPECT_TRUE(config.getSideLoadedBooksFolder().endsWith("/Books/" + config.getAppName() + "/Sideloaded"));
    EXPECT_EQ(config.getInitialHighlighterNames(),
              (QStringList{"Groovy Green", "Mellow Yellow", "Outrageous Orange", "Peachy Pink"}));
    QList<int> colors;
    for (auto color : config.getInitialHighlighterColors())
        colors.append(static_cast<int>(color));
    EXPECT_EQ(colors, (QList<int>{2, 1, 6, 0}));
    EXPECT_EQ(config.getDefaultHighlighterName(), "Highlighter");
    EXPECT_EQ(config.getLocalizedSelectImageLabel(), "Figures Options");
    EXPECT_EQ(config.enableSelectImage(), config.flashcardsEnabled());
    EXPECT_TRUE(config.enableContentControls());
    EXPECT_FALSE(config.useBridgeAuthentication());
    EXPECT_EQ(static_cast<int>(config.getEpubCustomScrollbarImplementation()), 1);
    EXPECT_FALSE(config.assignmentsEnabled());
    EXPECT_TRUE(config.helpHeroImage().isEmpty());
    EXPECT_FALSE(config.mainMenuShowPoweredByQNT());
}

TEST_F(BrandConfigurationTest, MinimalBrandFileTakesTheDefaults)
{
    writeBrand(minimalBrand());
    const auto config = load();
    EXPECT_EQ(config->brandColorTheme(), "ocean");
    EXPECT_EQ(config->exploreName(), "Explore");
    EXPECT_FALSE(config->showABNTCitation());
    EXPECT_FALSE(config->preferOfflineDeepLinks());
    EXPECT_TRUE(config->showAccountEnabled());
    EXPECT_FALSE(config->appearanceEnabled());
    EXPECT_EQ(config->signInLogoAbout(), "logo"); // "logo_about" missing
    EXPECT_TRUE(config->signInUseOpalgate());
    EXPECT_FALSE(config->signInFillEntireScreen());
    EXPECT_FALSE(config->helpEnableSupportEmail()); // no "Help"
    EXPECT_TRUE(config->readerBottomTabBarButtons().isEmpty());
    EXPECT_FALSE(config->expandBottomTabBar());
    EXPECT_TRUE(config->readerLeftTabBarButtons().isEmpty());
    EXPECT_EQ(config->urlScheme(), "pagemoor");
    EXPECT_EQ(config->getAppVersion(), "2.1.0");
    EXPECT_EQ(config->themeColor(0, 0), QColor()); // no such step
    EXPECT_EQ(config->themeColor10C(), QColor("#CC0009"));
    EXPECT_EQ(config->defaultThemeColorB(), QColor("#BBFFFF"));
    EXPECT_EQ(config->getTessellorVersion(), QString());
    config->setTessellorVersion("3.4");
    EXPECT_EQ(config->getTessellorVersion(), "3.4");
    EXPECT_EQ(m_applied, std::vector{JSONAppConfiguration::StartAppearance::light});
}

TEST_F(BrandConfigurationTest, ServerSelectorsCountOnlyAsText)
{
    struct Case
    {
        const char *key;
        QVariant value;
        int expected;
    };
    const Case cases[] = {
        {JSONAppConfiguration::loginServerKey, QVariant(), 1},
        {JSONAppConfiguration::loginServerKey, QString("1"), 0},
        {JSONAppConfiguration::loginServerKey, QString("0"), 1},
        {JSONAppConfiguration::loginServerKey, QString("2"), 1},
        {JSONAppConfiguration::loginServerKey, QString("dev"), 1},
        {JSONAppConfiguration::loginServerKey, 1, 1}, // a number, not text
        {JSONAppConfiguration::notesServerKey, QString("1"), 1},
        {JSONAppConfiguration::notesServerKey, QString("2"), 0},
        {JSONAppConfiguration::notesServerKey, QVariant(), 0},
        {JSONAppConfiguration::opalgateMethodKey, QVariant(), 2},
        {JSONAppConfiguration::opalgateMethodKey, QString("0"), 0},
        {JSONAppConfiguration::opalgateMethodKey, QString("1"), 1},
        {JSONAppConfiguration::opalgateMethodKey, QString("7"), 2},
        {JSONAppConfiguration::whichMathJaxKey, QString("1"), 1},
        {JSONAppConfiguration::whichMathJaxKey, QString("0"), 0},
        {JSONAppConfiguration::whichMathJaxKey, true, 0},
    };
    writeBrand(minimalBrand());
    for (const Case &c : cases) {
        clearSettings();
        if (c.value.isValid())
            QSettings().setValue(QLatin1String(c.key), c.value);
        const auto config = load();
        const QString key = QLatin1String(c.key);
        const int got = key == JSONAppConfiguration::loginServerKey ? static_cast<int>(config->getServiceTarget())
                        : key == JSONAppConfiguration::notesServerKey ? static_cast<int>(config->getNotesTarget())
                        : key == JSONAppConfiguration::opalgateMethodKey
                            ? static_cast<int>(config->getOpalgateMethod())
                            : int(config->useExperimentalMathjaxBeta());
        EXPECT_EQ(got, c.expected) << c.key << " = " << c.value.toString().toStdString();
    }
}

TEST_F(BrandConfigurationTest, DevelopmentServiceUsesItsPaletteAndAlwaysTheOpalgate)
{
    QJsonObject brand = minimalBrand();
    brand.remove("theme_colors_a");
    brand.remove("theme_colors_b");
    brand.remove("theme_colors_c");
    QJsonObject signIn = brand.value("SignIn").toObject();
    signIn.insert("use_opalgate", false);
    brand.insert("SignIn", signIn);
    writeBrand(brand);
    QSettings().setValue(JSONAppConfiguration::loginServerKey, "1");

    const auto config = load();
    EXPECT_EQ(config->serviceTarget(), QNServiceTargetEnum::development);
    EXPECT_TRUE(config->signInUseOpalgate());
    const QList<QColor> palette = JSONAppConfiguration::developmentPalette();
    for (int step = 1; step <= 10; ++step) {
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(config->themeColor(slot, step), palette.at(step - 1)) << slot << "/" << step;
    }
    EXPECT_EQ(config->defaultThemeColorA(), QColor("#D81E5D"));
    EXPECT_EQ(config->defaultThemeColorB(), QColor("#D81E5D"));

    // The accent replaces step 6 before slots B and C are copied.
    QSettings().setValue(JSONAppConfiguration::accentColorKey, "#123456");
    const auto accented = load();
    EXPECT_EQ(accented->themeColor6A(), QColor("#123456"));
    EXPECT_EQ(accented->themeColor6B(), QColor("#123456"));
    EXPECT_EQ(accented->themeColor6C(), QColor("#123456"));
    EXPECT_EQ(accented->primaryColor(), QColor("#123456"));
}

TEST_F(BrandConfigurationTest, AccentColourWithBrandThemes)
{
    QJsonObject brand = minimalBrand();
    QJsonObject a = brand.value("theme_colors_a").toObject();
    a.remove("color6"); // not read while an accent is chosen
    brand.insert("theme_colors_a", a);
    writeBrand(brand);
    QSettings().setValue(JSONAppConfiguration::accentColorKey, "#654321");
    const auto config = load();
    EXPECT_EQ(config->themeColor6A(), QColor("#654321"));
    EXPECT_EQ(config->primaryTextColor(), QColor("#654321"));
    EXPECT_EQ(config->themeColor6B(), QColor("#BB0005"));
    EXPECT_EQ(config->themeColor6C(), QColor("#CC0005"));

    QSettings().remove(JSONAppConfiguration::accentColorKey);
    EXPECT_EQ(fatalDescription(),
              "The brand file's key \"theme_colors_a.color6\" is missing or is not a string");
}

TEST_F(BrandConfigurationTest, ReaderHelpAndHostnameShapes)
{
    struct Case
    {
        const char *name;
        std::function<void(QJsonObject &)> change;
        std::function<void(const JSONAppConfiguration &)> check;
    };
    const Case cases[] = {
        {"BottomTabBar is not the bottom key",
         [](QJsonObject &b) {
             b["Reader"] = QJsonObject{{"BottomTabBar", QJsonObject{{"expand_by_default", true},
                                                                    {"Buttons", QJsonArray{button("reader")}}}}};
         },
         [](const JSONAppConfiguration &c) {
             EXPECT_TRUE(c.readerBottomTabBarButtons().isEmpty());
             EXPECT_FALSE(c.expandBottomTabBar());
         }},
        {"LeftTabBar as an array",
         [](QJsonObject &b) { b["Reader"] = QJsonObject{{"LeftTabBar", QJsonArray{button("contents")}}}; },
         [](const JSONAppConfiguration &c) { EXPECT_TRUE(c.readerLeftTabBarButtons().isEmpty()); }},
        {"empty Buttons",
         [](QJsonObject &b) {
             b["Reader"] = QJsonObject{{"BottomTab", QJsonObject{{"expand_by_default", true}, {"Buttons", QJsonArray{}}}}};
         },
         [](const JSONAppConfiguration &c) {
             EXPECT_TRUE(c.readerBottomTabBarButtons().isEmpty());
             EXPECT_TRUE(c.expandBottomTabBar());
         }},
        {"buttons keep their order",
         [](QJsonObject &b) {
             b["Reader"] = QJsonObject{{"LeftTabBar", QJsonObject{{"Buttons", QJsonArray{button("figures"), button("contents")}}}}};
         },
         [](const JSONAppConfiguration &c) {
             ASSERT_EQ(c.readerLeftTabBarButtons().size(), 2);
             EXPECT_EQ(c.readerLeftTabBarButtons().at(0), (BrandedButton{"figures", true, "i", "t", "l", "h"}));
             EXPECT_EQ(c.readerLeftTabBarButtons().at(1).name, "contents");
         }},
        {"Help not an object", [](QJsonObject &b) { b["Help"] = true; },
         [](const JSONAppConfiguration &c) {
             EXPECT_FALSE(c.helpEnableSupportEmail());
             EXPECT_FALSE(c.helpEnableSupportArticles());
             EXPECT_FALSE(c.helpEnableSupportPhone());
             EXPECT_FALSE(c.helpEnableFeedback());
         }},
        {"Help with e-mail", [](QJsonObject &b) { b["Help"] = QJsonObject{{"enable_support_email", true}}; },
         [](const JSONAppConfiguration &c) { EXPECT_TRUE(c.helpEnableSupportEmail()); }},
        {"hostnames are not split", [](QJsonObject &b) { b["book_linking_url_hostnames"] = "a.example, b.example"; },
         [](const JSONAppConfiguration &c) {
             EXPECT_EQ(c.getBookLinkingUrlHostnames(), QStringList{"a.example, b.example"});
         }},
        {"theme_a a number, explore named", [](QJsonObject &b) {
             b["theme_a"] = 5;
             b["explore_name"] = "Discover";
         },
         [](const JSONAppConfiguration &c) {
             EXPECT_EQ(c.brandColorTheme(), "ocean");
             EXPECT_EQ(c.exploreName(), "Discover");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject brand = minimalBrand();
        c.change(brand);
        writeBrand(brand);
        c.check(*load());
    }
}

TEST_F(BrandConfigurationTest, WrongTypedOptionalKeyFallsBackWithALogLine)
{
    QJsonObject brand = minimalBrand();
    brand["show_abnt_citation"] = "yes";
    writeBrand(brand);
    LogCapture log(LoggerSetup::appLogger());
    const auto config = load();
    EXPECT_FALSE(config->showABNTCitation());
    EXPECT_EQ(log.lines(), QStringList{"⚠️ Brand file key \"show_abnt_citation\" is not a boolean; its default is used"});
}

TEST_F(BrandConfigurationTest, PackageWithoutUrlTypesOrVersion)
{
    writeBrand(minimalBrand());
    BundleInfo bundle;
    bundle.name = QStringLiteral("Pagemoor");
    const auto config = load(bundle);
    EXPECT_EQ(config->urlScheme(), QString());
    EXPECT_EQ(config->getBookLinkingUrlSchemes(), QStringList{QString()});
    EXPECT_EQ(config->getAppVersion(), "8.2.0");

    BundleInfo odd;
    odd.urlTypes = QJsonArray{QJsonObject{{"schemes", QJsonArray{}}}, QJsonObject{{"schemes", QJsonArray{1}}},
                              QJsonObject{{"schemes", QJsonArray{"second"}}}};
    EXPECT_EQ(odd.firstUrlScheme(), "second");
}

TEST_F(BrandConfigurationTest, BrokenFilesAndRequiredKeysEndTheProgram)
{
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        QString description;
    };
    const auto without = [this](const char *section, const char *key) {
        QJsonObject brand = minimalBrand();
        if (section) {
            QJsonObject inner = brand.value(section).toObject();
            inner.remove(key);
            brand.insert(section, inner);
        } else {
            brand.remove(key);
        }
        writeBrand(brand);
    };
    const Case cases[] = {
        {"missing file", [this] { QFile::remove(m_dir.filePath("brand.json")); },
         "BrandedAppConfiguration json is missing"},
        {"a folder in its place",
         [this] {
             QFile::remove(m_dir.filePath("brand.json"));
             QDir(m_dir.path()).mkdir("brand.json");
         },
         "Unable to load brand.json"},
        {"not JSON",
         [this] {
             QDir(m_dir.path()).rmdir("brand.json");
             writeBrand(QByteArray("{ \"brand\": "));
         },
         "Unable to parse brand.json"},
        {"an array", [this] { writeBrand(QByteArray("[1, 2]")); }, "Failed to parse property list"},
        {"no brand", [=] { without(nullptr, "brand"); },
         "The brand file's key \"brand\" is missing or is not a string"},
        {"no SignIn", [=] { without(nullptr, "SignIn"); },
         "The brand file's key \"SignIn\" is missing or is not an object"},
        {"no Library flashcards", [=] { without("Library", "enable_flashcards"); },
         "The brand file's key \"Library.enable_flashcards\" is missing or is not a boolean"},
        {"no themes on the production service", [=] { without(nullptr, "theme_colors_c"); },
         "The brand file's key \"theme_colors_c\" is missing or is not an object"},
        {"enable_shop_now as text",
         [this] {
             QJsonObject brand = minimalBrand();
             brand["enable_shop_now"] = "true";
             writeBrand(brand);
         },
         "The brand file's key \"enable_shop_now\" is missing or is not a boolean"},
        {"a button without hint",
         [this] {
             QJsonObject brand = minimalBrand();
             QJsonObject incomplete = button("contents");
             incomplete.remove("hint");
             brand["Reader"] = QJsonObject{{"LeftTabBar", QJsonObject{{"Buttons", QJsonArray{incomplete}}}}};
             writeBrand(brand);
         },
         "The brand file's key \"Reader.LeftTabBar.Buttons[0].hint\" is missing or is not a string"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        LogCapture log(LoggerSetup::appLogger());
        EXPECT_EQ(fatalDescription(), c.description);
        ASSERT_FALSE(log.lines().isEmpty());
        EXPECT_EQ(log.lines().last(), "presentFatalError: Fatal Error " + c.description);
    }
}

TEST_F(BrandConfigurationTest, StartAppearanceFollowsTheSetting)
{
    struct Case
    {
        bool enabled;
        QVariant appearance;
        JSONAppConfiguration::StartAppearance expected;
    };
    using A = JSONAppConfiguration::StartAppearance;
    const Case cases[] = {
        {true, 2, A::dark}, {true, 1, A::light}, {true, 0, A::system}, {true, QVariant(), A::system},
        {true, 9, A::system}, {false, 2, A::light},
    };
    for (const Case &c : cases) {
        QJsonObject brand = minimalBrand();
        brand["Library"] = QJsonObject{{"enable_flashcards", true}, {"enable_appearance", c.enabled}};
        writeBrand(brand);
        clearSettings();
        if (c.appearance.isValid())
            QSettings().setValue(JSONAppConfiguration::appearanceKey, c.appearance);
        m_applied.clear();
        const auto config = load();
        EXPECT_EQ(config->startAppearance(), c.expected);
        EXPECT_EQ(m_applied, std::vector{c.expected});
    }
}

TEST(MockAppConfiguration, SamplesAndFixedFrameworkAnswers)
{
    MockAppConfiguration mock;
    EXPECT_EQ(mock.themeColor1A(), QColor(0xEA, 0xF7, 0xFC));
    EXPECT_EQ(mock.themeColor1A().alphaF(), 1.0);
    EXPECT_EQ(mock.defaultThemeColorA(), QColor("#006C94"));
    EXPECT_EQ(mock.themeColor10C(), QColor("#002244"));
    EXPECT_EQ(mock.defaultThemeColorC, QColor("#425BA1"));
    EXPECT_TRUE(mock.assignmentsEnabled());
    EXPECT_EQ(mock.brandKey(), "qnt");
    EXPECT_EQ(mock.companyName(), "quenlow");
    EXPECT_EQ(mock.primaryColor(), QColor(Qt::white));
    EXPECT_FALSE(mock.libraryDefaultBookCover().isNull());
    EXPECT_NE(mock.appAnalytics(), nullptr);
    EXPECT_EQ(mock.getAppAnalytics(), nullptr);

    mock.values().serviceTarget = QNServiceTargetEnum::development;
    mock.values().brandKey = "changed";
    mock.values().mathJaxBeta = true;
    EXPECT_EQ(mock.serviceTarget(), QNServiceTargetEnum::development);
    EXPECT_EQ(mock.getServiceTarget(), QNServiceTargetEnum::production);
    EXPECT_EQ(mock.brandKey(), "changed");
    EXPECT_EQ(mock.getAppBrand(), "qnt");
    EXPECT_FALSE(mock.mathJaxBeta());
    EXPECT_EQ(mock.getInitialHighlighterColors(), QList<tessellor::QNHighlighterColorEnum>{tessellor::QNHighlighterColorEnum::red});
    EXPECT_EQ(mock.getSideLoadedBooksFolder(), " ");

    EXPECT_EQ(mock.getTessellorVersion(), QString());
    mock.setTessellorVersion("1.2.3");
    EXPECT_EQ(mock.getTessellorVersion(), "1.2.3");
}

TEST(FatalError, AlertShowsTitleAndDescriptionAndOkEndsTheProgram)
{
    FatalErrorTrap trap(/*showAlert=*/true);
    QString title, informative, tooltip, accessibleName;
    int buttons = 0;
    bool clicked = false;
    QTimer::singleShot(100, [&] {
        auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(alert, nullptr);
        title = alert->text();
        informative = alert->informativeText();
        buttons = alert->buttons().size();
        auto *ok = qobject_cast<QPushButton *>(alert->buttons().value(0));
        ASSERT_NE(ok, nullptr);
        tooltip = ok->toolTip();
        accessibleName = ok->accessibleName();
        alert->grab().save(testsupport::artifactPath("pagemoor-fatal-error.png"));
        QTest::mouseClick(ok, Qt::LeftButton);
        clicked = true;
    });
    bool reachedNextStatement = false;
    try {
        presentFatalError("Fatal Error", "Couldn't instantiate view controller with identifier LibraryViewController");
        reachedNextStatement = true;
    } catch (const FatalErrorThrown &error) {
        EXPECT_EQ(error.description, "Couldn't instantiate view controller with identifier LibraryViewController");
    }
    EXPECT_FALSE(reachedNextStatement);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(title, "Fatal Error");
    EXPECT_EQ(informative, "Couldn't instantiate view controller with identifier LibraryViewController");
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(tooltip, "Close error message");
    EXPECT_EQ(accessibleName, "OK");
}
