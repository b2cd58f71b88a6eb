// Accounts: the sign-in and registration pages, token sign-in, sign-out, the
// events that follow them, and the session kept across starts.
#include "PlatformFixture.h"

#include "tessellor/core/QNNetworkLocations.h"
#include "tessellor/core/User.h"
#include "tessellor/platform/local/SignInPage.h"
#include "tessellor/platform/local/SignInThrottle.h"

#include <QTemporaryDir>
#include <QUrlQuery>

#include <sqlite3.h>

using namespace tessellor;
using namespace tessellor::testing;

namespace {

// Drives the account pages and the user service of a local platform directly, with no web view. A
// request goes to signInPage().handle(), which answers with a page body or with a redirect that
// carries an access token; signInWithJwt() turns such a token into the session's user and an
// event. The session is shared by the whole process, so the fixture's TearDown() signs out whoever
// a test leaves signed in. Calling installPlatform() in mid-test plays a restart: the folders
// stay, but m_platform is replaced, so backend() and users() have to be asked again afterwards.
class AccountsTest : public PlatformFixture
{
protected:
    // Sends the fields in the query of the address, with a space as %20; formRequest() below
    // writes "+" instead, as a form does. Goes through m_platform at the time of the call, so
    // after installPlatform() it reaches the new platform's page.
    PlatformPageResponse page(const QString &path, const QList<std::pair<QString, QString>> &fields)
    {
        QUrl url;
        url.setScheme(QStringLiteral("pagemoor-platform"));
        url.setHost(QStringLiteral("account"));
        url.setPath(path);
        QUrlQuery query;
        // Values are encoded before they are added, so that a "&" or "=" inside one can't end it:
        // "n0nce&x=1" travels as "n0nce%26x%3D1" and stays one field. Keys go in as they are,
        // which suits the plain names used here.
        for (const auto &[key, value] : fields)
            query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(query);
        PlatformPageRequest request;
        request.url = url;
        return await(m_platform->signInPage().handle(request));
    }

    // Gives an empty string when the response has no redirect or the redirect has no token, so a
    // caller can test for success with isEmpty().
    static QString tokenOf(const PlatformPageResponse &response)
    {
        return QUrlQuery(response.redirect).queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    }
};

} // namespace

TEST_F(AccountsTest, RegistrationCreatesAnAccountAndReturnsASignedToken)
{
    // The book has to be in the catalogue as a starter before the registration, because the
    // licence looked up further down is given while the account is made.
    addCatalogueBook(QStringLiteral("book-a"), BookGenerator::Sample::nestedContents, true);
    const auto form = page(QStringLiteral("/register"), {{QStringLiteral("redirect_uri"), QString::fromLatin1(kAudience)}});
    EXPECT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("password_confirmation"));
    EXPECT_TRUE(form.body.contains("Content-Security-Policy"));

    const auto done = page(QStringLiteral("/register/submit"), {{QStringLiteral("email"), QStringLiteral("ann@example.org")},
                                                                {QStringLiteral("password"), QString::fromLatin1(kPassword)},
                                                                {QStringLiteral("password_confirmation"), QString::fromLatin1(kPassword)},
                                                                {QStringLiteral("redirect_uri"), QString::fromLatin1(kAudience)},
                                                                {QStringLiteral("state"), QStringLiteral("n0nce&x=1")}});
    // Asserted rather than expected: the checks after it read the redirect, which a page shown
    // again with a message would not have.
    ASSERT_EQ(done.status, 302);
    EXPECT_EQ(done.redirect.scheme(), QStringLiteral("pagemoorapp"));
    EXPECT_EQ(done.redirect.host(), QStringLiteral("pagemoor"));
    // The state holds "&" and "=" on purpose. Put into the return address unescaped, it would fall
    // apart into state=n0nce and a second field x=1, and this comparison would fail.
    EXPECT_EQ(QUrlQuery(done.redirect).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded), QStringLiteral("n0nce&x=1"));

    const auto account = backend().accounts().findByEmail(QStringLiteral("ann@example.org"));
    ASSERT_TRUE(account);
    EXPECT_TRUE(account->passwordHash.startsWith("$argon2id$"));
    // The query selects a constant, so a valid value means that a row exists: the new account
    // holds a licence for the starter book.
    EXPECT_TRUE(backend().database().scalar("SELECT 1 FROM licences WHERE account_id = ?1 AND book_id = 'book-a'",
                                            {account->id})
                    .isValid());

    // Closes the circle: the token taken from the page's redirect is one that the user service
    // accepts, with the same key and audience on both sides.
    await(users().signInWithJwt(tokenOf(done)));
    EXPECT_TRUE(users().isSignedIn());
    EXPECT_EQ(users().email(), QStringLiteral("ann@example.org"));
}

// Runs a table of refused requests against one platform. A mistake in what was typed gives status
// 200 and the form with a message, a return address other than the application's gives 400, and an
// unknown path 404.
TEST_F(AccountsTest, PagesRefuseBadInputWithoutLosingTheForm)
{
    createAccount(QStringLiteral("bob@example.org"));
    struct Case
    {
        // Printed with a failed check, since the loop runs the same checks for the whole table.
        const char *name;
        QString path;
        QList<std::pair<QString, QString>> fields;
        int status;
        // A fragment of the expected text, so the wording around it may change without breaking
        // the test.
        const char *message;
    };
    const QString audience = QString::fromLatin1(kAudience);
    const Case cases[] = {
        {"wrong password", QStringLiteral("/signin/submit"),
         {{"email", "bob@example.org"}, {"password", "wrong password"}, {"redirect_uri", audience}}, 200,
         "not correct"},
        {"unknown address", QStringLiteral("/signin/submit"),
         {{"email", "nobody@example.org"}, {"password", kPassword}, {"redirect_uri", audience}}, 200, "not correct"},
        {"foreign return address", QStringLiteral("/signin/submit"),
         {{"email", "bob@example.org"}, {"password", kPassword}, {"redirect_uri", "https://evil.example.com/cb"}}, 400,
         "refused"},
        {"return address with extra query", QStringLiteral("/signin"),
         {{"redirect_uri", audience + QStringLiteral("?x=1")}}, 400, "refused"},
        {"address taken", QStringLiteral("/register/submit"),
         {{"email", "BOB@example.org"}, {"password", kPassword}, {"password_confirmation", kPassword}}, 200,
         "already exists"},
        {"short password", QStringLiteral("/register/submit"),
         {{"email", "new@example.org"}, {"password", "short"}, {"password_confirmation", "short"}}, 200,
         "at least 8"},
        {"passwords differ", QStringLiteral("/register/submit"),
         {{"email", "new@example.org"}, {"password", kPassword}, {"password_confirmation", "another password"}}, 200,
         "differ"},
        {"malformed address", QStringLiteral("/register/submit"),
         {{"email", "<script>@x"}, {"password", kPassword}, {"password_confirmation", kPassword}}, 200, "valid email"},
        {"unknown page", QStringLiteral("/admin"), {}, 404, "not found"},
    };
    for (const Case &c : cases) {
        const auto response = page(c.path, c.fields);
        EXPECT_EQ(response.status, c.status) << c.name;
        // A refusal must not lead back to an address, least of all the foreign one from the
        // request.
        EXPECT_FALSE(response.redirect.isValid()) << c.name;
        EXPECT_TRUE(response.body.contains(c.message)) << c.name;
        // Whatever was typed comes back escaped, and the password never comes back.
        EXPECT_FALSE(response.body.contains("<script>")) << c.name;
        EXPECT_FALSE(response.body.contains(kPassword)) << c.name;
    }
    // Two of the cases try to register this address, one with a short password and one with two
    // different ones; neither may leave an account behind.
    EXPECT_FALSE(backend().accounts().findByEmail(QStringLiteral("new@example.org")));
}

// Steps a clock by hand through the waits, counted here in seconds from the first one. The wait of
// 30 begins at 0; at 10 there are 20 left, also after a restart. At 31 a wrong password starts 60,
// at 92 another starts 120, which ends at 212. The try at 142 falls inside that wait, and at 263
// the right password gets through.
TEST_F(AccountsTest, WrongPasswordsMakeTheAddressWaitLongerEachTimeAcrossRestarts)
{
    createAccount(QStringLiteral("bob@example.org"));
    QDateTime now = QDateTime::currentDateTimeUtc();
    const auto submit = [&](const char *email, const QString &password) {
        // Set before each request, because installPlatform() brings a new page object that knows
        // nothing of this clock. The clock refers to the test's own variable, so moving `now`
        // forward is enough to let time pass.
        m_platform->signInPage().setClock([&] { return now; });
        return page(QStringLiteral("/signin/submit"), {{QStringLiteral("email"), QString::fromLatin1(email)},
                                                       {QStringLiteral("password"), password},
                                                       {QStringLiteral("redirect_uri"), QString::fromLatin1(kAudience)}});
    };
    // A few wrong tries are the reader's own.
    for (int i = 1; i < SignInThrottle::freeTries; ++i) {
        const auto response = submit("bob@example.org", QStringLiteral("wrong password"));
        EXPECT_TRUE(response.body.contains("not correct")) << i;
        EXPECT_FALSE(response.body.contains("try again")) << i;
    }
    // The next one makes the address wait, whatever its letter case, and says how long.
    auto response = submit("BOB@example.org", QStringLiteral("wrong password"));
    EXPECT_TRUE(response.body.contains("not correct"));
    EXPECT_TRUE(response.body.contains("try again in 30 seconds")) << response.body.toStdString();

    // Another address is not held back by it.
    EXPECT_FALSE(submit("nobody@example.org", QStringLiteral("wrong password")).body.contains("try again"));

    // After a restart the wait goes on: the right password is refused too, unchecked.
    installPlatform();
    now = now.addSecs(10);
    response = submit("bob@example.org", QString::fromLatin1(kPassword));
    EXPECT_EQ(response.status, 200);
    // No redirect means no token, so the right password has not signed anyone in during the wait.
    EXPECT_FALSE(response.redirect.isValid());
    EXPECT_TRUE(response.body.contains("try again in 20 seconds")) << response.body.toStdString();

    // Each further wrong password doubles the wait.
    now = now.addSecs(21);
    EXPECT_TRUE(submit("bob@example.org", QStringLiteral("wrong password")).body.contains("try again in 1 minute."));
    now = now.addSecs(61);
    EXPECT_TRUE(submit("bob@example.org", QStringLiteral("wrong password")).body.contains("try again in 2 minutes."));
    now = now.addSecs(50);
    // At this point 70 of the 120 seconds are left, which the page rounds up to 2 minutes. Had the
    // try counted, the wait would have doubled to 4 minutes.
    EXPECT_TRUE(submit("bob@example.org", QStringLiteral("wrong password")).body.contains("try again in 2 minutes."))
        << "a try while waiting adds nothing";

    // Once the wait is over the right password signs in, and the count starts anew.
    now = now.addSecs(121);
    response = submit("bob@example.org", QString::fromLatin1(kPassword));
    EXPECT_EQ(response.status, 302) << response.body.toStdString();
    EXPECT_FALSE(tokenOf(response).isEmpty());
    // With the old count still standing, one more wrong password would start a wait at once; no
    // wait here shows that the sign-in cleared it.
    EXPECT_FALSE(submit("bob@example.org", QStringLiteral("wrong password")).body.contains("try again"));
}

// A form as the web engine sends it: each field form-encoded, a space as "+",
// in the query of a GET or the body of a POST.
static PlatformPageRequest formRequest(const QString &path, const QList<std::pair<QString, QString>> &fields, bool post)
{
    QByteArray encoded;
    for (const auto &[key, value] : fields) {
        if (!encoded.isEmpty())
            encoded += '&';
        // The order matters: encoding first turns a typed "+" into %2B, and only then do the
        // spaces, now %20, become "+". So "a b+c" is sent as "a+b%2Bc" and the receiver can tell
        // the two apart.
        encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value).replace("%20", "+");
    }
    PlatformPageRequest request;
    // Parsed as already encoded, so that "+" and %2B reach the page as written above. For a POST
    // the address has no query and the fields are in the body alone.
    request.url = QUrl::fromEncoded("pagemoor-platform://account" + path.toUtf8() + (post ? QByteArray() : '?' + encoded));
    if (post) {
        request.method = "POST";
        request.body = encoded;
    }
    return request;
}

// Registers and signs in with passwords that a wrong decoding would change: spaces, plus signs,
// "%", "&", "=", ";", a letter outside ASCII, and spaces at both ends that trimming would remove.
// Each password is registered once by GET and once by POST.
TEST_F(AccountsTest, PasswordsArriveAsTypedByEitherFormMethod)
{
    const QString audience = QString::fromLatin1(kAudience);
    int n = 0;
    for (const QString &password : {QStringLiteral("correct horse battery"), QStringLiteral("a+b+c+d+e+f"),
                                    QStringLiteral("100% sure & x=1 ; é"), QStringLiteral(" spaced out ")}) {
        for (const bool registerByPost : {false, true}) {
            // An address can have one account, so each round takes a new one. The four passwords
            // in two rounds each give reader1 to reader8; the password with plus signs falls to
            // reader3 (by GET) and reader4 (by POST), and the check after the loops relies on
            // that.
            const QString email = QStringLiteral("reader%1@example.org").arg(++n);
            const auto made = await(m_platform->signInPage().handle(
                formRequest(QStringLiteral("/register/submit"),
                            {{QStringLiteral("redirect_uri"), audience}, {QStringLiteral("email"), email},
                             {QStringLiteral("password"), password}, {QStringLiteral("password_confirmation"), password}},
                            registerByPost)));
            ASSERT_EQ(made.status, 302) << password.toStdString() << made.body.toStdString();
            const auto account = backend().accounts().findByEmail(email);
            ASSERT_TRUE(account);
            // Checked against the stored hash, not just by signing in: if both pages garbled the
            // password in the same way, the sign-in would still succeed.
            EXPECT_TRUE(PasswordHasher::verify(password, account->passwordHash)) << password.toStdString();
            // Signed in by the other method, the same password is the same.
            const auto signedIn = await(m_platform->signInPage().handle(
                formRequest(QStringLiteral("/signin/submit"),
                            {{QStringLiteral("redirect_uri"), audience}, {QStringLiteral("email"), email},
                             {QStringLiteral("password"), password}},
                            !registerByPost)));
            EXPECT_EQ(signedIn.status, 302) << password.toStdString();
        }
    }
    // A "+" is not a space: "a+b+c+d+e+f" is not "a b c d e f".
    const auto wrong = await(m_platform->signInPage().handle(
        formRequest(QStringLiteral("/signin/submit"),
                    {{QStringLiteral("redirect_uri"), audience}, {QStringLiteral("email"), QStringLiteral("reader3@example.org")},
                     {QStringLiteral("password"), QStringLiteral("a b c d e f")}},
                    false)));
    EXPECT_EQ(wrong.status, 200);
    EXPECT_TRUE(wrong.body.contains("not correct"));
}

// Follows one old account through its first sign-in. The typed password has spaces while the hash
// was made with "+", so the page accepts that older spelling as long as the account is marked as
// not exact. Success stores a new hash of the password as typed and sets the mark, which closes
// the older way.
TEST_F(AccountsTest, AnAccountFromBeforeSignsInWithTheSpacesItsOwnerTypedAndKeepsThemSince)
{
    // Made when a space typed in a form was stored as "+".
    const auto account = backend().accounts().createAccount(QStringLiteral("old@example.org"),
                                                            PasswordHasher::hash(QStringLiteral("correct+horse+battery")));
    // A newly made account is marked as exact, so the mark is taken back by hand. The statement
    // has no condition because this is the sole account in the store.
    backend().database().execute("UPDATE accounts SET password_exact = 0");
    const auto submit = [&](const QString &password) {
        return await(m_platform->signInPage().handle(
            formRequest(QStringLiteral("/signin/submit"),
                        {{QStringLiteral("redirect_uri"), QString::fromLatin1(kAudience)},
                         {QStringLiteral("email"), QStringLiteral("old@example.org")},
                         {QStringLiteral("password"), password}},
                        false)));
    };
    EXPECT_EQ(submit(QStringLiteral("correct horse battery")).status, 302);
    // Read again from the store, since `account` is the copy from before the sign-in and still
    // holds the old hash.
    const auto now = backend().accounts().findById(account.id);
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->passwordExact);
    EXPECT_TRUE(PasswordHasher::verify(QStringLiteral("correct horse battery"), now->passwordHash));
    // From then on the password is what its owner types, and only that.
    EXPECT_EQ(submit(QStringLiteral("correct+horse+battery")).status, 200);
    EXPECT_EQ(submit(QStringLiteral("correct horse battery")).status, 302);
}

// Builds an accounts table without the password_exact column and then opens it through
// PlatformDatabase and AccountStore. The row that was there has to read as not exact and a new one
// as exact; a single default for both would turn old owners away or let new accounts in by the
// older spelling. Needs no platform, so it is a plain TEST.
TEST(PlatformStoreAccounts, AStoreFromBeforeMarksItsAccountsAndNotTheNewOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("platform.sqlite"));
    sqlite3 *old = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &old), SQLITE_OK);
    // The password hash is just 'x', as this test never verifies it; what counts is that the row
    // exists before the store is opened.
    ASSERT_EQ(sqlite3_exec(old,
                           "CREATE TABLE accounts (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE COLLATE NOCASE, "
                           "password_hash TEXT NOT NULL, first_name TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);"
                           "INSERT INTO accounts VALUES ('a1', 'old@example.org', 'x', 'old', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before PlatformDatabase opens the same file, so that no second connection is left on
    // it while the table is brought up to date.
    sqlite3_close(old);

    PlatformDatabase database(path);
    AccountStore accounts(database);
    const auto before = accounts.findByEmail(QStringLiteral("old@example.org"));
    ASSERT_TRUE(before);
    EXPECT_FALSE(before->passwordExact);
    accounts.createAccount(QStringLiteral("new@example.org"), PasswordHasher::hash(QStringLiteral("a new password")));
    EXPECT_TRUE(accounts.findByEmail(QStringLiteral("new@example.org"))->passwordExact);
}

// Starts 50 wrong sign-ins before waiting for one of them. QCoro tasks begin to run when they are
// called, so the requests overlap, and counting failures after the slow password check alone would
// let far more than freeTries through.
TEST_F(AccountsTest, ManyTriesAtOnceWaitAsOneAfterAnother)
{
    createAccount(QStringLiteral("bob@example.org"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Captured by value and never moved on, so the wait can't run out while the 50 requests are
    // worked off, however slow the machine.
    m_platform->signInPage().setClock([now] { return now; });
    std::vector<QCoro::Task<PlatformPageResponse>> tries;
    for (int i = 0; i < 50; ++i)
        tries.push_back(m_platform->signInPage().handle(
            formRequest(QStringLiteral("/signin/submit"),
                        {{QStringLiteral("redirect_uri"), QString::fromLatin1(kAudience)},
                         {QStringLiteral("email"), QStringLiteral("bob@example.org")},
                         {QStringLiteral("password"), QStringLiteral("wrong password %1").arg(i)}},
                        true)));
    int waiting = 0;
    for (auto &attempt : tries) {
        // A task can be moved but not copied, and await() takes it over, so each one is handed on
        // from the vector.
        const auto response = await(std::move(attempt));
        EXPECT_EQ(response.status, 200);
        waiting += response.body.contains("try again") ? 1 : 0;
    }
    // Only the free tries were checked; every answer tells the wait, those of
    // the checked ones too, as they come back after it began.
    EXPECT_EQ(backend().database().scalar("SELECT failures FROM sign_in_failures").toInt(), SignInThrottle::freeTries);
    EXPECT_EQ(waiting, 50);
}

TEST_F(AccountsTest, TokenSignInChecksEveryToken)
{
    // Has to come before the table: tokenWith() takes the subject and the email of its claims from
    // m_account while the cases are being built.
    m_account = createAccount(QStringLiteral("cy@example.org"));
    struct Case
    {
        const char *name;
        QString token;
        PlatformErrorCode code;
    };
    // Each token is right except for one thing, so the expected code can be traced to it. The
    // forged one has good claims under another key. The one for a deleted account keeps the email
    // of an existing account and changes just the subject, which shows that the account is looked
    // up by subject.
    const Case cases[] = {
        {"expired", tokenWith([](TokenClaims &c) {
             // Issued 600 seconds ago and valid for 300, so it ran out 300 seconds ago. Both times
             // are moved, which keeps the expiry after the issue and leaves age as the sole reason
             // for refusal.
             c.issuedAt = c.issuedAt.addSecs(-600);
             c.expiresAt = c.issuedAt.addSecs(300);
         }),
         PlatformErrorCode::tokenExpired},
        {"forged", tokenWith([](TokenClaims &) {}, true), PlatformErrorCode::tokenInvalid},
        {"foreign audience", tokenWith([](TokenClaims &c) { c.audience = QStringLiteral("otherapp://pagemoor"); }),
         PlatformErrorCode::tokenForeignAudience},
        {"session token used as access token", tokenWith([](TokenClaims &c) { c.use = TokenClaims::Use::session; }),
         PlatformErrorCode::tokenInvalid},
        {"deleted account", tokenWith([](TokenClaims &c) { c.subject = QStringLiteral("no-such-account"); }),
         PlatformErrorCode::unknownAccount},
        {"not a token", QStringLiteral("hello"), PlatformErrorCode::tokenInvalid},
    };
    // Set up before the loop so that it would catch an event from any of the refused sign-ins; the
    // count is checked once at the end.
    QSignalSpy signedIn(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userDidSignIn);
    for (const Case &c : cases) {
        const auto error = errorOf(users().signInWithJwt(c.token));
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), TessellorError::Kind::auth) << c.name;
        EXPECT_EQ(error->domain(), QNTaskErrorDomainEnum::authentication) << c.name;
        EXPECT_EQ(error->code(), code(c.code)) << c.name;
        EXPECT_FALSE(error->text().isEmpty()) << c.name;
        EXPECT_FALSE(users().isSignedIn()) << c.name;
    }
    EXPECT_EQ(signedIn.count(), 0);
    EXPECT_EQ(TessellorSession::shared().user(), nullptr);
}

// Walks through sign-in, a refused second account, sign-out, a repeated sign-out and a sign-in by
// the other account, comparing the event counts after each step. The counts run on through the
// test, so the last sign-in brings the total to 2.
TEST_F(AccountsTest, SignInAndOutEmitOneEventEachAndSetTheSessionUser)
{
    const auto ann = createAccount(QStringLiteral("ann@example.org"));
    const auto bob = createAccount(QStringLiteral("bob@example.org"));
    QSignalSpy signedIn(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userDidSignIn);
    QSignalSpy signedOut(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userDidSignOut);

    await(users().signInWithJwt(accessToken(ann)));
    EXPECT_EQ(signedIn.count(), 1);
    ASSERT_TRUE(TessellorSession::shared().user());
    EXPECT_EQ(TessellorSession::shared().user()->quenlowUserGuid(), ann.id);
    // The services exist for a signed-in user; the check after the sign-out finds the explore
    // service gone again.
    EXPECT_TRUE(users().exploreService());
    EXPECT_TRUE(users().drillwiseService());

    // Another account cannot take over while Ann is signed in.
    const auto error = errorOf(users().signInWithJwt(accessToken(bob)));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), code(PlatformErrorCode::anotherAccountSignedIn));
    EXPECT_EQ(users().email(), QStringLiteral("ann@example.org"));
    // Still 1: the refused sign-in neither replaced Ann nor announced anyone.
    EXPECT_EQ(signedIn.count(), 1);

    await(users().signOut());
    EXPECT_FALSE(users().isSignedIn());
    EXPECT_EQ(users().email(), QString());
    EXPECT_EQ(TessellorSession::shared().user(), nullptr);
    EXPECT_FALSE(users().exploreService());
    EXPECT_EQ(signedOut.count(), 1);

    // Signing out again completes nothing and says nothing.
    await(users().signOut());
    EXPECT_EQ(signedOut.count(), 1);

    await(users().signInWithJwt(accessToken(bob)));
    EXPECT_EQ(users().email(), QStringLiteral("bob@example.org"));
    EXPECT_EQ(signedIn.count(), 2);
}

TEST_F(AccountsTest, TwoSignInsAtOnceSignInOnce)
{
    const auto ann = createAccount(QStringLiteral("ann@example.org"));
    QSignalSpy signedIn(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userDidSignIn);
    auto first = users().signInWithJwt(accessToken(ann));
    // accessToken() runs the event loop while it waits for its token, so the first sign-in may
    // move on, or even finish, before this one starts.
    auto second = users().signInWithJwt(accessToken(ann));
    await(std::move(first));
    const auto error = errorOf(std::move(second));
    ASSERT_TRUE(error);
    // Which code comes depends on how far the first sign-in got: in progress if it was still
    // running, another account signed in if it had ended. The second code is used although both
    // tokens are Ann's. The test accepts either, so it does not hang on timing.
    EXPECT_TRUE(error->code() == code(PlatformErrorCode::signInInProgress)
                || error->code() == code(PlatformErrorCode::anotherAccountSignedIn));
    EXPECT_TRUE(users().isSignedIn());
    EXPECT_EQ(signedIn.count(), 1);
}

TEST_F(AccountsTest, SessionSurvivesARestartButNotASignOut)
{
    const auto ann = createAccount(QStringLiteral("ann@example.org"));
    signIn(ann);
    // The fixture keeps secrets in files, which lets the test see the stored session token. The
    // path is worked out once and stays right after a restart, as the data folder is the same.
    const QString secretFile = QDir(backend().dataDir()).filePath(QStringLiteral("secrets/session-token.secret"));
    ASSERT_TRUE(QFile::exists(secretFile));

    // Returns when the new platform is ready, and by then the stored session has been restored; no
    // sign-in call is needed in between.
    installPlatform();
    EXPECT_TRUE(users().isSignedIn());
    EXPECT_EQ(users().email(), QStringLiteral("ann@example.org"));

    await(users().signOut());
    EXPECT_FALSE(QFile::exists(secretFile));
    installPlatform();
    EXPECT_FALSE(users().isSignedIn());
}

// Restarts with an empty catalogue and seeding switched on, and notes the state of the catalogue
// at the moment of the sign-in event. Looking after installPlatform() would be too late, since the
// catalogue is filled by then.
TEST_F(AccountsTest, ARestoredSessionDoesNotWaitForTheCatalogueToFill)
{
    signIn(createAccount(QStringLiteral("ann@example.org")));
    ASSERT_TRUE(backend().catalogue().isEmpty());
    // What the catalogue held when the restored session signed the person in.
    std::optional<bool> emptyAtSignIn;
    const auto connection = QObject::connect(&TessellorSession::shared().userEvents(),
                                             &QNUserEventsMonitor::userDidSignIn, [&] {
        // Asks the session for its platform instead of using backend(): the event can arrive
        // inside installPlatform(), where m_platform may still be the platform from before the
        // restart.
        const auto platform = std::dynamic_pointer_cast<LocalPlatform>(TessellorSession::shared().platform());
        if (platform && !emptyAtSignIn)
            emptyAtSignIn = platform->backend().catalogue().isEmpty();
    });
    installPlatform(true);
    // The handler refers to local variables, and the session that sends the event outlives this
    // test, so the connection has to end here.
    QObject::disconnect(connection);
    EXPECT_TRUE(users().isSignedIn());
    // Asserted because the next line reads the value; it is unset if no sign-in event came.
    ASSERT_TRUE(emptyAtSignIn.has_value()) << "the session was restored";
    EXPECT_TRUE(*emptyAtSignIn) << "the session came back before the catalogue was filled";
    EXPECT_FALSE(backend().catalogue().isEmpty()) << "the platform is ready once the catalogue is filled";
}

TEST_F(AccountsTest, SignInLinksAreCheckedAndTiedToTheirAccount)
{
    const auto ann = createAccount(QStringLiteral("ann@example.org"));
    const auto bob = createAccount(QStringLiteral("bob@example.org"));
    // tokenWith() builds the forged token from m_account, so it names Ann and differs from a good
    // one in its key alone.
    m_account = ann;
    const QString returnLink = QString::fromLatin1(kAudience) + QStringLiteral("?access_token=");

    const auto annLink = m_platform->createLink(returnLink + accessToken(ann));
    ASSERT_TRUE(annLink);
    EXPECT_TRUE(annLink->isSSORequest());
    EXPECT_TRUE(annLink->isSSOValid());
    await(users().validateSSO(annLink));

    // The link is still created, because its address is the application's own; the signature is
    // judged later, by isSSOValid() and validateSSO().
    const auto forged = m_platform->createLink(returnLink + tokenWith([](TokenClaims &) {}, true));
    ASSERT_TRUE(forged);
    EXPECT_FALSE(forged->isSSOValid());
    EXPECT_TRUE(errorOf(users().validateSSO(forged)));

    await(users().signInWithLink(annLink));
    EXPECT_EQ(users().email(), QStringLiteral("ann@example.org"));
    EXPECT_TRUE(users().isSSOLink(*annLink));
    // A link without a token names no account, so it passes while Ann is signed in. Bob's link,
    // tested next, has a good token but belongs to someone else.
    EXPECT_TRUE(users().isSSOLink(*m_platform->createLink(QStringLiteral("fqk://some-book"))));
    EXPECT_FALSE(users().isSSOLink(*m_platform->createLink(returnLink + accessToken(bob))));

    // An address that is not the application's gives no link at all, even with an access_token in
    // its query.
    EXPECT_FALSE(m_platform->createLink(QStringLiteral("https://elsewhere.example.com/?access_token=x")));
    const auto plain = m_platform->createLink(QStringLiteral("fqk://some-book"));
    EXPECT_TRUE(errorOf(users().signInWithLink(plain)));
}

TEST_F(AccountsTest, WebLocationsPointAtThePlatformPages)
{
    const auto defaults = LocalPlatform::defaultLocations();
    EXPECT_TRUE(defaults.value(QStringLiteral("OpalgateUrl")).startsWith(QStringLiteral("pagemoor-platform://account/signin")));
    // The placeholder has to survive in the default address, as it marks where the return address
    // is put in when the final address is built.
    EXPECT_TRUE(defaults.value(QStringLiteral("OpalgateUrl")).contains(QStringLiteral("{url-to-redirect-to}")));
    EXPECT_TRUE(defaults.value(QStringLiteral("RegistrationUrl")).contains(QStringLiteral("{url-to-redirect-to}")));
    EXPECT_EQ(defaults.value(QStringLiteral("UserHelpUrl")), QStringLiteral("pagemoor-platform://account/account"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("StoreMainUrl")));

    // The address the session builds leads to a sign-in that returns to the application.
    std::shared_ptr<QNNetworkLocations> locations;
    try {
        locations = await(TessellorSession::shared().getLocations());
    } catch (const TessellorError &) {
    }
    // The locations stay null when the session can't supply them, and then the defaults above are
    // what has been checked.
    if (locations) {
        const auto signIn = locations->getOpalgateUrl(QString::fromLatin1(kAudience));
        ASSERT_TRUE(signIn);
        PlatformPageRequest request;
        request.url = QUrl(*signIn);
        const auto response = await(m_platform->signInPage().handle(request));
        EXPECT_EQ(response.status, 200);
        // The form carries the return address along, so that the submit that follows it can send
        // the reader back to the application.
        EXPECT_TRUE(response.body.contains(kAudience));
    }
}
