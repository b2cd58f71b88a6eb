/*
 * Turns an address given as text, or a fixed fallback, into a page opened in the browser. The
 * coroutine asks the given operation for text, passes it through the address check, and opens the
 * result or else the fallback. With neither usable it opens nothing and only logs.
 */
#include "app/home/HomeWeb.h"

#include "app/config/clients/OpenURLClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryUi.h"

namespace pagemoor::homeweb {

std::optional<QUrl> webAddress(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // Strict parsing leaves malformed text as an invalid URL: a space in the path is refused, not
    // quietly encoded.
    const QUrl url(*text, QUrl::StrictMode);
    if (!LibraryUi::isWebAddress(url))
        return std::nullopt;
    return url;
}

QUrl featuresFaqFallbackUrl()
{
    QUrl url = LibraryCoordinator::supportHomeFallbackUrl();
    // Only the path is replaced; scheme and host stay those of the support home.
    url.setPath(QStringLiteral("/hc/en-us/sections/4420552828183-Features-of-Pagemoor"));
    return url;
}

// Fallback and label are taken by value, so the coroutine's own copies outlast the caller's
// temporaries across the await.
QCoro::Task<> openLocation(LibraryCoordinator *coordinator, LocationsClient::Operation operation, QUrl fallback,
                           QString what)
{
    // The opener is taken now: the task holds what it needs.
    std::function<void(const QUrl &)> open = coordinator && coordinator->ui().openURL ? coordinator->ui().openURL
                                                                                     : dependency<OpenURLClient>().open;
    std::optional<QString> address;
    if (operation) {
        LocationsClient::Result request = operation();
        address = co_await request;
    }
    if (const auto url = webAddress(address)) {
        PM_LOG(QStringLiteral("opening ") + what);
        open(*url);
        co_return;
    }
    if (fallback.isValid() && LibraryUi::isWebAddress(fallback)) {
        PM_LOG(QStringLiteral("opening ") + what + QStringLiteral(" (the fixed page)"));
        open(fallback);
        co_return;
    }
    PM_LOG(QStringLiteral("no address for ") + what);
}

} // namespace pagemoor::homeweb
