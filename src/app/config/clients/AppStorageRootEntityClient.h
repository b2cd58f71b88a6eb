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

// Typed access to the application's root storage entity (the session's
// application storage). Read by its type: no container property. Its test
// and preview values are unimplemented: tests give the operations they use.
// Every operation finds the entity anew; without one, getters give the
// neutral value and setters do nothing. Main thread only.
struct AppStorageRootEntityClient
{
    using Value = AppStorageRootEntityClient;

    std::function<bool(const QString)> getBool = unimplemented<bool(const QString)>("AppStorageRootEntityClient.getBool");
    std::function<void(bool, const QString)> setBool = unimplemented<void(bool, const QString)>("AppStorageRootEntityClient.setBool");
    std::function<QString(const QString)> getText = unimplemented<QString(const QString)>("AppStorageRootEntityClient.getText");
    std::function<void(const QString, const QString)> setText = unimplemented<void(const QString, const QString)>("AppStorageRootEntityClient.setText");
    std::function<QByteArray(const QString)> getBinary = unimplemented<QByteArray(const QString)>("AppStorageRootEntityClient.getBinary");
    std::function<void(const QByteArray, const QString)> set = unimplemented<void(const QByteArray, const QString)>("AppStorageRootEntityClient.set");
    std::function<std::shared_ptr<tessellor::StorageEntity>(const QString)> getOrCreateChild = unimplemented<std::shared_ptr<tessellor::StorageEntity>(const QString)>("AppStorageRootEntityClient.getOrCreateChild");
    std::function<void(const QString)> removeAttribute = unimplemented<void(const QString)>("AppStorageRootEntityClient.removeAttribute");

    static AppStorageRootEntityClient liveValue();
    static AppStorageRootEntityClient previewValue() { return unimplementedValue(); }
    static AppStorageRootEntityClient testValue() { return unimplementedValue(); }
    // Every operation unimplemented.
    static AppStorageRootEntityClient unimplementedValue() { return AppStorageRootEntityClient{}; }
};

} // namespace pagemoor
