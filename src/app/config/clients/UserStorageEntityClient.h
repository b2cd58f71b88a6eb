#pragma once

#include "app/config/clients/StorageEntityLookup.h"
#include "app/config/logging/Unimplemented.h"

#include <QString>

#include <functional>
#include <memory>

namespace tessellor {
class StorageEntity;
}

namespace pagemoor {

// "Client.operation", kept for the life of the process (the name of an
// unimplemented operation).
const char *storageClientOperationName(const char *client, const char *operation);

// Typed access to a user's storage entity: the child of the application
// storage named by the session user's id of `Kind`, created by the first call
// that finds it missing. Without a user, an id of that kind or application
// storage, getters give the neutral value and setters do nothing. Main
// thread only. The two kinds are the container keys `anonymousUserStore`
// (AnonymousUserStorageEntityClient, the per-installation user's
// anonymousUserGuid) and `quenlowUserStore` (QuenlowUserStorageEntityClient,
// the signed-in user's quenlowUserGuid).
template<StorageEntityLookup::UserKind Kind> struct UserStorageEntityClient
{
    using Value = UserStorageEntityClient;
    static constexpr const char *clientName = Kind == StorageEntityLookup::UserKind::anonymous
        ? "AnonymousUserStorageEntityClient"
        : "QuenlowUserStorageEntityClient";

    template<class Signature> static std::function<Signature> missing(const char *operation)
    {
        return unimplemented<Signature>(storageClientOperationName(clientName, operation));
    }

    std::function<bool(const QString)> getBool = missing<bool(const QString)>("getBool");
    std::function<void(bool, const QString)> setBool
        = missing<void(bool, const QString)>("setBool");
    std::function<qint64(const QString)> getInt = missing<qint64(const QString)>("getInt");
    std::function<void(qint64, const QString)> setInt
        = missing<void(qint64, const QString)>("setInt");
    std::function<QString(const QString)> getText = missing<QString(const QString)>("getText");
    std::function<void(const QString, const QString)> setText
        = missing<void(const QString, const QString)>("setText");
    std::function<double(const QString)> getFloat = missing<double(const QString)>("getFloat");
    std::function<void(double, const QString)> setFloat
        = missing<void(double, const QString)>("setFloat");
    std::function<std::shared_ptr<tessellor::StorageEntity>(const QString)> find
        = missing<std::shared_ptr<tessellor::StorageEntity>(const QString)>("find");
    std::function<void(const QString)> removeChild = missing<void(const QString)>("removeChild");
    std::function<void(const QString)> removeAttribute
        = missing<void(const QString)>("removeAttribute");
    std::function<bool(const QString)> hasAttribute = missing<bool(const QString)>("hasAttribute");
    std::function<std::shared_ptr<tessellor::StorageEntity>(const QString)> getOrCreateChild
        = missing<std::shared_ptr<tessellor::StorageEntity>(const QString)>("getOrCreateChild");
    std::function<void()> clearStorageEntity = missing<void()>("clearStorageEntity");

    static UserStorageEntityClient liveValue();
    static UserStorageEntityClient previewValue() { return liveValue(); }
    static UserStorageEntityClient testValue() { return liveValue(); }
};

using AnonymousUserStorageEntityClient
    = UserStorageEntityClient<StorageEntityLookup::UserKind::anonymous>;
using QuenlowUserStorageEntityClient
    = UserStorageEntityClient<StorageEntityLookup::UserKind::signedIn>;

extern template struct UserStorageEntityClient<StorageEntityLookup::UserKind::anonymous>;
extern template struct UserStorageEntityClient<StorageEntityLookup::UserKind::signedIn>;

} // namespace pagemoor
