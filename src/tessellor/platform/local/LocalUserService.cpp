/*
 * Keeps track of who is signed in to the local platform and moves the session between signed out
 * and signed in. A sign-in by token or link and the restoring of a stored session both verify a
 * signed token, look up its account and end in becomeSignedIn(), which updates the session and
 * announces the change. m_account is the one mark of being signed in, and the per-user services
 * are null without it. The work suspends at several points, so m_busy keeps sign-in and sign-out
 * apart, and m_account is tested again after the awaits.
 */
#include "tessellor/platform/local/LocalUserService.h"

#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/User.h"
#include "tessellor/flashcards/UserFlashcards.h"
#include "tessellor/platform/PlatformErrorCode.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/UserDataStore.h"
#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/LibraryStore.h"
#include "tessellor/platform/local/LocalDrillwiseService.h"
#include "tessellor/platform/local/LocalExploreService.h"
#include "tessellor/platform/local/PlatformBackend.h"
#include "tessellor/platform/local/TokenSigner.h"

#include <QLoggingCategory>

namespace tessellor {

Q_LOGGING_CATEGORY(lcUser, "tessellor.platform.user")

namespace {

TessellorError authError(PlatformErrorCode code, const QString &message)
{
    return TessellorError::auth(QNTaskErrorDomainEnum::authentication, std::int32_t(code), message);
}

// Called for failed checks only, so a valid one never reaches the default. Whatever is neither
// expiry nor a wrong audience is reported as an invalid token.
PlatformErrorCode codeFor(TokenSigner::Check check)
{
    switch (check) {
    case TokenSigner::Check::expired:
        return PlatformErrorCode::tokenExpired;
    case TokenSigner::Check::wrongAudience:
        return PlatformErrorCode::tokenForeignAudience;
    default:
        return PlatformErrorCode::tokenInvalid;
    }
}

// Resets a flag when a task ends, however it ends.
struct BusyGuard
{
    explicit BusyGuard(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // The guard lives in the coroutine's frame, so this runs after a co_return, after a throw, and
    // when a suspended frame is destroyed. The flag is held by reference and must outlive the
    // guard.
    ~BusyGuard() { m_flag = false; }
    bool &m_flag;
};

} // namespace

// The drillwise service gets a function instead of an id, because nobody is signed in yet when it
// is made and the account can change later. The function gives an empty string while signed out.
LocalUserService::LocalUserService(PlatformBackend &backend, Session &session)
    : m_backend(backend)
    , m_session(session)
    , m_explore(std::make_shared<LocalExploreService>(backend))
    , m_drillwise(std::make_shared<LocalDrillwiseService>(backend, [this] { return accountId(); }))
{
}

LocalUserService::~LocalUserService() = default;

QString LocalUserService::email() const
{
    return m_account ? m_account->email : QString();
}

QString LocalUserService::firstName() const
{
    return m_account ? m_account->firstName : QString();
}

QString LocalUserService::accountId() const
{
    return m_account ? m_account->id : QString();
}

// Returns the token's account or throws an authentication error, and leaves the sign-in state
// alone. That is why validateSSO() and accountOfLink() can use it without signing anyone in.
QCoro::Task<PlatformAccount> LocalUserService::checkAccessToken(QString jwt)
{
    std::shared_ptr<const TokenSigner> signer;
    try {
        signer = co_await m_backend.signer();
    } catch (const std::exception &) {
        // Reported apart from a bad token, since the token has not been looked at yet.
        throw authError(PlatformErrorCode::secretStoreUnavailable,
                        QStringLiteral("The platform cannot check sign-ins right now."));
    }
    TokenClaims claims;
    const auto check = signer->verify(jwt, m_backend.audience(), TokenClaims::Use::access,
                                      QDateTime::currentDateTimeUtc(), &claims);
    if (check != TokenSigner::Check::valid) {
        qCInfo(lcUser) << "A sign-in token was refused:" << TokenSigner::describe(check);
        throw authError(codeFor(check), TokenSigner::describe(check));
    }
    // A token can still verify after its account is gone, so the account is looked up as well. The
    // subject is read only now that the check has passed.
    const auto account = m_backend.accounts().findById(claims.subject);
    if (!account)
        throw authError(PlatformErrorCode::unknownAccount, QStringLiteral("The account of this sign-in does not exist."));
    co_return *account;
}

QCoro::Task<void> LocalUserService::signInWithJwt(QString jwt, ProgressHandler progress)
{
    // Both tests and the guard come before the first co_await, so a second call made while this
    // one is suspended finds m_busy set and is refused.
    if (m_busy)
        throw authError(PlatformErrorCode::signInInProgress, QStringLiteral("Another sign-in is running."));
    if (m_account)
        throw authError(PlatformErrorCode::anotherAccountSignedIn,
                        QStringLiteral("An account is signed in. Sign out before signing in again."));
    BusyGuard busy(m_busy);
    // Progress has just two steps, 0.0 here and 1.0 after the account is in place; a sign-in that
    // fails never reports 1.0.
    if (progress)
        progress(ProgressEvent{0.0});
    const PlatformAccount account = co_await checkAccessToken(jwt);
    const QString sessionToken = co_await m_backend.issueSessionToken(account);
    const QString key = QString::fromLatin1(kSessionTokenKey);
    const QByteArray secret = sessionToken.toLatin1();
    // Failing to store the session does not fail the sign-in, which then holds for this run alone.
    if (!co_await m_backend.secrets().write(key, secret))
        qCWarning(lcUser) << "The session could not be kept; the account will be signed out at the next start";
    // m_busy keeps out a second call of this method, but restoreSession() goes by m_account alone
    // and may have set it during the awaits.
    if (m_account) // signed in by someone else while this one waited
        throw authError(PlatformErrorCode::anotherAccountSignedIn,
                        QStringLiteral("An account is signed in. Sign out before signing in again."));
    becomeSignedIn(account);
    if (progress)
        progress(ProgressEvent{1.0});
}

QCoro::Task<void> LocalUserService::signInWithLink(std::shared_ptr<QNLink> link)
{
    // A missing link and a link that carries no sign-in request get the same error.
    if (!link || !link->isSSORequest())
        throw authError(PlatformErrorCode::linkWithoutSignIn, QStringLiteral("This link does not sign in."));
    const QString token = link->token();
    co_await signInWithJwt(token);
}

QCoro::Task<void> LocalUserService::signOut()
{
    // With nobody signed in this does nothing, and no sign-out is announced.
    if (!m_account)
        co_return;
    if (m_busy)
        throw authError(PlatformErrorCode::signInInProgress, QStringLiteral("A sign-in is running."));
    BusyGuard busy(m_busy);
    const QString key = QString::fromLatin1(kSessionTokenKey);
    // Until this await is over the account still counts as signed in, and m_busy turns away a new
    // sign-in.
    co_await m_backend.secrets().remove(key);
    // The account and the session's user are cleared before the signal, so listeners that ask for
    // them find nobody signed in.
    m_account.reset();
    m_session.setUser(nullptr);
    qCInfo(lcUser) << "Signed out";
    Q_EMIT m_session.userEvents().userDidSignOut();
}

// Returning normally means the link's token would be accepted; a refusal arrives as an exception.
// The account that was found is dropped.
QCoro::Task<void> LocalUserService::validateSSO(std::shared_ptr<QNLink> link)
{
    if (!link || !link->isSSORequest())
        throw authError(PlatformErrorCode::linkWithoutSignIn, QStringLiteral("This link does not sign in."));
    const QString token = link->token();
    co_await checkAccessToken(token);
}

QCoro::Task<QString> LocalUserService::accountOfLink(std::shared_ptr<QNLink> link)
{
    const PlatformAccount account = co_await checkAccessToken(link->token());
    co_return account.email;
}

// Tells whether a link fits the present sign-in. With account A signed in, a link without a
// sign-in request gives true, a valid token for A gives true, and a valid token for B gives false.
// With nobody signed in the answer is false for any link.
bool LocalUserService::isSSOLink(const QNLink &link) const
{
    if (!m_account)
        return false;
    if (!link.isSSORequest())
        return true;
    // This method cannot wait, so a signer that is not loaded yet means false.
    const auto signer = m_backend.loadedSigner();
    if (!signer)
        return false;
    TokenClaims claims;
    // The subject is compared only after the check has come out valid, as && stops at the first
    // false.
    return signer->verify(link.token(), m_backend.audience(), TokenClaims::Use::access,
                          QDateTime::currentDateTimeUtc(), &claims)
        == TokenSigner::Check::valid
        && claims.subject == m_account->id;
}

QCoro::Task<QString> LocalUserService::ssoRedirect(QString to)
{
    // The platform's pages need no session hand-over: the address is opened as it is.
    co_return to;
}

base::Publisher<QList<std::shared_ptr<QNHighlighter>>> LocalUserService::observeHighlighters()
{
    if (const auto annotations = m_account ? UserAnnotations::forSession(m_session) : nullptr)
        return annotations->observeHighlighters();
    // Signed out, or without annotations, a subscriber gets one empty list and nothing after it.
    // This publisher does not switch over at a later sign-in, so the caller has to observe again
    // then.
    return base::Publisher<QList<std::shared_ptr<QNHighlighter>>>::create(
        [](base::Subscriber<QList<std::shared_ptr<QNHighlighter>>> subscriber) {
            subscriber.receive({});
            return base::Cancellable();
        });
}

std::shared_ptr<QNHighlighter>
LocalUserService::createHighlighter(const QString &label, QNHighlighterColorEnum color, bool shared)
{
    const auto annotations = m_account ? UserAnnotations::forSession(m_session) : nullptr;
    // The same error covers a signed-in session that has no annotations to offer.
    if (!annotations)
        throw authError(PlatformErrorCode::notSignedIn,
                        QStringLiteral("Sign in to make highlighters."));
    return annotations->createHighlighter(label, color, shared);
}

// The service is made once in the constructor and merely withheld while signed out, so the next
// sign-in hands out the same object. The drillwise service works the same way.
std::shared_ptr<ExploreService> LocalUserService::exploreService() const
{
    return m_account ? m_explore : nullptr;
}

std::shared_ptr<DrillwiseService> LocalUserService::drillwiseService() const
{
    return m_account ? m_drillwise : nullptr;
}

// Fetched through the session at each call instead of being kept here, as is the data store below.
std::shared_ptr<Flashcards> LocalUserService::flashcards() const
{
    return m_account ? UserFlashcards::forSession(m_session) : nullptr;
}

std::shared_ptr<UserDataStore> LocalUserService::dataStore() const
{
    return m_account ? UserDataStore::forSession(m_session) : nullptr;
}

// The result says whether someone is signed in at the end, not whether this call did it. The
// failures handled here give false instead of an error, so a start without a usable stored session
// goes on signed out.
QCoro::Task<bool> LocalUserService::restoreSession()
{
    if (m_account)
        co_return true;
    const QString key = QString::fromLatin1(kSessionTokenKey);
    const auto stored = co_await m_backend.secrets().read(key);
    if (!stored || stored->isEmpty())
        co_return false;
    std::shared_ptr<const TokenSigner> signer;
    try {
        signer = co_await m_backend.signer();
    } catch (const std::exception &) {
        // The stored token stays where it is: a signer that cannot be had says nothing about the
        // token, and a later start can try it again.
        co_return false;
    }
    TokenClaims claims;
    // Checked for session use, whereas a sign-in checks its token for access use.
    const auto check = signer->verify(QString::fromLatin1(*stored), m_backend.audience(), TokenClaims::Use::session,
                                      QDateTime::currentDateTimeUtc(), &claims);
    // The account is looked up only for a valid token, so a refused token and a vanished account
    // both arrive below as no account.
    const auto account = check == TokenSigner::Check::valid ? m_backend.accounts().findById(claims.subject)
                                                             : std::nullopt;
    if (!account) {
        qCInfo(lcUser) << "The stored session is no longer valid:" << TokenSigner::describe(check);
        // Removed so that the next start does not meet the same unusable token.
        co_await m_backend.secrets().remove(key);
        co_return false;
    }
    // Someone may have signed in during the awaits; that account is kept and the stored one is not
    // put over it.
    if (m_account)
        co_return true;
    becomeSignedIn(*account);
    co_return true;
}

// The order matters. The favourites are ensured first, so an exception there leaves nobody half
// signed in. The account is set before the session's user, and the signal comes last, so its
// listeners find the services that depend on m_account already available.
void LocalUserService::becomeSignedIn(const PlatformAccount &account)
{
    LibraryStore(m_backend.database()).ensureFavorites(account.id);
    m_account = account;
    m_session.setUser(std::make_shared<User>(m_session.anonymousUserGuid(), account.id));
    qCInfo(lcUser) << "Signed in";
    Q_EMIT m_session.userEvents().userDidSignIn();
}

} // namespace tessellor
