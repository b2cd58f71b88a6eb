#pragma once

#include "app/config/logging/Unimplemented.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace tessellor {
class StorageEntity;
}

namespace pagemoor {

// Typed access to the anonymous (per-installation) user's storage entity:
// the child of the application storage named by the session user's
// anonymousUserGuid, created by the first call that finds it missing. The
// container key `anonymousUserStore`. Without a user or application storage,
// getters give the neutral value and setters do nothing. Main thread only.
struct AnonymousUserStorageEntityClient
{
    using Value = AnonymousUserStorageEntityClient;

    std::function<bool(const QString)> getBool = unimplemented<bool(const QString)>("AnonymousUserStorageEntityClient.getBool");
    std::function<void(bool, const QString)> setBool = unimplemented<void(bool, const QString)>("AnonymousUserStorageEntityClient.setBool");
    std::function<qint64(const QString)> getInt = unimplemented<qint64(const QString)>("AnonymousUserStorageEntityClient.getInt");
    std::function<void(qint64, const QString)> setInt = unimplemented<void(qint64, const QString)>("AnonymousUserStorageEntityClient.setInt");
    std::function<QString(const QString)> getText = unimplemented<QString(const QString)>("AnonymousUserStorageEntityClient.getText");
    std::function<void(const QString, const QString)> setText = unimplemented<void(const QString, const QString)>("AnonymousUserStorageEntityClient.setText");
    std::function<double(const QString)> getFloat = unimplemented<double(const QString)>("AnonymousUserStorageEntityClient.getFloat");
    std::function<void(double, const QString)> setFloat = unimplemented<void(double, const QString)>("AnonymousUserStorageEntityClient.setFloat");
    std::function<std::shared_ptr<tessellor::StorageEntity>(const QString)> find = unimplemented<std::shared_ptr<tessellor::StorageEntity>(const QString)>("AnonymousUserStorageEntityClient.find");
    std::function<void(const QString)> removeChild = unimplemented<void(const QString)>("AnonymousUserStorageEntityClient.removeChild");
    std::function<void(const QString)> removeAttribute = unimplemented<void(const QString)>("AnonymousUserStorageEntityClient.removeAttribute");
    std::function<bool(const QString)> hasAttribute = unimplemented<bool(const QString)>("AnonymousUserStorageEntityClient.hasAttribute");
    std::function<std::shared_ptr<tessellor::StorageEntity>(const QString)> getOrCreateChild = unimplemented<std::shared_ptr<tessellor::StorageEntity>(const QString)>("AnonymousUserStorageEntityClient.getOrCreateChild");
    std::function<void()> clearStorageEntity = unimplemented<void()>("AnonymousUserStorageEntityClient.clearStorageEntity");

    static AnonymousUserStorageEntityClient liveValue();
    static AnonymousUserStorageEntityClient previewValue() { return liveValue(); }
    static AnonymousUserStorageEntityClient testValue() { return liveValue(); }
};

} // namespace pagemoor
