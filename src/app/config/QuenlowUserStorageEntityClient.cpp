/*
 * Builds a client whose operations act on the signed-in user's storage entity. Each operation
 * keeps the finder function rather than an entity, so the entity is looked up again at every call
 * and a client outlives a change of user. The templates of StorageEntityLookup.h handle a missing
 * entity; the lambdas here just pick the entity method.
 */
#include "app/config/QuenlowUserStorageEntityClient.h"

#include "app/config/StorageEntityLookup.h"

#include "tessellor/core/StorageEntity.h"

namespace {

// The write operations keep this pointer, not a copy of the text, so it needs static lifetime, as
// do the operation names.
constexpr const char *CLIENT = "QuenlowUserStorageEntityClient";

std::shared_ptr<tessellor::StorageEntity> entity()
{
    return StorageEntityLookup::userStorage(StorageEntityLookup::UserKind::signedIn);
}

QuenlowUserStorageEntityClient makeLive()
{
    QuenlowUserStorageEntityClient client;
    client.getBool = readFromEntity<bool>(entity, [](auto &e, const QString &key) { return e.getBool(key); });
    client.setBool = writeToEntity<bool>(entity, CLIENT, "setBool", [](auto &e, auto value, const QString &key) { return e.setBool(value, key); });
    client.getFloat = readFromEntity<double>(entity, [](auto &e, const QString &key) { return e.getFloat(key); });
    client.setFloat = writeToEntity<double>(entity, CLIENT, "setFloat", [](auto &e, auto value, const QString &key) { return e.setFloat(value, key); });
    client.getText = readFromEntity<QString>(entity, [](auto &e, const QString &key) { return e.getText(key); });
    client.setText = writeToEntity<const QString &>(entity, CLIENT, "setText", [](auto &e, const QString &value, const QString &key) { return e.setText(value, key); });
    client.setInt = writeToEntity<qint64>(entity, CLIENT, "setInt", [](auto &e, auto value, const QString &key) { return e.setInt(value, key); });
    client.getInt = readFromEntity<qint64>(entity, [](auto &e, const QString &key) { return e.getInt(key); });
    // Without an entity this gives a null pointer, so a child is not guaranteed despite the
    // creation.
    client.getOrCreateChild = readFromEntity<std::shared_ptr<tessellor::StorageEntity>>(entity, [](auto &e, const QString &name) { return e.getOrCreateChild(name); });
    client.hasAttribute = readFromEntity<bool>(entity, [](auto &e, const QString &key) { return e.hasAttribute(key); });
    client.find = readFromEntity<std::shared_ptr<tessellor::StorageEntity>>(entity, [](auto &e, const QString &path) { return e.find(path); });
    // changeEntity ignores what the operation returns, so a removal, unlike the setters, never
    // reaches reportRefusedWrite.
    client.removeChild = changeEntity(entity, [](auto &e, const QString &name) { e.removeChild(name); });
    return client;
}

} // namespace

QuenlowUserStorageEntityClient QuenlowUserStorageEntityClient::liveValue()
{
    return makeLive();
}
