#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace tessellor {
class StorageEntity;
}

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
    static void reportRefusedWrite(bool accepted, const char *client, const char *operation, const QString &key);
};

// Builders of the clients' operations: each finds its entity at call time.
// Without one a read gives the neutral value and a write or removal does nothing.
using StorageEntityFinder = std::shared_ptr<tessellor::StorageEntity> (*)();

template<class R, class Op>
std::function<R(const QString &)> readFromEntity(StorageEntityFinder find, Op op)
{
    return [find, op](const QString &arg) -> R {
        const auto e = find();
        return e ? R(op(*e, arg)) : R{};
    };
}

template<class T, class Op>
std::function<void(T, const QString &)> writeToEntity(StorageEntityFinder find, const char *client,
                                                      const char *operation, Op op)
{
    return [find, client, operation, op](T value, const QString &key) {
        if (const auto e = find())
            StorageEntityLookup::reportRefusedWrite(op(*e, value, key), client, operation, key);
    };
}

template<class Op>
std::function<void(const QString &)> changeEntity(StorageEntityFinder find, Op op)
{
    return [find, op](const QString &arg) {
        if (const auto e = find())
            op(*e, arg);
    };
}
