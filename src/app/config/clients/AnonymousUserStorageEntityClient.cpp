/*
 * Builds the client that works on the anonymous user's storage entity. Each operation pairs the
 * lookup function entity with one StorageEntity method, so the client itself holds no entity.
 */
#include "app/config/clients/AnonymousUserStorageEntityClient.h"

#include "app/config/clients/StorageEntityLookup.h"

#include "tessellor/core/StorageEntity.h"

namespace pagemoor {

namespace {

using tessellor::StorageEntity;

constexpr const char *CLIENT = "AnonymousUserStorageEntityClient";

// Handed to the wrappers as a function, not as a result, so the lookup belongs to the call and a
// change of user or storage needs no new client.
std::shared_ptr<tessellor::StorageEntity> entity()
{
    return StorageEntityLookup::userStorage(StorageEntityLookup::UserKind::anonymous);
}

AnonymousUserStorageEntityClient makeLive()
{
    AnonymousUserStorageEntityClient client;
    client.getBool = readFromEntity(entity, &StorageEntity::getBool);
    client.setBool = writeToEntity(entity, CLIENT, "setBool", &StorageEntity::setBool);
    client.getInt = readFromEntity(entity, &StorageEntity::getInt);
    client.setInt = writeToEntity(entity, CLIENT, "setInt", &StorageEntity::setInt);
    client.getText = readFromEntity(entity, &StorageEntity::getText);
    client.setText = writeToEntity(entity, CLIENT, "setText", &StorageEntity::setText);
    client.getFloat = readFromEntity(entity, &StorageEntity::getFloat);
    client.setFloat = writeToEntity(entity, CLIENT, "setFloat", &StorageEntity::setFloat);
    client.find = readFromEntity(entity, &StorageEntity::find);
    client.removeChild = changeEntity(entity, &StorageEntity::removeChild);
    client.removeAttribute = changeEntity(entity, &StorageEntity::removeAttribute);
    client.hasAttribute = readFromEntity(entity, &StorageEntity::hasAttribute);
    // Bound as a read because it returns a value, although it can add a child.
    client.getOrCreateChild = readFromEntity(entity, &StorageEntity::getOrCreateChild);
    client.clearStorageEntity = []() {
        // The local pointer keeps the entity alive until the clearing is done.
        if (const auto e = entity())
            e->clearStorageEntity();
    };
    return client;
}

} // namespace

// Built once, on the first call; callers get copies, so replacing an operation in one leaves the
// others alone.
AnonymousUserStorageEntityClient AnonymousUserStorageEntityClient::liveValue()
{
    static const AnonymousUserStorageEntityClient live = makeLive();
    return live;
}

} // namespace pagemoor
