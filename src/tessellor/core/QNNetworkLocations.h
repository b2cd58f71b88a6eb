#pragma once

#include "tessellor/core/QNServiceTargetEnum.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessellor {

// The platform's web addresses by kind. Each address comes from the
// settings group "TessellorNetworkLocations/<target>" ("production" or
// "development") under its key, else from the defaults the platform set,
// else there is none. The key of each getter is its name without "get"
// (getSupportUrl: "SupportUrl"). Called on the GUI thread only.
class QNNetworkLocations
{
public:
    // Where registration and sign-in pages take the address to return to.
    static constexpr auto redirectPlaceholder = "{url-to-redirect-to}";

    QNNetworkLocations(QNServiceTargetEnum target, const QHash<QString, QString> &defaults);

    // Every key a getter reads, in the order of the getters below.
    static QStringList keys();
    // The settings group the addresses of that target are read from.
    static QString settingsGroup(QNServiceTargetEnum target);

    QNServiceTargetEnum target() const { return m_target; }
    // The address stored under a key, or none.
    std::optional<QString> value(const QString &key) const;

    std::optional<QString> getUserHelpUrl() const;
    std::optional<QString> getSupportUrl() const;
    std::optional<QString> getClassesUrl() const;
    std::optional<QString> getExploreUrl() const;
    // Holds redirectPlaceholder where the page returns to the application.
    std::optional<QString> getRegistrationUrl() const;
    std::optional<QString> getForgotPasswordUrl() const;
    std::optional<QString> getPrivacyPolicyUrl() const;
    std::optional<QString> getTermsOfServiceUrl() const;
    std::optional<QString> getCookiesUrl() const;
    // The sign-in page that returns to returnAddress: every redirectPlaceholder
    // of the stored address is replaced by returnAddress, percent-encoded.
    std::optional<QString> getOpalgateUrl(const QString &returnAddress) const;
    std::optional<QString> getStoreMainUrl() const;
    std::optional<QString> getStoreToolbarUrl() const;
    std::optional<QString> getDrillwiseLearnMoreUrl() const;
    std::optional<QString> getMacAppCenterSoftwareUpgradeUrl() const;
    std::optional<QString> getMacSoftwareUpgradeUrl() const;
    std::optional<QString> getLibraryFeedbackSurveyUrl() const;
    std::optional<QString> getReaderFeedbackSurveyUrl() const;
    std::optional<QString> getAccessibilityStatementUrl() const;
    std::optional<QString> getFavoritesSupportUrl() const;
    std::optional<QString> getLibrarySupportUrl() const;
    std::optional<QString> getOnlineUrl() const;
    std::optional<QString> getTitleSearchSupportUrl() const;
    std::optional<QString> getContentSearchSupportUrl() const;
    std::optional<QString> getMissingTextbookSupportUrl() const;
    std::optional<QString> getPagemoorFeaturesSupportUrl() const;
    std::optional<QString> getSsoAuthUrl() const;
    // An e-mail address, not a web address.
    std::optional<QString> getSupportEmail() const;
    std::optional<QString> getContactSupportUrl() const;
    std::optional<QString> getReadAloudSupportUrl() const;
    std::optional<QString> getMarginNotesSupportUrl() const;
    std::optional<QString> getReaderPrefsSupportUrl() const;
    std::optional<QString> getDrillwiseProductUrl() const;
    std::optional<QString> getAccessibilityPanelBaseUrl() const;
    std::optional<QString> getCloudReadAloudFeedbackUrl() const;
    std::optional<QString> getReadAloudFeedbackUrl() const;

private:
    QNServiceTargetEnum m_target;
    QHash<QString, QString> m_defaults;
};

} // namespace tessellor
