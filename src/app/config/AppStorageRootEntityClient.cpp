#include "app/config/AppStorageRootEntityClient.h"

#include "app/config/StorageEntityLookup.h"

#include "tessellor/core/StorageEntity.h"

namespace {

constexpr const char *CLIENT = "AppStorageRootEntityClient";

std::shared_ptr<tessellor::StorageEntity> entity()
{
    return StorageEntityLookup::appStorage();
}

AppStorageRootEntityClient makeLive()
{
    AppStorageRootEntityClient client;
    client.getBool = [](const QString &key) -> bool {
        const auto e = entity();
        if (!e)
            return false;
        return e->getBool(key);
    };
    client.setBool = [](bool value, const QString &key) {
        if (const auto e = entity())
            StorageEntityLookup::reportRefusedWrite(e->setBool(value, key), CLIENT, "setBool", key);
    };
    client.getText = [](const QString &key) -> QString {
        const auto e = entity();
        if (!e)
            return QString();
        return e->getText(key);
    };
    client.setText = [](const QString &value, const QString &key) {
        if (const auto e = entity())
            StorageEntityLookup::reportRefusedWrite(e->setText(value, key), CLIENT, "setText", key);
    };
    client.getBinary = [](const QString &key) -> QByteArray {
        const auto e = entity();
        if (!e)
            return QByteArray();
        return e->getBinary(key);
    };
    client.set = [](const QByteArray &value, const QString &key) {
        if (const auto e = entity())
            StorageEntityLookup::reportRefusedWrite(e->setBinary(value, key), CLIENT, "set", key);
    };
    client.getOrCreateChild = [](const QString &name) -> std::shared_ptr<tessellor::StorageEntity> {
        const auto e = entity();
        if (!e)
            return nullptr;
        return e->getOrCreateChild(name);
    };
    client.removeAttribute = [](const QString &key) {
        if (const auto e = entity())
            e->removeAttribute(key);
    };
    return client;
}

} // namespace

AppStorageRootEntityClient AppStorageRootEntityClient::liveValue()
{
    static const AppStorageRootEntityClient live = makeLive();
    return live;
}
