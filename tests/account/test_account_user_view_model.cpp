// The user view model: its status against the network and sign-ins, the
// browser sign-in bound to its state value (one window at a time), failures
// that leave it ready for another try, and the account's feature flags.
#include "AccountFixture.h"

#include "tessellor/platform/ExploreService.h"
#include "tessellor/platform/Platform.h"
#include "support/Waits.h"

#include <qcoro/qcorosignal.h>

using namespace pagemoor;

using accounttest::AccountFixture;
using pagemoor::UserViewModel;
using pagemoor::WebAuthenticationSession;
using Status = UserViewModel::Status;
using tessellor::testing::await;

namespace {

// Tests the user view model without widgets by playing the part of the browser window.
// openBrowser() starts a sign-in and gives the page's address, whose query carries a state value;
// answer() calls the completion kept in m_browser, and waitUntilSignedIn() waits for the outcome.
// A held explore service and a held platform pause on a gate object until a test opens it, which
// fixes the order in which late answers arrive. Both are installed in the shared session, so the
// tests using them set it up again at the end.
class UserViewModelTest : public AccountFixture
{
protected:
    // Starts a browser sign-in and gives the page it opened.
    QUrl openBrowser()
    {
        // Once this await ends the window is open and m_browser describes it. Calling
        // openBrowser() while a sign-in runs is allowed and replaces that sign-in.
        await(model().signInWithBrowser());
        EXPECT_TRUE(model().isBrowserSignInRunning());
        return m_browser->url;
    }

    // The stand-in window answers with `url`, or closes (no url).
    void answer(std::optional<QUrl> url)
    {
        // A copy is called, so the function stays alive while it runs even if the answer makes the
        // model let go of the window that held it.
        auto completion = m_browser->completion;
        ASSERT_TRUE(completion);
        // Just one of the two arguments is set: an address without an error, or no address with
        // canceledLogin.
        completion(url, url ? std::nullopt
                            : std::optional(WebAuthenticationSession::Error::canceledLogin));
    }

    // Waits for the signed-in value and also for the sign-in to have stopped running, so a test
    // does not go on halfway through. A time-out gives false and fails nothing by itself, hence
    // the nodiscard.
    [[nodiscard]] bool waitUntilSignedIn(bool signedIn)
    {
        return testsupport::waitFor(
            [&] { return model().signedIn().value() == signedIn && !model().isSignInRunning(); },
            5000);
    }
};

TEST_F(UserViewModelTest, TheStatusFollowsTheNetworkAndEndsTheBrowserWindowWhenOffline)
{
    const auto monitor = m_network;
    // Set before the first use of model() in this test, so the first check is of the status it
    // starts with and not of a change.
    monitor->setForcedOnline(false);
    EXPECT_EQ(model().status().value(), Status::unavailable) << "made while offline";
    await(model().signInWithBrowser());
    EXPECT_EQ(*m_browsers, 0) << "no sign-in window while offline";

    monitor->setForcedOnline(true);
    EXPECT_EQ(model().status().value(), Status::idle);
    openBrowser();
    monitor->setForcedOnline(false);
    EXPECT_EQ(model().status().value(), Status::unavailable);
    // The test never answers here: the model itself cancels the window and forgets the sign-in, so
    // being online again finds it idle with nothing running.
    EXPECT_EQ(m_browser->cancelled, 1) << "the window closes when the network goes";
    EXPECT_FALSE(model().isBrowserSignInRunning());
    monitor->setForcedOnline(true);
    EXPECT_EQ(model().status().value(), Status::idle);
}

TEST_F(UserViewModelTest, TheBrowserAnswerSignsInOnlyWithThisSignInsStateValue)
{
    m_account = createAccount(QStringLiteral("ada@example.org"));
    const QUrl page = openBrowser();
    EXPECT_EQ(page.scheme(), tessellor::SignInPage::kScheme);
    // Two schemes are in play: the page is opened under the platform's sign-in scheme, while the
    // window is given kScheme, the one the answer's address comes back with.
    EXPECT_EQ(m_browser->scheme, kScheme);
    const QString state = QUrlQuery(page).queryItemValue(QStringLiteral("state"));
    EXPECT_EQ(state.size(), 32);
    const QUrl answered = answerFor(page, m_account);
    ASSERT_EQ(answered.scheme(), kScheme);

    struct Case
    {
        const char *name;
        std::function<QUrl(QUrl)> change;
    };
    // Each change spoils one thing in an otherwise right answer, so a refusal can come only from
    // that one thing.
    const Case refused[] = {
        { "another state value",
          [](QUrl url) {
              QUrlQuery query(url);
              query.removeAllQueryItems("state");
              // As long as a real state value, 32 characters, so it is refused for its content and
              // not for its length.
              query.addQueryItem("state", "0123456789abcdef0123456789abcdef");
              url.setQuery(query);
              return url;
          } },
        { "no state value",
          [](QUrl url) {
              QUrlQuery query(url);
              query.removeAllQueryItems("state");
              url.setQuery(query);
              return url;
          } },
        { "another return address",
          [](QUrl url) {
              url.setHost("elsewhere");
              return url;
          } },
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // A refused answer ends its sign-in, so each case needs a new page with a state value of
        // its own.
        const QUrl page = openBrowser();
        const QUrl answer = answerFor(page, m_account);
        // `this->` is needed because the local address named `answer` hides the method.
        this->answer(c.change(answer));
        testsupport::wait(100); // proves that nothing signs in
        EXPECT_FALSE(users().isSignedIn());
        EXPECT_FALSE(model().isBrowserSignInRunning());
        EXPECT_EQ(model().status().value(), Status::idle);
    }

    // An unchanged answer still signs in after three refusals, which shows that they leave nothing
    // behind.
    const QUrl last = openBrowser();
    answer(answerFor(last, m_account));
    EXPECT_TRUE(waitUntilSignedIn(true));
    EXPECT_EQ(users().email(), m_account.email);
    EXPECT_EQ(model().status().value(), Status::idle);
    EXPECT_TRUE(m_events.contains(int(AnalyticsEvent::user_sign_in)));

    // The same answer a second time answers nothing.
    await(users().signOut());
    ASSERT_TRUE(waitUntilSignedIn(false));
    // Handed straight to the model, without a window. The state value was right once, but no
    // sign-in is waiting for it any more, so the answer is not taken.
    EXPECT_FALSE(model().takeBrowserSignInAnswer(answerFor(last, m_account)));
}

TEST_F(UserViewModelTest, ANewSignInClosesTheWindowOfTheOneBefore)
{
    const QUrl first = openBrowser();
    auto firstCompletion = m_browser->completion;
    const QUrl second = openBrowser();
    EXPECT_EQ(*m_browsers, 2);
    EXPECT_EQ(m_browser->cancelled, 1) << "the first window closed before the second opened";
    // With a new state value for each sign-in, a late answer from the first window cannot pass for
    // one to the second.
    EXPECT_NE(QUrlQuery(first).queryItemValue("state"), QUrlQuery(second).queryItemValue("state"));
    // Signed in, no window opens.
    signIn(createAccount(QStringLiteral("bo@example.org")));
    ASSERT_TRUE(waitUntilSignedIn(true));
    // Being signed in already, the call ends without opening a page, so the count stays at 2.
    await(model().signInWithBrowser());
    EXPECT_EQ(*m_browsers, 2);
}

TEST_F(UserViewModelTest, AFailedOrAbandonedSignInLeavesItReadyForAnotherTry)
{
    m_account = createAccount(QStringLiteral("ada@example.org"));
    // The person closes the window: nothing is shown, nothing changes.
    openBrowser();
    answer(std::nullopt);
    testsupport::wait(50); // proves that nothing else happens
    EXPECT_FALSE(model().isBrowserSignInRunning());
    EXPECT_EQ(model().status().value(), Status::idle);
    // Closing the window is the person's own choice, so it raises no alert, unlike the refused
    // token below.
    EXPECT_FALSE(model().alert().value().has_value());

    // A token the platform refuses: an alert, and back to idle.
    QList<Status> seen;
    // signingIn is over before processJWT() returns, so the statuses are collected as they pass.
    auto watching = model().status().publisher().sink([&](const Status &s) { seen << s; });
    const QString expired = tokenWith([this](tessellor::TokenClaims &claims) {
        claims.issuedAt = QDateTime::currentDateTimeUtc().addSecs(-900);
        claims.expiresAt = claims.issuedAt.addSecs(300);
    });
    await(model().processJWT(expired));
    EXPECT_TRUE(seen.contains(Status::signingIn));
    EXPECT_EQ(model().status().value(), Status::idle);
    ASSERT_TRUE(model().alert().value().has_value());
    // Only the start of the title is compared; what follows the error domain is left open.
    EXPECT_TRUE(model().alert().value()->title.startsWith(
        "Something went wrong. Please try again later. (AuthenticationErrorDomain - "))
        << model().alert().value()->title.toStdString();
    EXPECT_TRUE(model().alert().value()->buttons.isEmpty());
    EXPECT_EQ(m_nonFatal, 0) << "refused sign-ins are not reported";
    await(model().handle(std::nullopt));
    EXPECT_TRUE(model().alert().value().has_value()) << "no action keeps the alert";
    // An action, unlike the empty one before it, clears the alert.
    await(model().handle(UserViewModel::AlertAction { UserViewModel::AlertAction::Kind::retryWebAuth, {} }));
    EXPECT_FALSE(model().alert().value().has_value());

    // And the next try works.
    const QUrl page = openBrowser();
    answer(answerFor(page, m_account));
    EXPECT_TRUE(waitUntilSignedIn(true));
}

TEST_F(UserViewModelTest, TheAccessTokenIsTheFirstQueryItemOfThatExactName)
{
    struct Case
    {
        const char *url;
        std::optional<QString> token;
    };
    // Names are compared with their case, and a fragment is not part of the query. A name without
    // `=` gives no token, while `access_token=` gives one that is present but empty. Percent codes
    // are decoded, so `a%2Bb` becomes `a+b`.
    const Case cases[] = {
        { "x://p?a=1&access_token=abc&b=2", QStringLiteral("abc") },
        { "x://p?access_token=one&access_token=two", QStringLiteral("one") },
        { "x://p?Access_Token=abc", std::nullopt },
        { "x://p#access_token=abc", std::nullopt },
        { "x://p?access_token", std::nullopt },
        { "x://p?access_token=", QString() },
        { "x://p?access_token=a%2Bb", QStringLiteral("a+b") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UserViewModel::accessToken(QUrl(QString::fromLatin1(c.url))), c.token);
    }
}

// An explore service that answers when told to.
class HeldExplore : public tessellor::ExploreService
{
public:
    // The call is counted before it pauses, so a test can see that the question was asked while
    // its answer is still held. `failing` and `answer` are read after the gate opens and may be
    // changed until then.
    QCoro::Task<bool> hasAssets() override
    {
        ++calls;
        co_await qCoro(&m_gate, &QObject::objectNameChanged);
        if (failing)
            throw tessellor::TessellorError::taskFailed(tessellor::QNTaskErrorDomainEnum::network, 7,
                                                        QStringLiteral("unreachable"));
        co_return answer;
    }
    QCoro::Task<std::optional<tessellor::QNExploreAssets>> search(QString, int, int) override
    {
        co_return std::nullopt;
    }
    // Qt emits objectNameChanged only when the name differs, so each release adds a letter: "x",
    // then "xx". It frees the calls waiting at that moment; a later call needs another release.
    void release() { m_gate.setObjectName(m_gate.objectName() + QLatin1Char('x')); }

    int calls = 0;
    bool answer = true;
    bool failing = false;

private:
    QObject m_gate;
};

class HeldUsers : public tessellor::LocalUserService
{
public:
    using LocalUserService::LocalUserService;
    // There is no service while signed out. Across sign-ins it is the same object, so its call
    // count runs on from one to the next.
    std::shared_ptr<tessellor::ExploreService> exploreService() const override
    {
        return isSignedIn() ? explore : nullptr;
    }
    std::shared_ptr<HeldExplore> explore = std::make_shared<HeldExplore>();
};

TEST_F(UserViewModelTest, AnExploreAnswerForAnAccountNoLongerSignedInIsDropped)
{
    auto held = std::make_shared<HeldUsers>(backend(), tessellor::TessellorSession::shared());
    tessellor::TessellorSession::shared().setUserService(held);
    const auto ada = createAccount(QStringLiteral("ada@example.org"));
    // Called only so that the model exists and follows the held service before the sign-in; it is
    // the one that asks for the flag.
    model();
    await(held->signInWithJwt(accessToken(ada)));
    ASSERT_TRUE(waitUntilSignedIn(true));
    ASSERT_EQ(held->explore->calls, 1) << "the sign-in asks for the flag";
    held->explore->release();
    EXPECT_TRUE(testsupport::waitFor([&] { return model().hasExplore().value(); }, 3000));

    // Asked again, then signed out before the answer comes.
    model().fetchExploreFlag(true);
    ASSERT_EQ(held->explore->calls, 2);
    await(held->signOut());
    ASSERT_TRUE(waitUntilSignedIn(false));
    // Signing out clears the flag at once, while the second question is still unanswered.
    EXPECT_FALSE(model().hasExplore().value());
    // This answer is true, so if it were accepted the flag would come back with nobody signed in.
    held->explore->release();
    testsupport::wait(50); // proves that the late answer changes nothing
    EXPECT_FALSE(model().hasExplore().value());

    // A failing service is asked four times, and the flag stays.
    await(held->signInWithJwt(accessToken(ada)));
    ASSERT_TRUE(waitUntilSignedIn(true));
    held->explore->release();
    EXPECT_TRUE(testsupport::waitFor([&] { return model().hasExplore().value(); }, 3000));
    held->explore->failing = true;
    // Earlier sign-ins have asked already, so the count starts from here. With `before` at 3, the
    // four passes wait for 4, 5, 6 and 7.
    const int before = held->explore->calls;
    model().fetchExploreFlag(true);
    for (int attempt = 0; attempt < 4; ++attempt) {
        // The call has to be waiting before it is released; an earlier release would reach nobody
        // and leave the call paused.
        ASSERT_TRUE(testsupport::waitFor([&] { return held->explore->calls == before + attempt + 1; }, 3000));
        held->explore->release();
    }
    testsupport::wait(50); // proves that no fifth call comes
    EXPECT_EQ(held->explore->calls, before + 4);
    EXPECT_TRUE(model().hasExplore().value());
    await(held->signOut());
    // The model that followed the held service goes first, then the session is set up anew.
    m_model.reset();
    installPlatform();
}

// The local platform, but its start-up ends only when the test says so.
class HeldPlatform : public tessellor::Platform
{
public:
    explicit HeldPlatform(std::shared_ptr<tessellor::Platform> platform) : m_platform(std::move(platform)) { }
    QCoro::Task<void> whenReady() override
    {
        // Once start-up is over this returns at once; waiting then would be for a signal that has
        // already gone out.
        if (!m_ready)
            co_await qCoro(&m_gate, &QObject::objectNameChanged);
    }
    QCoro::Task<tessellor::PlatformPageResponse> handlePage(tessellor::PlatformPageRequest request) override
    {
        return m_platform->handlePage(std::move(request));
    }
    QString sideLoadedFolder() const override { return m_platform->sideLoadedFolder(); }
    void finishStartUp()
    {
        // Set before the name changes, so whoever the signal wakes finds the platform ready.
        m_ready = true;
        m_gate.setObjectName(QStringLiteral("ready"));
    }

private:
    std::shared_ptr<tessellor::Platform> m_platform;
    QObject m_gate;
    bool m_ready = false;
};

TEST_F(UserViewModelTest, TheSignInWindowWaitsUntilThePlatformHasRestoredTheLastSession)
{
    tessellor::Session &session = tessellor::TessellorSession::shared();
    // The last session comes back while the platform starts: no window over it.
    auto restoring = std::make_shared<HeldPlatform>(m_platform);
    session.setPlatform(restoring);
    // Kept and not awaited: the task runs until it pauses on the platform, and awaiting it here
    // would never end, as finishStartUp() comes further down.
    auto signInDuringRestore = model().signInWithBrowser();
    QCoreApplication::processEvents();
    EXPECT_EQ(*m_browsers, 0) << "no window while the platform starts";
    // Nobody was signed in when the browser sign-in was asked for, so the model must look again
    // after the wait, not only before it.
    signIn(createAccount(QStringLiteral("ada@example.org")));
    restoring->finishStartUp();
    await(std::move(signInDuringRestore));
    EXPECT_EQ(*m_browsers, 0) << "no window over the restored session";

    // Nothing to restore: the window opens once the start-up is over.
    await(users().signOut());
    ASSERT_TRUE(waitUntilSignedIn(false));
    auto starting = std::make_shared<HeldPlatform>(m_platform);
    session.setPlatform(starting);
    auto signInDuringStart = model().signInWithBrowser();
    QCoreApplication::processEvents();
    EXPECT_EQ(*m_browsers, 0);
    starting->finishStartUp();
    await(std::move(signInDuringStart));
    EXPECT_EQ(*m_browsers, 1);
    EXPECT_TRUE(model().isBrowserSignInRunning());
    // The session is shared, so the usual platform is put back in place of the held one.
    session.setPlatform(m_platform);
}

} // namespace
