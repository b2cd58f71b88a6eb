/*
 * Builds the storage client for either kind of user from one template. The kind selects the entity
 * finder and the client name used in logs, and the closures look up the entity at each call, so
 * the shared record stays valid when the user changes. The instantiations at the end supply the
 * code that the header declares extern.
 */
#include "app/config/clients/UserStorageEntityClient.h"

#include "tessellor/core/StorageEntity.h"

#include <QByteArray>

#include <mutex>
#include <set>
#include <string>

namespace pagemoor {

// Returns a pointer into a set that is never emptied. Set nodes do not move when others are
// inserted, so earlier pointers stay valid, and a repeated name yields the same pointer. The lock
// covers both the lookup and the insertion.
const char *storageClientOperationName(const char *client, const char *operation)
{
    static std::mutex lock;
    static std::set<std::string> names;
    const std::lock_guard guard(lock);
    return names.insert(std::string(client) + '.' + operation).first->c_str();
}

namespace {

using tessellor::StorageEntity;

// One function per kind, so its address alone carries the kind and fits the captureless
// StorageEntityFinder.
template<StorageEntityLookup::UserKind Kind> std::shared_ptr<StorageEntity> userEntity()
{
    return StorageEntityLookup::userStorage(Kind);
}

template<StorageEntityLookup::UserKind Kind> UserStorageEntityClient<Kind> makeLive()
{
    // Being constexpr lets the clearStorageEntity lambda below use it without a capture.
    constexpr StorageEntityFinder entity = &userEntity<Kind>;
    constexpr const char *client = UserStorageEntityClient<Kind>::clientName;
    // Starts with every operation unimplemented; one added to the struct but not assigned here
    // stays so in the live value.
    UserStorageEntityClient<Kind> c;
    c.getBool = readFromEntity(entity, &StorageEntity::getBool);
    c.setBool = writeToEntity(entity, client, "setBool", &StorageEntity::setBool);
    c.getInt = readFromEntity(entity, &StorageEntity::getInt);
    c.setInt = writeToEntity(entity, client, "setInt", &StorageEntity::setInt);
    c.getText = readFromEntity(entity, &StorageEntity::getText);
    c.setText = writeToEntity(entity, client, "setText", &StorageEntity::setText);
    c.getFloat = readFromEntity(entity, &StorageEntity::getFloat);
    c.setFloat = writeToEntity(entity, client, "setFloat", &StorageEntity::setFloat);
    c.find = readFromEntity(entity, &StorageEntity::find);
    c.removeChild = changeEntity(entity, &StorageEntity::removeChild);
    c.removeAttribute = changeEntity(entity, &StorageEntity::removeAttribute);
    c.hasAttribute = readFromEntity(entity, &StorageEntity::hasAttribute);
    c.getOrCreateChild = readFromEntity(entity, &StorageEntity::getOrCreateChild);
    // Takes no key, so it cannot use changeEntity and repeats the null check itself.
    c.clearStorageEntity = []() {
        if (const auto e = entity())
            e->clearStorageEntity();
    };
    return c;
}

} // namespace

template<StorageEntityLookup::UserKind Kind>
UserStorageEntityClient<Kind> UserStorageEntityClient<Kind>::liveValue()
{
    // One record per kind, built on first use; callers get copies, so replacing an operation in
    // one does not affect the others.
    static const UserStorageEntityClient live = makeLive<Kind>();
    return live;
}

// liveValue() is defined only in this source file, so a further kind needs its own instantiation
// here.
template struct UserStorageEntityClient<StorageEntityLookup::UserKind::anonymous>;
template struct UserStorageEntityClient<StorageEntityLookup::UserKind::signedIn>;

} // namespace pagemoor
