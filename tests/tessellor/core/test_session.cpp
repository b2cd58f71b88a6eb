// The session: configuration, its store and what happens when the store
// cannot be used, users, web addresses, and the application's life events.
#include "tessellor/core/AppConfig.h"
#include "tessellor/core/QNAppAnalytics.h"
#include "tessellor/core/QNNetworkLocations.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include "AwaitTask.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tessellor;

namespace {

class RecordingAnalytics : public QNAppAnalytics
{
public:
    void logTessellorEvent(const QString &name, const QMap<QString, QString> &) override { events << name; }
    void setTessellorCrashContextString(const QString &, const QString &) override {}
    void setTessellorCrashContextBool(const QString &, bool) override {}
    QStringList events;
};

// Fixed answers, apart from the target, which a test may change while the session holds the
// configuration, and the version, which the session writes back through setTessellorVersion.
class TestConfig : public AppConfig
{
public:
    QNServiceTargetEnum target = QNServiceTargetEnum::production;
    RecordingAnalytics analytics;
    QString version;

    QNServiceTargetEnum getServiceTarget() const override { return target; }
    QNNotesTargetEnum getNotesTarget() const override { return QNNotesTargetEnum::production; }
    QNOpalgateMethodEnum getOpalgateMethod() const override { return QNOpalgateMethodEnum::platformDefault; }
    QString getAppBrand() const override { return "brand"; }
    QString getAppName() const override { return "Pagemoor"; }
    QString getAppVersion() const override { return "1.0"; }
    QString getSideLoadedBooksFolder() const override { return {}; }
    QStringList getInitialHighlighterNames() const override { return {}; }
    QList<QNHighlighterColorEnum> getInitialHighlighterColors() const override { return {}; }
    QString getDefaultHighlighterName() const override { return "Highlighter"; }
    bool preferOfflineDeepLinks() const override { return false; }
    QStringList getBookLinkingUrlSchemes() const override { return {}; }
    QStringList getBookLinkingUrlHostnames() const override { return {}; }
    // The getter is const but hands out a mutable pointer, hence the cast. It points into this
    // object, so it is good only as long as the configuration lives.
    QNAppAnalytics *getAppAnalytics() const override { return const_cast<RecordingAnalytics *>(&analytics); }
    bool useBridgeAuthentication() const override { return false; }
    bool enableContentControls() const override { return true; }
    QString getLocalizedSelectImageLabel() const override { return {}; }
    bool enableSelectImage() const override { return false; }
    QNEpubCustomScrollbarEnum getEpubCustomScrollbarImplementation() const override
    {
        return QNEpubCustomScrollbarEnum::custom;
    }
    bool useExperimentalMathjaxBeta() const override { return false; }
    void setTessellorVersion(const QString &v) override { version = v; }
    QString getTessellorVersion() const override { return version; }
};

class RedirectingUser : public User
{
public:
    using User::User;
    // As a coroutine it doesn't throw at the call: the error is kept in the task and comes out
    // when the task is awaited. The address is taken by value so that it lives in the coroutine's
    // frame and not in the caller's.
    QCoro::Task<QString> getRedirect(QString to) override
    {
        if (to.isEmpty())
            throw TessellorError::taskFailed(QNTaskErrorDomainEnum::network, 1001, "offline");
        co_return "https://example.org/r?to=" + to;
    }
};

QString storePath(const QString &directory)
{
    return QDir(directory).filePath(TessellorSession::storageFileName());
}

} // namespace

// Runs first: the session exists before anything configures it.
TEST(SessionBeforeConfigure, IsPresentAndEmpty)
{
    // Depends on no earlier test in the process having configured the session, so it has to stay
    // ahead of the others in this file.
    Session &session = TessellorSession::shared();
    EXPECT_EQ(&session, &TessellorSession::shared());
    EXPECT_FALSE(TessellorSession::appConfig());
    EXPECT_FALSE(session.appStorage());
    EXPECT_FALSE(session.user());
    EXPECT_FALSE(session.storageError());
    // The id is kept in the store, and without a store the answer is empty rather than an id that
    // would change on the next call.
    EXPECT_TRUE(session.anonymousUserGuid().isEmpty());
    // Without a configuration the task still finishes, with an empty result; it neither hangs nor
    // throws.
    EXPECT_FALSE(awaitTask(session.getLocations()));
    EXPECT_EQ(session.analytics(), nullptr);
}

TEST(SessionStorageLocation, DefaultsToTheIsolatedDataFolder)
{
    // The test main gives every test program its own home; the store must
    // land below it, never in a person's real data.
    const QString directory = TessellorSession::storageDirectory();
    ASSERT_FALSE(directory.isEmpty());
    // The added slash makes this a test for a folder below home: with home at /tmp/ab, the path
    // /tmp/abc/x would otherwise pass too.
    EXPECT_TRUE(directory.startsWith(QDir::homePath() + QLatin1Char('/'))) << directory.toStdString();
    EXPECT_TRUE(QStandardPaths::isTestModeEnabled());
    EXPECT_TRUE(directory.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
}

// The session is one object for the whole process, so whatever a test sets on it reaches the next
// test unless TearDown takes it back.
class SessionTest : public ::testing::Test
{
protected:
    // Only the directory is set here. Each test calls configure itself, so that it can first put a
    // damaged or older file where the store will be looked for.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TessellorSession::setStorageDirectory(m_dir.path());
        m_config = std::make_shared<TestConfig>();
    }
    void TearDown() override
    {
        // The user, default addresses and settings are not part of the store, so replacing the
        // store would not clear them; each is reset on its own.
        TessellorSession::shared().setUser(nullptr);
        TessellorSession::shared().setDefaultLocations({});
        // Order matters: the last configure runs against an unused folder, so it neither reopens
        // the test's file nor touches the default location. It also replaces the test's store
        // while m_dir still exists, and only then is the directory setting cleared.
        TessellorSession::setStorageDirectory(m_dir.filePath("afterwards"));
        TessellorSession::configure(nullptr, false);
        TessellorSession::setStorageDirectory(QString());
        // Settings are written to disk and would otherwise override the defaults in later tests.
        // Removing a group's name removes the keys below it as well.
        QSettings().remove(QStringLiteral("TessellorNetworkLocations"));
    }
    Session &session() { return TessellorSession::shared(); }

    // Each test gets its own fixture object and so its own empty folder, which is deleted with it.
    QTemporaryDir m_dir;
    std::shared_ptr<TestConfig> m_config;
};

TEST_F(SessionTest, ConfigureKeepsTheConfigurationAndOpensTheStore)
{
    // The spy has to exist before configure, since it records only signals sent after it was made.
    QSignalSpy storageChanged(&session(), &Session::appStorageChanged);
    TessellorSession::configure(m_config, true);
    EXPECT_EQ(TessellorSession::appConfig(), m_config);
    // The configuration starts with an empty version, so a match shows that configure wrote the
    // framework's version into it.
    EXPECT_EQ(m_config->getTessellorVersion(), TessellorSession::version());
    EXPECT_FALSE(m_config->getTessellorVersion().isEmpty());
    EXPECT_EQ(session().analytics(), &m_config->analytics);
    // At least one signal is required; the exact number is left open.
    EXPECT_GE(storageChanged.count(), 1);
    ASSERT_TRUE(session().appStorage());
    EXPECT_FALSE(session().storageError());
    EXPECT_TRUE(QFile::exists(storePath(m_dir.path())));

    // Kept across the second configure on purpose, to see what becomes of an entity whose store
    // has been closed.
    auto held = session().appStorage()->getOrCreateChild("state");
    held->setBool(true, "ConfirmOnQuit");
    // Configuring again reopens the same file: what was written is there, and
    // entities of the closed store no longer write anywhere.
    TessellorSession::configure(m_config, true);
    // The old handle can still be asked, but reports itself invalid. Code that keeps entities must
    // fetch them again after a configure, as the next line does with find().
    EXPECT_FALSE(held->isValid());
    EXPECT_TRUE(session().appStorage()->find("state")->getBool("ConfirmOnQuit"));
}

TEST_F(SessionTest, AStoreThatCannotBeOpenedLeavesTheSessionRunning)
{
    // Put in place before configure. An SQLite file begins with a fixed header text, so 8192 bytes
    // of x cannot be taken for an empty or older database.
    QFile file(storePath(m_dir.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(8192, 'x'));
    file.close();

    TessellorSession::configure(m_config, true);
    EXPECT_FALSE(session().appStorage());
    ASSERT_TRUE(session().storageError());
    EXPECT_EQ(session().storageError()->kind(), TessellorError::Kind::storageCorrupt);
    // A failed store doesn't undo the rest of configure: the configuration is set and addresses
    // can be looked up, while the anonymous id, which needs the store, is empty.
    EXPECT_EQ(TessellorSession::appConfig(), m_config);
    EXPECT_TRUE(session().anonymousUserGuid().isEmpty());
    EXPECT_TRUE(awaitTask(session().getLocations()));
    // Both events have to cope with a null store; getting past them without a crash is the check.
    session().applicationMemoryPressure();
    session().applicationShutdown();
    // The damaged file is kept for whoever wants to look at it.
    QFile again(storePath(m_dir.path()));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray(8192, 'x'));
}

TEST_F(SessionTest, OlderStoreIsUpgradedOnlyWhenAsked)
{
    // Builds a version 1 store by hand, without StorageDatabase, which would write the current
    // schema.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath(m_dir.path()).toUtf8().constData(), &db), SQLITE_OK);
    // The row without a parent is the root entity. Its attribute 'kept' is what the test later
    // reads from appStorage(), which shows that the upgrade carried the data over. The schema
    // version is held in SQLite's user_version.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE entity(id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES entity(id) ON "
                           "DELETE CASCADE, name TEXT NOT NULL, UNIQUE(parent_id, name));"
                           "CREATE TABLE attribute(entity_id INTEGER NOT NULL REFERENCES entity(id) ON DELETE "
                           "CASCADE, key TEXT NOT NULL, value ANY, PRIMARY KEY(entity_id, key)) WITHOUT ROWID;"
                           "INSERT INTO entity VALUES(1, NULL, '');"
                           "INSERT INTO attribute VALUES(1, 'kept', 'yes');"
                           "PRAGMA user_version = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before configure, so that no second connection holds the file during the upgrade.
    sqlite3_close(db);

    // Without permission to upgrade, the older store is refused with storageVersion, a different
    // kind from a damaged file's, so a caller can tell the two apart and ask again with true.
    TessellorSession::configure(m_config, false);
    EXPECT_FALSE(session().appStorage());
    ASSERT_TRUE(session().storageError());
    EXPECT_EQ(session().storageError()->kind(), TessellorError::Kind::storageVersion);

    // The same file opens now, so the refusal left it usable. Success also clears the error stored
    // by the attempt before.
    TessellorSession::configure(m_config, true);
    ASSERT_TRUE(session().appStorage());
    EXPECT_FALSE(session().storageError());
    EXPECT_EQ(session().appStorage()->getText("kept"), "yes");
    EXPECT_EQ(session().storageDatabase()->schemaVersion(), StorageDatabase::currentSchemaVersion);
}

TEST_F(SessionTest, AnonymousUserIdIsMadeOnceAndKept)
{
    TessellorSession::configure(m_config, true);
    // The first call makes the id; later ones return the stored one, even after the store is
    // reopened.
    const QString guid = session().anonymousUserGuid();
    EXPECT_FALSE(QUuid::fromString(guid).isNull()) << guid.toStdString();
    EXPECT_EQ(session().anonymousUserGuid(), guid);
    TessellorSession::configure(m_config, true);
    EXPECT_EQ(session().anonymousUserGuid(), guid);

    // The id belongs to the store and not to the process or the settings: another folder means
    // another store and a new id.
    TessellorSession::setStorageDirectory(m_dir.filePath("other"));
    TessellorSession::configure(m_config, true);
    EXPECT_NE(session().anonymousUserGuid(), guid);
}

TEST_F(SessionTest, UsersNameTheirStoresAndRedirect)
{
    TessellorSession::configure(m_config, true);
    QSignalSpy changed(&session(), &Session::userChanged);
    // An empty second argument stands for nobody being signed in.
    auto user = std::make_shared<User>(session().anonymousUserGuid(), QString());
    session().setUser(user);
    session().setUser(user);
    // Setting the same user again is no change and sends no signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(session().user(), user);

    // While no account is signed in, the account's store is missing rather
    // than a child with an empty name.
    auto root = session().appStorage();
    // The account id is empty here, and getOrCreateChild answers an empty name with null. Callers
    // must check the result before using it.
    EXPECT_FALSE(root->getOrCreateChild(user->quenlowUserGuid()));
    auto anonymous = root->getOrCreateChild(user->anonymousUserGuid());
    ASSERT_TRUE(anonymous);
    // Without an account the anonymous id serves for analytics; with one, the account id takes its
    // place, as account-17 does below.
    EXPECT_EQ(user->getAnalyticsIdentifier(), user->anonymousUserGuid());

    auto signedIn = std::make_shared<User>(user->anonymousUserGuid(), "account-17");
    session().setUser(signedIn);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(signedIn->getAnalyticsIdentifier(), "account-17");
    // The base class returns the address as it was given; only a subclass such as RedirectingUser
    // changes it.
    EXPECT_EQ(awaitTask(signedIn->getRedirect("https://example.org/account")), "https://example.org/account");

    RedirectingUser redirecting("a", "b");
    EXPECT_EQ(awaitTask(redirecting.getRedirect("x")), "https://example.org/r?to=x");
    try {
        // An empty address makes the task throw, and awaitTask rethrows that here. The failure
        // line after it is reached only if nothing was thrown.
        awaitTask(redirecting.getRedirect(QString()));
        ADD_FAILURE() << "the redirect should have thrown";
    } catch (const TessellorError &error) {
        EXPECT_EQ(error.kind(), TessellorError::Kind::taskFailed);
        EXPECT_EQ(error.code(), 1001);
        EXPECT_EQ(error.domain(), QNTaskErrorDomainEnum::network);
    }
    session().setUser(nullptr);
    // Signing out counts as a change too: one for the first user, one for the account, one for
    // null.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(session().user());
}

TEST_F(SessionTest, LocationsComeFromSettingsThenDefaultsThenNone)
{
    TessellorSession::configure(m_config, true);
    // These apply whatever the service target is; the settings below are kept per target and win
    // over them.
    session().setDefaultLocations({{"SupportUrl", "https://local/support"},
                                   {"CookiesUrl", "https://local/cookies"},
                                   {"OpalgateUrl", "https://local/signin?back={url-to-redirect-to}"},
                                   {"RegistrationUrl", "https://local/register?a={url-to-redirect-to}"}});
    // QSettings objects for the same application share their values within a process, so nothing
    // has to be synced before another object reads them.
    QSettings settings;
    settings.setValue(QNNetworkLocations::settingsGroup(QNServiceTargetEnum::production) + "/CookiesUrl",
                      "https://settings/cookies");
    settings.setValue(QNNetworkLocations::settingsGroup(QNServiceTargetEnum::development) + "/SupportUrl",
                      "https://dev/support");
    // An empty value is still a value. It has to come back as an empty string, unlike a key found
    // nowhere, which gives nullopt.
    settings.setValue(QNNetworkLocations::settingsGroup(QNServiceTargetEnum::production) + "/SupportEmail", "");

    auto locations = awaitTask(session().getLocations());
    ASSERT_TRUE(locations);
    EXPECT_EQ(locations->target(), QNServiceTargetEnum::production);
    // A settings entry for the support address exists, but only for development, so production
    // falls back to the default. The cookies address has a production entry, which wins.
    EXPECT_EQ(locations->getSupportUrl(), "https://local/support");
    EXPECT_EQ(locations->getCookiesUrl(), "https://settings/cookies");
    EXPECT_EQ(locations->getSupportEmail(), QString());
    EXPECT_EQ(locations->getExploreUrl(), std::nullopt);
    EXPECT_EQ(locations->getReadAloudFeedbackUrl(), std::nullopt);
    // The registration address keeps its placeholder for the caller to fill.
    EXPECT_EQ(locations->getRegistrationUrl(), "https://local/register?a={url-to-redirect-to}");
    // The return address cannot add parameters of its own.
    EXPECT_EQ(locations->getOpalgateUrl("pagemoor://pagemoor?x=1&evil=2"),
              "https://local/signin?back=pagemoor%3A%2F%2Fpagemoor%3Fx%3D1%26evil%3D2");
    // Adding or removing a key means changing this count. removeDuplicates() returns how many
    // entries it dropped, so 0 means that the keys are distinct.
    EXPECT_EQ(QNNetworkLocations::keys().size(), 35);
    EXPECT_EQ(QNNetworkLocations::keys().removeDuplicates(), 0);

    // The target is read again at each lookup, so no new configure is needed. The two results
    // swap: support now comes from the development settings, while cookies, set only for
    // production, falls back to the default.
    m_config->target = QNServiceTargetEnum::development;
    locations = awaitTask(session().getLocations());
    EXPECT_EQ(locations->getSupportUrl(), "https://dev/support");
    EXPECT_EQ(locations->getCookiesUrl(), "https://local/cookies");
}

TEST_F(SessionTest, LifeEventsAreSafeToRepeat)
{
    TessellorSession::configure(m_config, true);
    // Made after configure, so the counts below cover only the life events.
    QSignalSpy started(&session(), &Session::startedUp);
    QSignalSpy shutting(&session(), &Session::shuttingDown);
    QSignalSpy pressure(&session(), &Session::memoryPressure);
    QSignalSpy frontmost(&session(), &Session::frontmostChanged);
    session().applicationStartup();
    session().applicationStartup();
    session().applicationDidBecomeFrontmost();
    session().applicationWillResignFrontmost();
    auto root = session().appStorage();
    root->getOrCreateChild("book")->setFloat(0.5, "progress");
    session().applicationMemoryPressure();
    // Whatever is let go under memory pressure, a value written just before it must still be
    // readable, also through a root fetched earlier.
    EXPECT_EQ(root->find("book")->getFloat("progress"), 0.5);
    session().applicationWillResignActive();
    session().applicationShutdown();
    session().applicationShutdown();
    // Startup and shutdown were each called twice but are announced once.
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(shutting.count(), 1);
    EXPECT_EQ(pressure.count(), 1);
    // An assert, because reading entry 1 of a shorter list would be out of range. Becoming
    // frontmost sends true and resigning sends false; resigning active adds no third signal.
    ASSERT_EQ(frontmost.count(), 2);
    EXPECT_TRUE(frontmost.at(0).at(0).toBool());
    EXPECT_FALSE(frontmost.at(1).at(0).toBool());
    // After shutdown everything is in the main file, and writes still work.
    EXPECT_EQ(QFileInfo(storePath(m_dir.path()) + "-wal").size(), 0);
    // Shutdown moves the data but leaves the store open, so a late write from a closing window
    // isn't lost.
    EXPECT_TRUE(root->setInt(1, "afterShutdown"));
}

TEST(TessellorErrorTest, IsAValueAndAnException)
{
    const TessellorError auth = TessellorError::auth(QNTaskErrorDomainEnum::authentication, -7, "Wrong password");
    const TessellorError copy = auth;
    EXPECT_EQ(copy, auth);
    EXPECT_EQ(copy.kind(), TessellorError::Kind::auth);
    EXPECT_EQ(copy.code(), -7);
    EXPECT_EQ(copy.localizedDescription(), "Wrong password");
    EXPECT_NE(std::string(copy.what()).find("Wrong password"), std::string::npos);
    EXPECT_TRUE(copy.debugDescription().contains("auth"));
    // Domain, code and text are the same and only the kind differs, so equality has to include the
    // kind.
    EXPECT_FALSE(copy == TessellorError::taskFailed(QNTaskErrorDomainEnum::authentication, -7, "Wrong password"));

    // The co_return is never reached, yet it is what makes the lambda a coroutine. Without it the
    // error would be thrown at the call, and the way through the task would go untested.
    auto failing = []() -> QCoro::Task<int> {
        throw TessellorError::taskFailed(QNTaskErrorDomainEnum::tessellor, 1000, "Device storage full.");
        co_return 0;
    };
    try {
        awaitTask(failing());
        ADD_FAILURE() << "no error arrived";
    } catch (const std::exception &error) {
        // Caught as the standard base type on purpose: the cast succeeds only if the error came
        // through the task and awaitTask with its full type, not cut down to std::exception.
        const auto *typed = dynamic_cast<const TessellorError *>(&error);
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->code(), 1000);
        EXPECT_EQ(typed->domain(), QNTaskErrorDomainEnum::tessellor);
    }
}
