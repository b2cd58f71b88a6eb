#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace pagemoor {

// What the application package says about itself: its name, its version and
// the URL types it handles ("info.json" among the resources: "url_types", an
// array of objects whose "schemes" array lists the schemes of that type).
struct BundleInfo
{
    QJsonValue urlTypes;
    std::optional<QString> name;
    std::optional<QString> shortVersion;

    // The running application's: name and version from the application
    // object (none when empty), URL types from the resource ":/info.json".
    static BundleInfo main();

    // The first scheme of the first URL type that lists a non-empty array of
    // texts; empty when there is none.
    QString firstUrlScheme() const;
};

} // namespace pagemoor
