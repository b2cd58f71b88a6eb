/*
 * Answers a request for an address by awaiting the session's network locations, reading one
 * address from them and, where asked, adding to it and passing it through the user's redirect. All
 * of this happens in fetch; the operations set up in liveValue differ only in the getter, the
 * addition and the redirect flag they hand it. A caught exception, missing locations or a missing
 * user is logged and ends as no value. The unimplemented operations have the same signatures, but
 * report an issue and give no value.
 */
#include "app/config/clients/LocationsClient.h"

#include "app/config/logging/IssueReporting.h"
#include "app/config/logging/Log.h"
#include "app/config/logging/LogRedaction.h"

#include "tessellor/core/QNNetworkLocations.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QUrl>
#include <QUrlQuery>

#include <spdlog/logger.h>

namespace pagemoor {

namespace {

using Getter = std::optional<QString> (*)(const tessellor::QNNetworkLocations &, const QString &returnAddress);
// The change made to the address after it is read and before any redirect; a request has at most
// one.
enum class Addition { none, locale, placeholder };

// The format is chosen at run time, hence fmt::runtime. The client's name fills the first
// placeholder and the redacted detail the second; a format with a single placeholder leaves the
// detail unused.
void errorLine(const char *format, const QString &detail = QString())
{
    Log::error().error(fmt::runtime(format), "LocationsClient", LogRedaction::redact(detail).toStdString());
}

// Gives the framework's localized text for its own errors and what() for others. The result is a
// copy, so it outlives the exception.
QString describe(const std::exception &error)
{
    if (const auto *framework = dynamic_cast<const tessellor::TessellorError *>(&error))
        return framework->localizedDescription();
    return QString::fromUtf8(error.what());
}

// Takes the texts by value because a coroutine keeps its own copies of such parameters while it is
// suspended; references could outlive the caller's strings. The getter is a plain function
// pointer, so the lambdas passed for it cannot capture, and the return address reaches them as an
// argument.
LocationsClient::Result fetch(Getter getter, Addition addition, bool redirect, QString locale, QString returnAddress)
{
    std::shared_ptr<tessellor::QNNetworkLocations> locations;
    std::optional<QString> failure;
    try {
        locations = co_await tessellor::TessellorSession::shared().getLocations();
    } catch (const std::exception &error) {
        // Only the text is kept here; logging and returning follow once the handler has been left.
        failure = describe(error);
    }
    if (failure) {
        errorLine("{} location error - {}", *failure);
        co_return std::nullopt;
    }
    if (!locations) {
        errorLine("{} unable to get Tessellor locations");
        co_return std::nullopt;
    }

    // An address the locations lack becomes empty text, not a missing value. Without a redirect
    // the caller therefore gets an empty string, which differs from the no-value result of a
    // failure.
    QString address = getter(*locations, returnAddress).value_or(QString());
    if (addition == Addition::locale)
        address = LocationsClient::addingLocale(address, locale);
    else if (addition == Addition::placeholder)
        address = LocationsClient::fillingRedirectPlaceholder(address);
    // Requests without a redirect end here and need no user.
    if (!redirect)
        co_return address;

    // Read after the locations have arrived, so it is the user of this moment. The shared pointer
    // keeps that user alive while the redirect is awaited, even if the session moves on to
    // another.
    const std::shared_ptr<tessellor::User> user = tessellor::TessellorSession::shared().user();
    if (!user) {
        errorLine("{} unable to get Tessellor user");
        co_return std::nullopt;
    }
    QString redirected;
    try {
        redirected = co_await user->getRedirect(address);
    } catch (const std::exception &error) {
        failure = describe(error);
    }
    // A failed redirect gives no value; the address from before the redirect is not used in its
    // place.
    if (failure) {
        errorLine("{} redirect error - {}", *failure);
        co_return std::nullopt;
    }
    co_return redirected;
}

// The report is made when the coroutine's body runs, that is, for a use of the operation and not
// for creating it.
LocationsClient::Result reportUnimplemented(const char *name, std::source_location location)
{
    IssueReporting::report(QStringLiteral("Unimplemented: '%1'").arg(QLatin1String(name)), location);
    co_return std::nullopt;
}

} // namespace

QString LocationsClient::addingLocale(const QString &address, const QString &locale)
{
    // Without this, an empty address would turn into a bare ?locale=… and no longer look missing
    // to the caller.
    if (address.isEmpty())
        return address;
    QUrl url(address);
    QUrlQuery query(url);
    // QUrlQuery expects values already percent-encoded, so a % in the locale must arrive as %25;
    // en-US passes unchanged. The encoded text is ASCII, which makes fromLatin1 lossless. The item
    // is appended after existing ones: ?a=1 becomes ?a=1&locale=en-US.
    query.addQueryItem(QStringLiteral("locale"), QString::fromLatin1(QUrl::toPercentEncoding(locale)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString LocationsClient::fillingRedirectPlaceholder(const QString &address)
{
    // QString::replace works in place, hence the copy. It replaces every occurrence, and an
    // address without the placeholder comes back unchanged.
    QString filled = address;
    return filled.replace(QLatin1String(tessellor::QNNetworkLocations::redirectPlaceholder), QStringLiteral("fqk://"));
}

// Captures the name as a pointer, so the text must outlive the operation, as a string literal
// does.
LocationsClient::Operation LocationsClient::unimplementedOperation(const char *name, std::source_location location)
{
    return [name, location] { return reportUnimplemented(name, location); };
}

LocationsClient::LocaleOperation LocationsClient::unimplementedLocaleOperation(const char *name,
                                                                              std::source_location location)
{
    return [name, location](const QString &) { return reportUnimplemented(name, location); };
}

// Accepts the locale and return address only to match the signature; neither appears in the
// report.
LocationsClient::SignInOperation LocationsClient::unimplementedSignInOperation(const char *name,
                                                                              std::source_location location)
{
    return [name, location](const QString &, const QString &) { return reportUnimplemented(name, location); };
}

// Builds the operations once, on the first call, and returns a copy each time. Building them
// contacts nothing: the session is asked when an operation is called, and asked again on the next
// call.
LocationsClient LocationsClient::liveValue()
{
    static const LocationsClient live = [] {
        LocationsClient client;
        client.getMyAccountUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getUserHelpUrl(); }, Addition::none, true, QString(), QString());
        };
        client.getSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getClassesUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getClassesUrl(); }, Addition::none, false, QString(), QString());
        };
        // The locale is added first, so it is part of the address handed to the user's redirect.
        // As a redirected request, this gives no value when there is no user.
        client.getExploreUrl = [](const QString &locale) {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getExploreUrl(); }, Addition::locale, true, locale, QString());
        };
        // Reads the same address as getRegistrationUrl below and fills the placeholder the same
        // way.
        client.getCreateAccountUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getRegistrationUrl(); }, Addition::placeholder, false, QString(), QString());
        };
        client.getForgotPasswordUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getForgotPasswordUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getPrivacyPolicyUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getPrivacyPolicyUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getTermsOfServiceUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getTermsOfServiceUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getCookiesUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getCookiesUrl(); }, Addition::none, false, QString(), QString());
        };
        // The one operation that uses the return address: the getter receives it, and the locale
        // is then added to the address that comes back. No redirect follows, so it works without a
        // user.
        client.getOpalgateUrl = [](const QString &locale, const QString &returnAddress) {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &r) { return l.getOpalgateUrl(r); }, Addition::locale, false, locale, returnAddress);
        };
        client.getRegistrationUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getRegistrationUrl(); }, Addition::placeholder, false, QString(), QString());
        };
        client.getStoreMainUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getStoreMainUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getStoreToolbarUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getStoreToolbarUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getDrillwiseLearnMoreUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getDrillwiseLearnMoreUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getMacAppCenterSoftwareUpgradeUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getMacAppCenterSoftwareUpgradeUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getMacSoftwareUpgradeUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getMacSoftwareUpgradeUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getLibraryFeedbackSurveyUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getLibraryFeedbackSurveyUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getReaderFeedbackSurveyUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getReaderFeedbackSurveyUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getAccessibilityStatementUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getAccessibilityStatementUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getFavoritesSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getFavoritesSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getLibrarySupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getLibrarySupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getOnlineUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getOnlineUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getTitleSearchSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getTitleSearchSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getContentSearchSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getContentSearchSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getMissingTextbookSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getMissingTextbookSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getPagemoorFeaturesSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getPagemoorFeaturesSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getSsoAuthUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getSsoAuthUrl(); }, Addition::none, false, QString(), QString());
        };
        // With no addition and no redirect the text is never parsed as a URL, so an email address
        // passes through unchanged.
        client.getSupportEmail = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getSupportEmail(); }, Addition::none, false, QString(), QString());
        };
        client.getContactSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getContactSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getReadAloudSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getReadAloudSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getMarginNotesSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getMarginNotesSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getReaderPrefsSupportUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getReaderPrefsSupportUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getDrillwiseProductUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getDrillwiseProductUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getAccessibilityPanelBaseUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getAccessibilityPanelBaseUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getCloudReadAloudFeedbackUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getCloudReadAloudFeedbackUrl(); }, Addition::none, false, QString(), QString());
        };
        client.getReadAloudFeedbackUrl = [] {
            return fetch([](const tessellor::QNNetworkLocations &l, const QString &) { return l.getReadAloudFeedbackUrl(); }, Addition::none, false, QString(), QString());
        };
        return client;
    }();
    return live;
}

} // namespace pagemoor
