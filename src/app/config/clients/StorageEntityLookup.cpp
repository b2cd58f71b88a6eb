/*
 * Resolves storage entities from the framework's shared session and logs refused writes. Nothing
 * is cached: a user's entity is found by taking the user's id, then the application storage, then
 * the child of that name.
 */
#include "app/config/clients/StorageEntityLookup.h"

#include "app/config/logging/LogFunction.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

namespace pagemoor {

std::shared_ptr<tessellor::StorageEntity> StorageEntityLookup::appStorage()
{
    return tessellor::TessellorSession::shared().appStorage();
}

std::shared_ptr<tessellor::StorageEntity> StorageEntityLookup::userStorage(UserKind kind)
{
    const std::shared_ptr<tessellor::User> user = tessellor::TessellorSession::shared().user();
    if (!user)
        return nullptr;
    const QString id = kind == UserKind::anonymous ? user->anonymousUserGuid() : user->quenlowUserGuid();
    const std::shared_ptr<tessellor::StorageEntity> root = appStorage();
    // An empty id must stop here, or a child with an empty name would be requested from the shared
    // root.
    if (!root || id.isEmpty())
        return nullptr;
    // Even a plain read by a storage client can therefore create the user's entity.
    return root->getOrCreateChild(id);
}

void StorageEntityLookup::reportRefusedWrite(bool accepted, const char *client, const char *operation,
                                             const QString &key)
{
    if (accepted)
        return;
    // One arg() call fills all three places in a single pass, so a key containing "%1" is logged
    // as it is.
    pagemoor::log(QStringLiteral("⚠️ %1.%2 was refused by the store for key %3")
              .arg(QLatin1String(client), QLatin1String(operation), key),
          __FILE__, "reportRefusedWrite()", __LINE__);
}

} // namespace pagemoor
