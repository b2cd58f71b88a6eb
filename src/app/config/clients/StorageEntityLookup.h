#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>

namespace tessellor {
class StorageEntity;
}

namespace pagemoor {

// Finds the entities the storage clients work on, anew at every call, in the
// framework's shared session (not through the `session` client).
class StorageEntityLookup
{
public:
    enum class UserKind { anonymous, signedIn };

    // The session's application storage, or null.
    static std::shared_ptr<tessellor::StorageEntity> appStorage();
    // The child of the application storage named by the session user's id
    // of that kind, created when missing; null without a user, without
    // application storage, or when the id is empty.
    static std::shared_ptr<tessellor::StorageEntity> userStorage(UserKind kind);

    // Logs a write the store refused (the clients' setters return nothing).
    static void reportRefusedWrite(bool accepted, const char *client, const char *operation,
                                   const QString &key);
};

// Builders of the clients' operations from the entity's own members (a
// getter, setter or remover): each finds its entity at call time. Without one
// a read gives the neutral value and a write or removal does nothing.
using StorageEntityFinder = std::shared_ptr<tessellor::StorageEntity> (*)();

template<class Get> auto readFromEntity(StorageEntityFinder find, Get get)
{
    using R = std::invoke_result_t<Get, tessellor::StorageEntity &, const QString &>;
    return [find, get](const QString &arg) -> R {
        const auto e = find();
        return e ? std::invoke(get, *e, arg) : R {};
    };
}

template<class Set>
auto writeToEntity(StorageEntityFinder find, const char *client, const char *operation, Set set)
{
    return [find, client, operation, set](const auto &value, const QString &key) {
        if (const auto e = find())
            StorageEntityLookup::reportRefusedWrite(std::invoke(set, *e, value, key), client,
                                                    operation, key);
    };
}

template<class Change> auto changeEntity(StorageEntityFinder find, Change change)
{
    return [find, change](const QString &arg) {
        if (const auto e = find())
            std::invoke(change, *e, arg);
    };
}

} // namespace pagemoor
