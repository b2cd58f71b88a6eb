/*
 * Describes the running application from two sources: an embedded JSON resource for the URL types
 * and optional texts, and the application object for name and version. A missing or malformed
 * resource leaves its fields unset and stops nothing. The URL types stay raw JSON, and their shape
 * is checked only when the first scheme is looked up.
 */
#include "app/config/settings/BundleInfo.h"

#include "app/config/settings/ConfigResources.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace pagemoor {

BundleInfo BundleInfo::main()
{
    ConfigResources::ensureLoaded();
    BundleInfo info;
    QFile file(QStringLiteral(":/info.json"));
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        // Text that does not parse gives an empty object, so every lookup below finds nothing.
        info.urlTypes = object.value(QLatin1String("url_types"));
        // A value that is not text counts as missing.
        const auto text = [&](const char *key) -> std::optional<QString> {
            const QJsonValue value = object.value(QLatin1String(key));
            return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
        };
        info.buildVersion = text("build_version");
        info.copyright = text("copyright");
        info.serverAppIdentifier = text("server_app_identifier");
        info.appcastIdentifier = text("appcast_identifier");
    }
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty())
        info.name = name;
    const QString version = QCoreApplication::applicationVersion();
    if (!version.isEmpty())
        info.shortVersion = version;
    return info;
}

QString BundleInfo::firstUrlScheme() const
{
    if (!urlTypes.isArray())
        return QString();
    for (const QJsonValue &type : urlTypes.toArray()) {
        if (!type.isObject())
            continue;
        const QJsonValue schemes = type.toObject().value(QLatin1String("schemes"));
        if (!schemes.isArray() || schemes.toArray().isEmpty())
            continue;
        const QJsonArray list = schemes.toArray();
        // One entry that is not text rules out the whole type: ["demo", 5] is passed over although
        // "demo" alone would do.
        const bool allText = std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isString(); });
        if (allText)
            return list.first().toString();
    }
    return QString();
}

} // namespace pagemoor
