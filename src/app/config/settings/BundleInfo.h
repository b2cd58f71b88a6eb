#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace pagemoor {

// What the application package says about itself: its name, its version and
// the URL types it handles ("info.json" among the resources: "url_types", an
// array of objects whose "schemes" array lists the schemes of that type), and
// the optional texts "build_version", "copyright", "server_app_identifier"
// (the edition named to the update service) and "appcast_identifier" (the
// nightly channel of a nightly build).
struct BundleInfo
{
    QJsonValue urlTypes;
    std::optional<QString> name;
    std::optional<QString> shortVersion;
    std::optional<QString> buildVersion;
    std::optional<QString> copyright;
    std::optional<QString> serverAppIdentifier;
    std::optional<QString> appcastIdentifier;

    // The running application's: name and version from the application
    // object (none when empty), URL types from the resource ":/info.json".
    static BundleInfo main();

    // The first scheme of the first URL type that lists a non-empty array of
    // texts; empty when there is none.
    QString firstUrlScheme() const;
};

} // namespace pagemoor
