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

// Typed access to the signed-in user's storage entity: the child of the
// application storage named by the session user's quenlowUserGuid. The
// container key `quenlowUserStore`. Without a user, a signed-in id or
// application storage, getters give the neutral value and setters do
// nothing. Main thread only.
struct QuenlowUserStorageEntityClient
{
    using Value = QuenlowUserStorageEntityClient;

    std::function<bool(const QString)> getBool = unimplemented<bool(const QString)>("QuenlowUserStorageEntityClient.getBool");
    std::function<void(bool, const QString)> setBool = unimplemented<void(bool, const QString)>("QuenlowUserStorageEntityClient.setBool");
    std::function<double(const QString)> getFloat = unimplemented<double(const QString)>("QuenlowUserStorageEntityClient.getFloat");
    std::function<void(double, const QString)> setFloat = unimplemented<void(double, const QString)>("QuenlowUserStorageEntityClient.setFloat");
    std::function<QString(const QString)> getText = unimplemented<QString(const QString)>("QuenlowUserStorageEntityClient.getText");
    std::function<void(const QString, const QString)> setText = unimplemented<void(const QString, const QString)>("QuenlowUserStorageEntityClient.setText");
    std::function<void(qint64, const QString)> setInt = unimplemented<void(qint64, const QString)>("QuenlowUserStorageEntityClient.setInt");
    std::function<qint64(const QString)> getInt = unimplemented<qint64(const QString)>("QuenlowUserStorageEntityClient.getInt");
    std::function<std::shared_ptr<tessellor::StorageEntity>(const QString)> getOrCreateChild = unimplemented<std::shared_ptr<tessellor::StorageEntity>(const QString)>("QuenlowUserStorageEntityClient.getOrCreateChild");
    std::function<bool(const QString)> hasAttribute = unimplemented<bool(const QString)>("QuenlowUserStorageEntityClient.hasAttribute");
    std::function<std::shared_ptr<tessellor::StorageEntity>(const QString)> find = unimplemented<std::shared_ptr<tessellor::StorageEntity>(const QString)>("QuenlowUserStorageEntityClient.find");
    std::function<void(const QString)> removeChild = unimplemented<void(const QString)>("QuenlowUserStorageEntityClient.removeChild");

    static QuenlowUserStorageEntityClient liveValue();
    static QuenlowUserStorageEntityClient previewValue() { return liveValue(); }
    static QuenlowUserStorageEntityClient testValue() { return liveValue(); }
};

} // namespace pagemoor
