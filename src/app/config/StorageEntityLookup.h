#pragma once

#include <QString>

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
