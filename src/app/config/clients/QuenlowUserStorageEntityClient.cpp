/*
 * Builds the signed-in user's storage client by wrapping members of StorageEntity in closures.
 * Each closure calls entity() when it runs, so a record made earlier follows a change of user.
 * Reads fall back to a default value, and refused writes are logged under the client's name.
 */
#include "app/config/clients/QuenlowUserStorageEntityClient.h"

#include "app/config/clients/StorageEntityLookup.h"

#include "tessellor/core/StorageEntity.h"

namespace pagemoor {

namespace {

using tessellor::StorageEntity;

constexpr const char *CLIENT = "QuenlowUserStorageEntityClient";

// Captures nothing, because StorageEntityFinder is a plain function pointer.
std::shared_ptr<tessellor::StorageEntity> entity()
{
    return StorageEntityLookup::userStorage(StorageEntityLookup::UserKind::signedIn);
}

QuenlowUserStorageEntityClient makeLive()
{
    QuenlowUserStorageEntityClient client;
    client.getBool = readFromEntity(entity, &StorageEntity::getBool);
    // The closure keeps the name pointers themselves, so they must be string literals or live as
    // long.
    client.setBool = writeToEntity(entity, CLIENT, "setBool", &StorageEntity::setBool);
    client.getFloat = readFromEntity(entity, &StorageEntity::getFloat);
    client.setFloat = writeToEntity(entity, CLIENT, "setFloat", &StorageEntity::setFloat);
    client.getText = readFromEntity(entity, &StorageEntity::getText);
    client.setText = writeToEntity(entity, CLIENT, "setText", &StorageEntity::setText);
    client.setInt = writeToEntity(entity, CLIENT, "setInt", &StorageEntity::setInt);
    client.getInt = readFromEntity(entity, &StorageEntity::getInt);
    // Goes through the reader because its result is wanted, although it can add a child.
    client.getOrCreateChild = readFromEntity(entity, &StorageEntity::getOrCreateChild);
    client.hasAttribute = readFromEntity(entity, &StorageEntity::hasAttribute);
    client.find = readFromEntity(entity, &StorageEntity::find);
    // changeEntity drops any result, so a refused removal leaves no log line.
    client.removeChild = changeEntity(entity, &StorageEntity::removeChild);
    return client;
}

} // namespace

QuenlowUserStorageEntityClient QuenlowUserStorageEntityClient::liveValue()
{
    return makeLive();
}

} // namespace pagemoor
