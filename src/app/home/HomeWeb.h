#pragma once

#include "app/config/clients/LocationsClient.h"

#include <QUrl>

#include <QCoroTask>

#include <optional>

namespace pagemoor {
class LibraryCoordinator;
}

namespace pagemoor::homeweb {

// The web address an address text names: an http or https address with a
// host; none for anything else.
std::optional<QUrl> webAddress(const std::optional<QString> &text);
// Asks `operation` of the locations client for an address and opens it in
// the browser (the library coordinator's way when there is one); when it
// gives none that is a web address, `fallback` (when valid) instead. Logs
// `what` without the address.
QCoro::Task<> openLocation(LibraryCoordinator *coordinator, LocationsClient::Operation operation, QUrl fallback,
                           QString what);
// The support article on the reader's features: the FAQ page of Home's welcome card.
QUrl featuresFaqFallbackUrl();

} // namespace pagemoor::homeweb
