/*
 * Fetches the address of one library web page, explore or classes according to its type, and
 * publishes it through urls, so users subscribe there instead of awaiting a result.
 */
#include "app/library/LibraryWebViewModel.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/LanguageCode.h"
#include "app/config/clients/LocationsClient.h"

#include <QCoreApplication>

namespace pagemoor {

LibraryWebViewModel::LibraryWebViewModel(LibraryWebViewType type, const QString &brandProtocol, const QString &title)
    : m_type(type)
    , m_brandedProtocol(brandProtocol + QStringLiteral("://"))
    , m_title(type == LibraryWebViewType::classes ? QCoreApplication::translate("Library", "Classes") : title)
{
}

QCoro::Task<> LibraryWebViewModel::loadUrls()
{
    // Expires with the model, so a reply that arrives after its destruction returns before
    // touching a member.
    std::weak_ptr<bool> alive = m_alive;
    const auto locations = dependency<LocationsClient>();
    std::optional<QString> address;
    if (m_type == LibraryWebViewType::explore)
        address = co_await locations.getExploreUrl(dependency<LanguageCode>().getCurrent());
    else
        address = co_await locations.getClassesUrl();
    if (alive.expired())
        co_return;
    // An address that is malformed or lacks a scheme is published as nullopt, just like a missing
    // one.
    const QUrl url(address.value_or(QString()), QUrl::StrictMode);
    urls = (url.isValid() && !url.isEmpty() && !url.scheme().isEmpty()) ? std::optional<QUrl>(url) : std::nullopt;
}

} // namespace pagemoor
