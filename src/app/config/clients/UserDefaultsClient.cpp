/*
 * Backs the settings client with one QSettings object shared by all its closures. Typed reads go
 * through QVariant: bytes and text check the stored type first, while booleans and integers
 * convert what they find and fall back to false or 0.
 */
#include "app/config/clients/UserDefaultsClient.h"

#include <QSettings>

namespace pagemoor {

namespace {

// Built on first use from the organization and application names, so those must be set before any
// client operation runs.
QSettings &store()
{
    static QSettings settings;
    return settings;
}

// Scalars count as text: a stored 42 reads as "42", while bytes, lists and an absent value give
// nothing.
bool isText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

UserDefaultsClient UserDefaultsClient::liveValue()
{
    static const UserDefaultsClient live = [] {
        UserDefaultsClient client;
        client.getValue = [](const QString &key) { return store().value(key); };
        // The value comes first here, the reverse of QSettings::setValue.
        client.set = [](const QVariant &value, const QString &key) {
            if (value.isValid())
                store().setValue(key, value);
            else
                store().remove(key);
        };
        client.removeObject = [](const QString &key) { store().remove(key); };
        client.data = [](const QString &key) -> std::optional<QByteArray> {
            const QVariant value = store().value(key);
            // No conversion is tried, so stored text gives nothing rather than its bytes.
            if (value.typeId() != QMetaType::QByteArray)
                return std::nullopt;
            return value.toByteArray();
        };
        client.string = [](const QString &key) -> std::optional<QString> {
            const QVariant value = store().value(key);
            if (!isText(value))
                return std::nullopt;
            return value.toString();
        };
        // Text converts too: "false", "0" and empty text give false, other text gives true.
        client.boolean = [](const QString &key) { return store().value(key, false).toBool(); };
        client.integer = [](const QString &key) {
            bool ok = false;
            // Text holding a number is accepted: "12" gives 12, while "abc" or an absent key gives
            // 0.
            const qint64 number = store().value(key).toLongLong(&ok);
            return ok ? number : qint64(0);
        };
        return client;
    }();
    return live;
}

} // namespace pagemoor
