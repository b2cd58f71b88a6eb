#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>
#include <source_location>

namespace pagemoor {

// The platform's web addresses by kind, through the container key
// `locations`. The live value asks the framework's shared session for its
// network locations on every call and reads one address; the account and
// explore pages then go through the signed-in user's redirect, the explore and
// sign-in pages get the language as the query item "locale", and the
// registration pages have "{url-to-redirect-to}" replaced by "fqk://".
// Nothing is ever thrown: a failure gives nothing and one line in the system
// log (category "error"). A getter that has no address gives empty text.
// Test and preview values are unimplemented. Main thread only.
struct LocationsClient
{
    using Value = LocationsClient;
    using Result = QCoro::Task<std::optional<QString>>;
    using Operation = std::function<Result()>;
    using LocaleOperation = std::function<Result(const QString &locale)>;
    using SignInOperation = std::function<Result(const QString &locale, const QString &returnAddress)>;

    Operation getMyAccountUrl = unimplementedOperation("LocationsClient.getMyAccountUrl");
    Operation getSupportUrl = unimplementedOperation("LocationsClient.getSupportUrl");
    Operation getClassesUrl = unimplementedOperation("LocationsClient.getClassesUrl");
    LocaleOperation getExploreUrl = unimplementedLocaleOperation("LocationsClient.getExploreUrl");
    Operation getCreateAccountUrl = unimplementedOperation("LocationsClient.getCreateAccountUrl");
    Operation getForgotPasswordUrl = unimplementedOperation("LocationsClient.getForgotPasswordUrl");
    Operation getPrivacyPolicyUrl = unimplementedOperation("LocationsClient.getPrivacyPolicyUrl");
    Operation getTermsOfServiceUrl = unimplementedOperation("LocationsClient.getTermsOfServiceUrl");
    Operation getCookiesUrl = unimplementedOperation("LocationsClient.getCookiesUrl");
    SignInOperation getOpalgateUrl = unimplementedSignInOperation("LocationsClient.getOpalgateUrl");
    Operation getRegistrationUrl = unimplementedOperation("LocationsClient.getRegistrationUrl");
    Operation getStoreMainUrl = unimplementedOperation("LocationsClient.getStoreMainUrl");
    Operation getStoreToolbarUrl = unimplementedOperation("LocationsClient.getStoreToolbarUrl");
    Operation getDrillwiseLearnMoreUrl = unimplementedOperation("LocationsClient.getDrillwiseLearnMoreUrl");
    Operation getMacAppCenterSoftwareUpgradeUrl = unimplementedOperation("LocationsClient.getMacAppCenterSoftwareUpgradeUrl");
    Operation getMacSoftwareUpgradeUrl = unimplementedOperation("LocationsClient.getMacSoftwareUpgradeUrl");
    Operation getLibraryFeedbackSurveyUrl = unimplementedOperation("LocationsClient.getLibraryFeedbackSurveyUrl");
    Operation getReaderFeedbackSurveyUrl = unimplementedOperation("LocationsClient.getReaderFeedbackSurveyUrl");
    Operation getAccessibilityStatementUrl = unimplementedOperation("LocationsClient.getAccessibilityStatementUrl");
    Operation getFavoritesSupportUrl = unimplementedOperation("LocationsClient.getFavoritesSupportUrl");
    Operation getLibrarySupportUrl = unimplementedOperation("LocationsClient.getLibrarySupportUrl");
    Operation getOnlineUrl = unimplementedOperation("LocationsClient.getOnlineUrl");
    Operation getTitleSearchSupportUrl = unimplementedOperation("LocationsClient.getTitleSearchSupportUrl");
    Operation getContentSearchSupportUrl = unimplementedOperation("LocationsClient.getContentSearchSupportUrl");
    Operation getMissingTextbookSupportUrl = unimplementedOperation("LocationsClient.getMissingTextbookSupportUrl");
    Operation getPagemoorFeaturesSupportUrl = unimplementedOperation("LocationsClient.getPagemoorFeaturesSupportUrl");
    Operation getSsoAuthUrl = unimplementedOperation("LocationsClient.getSsoAuthUrl");
    Operation getSupportEmail = unimplementedOperation("LocationsClient.getSupportEmail");
    Operation getContactSupportUrl = unimplementedOperation("LocationsClient.getContactSupportUrl");
    Operation getReadAloudSupportUrl = unimplementedOperation("LocationsClient.getReadAloudSupportUrl");
    Operation getMarginNotesSupportUrl = unimplementedOperation("LocationsClient.getMarginNotesSupportUrl");
    Operation getReaderPrefsSupportUrl = unimplementedOperation("LocationsClient.getReaderPrefsSupportUrl");
    Operation getDrillwiseProductUrl = unimplementedOperation("LocationsClient.getDrillwiseProductUrl");
    Operation getAccessibilityPanelBaseUrl = unimplementedOperation("LocationsClient.getAccessibilityPanelBaseUrl");
    Operation getCloudReadAloudFeedbackUrl = unimplementedOperation("LocationsClient.getCloudReadAloudFeedbackUrl");
    Operation getReadAloudFeedbackUrl = unimplementedOperation("LocationsClient.getReadAloudFeedbackUrl");

    static LocationsClient liveValue();
    static LocationsClient previewValue() { return unimplementedValue(); }
    static LocationsClient testValue() { return unimplementedValue(); }
    static LocationsClient unimplementedValue() { return LocationsClient{}; }

    // The address with the query item locale=<locale> added (percent-encoded);
    // an empty address stays empty.
    static QString addingLocale(const QString &address, const QString &locale);
    // Every "{url-to-redirect-to}" replaced by "fqk://".
    static QString fillingRedirectPlaceholder(const QString &address);

private:
    static Operation unimplementedOperation(const char *name,
                                            std::source_location location = std::source_location::current());
    static LocaleOperation unimplementedLocaleOperation(
        const char *name, std::source_location location = std::source_location::current());
    static SignInOperation unimplementedSignInOperation(
        const char *name, std::source_location location = std::source_location::current());
};

} // namespace pagemoor
