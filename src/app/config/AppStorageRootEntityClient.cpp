/*
 * Builds the table of functions for the application's root storage entity from three helpers, one
 * for reads, one for writes and one for removal. Each helper is given the entity() function
 * itself, not an entity, plus a lambda with the one call to make.
 */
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
    client.getBool = readFromEntity<bool>(entity, [](auto &e, const QString &key) { return e.getBool(key); });
    client.setBool = writeToEntity<bool>(entity, CLIENT, "setBool", [](auto &e, auto value, const QString &key) { return e.setBool(value, key); });
    client.getText = readFromEntity<QString>(entity, [](auto &e, const QString &key) { return e.getText(key); });
    client.setText = writeToEntity<const QString &>(entity, CLIENT, "setText", [](auto &e, const QString &value, const QString &key) { return e.setText(value, key); });
    client.getBinary = readFromEntity<QByteArray>(entity, [](auto &e, const QString &key) { return e.getBinary(key); });
    // Plain "set" is the binary setter, the counterpart of getBinary.
    client.set = writeToEntity<const QByteArray &>(entity, CLIENT, "set", [](auto &e, const QByteArray &value, const QString &key) { return e.setBinary(value, key); });
    // Uses the read helper because the caller needs the returned child, while the lambda given to
    // changeEntity returns nothing.
    client.getOrCreateChild = readFromEntity<std::shared_ptr<tessellor::StorageEntity>>(entity, [](auto &e, const QString &name) { return e.getOrCreateChild(name); });
    client.removeAttribute = changeEntity(entity, [](auto &e, const QString &key) { e.removeAttribute(key); });
    return client;
}

} // namespace

AppStorageRootEntityClient AppStorageRootEntityClient::liveValue()
{
    // Made once, on the first call; each caller receives its own copy.
    static const AppStorageRootEntityClient live = makeLive();
    return live;
}
