/*
 * Keeps a user's flags and texts in an anonymous user store and mirrors three onboarding flags as
 * observable values. Construction loads those flags and subscribes to them, so a later change is
 * written back.
 */
#include "app/account/UserState.h"

#include "tessellor/core/StorageEntity.h"

#include <QDateTime>
#include <QPointer>

namespace pagemoor {

UserState::UserState(QObject *parent) : QObject(parent)
{
    loadPublishedFlags();
}

UserState::~UserState() = default;

AnonymousUserStorageEntityClient UserState::store() const
{
    // Chosen anew on each call, so a changed override also reaches the subscriptions, which call
    // store() when they fire.
    return overrideStore ? *overrideStore : m_dependencyStore.value();
}

void UserState::loadPublishedFlags()
{
    // setLastCheckForUpdatedBook() creates this child entity, so finding it marks a returning
    // user.
    if (store().find(QString::fromLatin1(lastCheckForUpdatedBookKey)))
        firstTimeUser = false;
    QPointer<UserState> self(this);
    const auto mirror = [&](base::CurrentValueSubject<bool> &flag, const QString &key) {
        // The stored value goes in before the sink is attached; the other way round, the subject's
        // initial value would overwrite it.
        flag.send(store().getBool(key));
        // The current value is written back at once, so a missing flag
        // becomes an explicit false; then every value set.
        m_subscriptions.store(flag.publisher().sink([self, key](const bool &value) {
            if (self)
                self->store().setBool(value, key);
        }));
    };
    mirror(hasUserSeen11_0_HomeOnBoarding, UserHasSeen11_0_HomeOnboardingKey);
    mirror(hasUserSeen11_0_LibraryOnBoarding, UserHasSeen11_0_LibraryOnboardingKey);
    mirror(hasUserSeen11_0_FavoritesOnBoarding, UserHasSeen11_0_FavoritesOnboardingKey);
}

void UserState::setHasUserOpenedBook(const QString &bookId, bool opened)
{
    // One child entity holds the flags of all books, each under the fixed key followed by the
    // book's id. Without a child nothing is saved.
    if (const auto child = store().getOrCreateChild(QString::fromLatin1(openedBooksEntity)))
        child->setBool(opened, QString::fromLatin1(hasUserOpenedBookKey) + bookId);
}

void UserState::setLastCheckForUpdatedBook(const QString &bookId)
{
    // Seconds with the milliseconds as a fraction: 1500 ms becomes 1.5.
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    if (const auto child = store().getOrCreateChild(QString::fromLatin1(lastCheckForUpdatedBookKey)))
        child->setFloat(now, QString::fromLatin1(lastCheckForUpdatedBookKey) + bookId);
}

std::optional<QString> UserState::text(const QString &key,
                                       const std::optional<QString> &fallback) const
{
    // Held in a local so that the test and the read use the same store.
    const AnonymousUserStorageEntityClient current = store();
    if (current.hasAttribute(key))
        return current.getText(key);
    return fallback;
}

void UserState::setText(const QString &key, const QString &value)
{
    // The store takes the text first, then its key.
    store().setText(value, key);
}

bool UserState::getBool(const QString &key) const
{
    return store().getBool(key);
}

void UserState::setBool(bool value, const QString &key)
{
    store().setBool(value, key);
}

} // namespace pagemoor
