/*
 * Looks up the service addresses by key for one service target. A getter passes its key to
 * value(), which tries the stored settings first and then the defaults given at construction, and
 * gives nullopt when neither has it. Only the Opalgate address is changed after that lookup, to
 * carry the caller's return address. Nothing found is cached here, so a changed setting shows at
 * the next call.
 */
#include "tessellor/core/QNNetworkLocations.h"

#include <QSettings>
#include <QUrl>

namespace tessellor {

namespace {

// The list is built once, at the first call, and shared by reference afterwards. value() does not
// consult it, so a key missing here still resolves through its getter but is absent from keys(). A
// new location therefore needs its key both here and at its getter, spelt the same; the compiler
// does not compare the two.
const QStringList &allKeys()
{
    static const QStringList keys = {
        QStringLiteral("UserHelpUrl"),
        QStringLiteral("SupportUrl"),
        QStringLiteral("ClassesUrl"),
        QStringLiteral("ExploreUrl"),
        QStringLiteral("RegistrationUrl"),
        QStringLiteral("ForgotPasswordUrl"),
        QStringLiteral("PrivacyPolicyUrl"),
        QStringLiteral("TermsOfServiceUrl"),
        QStringLiteral("CookiesUrl"),
        QStringLiteral("OpalgateUrl"),
        QStringLiteral("StoreMainUrl"),
        QStringLiteral("StoreToolbarUrl"),
        QStringLiteral("DrillwiseLearnMoreUrl"),
        QStringLiteral("MacAppCenterSoftwareUpgradeUrl"),
        QStringLiteral("MacSoftwareUpgradeUrl"),
        QStringLiteral("LibraryFeedbackSurveyUrl"),
        QStringLiteral("ReaderFeedbackSurveyUrl"),
        QStringLiteral("AccessibilityStatementUrl"),
        QStringLiteral("FavoritesSupportUrl"),
        QStringLiteral("LibrarySupportUrl"),
        QStringLiteral("OnlineUrl"),
        QStringLiteral("TitleSearchSupportUrl"),
        QStringLiteral("ContentSearchSupportUrl"),
        QStringLiteral("MissingTextbookSupportUrl"),
        QStringLiteral("PagemoorFeaturesSupportUrl"),
        QStringLiteral("SsoAuthUrl"),
        QStringLiteral("SupportEmail"),
        QStringLiteral("ContactSupportUrl"),
        QStringLiteral("ReadAloudSupportUrl"),
        QStringLiteral("MarginNotesSupportUrl"),
        QStringLiteral("ReaderPrefsSupportUrl"),
        QStringLiteral("DrillwiseProductUrl"),
        QStringLiteral("AccessibilityPanelBaseUrl"),
        QStringLiteral("CloudReadAloudFeedbackUrl"),
        QStringLiteral("ReadAloudFeedbackUrl"),
    };
    return keys;
}

} // namespace

QNNetworkLocations::QNNetworkLocations(QNServiceTargetEnum target, const QHash<QString, QString> &defaults)
    : m_target(target)
    , m_defaults(defaults)
{
}

QStringList QNNetworkLocations::keys()
{
    return allKeys();
}

// Every target other than development shares the production group. With development, the key
// SupportUrl is stored under "TessellorNetworkLocations/development/SupportUrl", so an override
// for one target does not affect the other.
QString QNNetworkLocations::settingsGroup(QNServiceTargetEnum target)
{
    return QStringLiteral("TessellorNetworkLocations/")
        + (target == QNServiceTargetEnum::development ? QStringLiteral("development") : QStringLiteral("production"));
}

std::optional<QString> QNNetworkLocations::value(const QString &key) const
{
    // Default-constructed, so it reads the store of the organization and application names set on
    // QCoreApplication; those have to be set before the first lookup.
    QSettings settings;
    const QVariant stored = settings.value(settingsGroup(m_target) + QLatin1Char('/') + key);
    // Tests presence, not content: a stored empty text is valid and hides the default. To get the
    // default back, the setting has to be removed rather than emptied.
    if (stored.isValid())
        return stored.toString();
    auto it = m_defaults.constFind(key);
    if (it != m_defaults.constEnd())
        return *it;
    // nullopt means the key is unknown to both sources, which callers can tell apart from an
    // address that is present but empty.
    return std::nullopt;
}

// Defines one getter per use. The key must be a string literal, because QStringLiteral builds its
// text at compile time.
#define TESSELLOR_LOCATION(getter, key)                                                                                \
    std::optional<QString> QNNetworkLocations::getter() const { return value(QStringLiteral(key)); }

TESSELLOR_LOCATION(getUserHelpUrl, "UserHelpUrl")
TESSELLOR_LOCATION(getSupportUrl, "SupportUrl")
TESSELLOR_LOCATION(getClassesUrl, "ClassesUrl")
TESSELLOR_LOCATION(getExploreUrl, "ExploreUrl")
TESSELLOR_LOCATION(getRegistrationUrl, "RegistrationUrl")
TESSELLOR_LOCATION(getForgotPasswordUrl, "ForgotPasswordUrl")
TESSELLOR_LOCATION(getPrivacyPolicyUrl, "PrivacyPolicyUrl")
TESSELLOR_LOCATION(getTermsOfServiceUrl, "TermsOfServiceUrl")
TESSELLOR_LOCATION(getCookiesUrl, "CookiesUrl")
TESSELLOR_LOCATION(getStoreMainUrl, "StoreMainUrl")
TESSELLOR_LOCATION(getStoreToolbarUrl, "StoreToolbarUrl")
TESSELLOR_LOCATION(getDrillwiseLearnMoreUrl, "DrillwiseLearnMoreUrl")
TESSELLOR_LOCATION(getMacAppCenterSoftwareUpgradeUrl, "MacAppCenterSoftwareUpgradeUrl")
TESSELLOR_LOCATION(getMacSoftwareUpgradeUrl, "MacSoftwareUpgradeUrl")
TESSELLOR_LOCATION(getLibraryFeedbackSurveyUrl, "LibraryFeedbackSurveyUrl")
TESSELLOR_LOCATION(getReaderFeedbackSurveyUrl, "ReaderFeedbackSurveyUrl")
TESSELLOR_LOCATION(getAccessibilityStatementUrl, "AccessibilityStatementUrl")
TESSELLOR_LOCATION(getFavoritesSupportUrl, "FavoritesSupportUrl")
TESSELLOR_LOCATION(getLibrarySupportUrl, "LibrarySupportUrl")
TESSELLOR_LOCATION(getOnlineUrl, "OnlineUrl")
TESSELLOR_LOCATION(getTitleSearchSupportUrl, "TitleSearchSupportUrl")
TESSELLOR_LOCATION(getContentSearchSupportUrl, "ContentSearchSupportUrl")
TESSELLOR_LOCATION(getMissingTextbookSupportUrl, "MissingTextbookSupportUrl")
TESSELLOR_LOCATION(getPagemoorFeaturesSupportUrl, "PagemoorFeaturesSupportUrl")
TESSELLOR_LOCATION(getSsoAuthUrl, "SsoAuthUrl")
TESSELLOR_LOCATION(getSupportEmail, "SupportEmail")
TESSELLOR_LOCATION(getContactSupportUrl, "ContactSupportUrl")
TESSELLOR_LOCATION(getReadAloudSupportUrl, "ReadAloudSupportUrl")
TESSELLOR_LOCATION(getMarginNotesSupportUrl, "MarginNotesSupportUrl")
TESSELLOR_LOCATION(getReaderPrefsSupportUrl, "ReaderPrefsSupportUrl")
TESSELLOR_LOCATION(getDrillwiseProductUrl, "DrillwiseProductUrl")
TESSELLOR_LOCATION(getAccessibilityPanelBaseUrl, "AccessibilityPanelBaseUrl")
TESSELLOR_LOCATION(getCloudReadAloudFeedbackUrl, "CloudReadAloudFeedbackUrl")
TESSELLOR_LOCATION(getReadAloudFeedbackUrl, "ReadAloudFeedbackUrl")

#undef TESSELLOR_LOCATION

std::optional<QString> QNNetworkLocations::getOpalgateUrl(const QString &returnAddress) const
{
    // A copy of the configured text, so filling in the placeholder below leaves the setting and
    // the default as they were.
    std::optional<QString> address = value(QStringLiteral("OpalgateUrl"));
    if (address) {
        // Encoded as a whole, so the return address cannot add parameters or
        // change the page it is handed to.
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(returnAddress));
        // Replaces every occurrence of the placeholder; an address without one is returned
        // unchanged and the return address is dropped. A return address "a b&c=1" goes in as
        // "a%20b%26c%3D1".
        address->replace(QLatin1String(redirectPlaceholder), encoded);
    }
    return address;
}

} // namespace tessellor
