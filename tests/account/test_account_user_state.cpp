// The per-person state: its flags and texts live in the anonymous user's
// store; three onboarding flags are mirrored and written back.
#include "app/account/UserState.h"

#include "tessellor/core/StorageEntity.h"

#include <QHash>
#include <QVariant>

#include <gtest/gtest.h>

using namespace pagemoor;

using pagemoor::UserState;

namespace {

// A store in memory with the client's rules (missing reads as empty).
struct MemoryStore
{
    // Tests put values straight in here to say what was stored earlier. That goes past
    // `available`, which only the client's setBool, setText and getOrCreateChild look at.
    QHash<QString, QVariant> attributes;
    QHash<QString, std::shared_ptr<tessellor::StorageEntity>> children;
    // When false, the setters drop the value without a word and getOrCreateChild gives null, while
    // reads still answer from the maps.
    bool available = true;

    AnonymousUserStorageEntityClient client()
    {
        // The lambdas capture `this`, so the store must outlive the client and every copy of it.
        // Each test declares the store first, so it is destroyed last.
        AnonymousUserStorageEntityClient c;
        // A missing key gives an invalid QVariant, which reads as false, just like a stored false.
        // Only hasAttribute tells the two apart.
        c.getBool = [this](const QString key) { return attributes.value(key).toBool(); };
        c.setBool = [this](bool value, const QString key) {
            if (available)
                attributes.insert(key, value);
        };
        c.getText = [this](const QString key) { return attributes.value(key).toString(); };
        c.setText = [this](const QString value, const QString key) {
            if (available)
                attributes.insert(key, value);
        };
        c.hasAttribute = [this](const QString key) { return attributes.contains(key); };
        c.find = [this](const QString path) { return children.value(path); };
        c.getOrCreateChild = [this](const QString name) -> std::shared_ptr<tessellor::StorageEntity> {
            if (!available)
                return nullptr;
            // Gives a child that was entered beforehand; an unknown name gives null.
            return children.value(name);
        };
        return c;
    }
};

TEST(UserState, TheMirroredFlagsAreReadOnceAndWrittenBack)
{
    MemoryStore store;
    store.attributes.insert("UserHasSeen11_0_HomeOnboarding", true);
    // The scope has to be in place before a UserState is made, so that the state finds this
    // store's client and no other.
    DependencyScope scope([&](DependencyValues &values) {
        values.set<AnonymousUserStorageEntityClient>(store.client());
    });
    UserState state;
    EXPECT_TRUE(state.hasUserSeen11_0_HomeOnBoarding.value());
    EXPECT_FALSE(state.hasUserSeen11_0_LibraryOnBoarding.value());
    ASSERT_TRUE(store.attributes.contains("UserHasSeen11_0_LibraryOnboarding"))
        << "a missing flag becomes an explicit false";
    EXPECT_FALSE(store.attributes.value("UserHasSeen11_0_LibraryOnboarding").toBool());
    EXPECT_TRUE(state.firstTimeUser);

    state.hasUserSeen11_0_FavoritesOnBoarding.send(true);
    EXPECT_TRUE(store.attributes.value("UserHasSeen11_0_FavoritesOnboarding").toBool());
    // A second instance reads the store as it is made, so it sees the true that the first one has
    // just written.
    UserState later;
    EXPECT_TRUE(later.hasUserSeen11_0_FavoritesOnBoarding.value());
    // The store now holds false, yet `state` keeps the true it read when it was made.
    later.hasUserSeen11_0_HomeOnBoarding.send(false);
    EXPECT_TRUE(state.hasUserSeen11_0_HomeOnBoarding.value()) << "instances do not follow each other";
}

TEST(UserState, TextGivesTheStoredTextOrTheDefault)
{
    MemoryStore store;
    DependencyScope scope([&](DependencyValues &values) {
        values.set<AnonymousUserStorageEntityClient>(store.client());
    });
    UserState state;
    // The key is missing, so the default is given.
    EXPECT_EQ(state.text(state.recentSearchesEntity, QStringLiteral("none")), QStringLiteral("none"));
    // A null text under the key still makes the key present, so the result is the empty text and
    // not "none". The choice has to rest on hasAttribute, as getText gives the same for both.
    store.attributes.insert("RecentSearches", QString());
    EXPECT_EQ(state.text(state.recentSearchesEntity, QStringLiteral("none")), QString());
    store.attributes.insert("RecentSearches", QStringLiteral("cells\nrivers"));
    EXPECT_EQ(state.text(state.recentSearchesEntity, std::nullopt), QStringLiteral("cells\nrivers"));
    // What is set is kept under its key and read back.
    state.setText(state.recentSearchesEntity, QStringLiteral("tides"));
    EXPECT_EQ(store.attributes.value("RecentSearches").toString(), QStringLiteral("tides"));
    EXPECT_EQ(state.text(state.recentSearchesEntity, std::nullopt), QStringLiteral("tides"));
}

TEST(UserState, WithoutAStoreNothingIsWrittenAndEverythingReadsEmpty)
{
    MemoryStore store;
    store.available = false;
    DependencyScope scope([&](DependencyValues &values) {
        values.set<AnonymousUserStorageEntityClient>(store.client());
    });
    UserState state;
    // Two writes about a book and one through a mirrored flag: none of them may fail or leave a
    // trace when the store is away.
    state.setHasUserOpenedBook(QStringLiteral("book-1"), true);
    state.setLastCheckForUpdatedBook(QStringLiteral("book-1"));
    state.hasUserSeen11_0_HomeOnBoarding.send(true);
    EXPECT_TRUE(store.attributes.isEmpty());
    EXPECT_TRUE(store.children.isEmpty());
    EXPECT_TRUE(UserState().firstTimeUser);
}

} // namespace
