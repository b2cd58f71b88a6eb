/*
 * Builds the table of functions through which callers read and change the anonymous user's storage
 * entity. Each function looks the entity up again when it is called. When the lookup gives null,
 * reads return false, zero, an empty string or null, and writes and removals do nothing. The four
 * setters pass the entity's result to reportRefusedWrite with the client's name, the setter's name
 * and the key; removals and clearing report nothing.
 */
#include "app/config/AnonymousUserStorageEntityClient.h"

#include "app/config/StorageEntityLookup.h"

#include "tessellor/core/StorageEntity.h"

namespace {

constexpr const char *CLIENT = "AnonymousUserStorageEntityClient";

// Called inside each function and not once in makeLive(), because the table lives in a static and
// would hold on to the entity found at first use.
std::shared_ptr<tessellor::StorageEntity> entity()
{
    return StorageEntityLookup::userStorage(StorageEntityLookup::UserKind::anonymous);
}

AnonymousUserStorageEntityClient makeLive()
{
    AnonymousUserStorageEntityClient client;
    client.getBool = [](const QString &key) -> bool {
        const auto e = entity();
        if (!e)
            return false;
        return e->getBool(key);
    };
    client.setBool = [](bool value, const QString &key) {
        // The report covers only writes that reached an entity; without one the value is dropped
        // and reportRefusedWrite is not called.
        if (const auto e = entity())
            StorageEntityLookup::reportRefusedWrite(e->setBool(value, key), CLIENT, "setBool", key);
    };
    client.getInt = [](const QString &key) -> qint64 {
        const auto e = entity();
        if (!e)
            return qint64(0);
        return e->getInt(key);
    };
    client.setInt = [](qint64 value, const QString &key) {
        if (const auto e = entity())
            StorageEntityLookup::reportRefusedWrite(e->setInt(value, key), CLIENT, "setInt", key);
    };
    client.getText = [](const QString &key) -> QString {
        const auto e = entity();
        if (!e)
            return QString();
        return e->getText(key);
    };
    client.setText = [](const QString &value, const QString &key) {
        if (const auto e = entity())
            StorageEntityLookup::reportRefusedWrite(e->setText(value, key), CLIENT, "setText", key);
    };
    client.getFloat = [](const QString &key) -> double {
        const auto e = entity();
        if (!e)
            return 0.0;
        return e->getFloat(key);
    };
    client.setFloat = [](double value, const QString &key) {
        if (const auto e = entity())
            StorageEntityLookup::reportRefusedWrite(e->setFloat(value, key), CLIENT, "setFloat", key);
    };
    client.find = [](const QString &path) -> std::shared_ptr<tessellor::StorageEntity> {
        const auto e = entity();
        if (!e)
            return nullptr;
        return e->find(path);
    };
    client.removeChild = [](const QString &name) {
        if (const auto e = entity())
            e->removeChild(name);
    };
    client.removeAttribute = [](const QString &key) {
        if (const auto e = entity())
            e->removeAttribute(key);
    };
    client.hasAttribute = [](const QString &key) -> bool {
        const auto e = entity();
        // False therefore means either that the attribute is absent or that there is no entity to
        // ask.
        if (!e)
            return false;
        return e->hasAttribute(key);
    };
    client.getOrCreateChild = [](const QString &name) -> std::shared_ptr<tessellor::StorageEntity> {
        const auto e = entity();
        if (!e)
            return nullptr;
        return e->getOrCreateChild(name);
    };
    client.clearStorageEntity = []() {
        if (const auto e = entity())
            e->clearStorageEntity();
    };
    return client;
}

} // namespace

AnonymousUserStorageEntityClient AnonymousUserStorageEntityClient::liveValue()
{
    // Built on the first call, and C++ guards that initialisation against concurrent callers.
    // Callers get a copy, so replacing a function in theirs leaves this table unchanged.
    static const AnonymousUserStorageEntityClient live = makeLive();
    return live;
}
