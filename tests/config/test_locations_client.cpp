/*
 * Runs the live LocationsClient against the process-wide Tessellor session, whose addresses each
 * test sets by hand, and checks the text that comes back. An address starts in the session's
 * default locations, may get a locale or the application's own return address, and for the explore
 * and account pages then passes through the current user's redirect. The fixture configures the
 * shared session before each test and empties it afterwards, since it outlives the fixture. A
 * recording user stands in for the network, and a log capture counts the error lines.
 */
#include "ConfigTestSupport.h"

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/Log.h"
#include "app/config/settings/MockAppConfiguration.h"

#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A signed-in user whose redirect is recorded, or fails.
class RecordingUser : public tessellor::User
{
public:
    explicit RecordingUser(bool fails = false) : tessellor::User("anon", "account"), m_fails(fails) {}

    // As a coroutine this reports its failure through the task: the exception surfaces where the
    // caller awaits it, not at the call itself.
    QCoro::Task<QString> getRedirect(QString to) override
    {
        // Recorded before the failure check, so a redirect that fails still counts as asked for.
        received.append(to);
        if (m_fails)
            throw tessellor::TessellorError::taskFailed(tessellor::QNTaskErrorDomainEnum::network, 1001,
                                                        "No connection");
        // The target is appended unencoded, so the expected texts can show exactly what the client
        // passed in.
        co_return QStringLiteral("https://redirect.example/?to=") + to;
    }

    QStringList received;

private:
    bool m_fails;
};

// Turns the asynchronous answer into a plain value by running an event loop until the task ends.
// The optional matters: an empty text means no address is known, while std::nullopt means the call
// failed.
std::optional<QString> run(LocationsClient::Result task)
{
    return QCoro::waitFor(std::move(task));
}

class LocationsClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The folder is named before the session is configured, so that the session set up next
        // finds the temporary folder.
        tessellor::TessellorSession::setStorageDirectory(m_dir.path());
        tessellor::TessellorSession::configure(std::make_shared<MockAppConfiguration>(), true);
        session().setDefaultLocations({
            {"ExploreUrl", "https://books.example/explore"},
            {"UserHelpUrl", "https://books.example/account?tab=1"},
            {"RegistrationUrl", "https://books.example/register?back={url-to-redirect-to}&again={url-to-redirect-to}"},
            {"OpalgateUrl", "https://books.example/signin?return={url-to-redirect-to}"},
            {"CookiesUrl", "https://books.example/cookies"},
        });
        session().setUser(nullptr);
    }
    // Runs before m_dir is destroyed, so the shared session is taken down while its folder still
    // exists.
    void TearDown() override
    {
        session().setUser(nullptr);
        session().setDefaultLocations({});
        tessellor::TessellorSession::configure(nullptr, false);
    }
    static tessellor::Session &session() { return tessellor::TessellorSession::shared(); }

    QTemporaryDir m_dir;
    // Built with the fixture, before SetUp has configured the session. It works because the client
    // looks up the session at each call instead of keeping what it found when it was made.
    const LocationsClient m_live = LocationsClient::liveValue();
};

} // namespace

TEST_F(LocationsClientTest, AddressesComeFromTheSessionWithoutCaching)
{
    LogCapture errors(Log::error());
    EXPECT_EQ(run(m_live.getCookiesUrl()), "https://books.example/cookies");
    EXPECT_EQ(run(m_live.getSupportUrl()), QString()); // none: empty text, not nothing
    // The same client answered this question with an empty text just before; had it cached that
    // answer, the next check would fail.
    session().setDefaultLocations({{"SupportUrl", "https://help.example"}});
    EXPECT_EQ(run(m_live.getSupportUrl()), "https://help.example");
    EXPECT_TRUE(errors.lines().isEmpty());
}

TEST_F(LocationsClientTest, RegistrationPlaceholdersReturnToTheApplication)
{
    const QString expected = "https://books.example/register?back=fqk://&again=fqk://";
    EXPECT_EQ(run(m_live.getCreateAccountUrl()), expected);
    EXPECT_EQ(run(m_live.getRegistrationUrl()), expected);
    // The placeholder is matched by case: in capitals it is ordinary text and stays.
    EXPECT_EQ(LocationsClient::fillingRedirectPlaceholder("https://x.example/{URL-TO-REDIRECT-TO}"),
              "https://x.example/{URL-TO-REDIRECT-TO}");
}

TEST_F(LocationsClientTest, LocaleIsAProperQueryItem)
{
    struct Case
    {
        const char *address;
        const char *locale;
        const char *expected;
    };
    // The locale joins an existing query with an ampersand, goes before a fragment, and is encoded
    // so that "en&admin=1" stays one value instead of adding a second item. An empty locale still
    // gives "locale=", but an empty address stays empty instead of becoming a bare query.
    const Case cases[] = {
        {"https://x.example/explore", "en-US", "https://x.example/explore?locale=en-US"},
        {"https://x.example/explore?a=1", "de", "https://x.example/explore?a=1&locale=de"},
        {"https://x.example/explore", "", "https://x.example/explore?locale="},
        {"https://x.example/explore", "en&admin=1", "https://x.example/explore?locale=en%26admin%3D1"},
        {"https://x.example/explore#top", "fr", "https://x.example/explore?locale=fr#top"},
        {"", "en", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LocationsClient::addingLocale(QString::fromLatin1(c.address), QString::fromLatin1(c.locale)),
                  QLatin1String(c.expected))
            << c.address << " " << c.locale;
    }

    const QString signIn = *run(m_live.getOpalgateUrl("pt-BR", "pagemoor://pagemoor"));
    const QUrl url(signIn);
    EXPECT_EQ(QUrlQuery(url).queryItemValue("locale"), "pt-BR");
    // Compared after full decoding, so the check holds however the colon and slashes of the return
    // address are written in the query.
    EXPECT_EQ(QUrlQuery(url).queryItemValue("return", QUrl::FullyDecoded), "pagemoor://pagemoor");
}

TEST_F(LocationsClientTest, AccountAndExplorePagesGoThroughTheRedirect)
{
    auto user = std::make_shared<RecordingUser>();
    session().setUser(user);
    EXPECT_EQ(run(m_live.getExploreUrl("en-US")),
              "https://redirect.example/?to=https://books.example/explore?locale=en-US");
    EXPECT_EQ(run(m_live.getExploreUrl("")), "https://redirect.example/?to=https://books.example/explore?locale=");
    EXPECT_EQ(run(m_live.getMyAccountUrl()), "https://redirect.example/?to=https://books.example/account?tab=1");
    // These are the addresses as the user received them: the locale is already part of the explore
    // address, so it belongs to the target and not to the redirect's own query. The account
    // address gets none.
    EXPECT_EQ(user->received, (QStringList{"https://books.example/explore?locale=en-US",
                                           "https://books.example/explore?locale=",
                                           "https://books.example/account?tab=1"}));
    // Other pages never go through it.
    run(m_live.getCookiesUrl());
    EXPECT_EQ(user->received.size(), 3);
}

TEST_F(LocationsClientTest, FailuresGiveNothingAndOneErrorLine)
{
    LogCapture errors(Log::error());
    EXPECT_EQ(run(m_live.getMyAccountUrl()), std::nullopt); // the address exists, the user does not
    EXPECT_EQ(errors.lines(), QStringList{"LocationsClient unable to get Tessellor user"});

    auto failing = std::make_shared<RecordingUser>(/*fails=*/true);
    session().setUser(failing);
    // A failed redirect gives nothing; the client does not fall back to the address it had before
    // the redirect.
    EXPECT_EQ(run(m_live.getExploreUrl("en")), std::nullopt);
    EXPECT_EQ(errors.lines().last(), "LocationsClient redirect error - No connection");

    // Without a configured session there are no locations: nothing is appended or redirected.
    tessellor::TessellorSession::configure(nullptr, false);
    EXPECT_EQ(run(m_live.getOpalgateUrl("en", "pagemoor://pagemoor")), std::nullopt);
    EXPECT_EQ(errors.lines().last(), "LocationsClient unable to get Tessellor locations");
    // One line for each of the three failures: no user, the failed redirect, no locations.
    EXPECT_EQ(errors.lines().size(), 3);
    // The one request came from the explore page; the sign-in call stopped before reaching the
    // user.
    EXPECT_EQ(failing->received.size(), 1);
}

TEST_F(LocationsClientTest, TestValueReportsEachCall)
{
    IssueCollector issues;
    // Resolved as a dependency, the client here is its test value: each call names itself as an
    // issue and still completes, with nothing as its answer.
    const LocationsClient client = dependency<LocationsClient>();
    EXPECT_EQ(run(client.getCookiesUrl()), std::nullopt);
    EXPECT_EQ(run(client.getOpalgateUrl("en", "x://y")), std::nullopt);
    EXPECT_EQ(run(client.getSupportEmail()), std::nullopt);
    EXPECT_EQ(issues.messages(), (QStringList{"Unimplemented: 'LocationsClient.getCookiesUrl'",
                                              "Unimplemented: 'LocationsClient.getOpalgateUrl'",
                                              "Unimplemented: 'LocationsClient.getSupportEmail'"}));
}
