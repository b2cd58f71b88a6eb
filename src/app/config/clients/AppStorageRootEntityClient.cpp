/*
 * Builds the client that works on the application's root storage entity. Its operations are bound
 * to the lookup function entity and a StorageEntity method, and hold no entity themselves.
 */
#include "app/config/clients/AppStorageRootEntityClient.h"

#include "app/config/clients/StorageEntityLookup.h"

#include "tessellor/core/StorageEntity.h"

namespace pagemoor {

namespace {

using tessellor::StorageEntity;

constexpr const char *CLIENT = "AppStorageRootEntityClient";

std::shared_ptr<tessellor::StorageEntity> entity()
{
    return StorageEntityLookup::appStorage();
}

AppStorageRootEntityClient makeLive()
{
    AppStorageRootEntityClient client;
    client.getBool = readFromEntity(entity, &StorageEntity::getBool);
    client.setBool = writeToEntity(entity, CLIENT, "setBool", &StorageEntity::setBool);
    client.getText = readFromEntity(entity, &StorageEntity::getText);
    client.setText = writeToEntity(entity, CLIENT, "setText", &StorageEntity::setText);
    client.getBinary = readFromEntity(entity, &StorageEntity::getBinary);
    // The client's plain name set stands for binary data and pairs with getBinary; the other
    // setters name their type.
    client.set = writeToEntity(entity, CLIENT, "set", &StorageEntity::setBinary);
    client.getOrCreateChild = readFromEntity(entity, &StorageEntity::getOrCreateChild);
    client.removeAttribute = changeEntity(entity, &StorageEntity::removeAttribute);
    return client;
}

} // namespace

// The operations are bound once, on the first call, and each caller gets its own copy to alter.
AppStorageRootEntityClient AppStorageRootEntityClient::liveValue()
{
    static const AppStorageRootEntityClient live = makeLive();
    return live;
}

} // namespace pagemoor
