#pragma once

#include "app/config/logging/Unimplemented.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace pagemoor {

// The application's settings store (QSettings of the application). A value
// is a QVariant; an invalid QVariant is "nothing". Main thread only.
struct UserDefaultsClient
{
    using Value = UserDefaultsClient;

    // The stored value for the key, or an invalid QVariant.
    std::function<QVariant(const QString &key)> getValue;
    // Stores the value; an invalid QVariant removes the key.
    std::function<void(const QVariant &value, const QString &key)> set;
    std::function<void(const QString &key)> removeObject;
    // The stored bytes, or nothing when absent or not bytes.
    std::function<std::optional<QByteArray>(const QString &key)> data;
    std::function<std::optional<QString>(const QString &key)> string =
        unimplemented<std::optional<QString>(const QString &)>("UserDefaultsClient.string");
    std::function<bool(const QString &key)> boolean =
        unimplemented<bool(const QString &)>("UserDefaultsClient.bool");
    std::function<qint64(const QString &key)> integer =
        unimplemented<qint64(const QString &)>("UserDefaultsClient.integer");

    // One record over one store, made on first use.
    static UserDefaultsClient liveValue();
    static UserDefaultsClient previewValue() { return liveValue(); }
    static UserDefaultsClient testValue() { return liveValue(); }
};

} // namespace pagemoor
