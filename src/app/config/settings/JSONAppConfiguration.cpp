/*
 * Fills the brand values once, in the constructor, from the settings, the package information and
 * a JSON file; the getters then answer from those stored values. The order of loading matters: the
 * server selectors come first because the sign-in options and the colour themes depend on the
 * service target, and the primary colours are copied last from the finished themes. KeyReader
 * holds the policy for bad input, ending the program for a required key and falling back for an
 * optional one. The start appearance is handed out during loading, through a callback shared by
 * the whole program.
 */
#include "app/config/settings/JSONAppConfiguration.h"

#include "app/config/analytics/AppAnalytics.h"
#include "app/config/logging/FatalError.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/settings/ConfigResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>

namespace pagemoor {

namespace {

// Empty until the application installs one. applyAppearance() calls it while a configuration is
// being constructed, so an applier installed afterwards is not run for that object.
JSONAppConfiguration::AppearanceApplier g_appearanceApplier;

// All lookups share this fixed context; translations filed under another context name are not
// found.
QString tr(const char *text)
{
    return QCoreApplication::translate("JSONAppConfiguration", text);
}

// Callers rely on this never coming back: required() returns its value and getAppName()
// dereferences the name straight after the check, with no branch for failure.
[[noreturn]] void fatal(const QString &description)
{
    presentFatalError(tr("Fatal Error"), description);
}

// The phrases complete messages of the form "is not %2", so each brings its own article.
QString typeName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("a value");
    }
}

// Reads the keys of one object of the brand file; `path` names the object in
// messages ("SignIn", "Reader.BottomTab").
class KeyReader
{
public:
    KeyReader(const QJsonObject &object, QString path) : m_object(object), m_path(std::move(path)) {}

    // A missing key reads as Undefined, which differs from each type asked for here, so one
    // comparison catches both absence and a wrong type. A JSON null fails in the same way.
    QJsonValue required(const char *key, QJsonValue::Type type) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.type() != type) {
            fatal(tr("The brand file's key \"%1\" is missing or is not %2")
                      .arg(qualified(key), typeName(type)));
        }
        return value;
    }

    // Absence is silent while a wrong type is logged. Both come back as Undefined, so the typed
    // readers below need a single test to choose the fallback.
    QJsonValue optional(const char *key, QJsonValue::Type type) const
    {
        const QJsonValue value = m_object.value(QLatin1String(key));
        if (value.isUndefined())
            return QJsonValue(QJsonValue::Undefined);
        if (value.type() != type) {
            pagemoor::log(QStringLiteral("⚠️ Brand file key \"%1\" is not %2; its default is used")
                      .arg(qualified(key), typeName(type)),
                  __FILE__, "JSONAppConfiguration.init(_:)", __LINE__);
            return QJsonValue(QJsonValue::Undefined);
        }
        return value;
    }

    QString requiredString(const char *key) const { return required(key, QJsonValue::String).toString(); }
    bool requiredBool(const char *key) const { return required(key, QJsonValue::Bool).toBool(); }
    QString optionalString(const char *key, const QString &fallback) const
    {
        const QJsonValue value = optional(key, QJsonValue::String);
        return value.isUndefined() ? fallback : value.toString();
    }
    // There is no conversion between types: the text "true" is not a boolean, so it gives the
    // fallback.
    bool optionalBool(const char *key, bool fallback) const
    {
        const QJsonValue value = optional(key, QJsonValue::Bool);
        return value.isUndefined() ? fallback : value.toBool();
    }

    // Path "Reader.BottomTab" and key "Buttons" give "Reader.BottomTab.Buttons". Keys of the root
    // object stand alone because its path is empty.
    QString qualified(const char *key) const
    {
        return m_path.isEmpty() ? QString::fromLatin1(key) : m_path + QLatin1Char('.') + QLatin1String(key);
    }

private:
    QJsonObject m_object;
    QString m_path;
};

// The owner supplies the array, while `path` serves only the messages: a second button without an
// icon is reported as "Reader.BottomTab.Buttons[1].icon". Buttons keep the order of the file,
// disabled ones included, and an empty array gives an empty list.
QList<BrandedButton> readButtons(const KeyReader &owner, const QString &path)
{
    const QJsonArray array = owner.required("Buttons", QJsonValue::Array).toArray();
    QList<BrandedButton> buttons;
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString where = path + QStringLiteral(".Buttons[%1]").arg(i);
        if (!array.at(i).isObject())
            fatal(tr("The brand file's key \"%1\" is missing or is not %2").arg(where, typeName(QJsonValue::Object)));
        const KeyReader button(array.at(i).toObject(), where);
        BrandedButton made;
        made.name = button.requiredString("name");
        made.enabled = button.requiredBool("enabled");
        made.icon = button.requiredString("icon");
        made.title = button.requiredString("title");
        made.label = button.requiredString("label");
        made.hint = button.requiredString("hint");
        buttons.append(made);
    }
    return buttons;
}

QColor colorFromHexText(const QString &text)
{
    // "#RRGGBB" and friends; the leading "#" is optional in brand files.
    QString hex = text.trimmed();
    // "1A2B3C" becomes "#1A2B3C". The prefix also rules out colour names: "red" turns into "#red",
    // which is no colour, and the result is an invalid QColor with no message.
    if (!hex.startsWith(QLatin1Char('#')))
        hex.prepend(QLatin1Char('#'));
    return QColor::fromString(hex);
}

QColor hexColor(const char *hex)
{
    return QColor::fromString(QLatin1String(hex));
}

// The selector counts only when it is text.
std::optional<QString> selectorText(const QSettings &settings, const char *key)
{
    const QVariant value = settings.value(QLatin1String(key));
    // An absent setting is an invalid variant and fails here too. A value the settings store hands
    // back as a number is also refused, so the integer 1 is not the text "1".
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

JSONAppConfiguration::JSONAppConfiguration(const QString &resourceName, const QString &resourceDirectory,
                                           BundleInfo bundle)
    : m_appAnalytics(std::make_unique<AppAnalytics>())
    , m_bundle(std::move(bundle))
    , m_resourceName(resourceName)
{
    // A caller that passes its own bundle may not have gone through BundleInfo::main(), so
    // registration is asked for here as well. Without it a file under ":/" would look missing.
    ConfigResources::ensureLoaded();
    readServerSelectors();
    m_values.urlScheme = m_bundle.firstUrlScheme();

    const QString path = QDir(resourceDirectory).filePath(resourceName + QStringLiteral(".json"));
    QFile file(path);
    if (!file.exists())
        fatal(tr("BrandedAppConfiguration json is missing"));
    if (!file.open(QIODevice::ReadOnly))
        fatal(tr("Unable to load %1.json").arg(resourceName));
    const QByteArray bytes = file.readAll();
    // A failed read shows only as fewer bytes, so the error state is tested before a cut-off text
    // can be reported as a parse error.
    if (file.error() != QFileDevice::NoError)
        fatal(tr("Unable to load %1.json").arg(resourceName));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        fatal(tr("Unable to parse %1.json").arg(resourceName));
    if (!document.isObject())
        fatal(tr("Failed to parse property list"));
    const QJsonObject root = document.object();

    readRoot(root);

    // These values are set in code for every brand; the file has no keys for them.
    m_values.helpHeroImage.clear();
    m_values.mainMenuLogo.clear();
    m_values.mainMenuShowPoweredByQNT = false;
    m_values.qntCloud7 = hexColor("#646464");
    m_values.qntMagic9 = hexColor("#24386E");
    m_values.qntCloud3 = hexColor("#ECECEC");
    readThemes(root);
    // Copied after readThemes() so that an accent colour chosen by the person reaches both primary
    // colours as well.
    m_values.primaryColor = m_values.themeColor6A;
    m_values.primaryTextColor = m_values.themeColor6A;
}

// Defined here, where AppAnalytics is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
JSONAppConfiguration::~JSONAppConfiguration() = default;

QImage JSONAppConfiguration::libraryDefaultBookCover() const
{
    // The decoding runs once and later calls share the stored image. The flag and the image are
    // mutable because this const getter fills them. A picture that cannot be loaded stays a null
    // image and is not tried again.
    std::call_once(m_defaultCoverDecoded,
                   [this] { m_defaultCover = QImage(QStringLiteral(":/images/default-cover.png")); });
    return m_defaultCover;
}

void JSONAppConfiguration::setAppearanceApplier(AppearanceApplier applier)
{
    g_appearanceApplier = std::move(applier);
}

void JSONAppConfiguration::readServerSelectors()
{
    const QSettings settings;
    const auto login = selectorText(settings, loginServerKey);
    // Only the exact text "1" selects development. An empty optional equals no text, so an absent
    // or non-text setting means production, as does any other text.
    m_values.serviceTarget = login == QStringLiteral("1") ? tessellor::QNServiceTargetEnum::development
                                                          : tessellor::QNServiceTargetEnum::production;
    const auto notes = selectorText(settings, notesServerKey);
    m_values.notesTarget = notes == QStringLiteral("1") ? tessellor::QNNotesTargetEnum::development
                                                        : tessellor::QNNotesTargetEnum::production;
    const auto method = selectorText(settings, opalgateMethodKey);
    // Three outcomes, so "0" and an absent setting differ here: "0" asks for single sign-on and
    // "1" for the web token, while anything else leaves the choice to the platform default.
    m_values.opalgateMethod = method == QStringLiteral("0")   ? tessellor::QNOpalgateMethodEnum::singleSignOn
                              : method == QStringLiteral("1") ? tessellor::QNOpalgateMethodEnum::jsonWebToken
                                                              : tessellor::QNOpalgateMethodEnum::platformDefault;
    m_values.mathJaxBeta = selectorText(settings, whichMathJaxKey) == QStringLiteral("1");
}

void JSONAppConfiguration::readRoot(const QJsonObject &root)
{
    const KeyReader keys(root, QString());
    m_values.brand = keys.requiredString("brand");
    m_values.brandKey = keys.requiredString("brand_key");
    m_values.companyName = keys.requiredString("company_name");
    m_values.brandColorTheme = keys.optionalString("theme_a", QStringLiteral("ocean"));
    m_values.shopNowEnabled = keys.requiredBool("enable_shop_now");
    m_values.showABNTCitation = keys.optionalBool("show_abnt_citation", false);
    m_values.exploreName = keys.optionalString("explore_name", QStringLiteral("Explore"));
    m_savedPreferOfflineDeepLinks = keys.optionalBool("prefer_offline_deep_links", false);
    m_values.bookLinkingUrlHostnames = keys.optionalString("book_linking_url_hostnames", QString());

    readSignIn(keys.required("SignIn", QJsonValue::Object).toObject());
    const KeyReader onboarding(keys.required("Onboarding", QJsonValue::Object).toObject(), QStringLiteral("Onboarding"));
    m_values.onboardingEnabled = onboarding.requiredBool("enabled");
    // A "Help" that is missing or not an object simply turns every help switch off.
    readHelp(root.value(QLatin1String("Help")));
    readLibrary(keys.required("Library", QJsonValue::Object).toObject());
    readReader(keys.required("Reader", QJsonValue::Object).toObject());
    readUpdates(root.value(QLatin1String("Updates")));
    // Developer screens only where the brand offers them.
    const QJsonValue developer = root.value(QLatin1String("Developer"));
    // The section is opened only when it is an object, so a missing or misshapen one leaves the
    // screens off without a message. A switch of the wrong type inside it is logged and also
    // counts as off.
    m_values.developerOptionsEnabled = developer.isObject()
        && KeyReader(developer.toObject(), QStringLiteral("Developer")).optionalBool("enable_developer_options", false);
}

void JSONAppConfiguration::readUpdates(const QJsonValue &section)
{
    // Without the section, or with an empty feed or key, no update is ever looked for or trusted.
    if (!section.isObject())
        return;
    // Every key here is optional, so a wrong type costs a log line and an empty value, not the
    // start of the program.
    const KeyReader keys(section.toObject(), QStringLiteral("Updates"));
    m_values.updateFeedUrl = keys.optionalString("feed_url", QString());
    m_values.updateApiHost = keys.optionalString("api_host", QString());
    m_values.updateNightlyBaseUrl = keys.optionalString("nightly_base_url", QString());
    m_values.updatePublicKey = keys.optionalString("public_key", QString());
}

void JSONAppConfiguration::readSignIn(const QJsonObject &section)
{
    const KeyReader keys(section, QStringLiteral("SignIn"));
    m_values.signInLogo = keys.requiredString("logo");
    m_values.signInLogoLoader = keys.requiredString("logo_loader");
    // The main logo is the fallback, so it has to be read first.
    m_values.signInLogoAbout = keys.optionalString("logo_about", m_values.signInLogo);
    // With the development target the key is not read at all and the value is true. In production
    // a false in the file turns it off, and a missing key leaves it on.
    m_values.signInUseOpalgate = m_values.serviceTarget == tessellor::QNServiceTargetEnum::production
                                     ? keys.optionalBool("use_opalgate", true)
                                     : true;
    m_values.signInFillEntireScreen = keys.optionalBool("fill_entire_screen", false);
    m_values.signInSkipTermsOfService = keys.requiredBool("skip_terms_of_service");
    m_values.signInEnableAccountCreation = keys.requiredBool("enable_account_creation");
    m_values.signInEnableSupportLink = keys.requiredBool("enable_support_link");
}

void JSONAppConfiguration::readHelp(const QJsonValue &section)
{
    // Articles, phone and feedback stay off for every brand. The section can change only the
    // e-mail switch and the feedback address.
    m_values.helpEnableSupportArticles = false;
    m_values.helpEnableSupportPhone = false;
    m_values.helpEnableFeedback = false;
    m_values.helpEnableSupportEmail = false;
    m_values.helpFeedbackUrl.clear();
    if (section.isObject()) {
        const KeyReader keys(section.toObject(), QStringLiteral("Help"));
        // Required once the section exists: an empty "Help" object ends the program, whereas no
        // "Help" at all is accepted.
        m_values.helpEnableSupportEmail = keys.requiredBool("enable_support_email");
        // Where the feedback commands send a person; none offers none.
        m_values.helpFeedbackUrl = keys.optionalString("feedback_url", QString());
    }
}

void JSONAppConfiguration::readLibrary(const QJsonObject &section)
{
    const KeyReader keys(section, QStringLiteral("Library"));
    m_values.showAccountEnabled = keys.optionalBool("enable_show_account", true);
    m_values.appearanceEnabled = keys.optionalBool("enable_appearance", false);
    // This calls the installed applier at once, from inside the constructor and before the reader
    // section and the themes are read, so an applier must not count on a finished configuration.
    applyAppearance(m_values.appearanceEnabled);
    m_values.flashcardsEnabled = keys.requiredBool("enable_flashcards");
    m_values.assignmentsEnabled = false;
}

void JSONAppConfiguration::readReader(const QJsonObject &section)
{
    const QJsonValue bottom = section.value(QLatin1String("BottomTab"));
    // Each bar is optional as a whole, and a value that is not an object counts as absent without
    // a message. Once it is an object, its keys are required and a missing one ends the program.
    if (bottom.isObject()) {
        const KeyReader keys(bottom.toObject(), QStringLiteral("Reader.BottomTab"));
        m_values.expandBottomTabBar = keys.requiredBool("expand_by_default");
        m_values.readerBottomTabBarButtons = readButtons(keys, QStringLiteral("Reader.BottomTab"));
    } else {
        m_values.expandBottomTabBar = false;
        m_values.readerBottomTabBarButtons.clear();
    }
    const QJsonValue left = section.value(QLatin1String("LeftTabBar"));
    if (left.isObject()) {
        const KeyReader keys(left.toObject(), QStringLiteral("Reader.LeftTabBar"));
        m_values.readerLeftTabBarButtons = readButtons(keys, QStringLiteral("Reader.LeftTabBar"));
    } else {
        m_values.readerLeftTabBarButtons.clear();
    }
}

QList<QColor> JSONAppConfiguration::developmentPalette()
{
    // Index 0 to 9 hold steps 1 to 10, and index 10 holds the default, which repeats the colour of
    // step 7. readThemes() depends on these eleven positions.
    static const char *const hex[] = {"#FDF2F5", "#FBCADA", "#F8A2BF", "#F57AA3", "#F35288", "#E53872",
                                      "#D81E5D", "#BF1B52", "#A61747", "#8C143C", "#D81E5D"};
    QList<QColor> colors;
    for (const char *value : hex)
        colors.append(hexColor(value));
    return colors;
}

// Slots 0, 1 and 2 are the themes A, B and C. The development target takes all of them from the
// built-in ramp, and production reads them from the file. An accent replaces step 6 of theme A in
// both cases; the third theme gets no default colour in either.
void JSONAppConfiguration::readThemes(const QJsonObject &root)
{
    const QSettings settings;
    const QVariant accentSetting = settings.value(QLatin1String(accentColorKey));
    std::optional<QColor> accent;
    if (accentSetting.isValid()) {
        const QColor chosen = QColor::fromString(accentSetting.toString());
        // Presence of the setting is what counts. A value that is no colour, such as an empty
        // text, gives the system's highlight colour and not the brand's own.
        accent = chosen.isValid() ? chosen : QGuiApplication::palette().color(QPalette::Highlight);
    }

    if (m_values.serviceTarget == tessellor::QNServiceTargetEnum::development) {
        const QList<QColor> palette = developmentPalette();
        for (int step = 1; step <= 10; ++step)
            m_values.setThemeColor(0, step, palette.at(step - 1));
        m_values.defaultThemeColorA = palette.at(10);
        // Set before the copying below, so here the accent also becomes step 6 of the second and
        // third themes. In production it changes the first theme only.
        if (accent)
            m_values.themeColor6A = *accent;
        for (int step = 1; step <= 10; ++step) {
            m_values.setThemeColor(1, step, m_values.themeColor(0, step));
            m_values.setThemeColor(2, step, m_values.themeColor(0, step));
        }
        m_values.defaultThemeColorB = m_values.defaultThemeColorA;
        // Leaving here means the file's theme objects are neither read nor required for the
        // development target.
        return;
    }

    const char *const objects[] = {"theme_colors_a", "theme_colors_b", "theme_colors_c"};
    const KeyReader keys(root, QString());
    for (int slot = 0; slot < 3; ++slot) {
        const KeyReader theme(keys.required(objects[slot], QJsonValue::Object).toObject(),
                              QString::fromLatin1(objects[slot]));
        for (int step = 1; step <= 10; ++step) {
            // With an accent present, "color6" of the first theme is skipped, so it is neither
            // read nor required.
            if (slot == 0 && step == 6 && accent) {
                m_values.themeColor6A = *accent;
                continue;
            }
            // Slot 1 at step 3 reads "color3" of "theme_colors_b". The array needs a name of its
            // own because the pointer passed on is valid only while it lives.
            const QByteArray key = "color" + QByteArray::number(step);
            m_values.setThemeColor(slot, step, colorFromHexText(theme.requiredString(key.constData())));
        }
        // Only the first two themes need a "default" key.
        if (slot == 0)
            m_values.defaultThemeColorA = colorFromHexText(theme.requiredString("default"));
        else if (slot == 1)
            m_values.defaultThemeColorB = colorFromHexText(theme.requiredString("default"));
    }
}

void JSONAppConfiguration::applyAppearance(bool enabled)
{
    if (enabled) {
        bool ok = false;
        // 1 means light and 2 means dark. An absent setting reads as 0 and follows the system, as
        // do other numbers and text that is not a number.
        const int chosen = QSettings().value(QLatin1String(appearanceKey), 0).toInt(&ok);
        m_startAppearance = !ok ? StartAppearance::system
                            : chosen == 1 ? StartAppearance::light
                            : chosen == 2 ? StartAppearance::dark
                                          : StartAppearance::system;
    } else {
        // Without the switch the stored choice is not even read, and the start is light.
        m_startAppearance = StartAppearance::light;
    }
    // The choice is stored before this point, so startAppearance() answers correctly even when no
    // applier is installed.
    if (g_appearanceApplier)
        g_appearanceApplier(m_startAppearance);
    else
        PM_LOG(QStringLiteral("⚠️ No appearance applier installed; the start appearance is not applied"));
}

QString JSONAppConfiguration::getAppName() const
{
    // A missing name does not stop loading; the program ends when the name is first asked for,
    // which getSideLoadedBooksFolder() also does.
    if (!m_bundle.name)
        fatal(tr("The application has no name"));
    return *m_bundle.name;
}

QString JSONAppConfiguration::getAppVersion() const
{
    // The fixed text answers only when the application object reported no version.
    return m_bundle.shortVersion.value_or(QStringLiteral("8.2.0"));
}

QString JSONAppConfiguration::getSideLoadedBooksFolder() const
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    // For an application named "Demo" the path ends in "Books/Demo/Sideloaded". The folder is only
    // named here, not created.
    return QDir(base).filePath(QStringLiteral("Books/") + getAppName() + QStringLiteral("/Sideloaded"));
}

QStringList JSONAppConfiguration::getInitialHighlighterNames() const
{
    // Names and getInitialHighlighterColors() correspond by position, green at index 0 through
    // pink at index 3, so reorder or extend both together.
    return {tr("Groovy Green"), tr("Mellow Yellow"), tr("Outrageous Orange"), tr("Peachy Pink")};
}

QList<tessellor::QNHighlighterColorEnum> JSONAppConfiguration::getInitialHighlighterColors() const
{
    using tessellor::QNHighlighterColorEnum;
    return {QNHighlighterColorEnum::green, QNHighlighterColorEnum::yellow, QNHighlighterColorEnum::orange,
            QNHighlighterColorEnum::pink};
}

QString JSONAppConfiguration::getDefaultHighlighterName() const
{
    return tr("Highlighter");
}

QStringList JSONAppConfiguration::getBookLinkingUrlHostnames() const
{
    // Without this test an empty setting would give a list holding one empty host name.
    if (bookLinkingUrlHostnames().isEmpty())
        return {};
    return {bookLinkingUrlHostnames()};
}

tessellor::QNAppAnalytics *JSONAppConfiguration::getAppAnalytics() const
{
    // Ownership stays with this object, so the pointer must not be deleted or kept beyond its
    // lifetime.
    return m_appAnalytics.get();
}

QString JSONAppConfiguration::getLocalizedSelectImageLabel() const
{
    return tr("Figures Options");
}

} // namespace pagemoor
