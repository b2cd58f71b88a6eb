// The users' stores as the application has them: the anonymous user's and
// the signed-in user's storage entities in one real database of the test's
// own folder, reached through clients that do what the live ones do, so
// that what one part writes another reads back, also after a restart
// (closing and opening the database again).
#pragma once

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pagemoor::testing {

// A client over the entity `entity` gives: every operation of the live client.
template<class Client> Client storeOver(std::function<std::shared_ptr<tessellor::StorageEntity>()> entity)
{
    Client c;
    c.getBool = [entity](const QString key) { return entity()->getBool(key); };
    c.setBool = [entity](bool value, const QString key) { entity()->setBool(value, key); };
    c.getInt = [entity](const QString key) { return entity()->getInt(key); };
    c.setInt = [entity](qint64 value, const QString key) { entity()->setInt(value, key); };
    c.getText = [entity](const QString key) { return entity()->getText(key); };
    c.setText = [entity](const QString value, const QString key) { entity()->setText(value, key); };
    c.getFloat = [entity](const QString key) { return entity()->getFloat(key); };
    c.setFloat = [entity](double value, const QString key) { entity()->setFloat(value, key); };
    c.find = [entity](const QString path) { return entity()->find(path); };
    c.removeChild = [entity](const QString name) { entity()->removeChild(name); };
    c.removeAttribute = [entity](const QString key) { entity()->removeAttribute(key); };
    c.hasAttribute = [entity](const QString key) { return entity()->hasAttribute(key); };
    c.getOrCreateChild = [entity](const QString name) { return entity()->getOrCreateChild(name); };
    c.clearStorageEntity = [entity]() { entity()->clearStorageEntity(); };
    return c;
}

class UserStores
{
public:
    // The database lives in `folder` (the test's own).
    explicit UserStores(const QString &folder)
        : m_path(folder + QStringLiteral("/users.sqlite"))
    {
        open();
    }

    bool isOpen() const { return bool(m_database); }
    // As a restart of the application: the database closed and opened again.
    void restart()
    {
        m_database->close();
        m_database.reset();
        open();
    }

    std::shared_ptr<tessellor::StorageEntity> anonymous() const { return user(QStringLiteral("anonymous")); }
    std::shared_ptr<tessellor::StorageEntity> signedIn() const { return user(QStringLiteral("signed-in")); }
    AnonymousUserStorageEntityClient anonymousClient() const
    {
        return storeOver<AnonymousUserStorageEntityClient>([this] { return anonymous(); });
    }
    QuenlowUserStorageEntityClient signedInClient() const
    {
        return storeOver<QuenlowUserStorageEntityClient>([this] { return signedIn(); });
    }
    // Both clients in the container for the life of the returned scope.
    std::unique_ptr<DependencyScope> install() const
    {
        return std::make_unique<DependencyScope>([this](DependencyValues &values) {
            values.set<AnonymousUserStorageEntityClient>(anonymousClient());
            values.set<QuenlowUserStorageEntityClient>(signedInClient());
        });
    }

private:
    std::shared_ptr<tessellor::StorageEntity> user(const QString &name) const
    {
        return m_database ? m_database->root()->getOrCreateChild(name) : nullptr;
    }
    void open()
    {
        m_database = tessellor::StorageDatabase::open(m_path, tessellor::StorageDatabase::UpgradePolicy::perform);
    }

    QString m_path;
    std::shared_ptr<tessellor::StorageDatabase> m_database;
};

} // namespace pagemoor::testing
