/*
 * Checks the clients that read and write the session's stored settings: one for the application's
 * root store and two for stores that belong to the current user. The root is a tree of entities,
 * and each user store is a child of it named by the anonymous or the account id, looked up afresh
 * at every call. The tests therefore write through a client and look at the root directly, or the
 * other way round. The session is shared by the process and is configured anew over a temporary
 * folder for each test.
 */
#include "ConfigTestSupport.h"

#include "app/config/clients/AnonymousUserStorageEntityClient.h"
#include "app/config/clients/AppStorageRootEntityClient.h"
#include "app/config/clients/QuenlowUserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/settings/AppConfigKey.h"
#include "app/config/settings/MockAppConfiguration.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A session over a store of its own in a temporary folder.
class StorageClientsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        tessellor::TessellorSession::setStorageDirectory(m_dir.path());
        tessellor::TessellorSession::configure(std::make_shared<MockAppConfiguration>(), true);
        // The tests use the root without checking it again, so a session without a store stops
        // them here.
        ASSERT_NE(session().appStorage(), nullptr);
        session().setUser(nullptr);
    }
    void TearDown() override
    {
        session().setUser(nullptr);
        tessellor::TessellorSession::configure(nullptr, false);
    }
    static tessellor::Session &session() { return tessellor::TessellorSession::shared(); }
    // Replaces the current user of the shared session. An empty account id stands for a user who
    // is not signed in to an account.
    static void signIn(const QString &anonymous, const QString &account)
    {
        session().setUser(std::make_shared<tessellor::User>(anonymous, account));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(StorageClientsTest, WithoutAUserTheUserStoresGiveNeutralValuesAndKeepNothing)
{
    const auto anonymous = dependency<AnonymousUserStorageEntityClient>();
    const auto account = dependency<QuenlowUserStorageEntityClient>();
    const QString key = QStringLiteral("ConfirmOnQuit");

    // With no user there is no store to write to: these calls must pass quietly, and the reads
    // below then give false, zero, an empty text or null.
    anonymous.setBool(true, key);
    anonymous.setInt(7, key);
    account.setText("x", key);
    EXPECT_FALSE(anonymous.getBool(key));
    EXPECT_EQ(anonymous.getInt(key), 0);
    EXPECT_EQ(anonymous.getFloat(key), 0.0);
    EXPECT_EQ(anonymous.getText(key), QString());
    EXPECT_FALSE(anonymous.hasAttribute(key));
    EXPECT_EQ(anonymous.find("a/b"), nullptr);
    EXPECT_EQ(anonymous.getOrCreateChild("BookStateEntity_1"), nullptr);
    EXPECT_EQ(account.getText(key), QString());
    anonymous.clearStorageEntity();
    // Neither the writes nor getOrCreateChild may leave a child behind in the root, for instance
    // one with an empty name.
    EXPECT_EQ(session().appStorage()->childCount(), 0);

    // The application's root needs no user (its live value, given by hand).
    const auto root = AppStorageRootEntityClient::liveValue();
    root.setText("value", "RootKey");
    EXPECT_EQ(root.getText("RootKey"), "value");
    // The length is given because the first byte is zero and would otherwise end the data at once.
    root.set(QByteArray("\0\1", 2), "Bytes");
    EXPECT_EQ(root.getBinary("Bytes"), QByteArray("\0\1", 2));
    root.removeAttribute("RootKey");
    EXPECT_EQ(session().appStorage()->hasAttribute("RootKey"), false);
    EXPECT_NE(root.getOrCreateChild("Child"), nullptr);
}

TEST_F(StorageClientsTest, EachUserStoreIsTheChildNamedByItsId)
{
    signIn("anon-1", "account-1");
    const auto anonymous = dependency<AnonymousUserStorageEntityClient>();
    const auto account = dependency<QuenlowUserStorageEntityClient>();
    const std::shared_ptr<tessellor::StorageEntity> root = session().appStorage();

    // A read alone makes the user's child.
    EXPECT_EQ(root->find("anon-1"), nullptr);
    EXPECT_FALSE(anonymous.getBool("OpenBooksInNewWindow"));
    EXPECT_NE(root->find("anon-1"), nullptr);

    anonymous.setBool(true, "OpenBooksInNewWindow");
    // Stores false on purpose. A missing value also reads as false, so hasAttribute below is what
    // tells a stored false from none, and the true under the same key in the anonymous store shows
    // that the two do not mix.
    account.setBool(false, "OpenBooksInNewWindow");
    account.setFloat(1.5, "Rate");
    account.setInt(-3, "Count");
    EXPECT_TRUE(root->find("anon-1")->getBool("OpenBooksInNewWindow"));
    EXPECT_TRUE(root->find("account-1")->hasAttribute("OpenBooksInNewWindow"));
    EXPECT_FALSE(root->find("account-1")->getBool("OpenBooksInNewWindow"));
    EXPECT_EQ(account.getFloat("Rate"), 1.5);
    EXPECT_EQ(account.getInt("Count"), -3);
    EXPECT_EQ(anonymous.getText("never set"), QString()); // what the entity gives

    const auto book = anonymous.getOrCreateChild("BookStateEntity_42");
    ASSERT_NE(book, nullptr);
    // Written through the entity and read back through the client, which shows that both reach the
    // same child.
    book->setText("epubcfi(/6/4)", "Location");
    EXPECT_EQ(anonymous.find("BookStateEntity_42")->getText("Location"), "epubcfi(/6/4)");
    anonymous.removeChild("BookStateEntity_42");
    EXPECT_EQ(anonymous.find("BookStateEntity_42"), nullptr);

    // The clients follow the session's current user at every call.
    signIn("anon-2", QString());
    // The client was made while anon-1 was the user, whose store holds true for this key; false
    // shows that it now reads the store of anon-2.
    EXPECT_FALSE(anonymous.getBool("OpenBooksInNewWindow"));
    EXPECT_NE(root->find("anon-2"), nullptr);
    // No signed-in account: its store is missing rather than a child named "".
    account.setText("lost", "Key");
    // The write was dropped without an error, so the read gives the neutral empty text.
    EXPECT_EQ(account.getText("Key"), QString());

    anonymous.setInt(5, "x");
    anonymous.clearStorageEntity();
    EXPECT_FALSE(anonymous.hasAttribute("x"));
}

TEST_F(StorageClientsTest, FrameworkKeysGiveTheSessionAndItsConfiguration)
{
    // Compared by address: the dependency is the shared session itself.
    EXPECT_EQ(dependency<SessionKey>(), &session());
    // The cast reaches the application's own settings, such as the brand key; it gives null if the
    // configuration is of another type, which the next line catches.
    const auto config = std::dynamic_pointer_cast<AppConfiguration>(dependency<AppConfigKey>());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->brandKey(), "qnt");
    EXPECT_FALSE(config->getTessellorVersion().isEmpty()); // the session stores its version into it
}
