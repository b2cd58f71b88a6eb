// Links handed to the application: sign-in tokens that answer the
// application's own browser sign-in, tokens nobody asked for (checked by the
// platform and used only once the person confirms the account), book links,
// the brand's scheme, the wait screen and what reaches the log.
#include "tessellor/platform/PlatformFixture.h"

#include "SheetTesting.h"

#include "app/account/UserViewModel.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/SSOLoginViewController.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/windows/WindowController.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/local/SignInPage.h"

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QUrlQuery>

using namespace pagemoor;

using tessellor::testing::await;

namespace {

// Feeds links to the coordinator's handleFQKLink() and watches three outcomes: the alert on the
// library window, the account signed in afterwards and the links the user view model passes on,
// which a subscription collects in m_passedOn. Sign-in addresses come from the platform fixture's
// own sign-in page through an overridden LocationsClient, so a browser sign-in can be played
// through without a browser. Most tests call decide() first, because a link that arrives before
// any screen takes another path. handle() returns before the alert is answered; answer() then
// reads the alert, clicks a button and waits for the sheet to go.
class ShellLinks : public tessellor::testing::PlatformFixture
{
protected:
    // Goes into the configuration and into the links built by unsolicited(), so both always agree
    // on the scheme.
    static constexpr const char *kScheme = "pagemoorapp";

    void SetUp() override
    {
        auto config = std::make_shared<MockAppConfiguration>();
        // The values are filled in before configure() and before the window controller exists, so
        // the coordinator starts with this brand and scheme.
        config->values().brand = QStringLiteral("Moorbrand");
        config->values().urlScheme = QString::fromLatin1(kScheme);
        tessellor::TessellorSession::configure(config, false);
        PlatformFixture::SetUp();
        m_accountA = createAccount(QStringLiteral("ada@example.org"));
        m_accountB = createAccount(QStringLiteral("bo@example.org"));

        qputenv(ShellEnvironment::testSessionVariable, "1");
        // The overrides hold as long as this scope object lives, so it is made before the
        // controller and released after it.
        m_dependencies = std::make_unique<DependencyScope>([](DependencyValues &values) {
            LocationsClient locations;
            // Ignores the first argument and builds the page address from the return address
            // alone, which is where the page later redirects to.
            locations.getOpalgateUrl
                = [](const QString &, const QString &returnAddress) -> LocationsClient::Result {
                co_return tessellor::SignInPage::signInUrl(returnAddress).toString();
            };
            // The two upgrade addresses answer with no value, so no test here gets one.
            const auto none = []() -> LocationsClient::Result { co_return std::nullopt; };
            locations.getMacAppCenterSoftwareUpgradeUrl = none;
            locations.getMacSoftwareUpgradeUrl = none;
            values.set<LocationsClient>(locations);
        });
        m_controller = std::make_unique<WindowController>();
        m_controller->attachToDelegate();
        m_controller->window()->show();
        m_controller->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_controller->window()));
        // Subscribed before any link is handled, so none is missed. A null link adds nothing to
        // the list.
        m_links = coordinator()->userViewModel()->links().publisher().sink(
            [this](const std::shared_ptr<tessellor::QNLink> &link) {
                if (link)
                    m_passedOn << link->toString();
            });
    }

    void TearDown() override
    {
        // The order matters: the alert is closed while its window exists, the subscription ends
        // before the view model it listens to goes with the controller, and the dependency
        // overrides go last.
        closeSheet();
        m_links.cancel();
        m_controller.reset();
        m_dependencies.reset();
        qunsetenv(ShellEnvironment::testSessionVariable);
        PlatformFixture::TearDown();
    }

    AppCoordinator *coordinator() { return m_controller->appCoordinator(); }
    UserViewModel *userViewModel() { return coordinator()->userViewModel(); }
    // Empty when nobody is signed in, so one comparison covers both the account and the signed-out
    // state.
    QString signedInEmail() { return users().isSignedIn() ? users().email() : QString(); }

    // The first screen decision: the sign-in screen.
    void decide()
    {
        // Binding makes the coordinator choose its first screen; with nobody signed in that is the
        // sign-in screen. The assertion ends only this helper, so the calling test runs on after a
        // failure.
        coordinator()->bindViewModel();
        ASSERT_EQ(m_controller->currentScreenName(), QStringLiteral("SignInView"));
    }

    // The address the platform's sign-in page sends the browser back to
    // after `account` signed in there, for a sign-in this application began.
    QUrl browserSignInAnswer(const tessellor::PlatformAccount &account)
    {
        // The address must come from makeSignInURL(): only then does the application know the
        // sign-in as its own and accept the answer without asking.
        const std::optional<QUrl> page = await(userViewModel()->makeSignInURL());
        EXPECT_TRUE(page.has_value());
        // Starts from the page's own query, so what the application put there is sent along with
        // the email and password.
        QUrlQuery form(*page);
        form.addQueryItem(QStringLiteral("email"), account.email);
        form.addQueryItem(QStringLiteral("password"), QString::fromLatin1(kPassword));
        QUrl submit = *page;
        submit.setPath(QStringLiteral("/signin/submit"));
        submit.setQuery(form);
        tessellor::PlatformPageRequest request;
        request.url = submit;
        const tessellor::PlatformPageResponse response
            = await(m_platform->signInPage().handle(request));
        // A successful sign-in answers with a redirect, whose target is the link the browser would
        // hand to the application.
        EXPECT_EQ(response.status, 302);
        return response.redirect;
    }

    // A token link of the application's scheme that nobody asked for.
    QUrl unsolicited(const QString &token, const QString &extra = {})
    {
        // The state is added only when one is given, so by default the link has no state item at
        // all rather than an empty one.
        QUrl url(QStringLiteral("%1://pagemoor").arg(QLatin1String(kScheme)));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("access_token"), token);
        if (!extra.isEmpty())
            query.addQueryItem(QStringLiteral("state"), extra);
        url.setQuery(query);
        return url;
    }

    // True means that the link was taken up, not that it worked: an expired token and a question
    // that is later declined give true as well.
    bool handle(const QUrl &url) { return await(coordinator()->handleFQKLink(url)); }

    // Both texts stay empty when no alert appeared, so a comparison with the expected title fails
    // in the test itself.
    struct Shown
    {
        QString title;
        QString text;
    };

    // The alert on the library window, answered with one of its buttons.
    Shown answer(const char *buttonName)
    {
        QWidget *sheet = waitForSheet(m_controller->window());
        if (!sheet)
            return {};
        // Read before the click, since the sheet may be gone once it is answered.
        Shown shown { sheet->findChild<QLabel *>("questionTitle")->text(),
                      sheet->findChild<QLabel *>("questionText")->text() };
        // The counter gives each alert of a test a picture of its own.
        sheet->grab().save(
            testsupport::artifactPath(QStringLiteral("shell-link-alert-%1.png").arg(++m_shots)));
        BasicButton *choice = button(sheet, buttonName);
        EXPECT_NE(choice, nullptr) << buttonName;
        // A missing button is reported but not clicked; the wait below then fails too, as the
        // sheet stays.
        if (choice)
            QTest::mouseClick(choice, Qt::LeftButton);
        // Waiting for the sheet to go keeps the next answer() from reading the same alert again.
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return !WindowSheets::attachedSheet(m_controller->window()); }, 3000));
        return shown;
    }

    void closeSheet()
    {
        // The controller is checked because SetUp() may have ended before making one. Cancel is
        // the button used, so cleaning up does not start a sign-in or sign-out.
        if (m_controller && WindowSheets::attachedSheet(m_controller->window()))
            answer("cancelButton");
    }

    // Both conditions are needed: the email can already match while the sign-in is still running,
    // and acting in that gap would disturb it. False after ten seconds.
    [[nodiscard]] bool waitUntilSignedIn(const QString &email)
    {
        return testsupport::waitFor(
            [&] { return signedInEmail() == email && !userViewModel()->isSignInRunning(); }, 10000);
    }

    tessellor::PlatformAccount m_accountA;
    tessellor::PlatformAccount m_accountB;
    // Declared before the controller, so it is there for attachToDelegate() and outlives the
    // controller.
    AppDelegate m_delegate;
    std::unique_ptr<DependencyScope> m_dependencies;
    std::unique_ptr<WindowController> m_controller;
    base::Cancellable m_links;
    // The links passed on, in order of arrival. Tests clear it before the link they look at.
    QStringList m_passedOn;
    int m_shots = 0;
};

// Handles one and the same answer twice. The first time it matches the sign-in in progress and
// signs in without a question; the second time that sign-in is used up, so the link is treated
// like one nobody asked for.
TEST_F(ShellLinks, TheAnswerToTheApplicationsOwnBrowserSignInSignsInStraightAway)
{
    decide();
    LogLines log;
    const QUrl answered = browserSignInAnswer(m_accountA);
    ASSERT_EQ(answered.scheme(), kScheme);
    EXPECT_TRUE(handle(answered));
    EXPECT_TRUE(waitUntilSignedIn(m_accountA.email));
    EXPECT_EQ(WindowSheets::attachedSheet(m_controller->window()), nullptr)
        << "no question for the sign-in it asked for";
    EXPECT_TRUE(
        testsupport::waitFor([&] { return m_controller->currentScreenName() == "LibraryView"; }, 10000));

    // The same answer again is no longer an answer to anything: the
    // platform checks it and the person is asked before it is used.
    await(users().signOut());
    // The screen changes some time after the sign-out, so the test waits for it before handing
    // over the link again.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return m_controller->currentScreenName() == "SignInView"; }, 5000));
    EXPECT_TRUE(handle(answered));
    const Shown shown = answer("cancelButton");
    EXPECT_EQ(shown.title, "Sign In");
    EXPECT_EQ(shown.text, "This link signs in as ada@example.org. Do you want to sign in?");
    testsupport::wait(50); // no sign-in follows: a fixed time, as it proves something does not happen
    EXPECT_FALSE(users().isSignedIn());

    // No line of the log carries the token, the state or any query.
    const QString token = AppCoordinator::accessToken(answered).value_or("?");
    // An empty state would be found in every line, so the loop also fails if the answer carried
    // none.
    const QString state = QUrlQuery(answered).queryItemValue("state");
    for (const QString &line : log.lines()) {
        EXPECT_FALSE(line.contains(token)) << line.toStdString();
        EXPECT_FALSE(line.contains(state)) << line.toStdString();
    }
    // Scheme and host are all that is logged of the link. Finding this line also shows that the
    // log was recording, so the checks above did not pass on an empty log.
    EXPECT_TRUE(log.has("handleFQKLink(pagemoorapp://pagemoor)"));
}

// Runs each kind of token link from a known account to a known account. The texts tell the paths
// apart: a valid token asks about its account, an invalid one only reports, and the link of the
// account already signed in shows nothing.
TEST_F(ShellLinks, TokensNobodyAskedForAreCheckedAndNeedTheAccountConfirmed)
{
    decide();
    struct Case
    {
        const char *name;
        // A function rather than a finished link, so the token is made when its case runs and its
        // lifetime does not start while earlier cases are waiting.
        std::function<QUrl()> link;
        const char *signedInBefore; // email, or null
        const char *button; // the answer given, or null when no alert
        QString title;
        QString text;
        // Null when nobody may be signed in at the end.
        const char *signedInAfter;
    };
    // Names an existing account, so the key it was signed with is the only thing that can make it
    // fail.
    const QString foreign = tokenWith(
        [this](tessellor::TokenClaims &claims) { claims.subject = m_accountA.id; }, true);
    const Case cases[] = {
        { "valid token, confirmed", [&] { return unsolicited(accessToken(m_accountA)); }, nullptr,
          "okButton", "Sign In", "This link signs in as ada@example.org. Do you want to sign in?",
          "ada@example.org" },
        { "valid token, declined", [&] { return unsolicited(accessToken(m_accountA)); }, nullptr,
          "cancelButton", "Sign In",
          "This link signs in as ada@example.org. Do you want to sign in?", nullptr },
        { "a state nobody handed out",
          [&] { return unsolicited(accessToken(m_accountA), "made-up"); }, nullptr, "cancelButton",
          "Sign In", "This link signs in as ada@example.org. Do you want to sign in?", nullptr },
        { "token signed with another key", [&] { return unsolicited(foreign); }, nullptr,
          "okButton", "This sign-in link is not valid or has expired.", "", nullptr },
        { "expired token",
          [&] {
              return unsolicited(tokenWith([this](tessellor::TokenClaims &claims) {
                  claims.subject = m_accountA.id;
                  // Issued 900 seconds ago and good for 300, so it ran out 600 seconds ago.
                  claims.issuedAt = QDateTime::currentDateTimeUtc().addSecs(-900);
                  claims.expiresAt = claims.issuedAt.addSecs(300);
              }));
          },
          nullptr, "okButton", "This sign-in link is not valid or has expired.", "", nullptr },
        { "someone else signed in, sign-out confirmed",
          [&] { return unsolicited(accessToken(m_accountB)); }, "ada@example.org", "okButton",
          "Sign Out", "Are you sure you want to sign out? This link signs in as bo@example.org.",
          "bo@example.org" },
        { "someone else signed in, cancelled", [&] { return unsolicited(accessToken(m_accountB)); },
          "ada@example.org", "cancelButton", "Sign Out",
          "Are you sure you want to sign out? This link signs in as bo@example.org.",
          "ada@example.org" },
        { "the signed-in account's own link",
          [&] { return unsolicited(accessToken(m_accountA)); },
          "ada@example.org",
          nullptr,
          {},
          {},
          "ada@example.org" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedInBefore) {
            // This always signs in the first account, so signedInBefore can only be null or that
            // account's email; another one would run into the wait below.
            signIn(m_accountA);
            ASSERT_TRUE(waitUntilSignedIn(QString::fromLatin1(c.signedInBefore)));
        }
        // Cleared after the sign-in, so only what this case's link causes is counted.
        m_passedOn.clear();
        EXPECT_TRUE(handle(c.link()));
        if (c.button) {
            const Shown shown = answer(c.button);
            EXPECT_EQ(shown.title, c.title);
            EXPECT_EQ(shown.text, c.text);
        } else {
            // Without an alert the link itself goes on to the library, exactly once. Waiting for
            // that first gives an unwanted alert time to appear before the check for none.
            EXPECT_TRUE(testsupport::waitFor([&] { return !m_passedOn.isEmpty(); }, 5000));
            EXPECT_EQ(WindowSheets::attachedSheet(m_controller->window()), nullptr);
            EXPECT_EQ(m_passedOn.size(), 1) << "passed on to the library";
        }
        const QString expected = c.signedInAfter ? QString::fromLatin1(c.signedInAfter) : QString();
        // A declined or refused link must settle as well: the account has to match and no sign-in
        // may still be running. The comparison after the wait repeats the email so that a failure
        // prints the actual one.
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return !userViewModel()->isSignInRunning() && signedInEmail() == expected; },
            10000));
        EXPECT_EQ(signedInEmail(), expected);
        // Each case starts signed out, whatever the one before it ended with.
        if (users().isSignedIn())
            await(users().signOut());
    }
}

// Takes the same book link signed out and signed in: first it ends in an alert, then it is passed
// on.
TEST_F(ShellLinks, BookLinksAndTheBrandsSchemeReachTheSession)
{
    decide();
    // Signed out, a book link cannot be used yet.
    EXPECT_TRUE(handle(QUrl(QStringLiteral("fqk://9780000000001"))));
    Shown shown = answer("okButton");
    EXPECT_EQ(shown.title, "This link cannot be used");
    EXPECT_EQ(shown.text, "Sign in first, then open the link again.");

    signIn(m_accountA);
    ASSERT_TRUE(waitUntilSignedIn(m_accountA.email));
    // handedOn is the answer of handle(), passedOn the one link expected in the list. Null stands
    // for an empty list.
    struct Case
    {
        const char *link;
        bool handedOn;
        const char *passedOn;
    };
    const Case cases[] = {
        { "fqk://9780000000001", true, "fqk://9780000000001" },
        // The brand's own scheme stands for "fqk"; the path keeps its text.
        { "pagemoorapp://9780000000002/pagemoorapp", true, "fqk://9780000000002/pagemoorapp" },
        { "fqk://library/search?terms=pagemoorapp", true,
          "fqk://library/search?terms=pagemoorapp" },
        // Not a link of this application: nothing is handed on.
        { "https://unknown.example.org/books/1", false, nullptr },
        { "mailto:someone@example.org", false, nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        m_passedOn.clear();
        EXPECT_EQ(handle(QUrl(QString::fromLatin1(c.link))), c.handedOn);
        // Compared without waiting, so a link has to be passed on by the time handle() is done.
        EXPECT_EQ(m_passedOn,
                  c.passedOn ? QStringList { QString::fromLatin1(c.passedOn) } : QStringList {});
    }
}

// Checks the link helpers on their own, so nobody signs in and no screen is chosen first.
TEST_F(ShellLinks, NormalisationReplacesTheSchemeOnlyAndTokensAreReadAsTheyStand)
{
    struct Normalised
    {
        const char *link;
        const char *text;
    };
    // The brand's name is put in the path, the query and the host as well, where a plain text
    // replacement would change it.
    for (const Normalised &c : {
             Normalised { "pagemoorapp://book/pagemoorapp?q=pagemoorapp://x",
                          "fqk://book/pagemoorapp?q=pagemoorapp://x" },
             Normalised { "fqk://book/1", "fqk://book/1" },
             Normalised { "https://example.org/pagemoorapp", "https://example.org/pagemoorapp" },
             Normalised { "other://pagemoorapp", "other://pagemoorapp" },
         }) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(coordinator()->normalizeLink(QUrl(QString::fromLatin1(c.link))),
                  QString::fromLatin1(c.text));
    }

    struct Token
    {
        const char *link;
        // Tells an empty token from a missing one: a link with "access_token=" has a token of no
        // characters, one with just the name has none.
        std::optional<QString> token;
    };
    // Of two tokens the first counts, the name must match in case, and a token after "#" is not
    // read. Escapes are decoded, so "a%2Bb%20c" reads as "a+b c".
    for (const Token &c : {
             Token { "fqk://x?access_token=abc&state=s", QStringLiteral("abc") },
             Token { "fqk://x?a=1&access_token=first&access_token=second",
                     QStringLiteral("first") },
             Token { "fqk://x?access_token=", QString() },
             Token { "fqk://x?access_token&other=1", std::nullopt },
             Token { "fqk://x?Access_Token=abc", std::nullopt },
             Token { "fqk://x#access_token=abc", std::nullopt },
             Token { "fqk://x?access_token=a%2Bb%20c", QStringLiteral("a+b c") },
         }) {
        SCOPED_TRACE(c.link);
        const auto token = AppCoordinator::accessToken(QUrl(QString::fromLatin1(c.link)));
        // Presence is compared first and the text only when both sides have one, as an empty
        // optional must not be dereferenced.
        EXPECT_EQ(token.has_value(), c.token.has_value());
        if (token && c.token) {
            EXPECT_EQ(*token, *c.token);
        }
    }
    // User name, password, query and fragment are dropped; scheme, host and path stay.
    EXPECT_EQ(
        AppCoordinator::loggableLink(QUrl("pagemoorapp://user:pw@pagemoor/p?access_token=abc#f")),
        "pagemoorapp://pagemoor/p");
}

// decide() is left out at first, which is what makes this link the early one.
TEST_F(ShellLinks, ALinkBeforeAnyScreenShowsTheWaitScreenFirst)
{
    // Without this the test would prove nothing, as the wait screen is for links that find no
    // screen.
    ASSERT_FALSE(coordinator()->screenShowing().has_value());
    QStringList screens;
    // Connected before the link is handled, as the screen changes within that call.
    QObject::connect(m_controller.get(), &WindowController::screenChanged,
                     [&](const QString &name) { screens << name; });
    EXPECT_TRUE(handle(QUrl(QStringLiteral("fqk://9780000000001"))));
    EXPECT_EQ(screens, QStringList { "SSOLoginView" });
    EXPECT_EQ(coordinator()->screenShowing(), ScreenShowing::SSO);
    SSOLoginViewController *wait = coordinator()->ssoLoginVC();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->headerLabel()->text(), "Signing In");
    EXPECT_EQ(wait->descriptionLabel()->text(), "Processing sign in URL");
    EXPECT_FALSE(wait->progressView()->isHidden());
    m_controller->window()->grab().save(
        testsupport::artifactPath(QStringLiteral("shell-sso-wait.png")));
    // Nobody is signed in, so the book link ends in an alert, which is closed before the next
    // step.
    answer("okButton");

    // Once a screen is up, links come without the wait screen.
    decide();
    // decide() has just switched to the sign-in screen; that change must not count as the link's.
    screens.clear();
    EXPECT_TRUE(handle(QUrl(QStringLiteral("fqk://9780000000001"))));
    answer("okButton");
    EXPECT_TRUE(screens.isEmpty());
}

// The test process lives on: what is observed is the delegate's terminating signal, not an actual
// exit.
TEST_F(ShellLinks, TheQuitActionOfAnAlertEndsTheApplicationWithoutTheQuitQuestion)
{
    decide();
    // The question must be switched on to begin with, or its absence at the end would say nothing.
    ASSERT_TRUE(m_controller->confirmOnApplicationClose());
    QSignalSpy terminating(&m_delegate, &AppDelegate::terminating);
    LogLines log;
    await(userViewModel()->handle(
        UserViewModel::AlertAction { UserViewModel::AlertAction::Kind::quit, nullptr }));
    EXPECT_EQ(terminating.count(), 1);
    // Quitting this way switches the question off first, which is why it is not asked.
    EXPECT_FALSE(m_controller->confirmOnApplicationClose());
    EXPECT_TRUE(log.has("terminating without asking user"));
    EXPECT_EQ(log.count("askAppModalQuestion"), 0);
}

} // namespace
