#pragma once

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "base/Reactive.h"

#include <QObject>
#include <QString>

#include <optional>

namespace pagemoor {

// The small per-person memory of the application: which onboarding cards,
// tips and help screens were seen, the onboarding version reached, the
// recent searches, books opened and checked for a newer edition. Every value
// lives in the anonymous user's store; an instance holds the key names,
// mirrors three onboarding flags (read when it is made, written back when
// set) and offers a few operations. Each owner makes its own. Main thread.
class UserState : public QObject
{
    Q_OBJECT

public:
    const QString hasSeenFigureViewerKey = QStringLiteral("UserHasSeenFigureViewerHelp");
    const QString hasSeenDrillwiseTooltipKey = QStringLiteral("UserHasSeenDrillwiseTooltip");
    const QString hasSeenDrillwisePreferencesKey = QStringLiteral("UserHasSeenDrillwisePreferences");
    const QString UserHasSeen10_0OnboardingKey = QStringLiteral("UserHasSeen10_0Onboarding");
    const QString UserOnboardingVersionKey = QStringLiteral("UserOnboardingVersion");
    const QString UserHasSeen11_0_HomeOnboardingKey = QStringLiteral("UserHasSeen11_0_HomeOnboarding");
    const QString UserHasSeen11_0_LibraryOnboardingKey
        = QStringLiteral("UserHasSeen11_0_LibraryOnboarding");
    const QString UserHasSeen11_0_FavoritesOnboardingKey
        = QStringLiteral("UserHasSeen11_0_FavoritesOnboarding");
    const QString UserHasSeenSideLoadingOnboardingKey
        = QStringLiteral("UserHasSeenSideLoadingOnboarding");
    // An attribute (the recent search terms joined with line feeds).
    const QString recentSearchesEntity = QStringLiteral("RecentSearches");

    static constexpr const char *openedBooksEntity = "OpenedBooksEntity";
    static constexpr const char *hasUserOpenedBookKey = "HasUserOpenedBookKey";
    static constexpr const char *lastCheckForUpdatedBookKey = "LastCheckForUpdatedBookKey";

    explicit UserState(QObject *parent = nullptr);
    ~UserState() override;

    // A store that replaces the container's (none: the container's).
    std::optional<AnonymousUserStorageEntityClient> overrideStore;

    base::CurrentValueSubject<bool> hasUserSeen11_0_HomeOnBoarding { false };
    base::CurrentValueSubject<bool> hasUserSeen11_0_LibraryOnBoarding { false };
    base::CurrentValueSubject<bool> hasUserSeen11_0_FavoritesOnBoarding { false };
    // No book was checked for a newer edition on this computer when this
    // instance was made.
    bool firstTimeUser = true;

    // Records whether the book was opened.
    void setHasUserOpenedBook(const QString &bookId, bool opened);
    // Records now as the book's last check for a newer edition.
    void setLastCheckForUpdatedBook(const QString &bookId);
    // The stored text of `key` when the attribute exists, else `fallback`.
    std::optional<QString> text(const QString &key, const std::optional<QString> &fallback) const;
    // Stores `value` as the text of `key` in the store.
    void setText(const QString &key, const QString &value);
    // A flag of the store (false when it has none), and setting it.
    bool getBool(const QString &key) const;
    void setBool(bool value, const QString &key);

private:
    void loadPublishedFlags();
    AnonymousUserStorageEntityClient store() const;

    Dependency<AnonymousUserStorageEntityClient> m_dependencyStore;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
