/*
 * Keeps small per-book values in child entities of the anonymous user's storage entity, one child
 * for the opened flags and one for the check times. Each call looks its child up again, so no
 * entity is held between calls. A value's key is a fixed prefix followed by the book's fqid.
 */
#include "app/library/LibraryUserState.h"

#include "app/account/UserState.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "tessellor/core/StorageEntity.h"

#include <QDateTime>

namespace pagemoor {

namespace {

const QString kOpenedBooks = QString::fromLatin1(UserState::openedBooksEntity);
const QString kHasUserOpenedBook = QString::fromLatin1(UserState::hasUserOpenedBookKey);
const QString kLastCheck = QString::fromLatin1(UserState::lastCheckForUpdatedBookKey);

// The user state's own store: the reader reads the update-check stamps there.
std::shared_ptr<tessellor::StorageEntity> child(const QString &name)
{
    // A store that throws counts as absent: the setters then write nothing and the getters answer
    // false or 0.0.
    try {
        return dependency<AnonymousUserStorageEntityClient>().getOrCreateChild(name);
    } catch (const std::exception &) {
        return nullptr;
    }
}

} // namespace

void LibraryUserState::setHasUserOpenedBook(const QString &fqid, bool opened)
{
    if (const auto entity = child(kOpenedBooks))
        entity->setBool(opened, kHasUserOpenedBook + fqid);
}

bool LibraryUserState::hasUserOpenedBook(const QString &fqid) const
{
    const auto entity = child(kOpenedBooks);
    return entity && entity->getBool(kHasUserOpenedBook + fqid);
}

void LibraryUserState::setLastCheckForUpdatedBook(const QString &fqid)
{
    // Milliseconds become seconds with a fraction: 1500 is stored as 1.5.
    if (const auto entity = child(kLastCheck))
        entity->setFloat(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, kLastCheck + fqid);
}

double LibraryUserState::lastCheckForUpdatedBook(const QString &fqid) const
{
    const auto entity = child(kLastCheck);
    return entity ? entity->getFloat(kLastCheck + fqid) : 0.0;
}

} // namespace pagemoor
