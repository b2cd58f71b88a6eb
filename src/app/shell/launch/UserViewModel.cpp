/*
 * Tracks whether someone is signed in and runs sign-ins from a token or a link, one at a time.
 * processJWT() and processLink() both take the task through beginSignInTask(), await the private
 * coroutine that does the work, and release it in finishSignIn(). Results leave through three
 * subjects: the signed-in flag, the alert to show, and accepted links. An alert that needs a
 * decision ends its task; the choice comes back through handle(), which starts a new one with the
 * same link. Browser sign-ins form a separate pair: makeSignInURL() stores a state value and
 * takeBrowserSignInAnswer() uses it up.
 */
#include "app/shell/launch/UserViewModel.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/NonFatalError.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/config/settings/LanguageCode.h"
#include "app/shell/errors/LocalizedKey.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/LocalPlatform.h"
#include "tessellor/platform/LocalUserService.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/UserService.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

namespace pagemoor {

namespace {

QString text(const char *key, const char *english)
{
    return localizedKey("UserViewModel", key, english);
}

// The names go into the log and into the code shown in the alert. The switch has no default, so a
// compiler can warn when an enumerator is added; a value outside the enum falls through to
// "unknown".
QString domainName(tessellor::QNTaskErrorDomainEnum domain)
{
    switch (domain) {
    case tessellor::QNTaskErrorDomainEnum::tessellor:
        return QStringLiteral("tessellor");
    case tessellor::QNTaskErrorDomainEnum::network:
        return QStringLiteral("network");
    case tessellor::QNTaskErrorDomainEnum::authentication:
        return QStringLiteral("authentication");
    case tessellor::QNTaskErrorDomainEnum::storage:
        return QStringLiteral("storage");
    case tessellor::QNTaskErrorDomainEnum::content:
        return QStringLiteral("content");
    }
    return QStringLiteral("unknown");
}

using Alert = UserViewModel::Alert;
using AlertAction = UserViewModel::AlertAction;

// The button carries no action, and handle() returns at once for that, before it touches the alert
// or anything else.
AlertButtonDescription<AlertAction> okButton()
{
    return { QStringLiteral("ok"), QCoreApplication::translate("UserViewModel", "OK"),
             AlertButtonRole::none, std::nullopt };
}

Alert linkAlert(const QString &title, const std::optional<QString> &message)
{
    return Alert { title, message, { okButton() } };
}

// An empty address means the platform accepted the link without naming the account, so the
// sentence stays general. Both confirmation alerts build on it.
QString signingInAs(const QString &email)
{
    return email.isEmpty()
        ? QCoreApplication::translate("UserViewModel", "This link signs in another account.")
        : QCoreApplication::translate("UserViewModel", "This link signs in as %1.").arg(email);
}

// The account a sign-in link would sign in, as the platform sees it.
QCoro::Task<QString> accountOfLink(std::shared_ptr<tessellor::UserService> service,
                                   std::shared_ptr<tessellor::QNLink> link)
{
    // Only the local service can name the account here; any other service just validates the link,
    // and the empty result selects the general sentence in signingInAs(). A refusal has to arrive
    // as an exception, because the caller takes a normal return as authorized.
    if (auto local = std::dynamic_pointer_cast<tessellor::LocalUserService>(service)) {
        const QString token = link->token();
        const tessellor::PlatformAccount account = co_await local->checkAccessToken(token);
        co_return account.email;
    }
    co_await service->validateSSO(link);
    co_return QString();
}

} // namespace

UserViewModel::UserViewModel(tessellor::Session &session, QObject *parent)
    : QObject(parent), m_session(session)
{
    // The session is kept by reference and must outlive this object. The direct update()
    // afterwards picks up a user who was already signed in before the signal was connected.
    connect(&session, &tessellor::Session::userChanged, this, &UserViewModel::update);
    update();
}

UserViewModel::~UserViewModel() = default;

void UserViewModel::update()
{
    const bool signedIn = m_session.user() != nullptr;
    // Only a change is sent. When one user directly replaces another, the flag goes from true to
    // true and subscribers hear nothing.
    if (signedIn != m_signedIn.value())
        m_signedIn.send(signedIn);
}

QString UserViewModel::somethingWentWrong(const QString &domain, long long code)
{
    // Domain and code are joined first because the translated sentence has a single placeholder:
    // "network" and 401 end as "(network - 401)".
    return QCoreApplication::translate("UserViewModel",
                                       "Something went wrong. Please try again later. (%1)")
        .arg(domain + QStringLiteral(" - ") + QString::number(code));
}

void UserViewModel::raise(Alert alert)
{
    m_alert.send(std::move(alert));
}

bool UserViewModel::beginSignInTask(const char *skipped)
{
    // Nothing suspends between the test and the set, so two coroutines on the same thread cannot
    // both get the task. Each true returned here must be paired with finishSignIn(); otherwise the
    // flag stays set and later callers wait for a signal that does not come.
    if (m_signInRunning) {
        PM_LOG(QString::fromLatin1(skipped));
        return false;
    }
    m_signInRunning = true;
    PM_LOG("new sign in task set");
    return true;
}

void UserViewModel::finishSignIn()
{
    PM_LOG("did finish signing in");
    // The flag is cleared before the signal goes out, so a listener that reacts by starting a
    // sign-in finds the task free.
    m_signInRunning = false;
    PM_LOG("signInTask set to nil");
    emit signInTaskEnded();
}

// The entry points take the one sign-in task or wait for the running one to
// end. (Arguments of awaited calls are named values: a temporary in an
// awaited expression is not safe with every compiler.)
QCoro::Task<> UserViewModel::processJWT(QString token)
{
    PM_LOG("processJWT");
    if (!beginSignInTask("SignIn Task already running, skipping JWT processing")) {
        co_await qCoro(this, &UserViewModel::signInTaskEnded);
        co_return;
    }
    // This object can be destroyed while the sign-in is suspended. The guarded pointer lives in
    // the coroutine and reads null then, so finishSignIn() is not called on a dead object.
    QPointer<UserViewModel> self(this);
    co_await signInWithToken(token);
    if (self)
        self->finishSignIn();
}

QCoro::Task<> UserViewModel::processLink(std::shared_ptr<tessellor::QNLink> link,
                                         bool accountConfirmed)
{
    PM_LOG("process link");
    // A null link leaves before the task is taken, so there is nothing to release and no end
    // signal.
    if (!link)
        co_return;
    if (!beginSignInTask("SignIn Task already running, skipping link processing")) {
        co_await qCoro(this, &UserViewModel::signInTaskEnded);
        co_return;
    }
    QPointer<UserViewModel> self(this);
    // signInWithLink() has many early exits, and all of them come back here, which keeps the
    // release in one place. It does not wait for an answer to an alert, so the task is free again
    // while the question is on screen.
    co_await signInWithLink(link, accountConfirmed);
    if (self)
        self->finishSignIn();
}

QCoro::Task<> UserViewModel::signInWithToken(QString token)
{
    const auto service = m_session.userService();
    // Without a user service the attempt ends silently: no alert is raised and the caller still
    // releases the task.
    if (!service)
        co_return;
    try {
        const tessellor::ProgressHandler noProgress;
        co_await service->signInWithJwt(token, noProgress);
    } catch (const std::exception &error) {
        PM_LOG("Sign in with jwt failed");
        // The exception stops here after being logged and shown, so processJWT() goes on to
        // finishSignIn().
        handleSignInError(error);
    }
}

QCoro::Task<> UserViewModel::signInWithLink(std::shared_ptr<tessellor::QNLink> link,
                                            bool accountConfirmed)
{
    const auto service = m_session.userService();
    if (!service)
        co_return;
    QPointer<UserViewModel> self(this);
    // With nobody signed in, only a sign-in link can lead anywhere; another kind of link has no
    // account to be opened in.
    if (!service->isSignedIn() && !link->isSSORequest()) {
        raise(linkAlert(text("LinkErrorTitle", "This link cannot be used"),
                        text("SSOErrorNotSignedIn", "Sign in first, then open the link again.")));
        co_return;
    }
    // Such a link needs no sign-in, so it is handed on before the validity and token checks below,
    // which matter only for a change of account.
    if (service->isSSOLink(*link)) {
        PM_LOG("link is for current user, passing link on for further processing");
        m_links.send(link);
        co_return;
    }
    // This test needs no waiting, so a link that already fails it is turned down without asking
    // the platform.
    if (!link->isSSOValid()) {
        PM_LOG("Link SSO not Valid");
        raise(linkAlert(
            text("SSOErrorTokenIsInvalid", "This sign-in link is not valid or has expired."),
            std::nullopt));
        co_return;
    }
    // The platform checks the token before anything is done with it, and
    // says which account it signs in.
    QString email;
    bool authorized = true;
    try {
        email = co_await accountOfLink(service, link);
    } catch (const std::exception &) {
        // Only a flag is set here. Raising the alert uses this object, which may be gone after the
        // wait, so that has to follow the test of self.
        authorized = false;
    }
    if (!self)
        co_return;
    if (!authorized) {
        PM_LOG("Unauthorized link");
        raise(linkAlert(
            text("LinkErrorTitle", "This link cannot be used"),
            text("SSOErrorTokenNotAuthorized", "The platform did not accept this sign-in link.")));
        co_return;
    }
    // This holds even when accountConfirmed is true: a link does not replace a signed-in account
    // until that account is signed out. The alert's action keeps the link so that handle() can
    // resume with it. Without a known address the text reads "Are you sure you want to sign out?
    // This link signs in another account."
    if (service->isSignedIn()) {
        PM_LOG("Needs Confirm Sign Out");
        raise(Alert {
            QCoreApplication::translate("UserViewModel", "Sign Out"),
            QCoreApplication::translate("UserViewModel", "Are you sure you want to sign out?")
                + QLatin1Char(' ') + signingInAs(email),
            { { QStringLiteral("signOut"), QCoreApplication::translate("UserViewModel", "Sign Out"),
                AlertButtonRole::destructive,
                AlertAction { AlertAction::Kind::confirmSignOut, link } },
              { QStringLiteral("cancel"), QCoreApplication::translate("UserViewModel", "Cancel"),
                AlertButtonRole::cancel, std::nullopt } } });
        co_return;
    }
    if (!accountConfirmed) {
        // A link this application did not ask for: the person says whether
        // this account is the one to sign in.
        PM_LOG("Needs Confirm Sign In");
        raise(Alert {
            QCoreApplication::translate("UserViewModel", "Sign In"),
            signingInAs(email) + QLatin1Char(' ')
                + QCoreApplication::translate("UserViewModel", "Do you want to sign in?"),
            { { QStringLiteral("signIn"), QCoreApplication::translate("UserViewModel", "Sign In"),
                AlertButtonRole::none, AlertAction { AlertAction::Kind::confirmSignIn, link } },
              { QStringLiteral("cancel"), QCoreApplication::translate("UserViewModel", "Cancel"),
                AlertButtonRole::cancel, std::nullopt } } });
        co_return;
    }
    PM_LOG("Try signing in with link");
    try {
        // Once the sign-in succeeds, the same link goes to m_links, just as one that needed no
        // sign-in does. If it throws, the link is not sent and the error alert appears instead.
        co_await service->signInWithLink(link);
        if (self)
            self->m_links.send(link);
    } catch (const std::exception &error) {
        PM_LOG("Signing in with link failure");
        if (self)
            self->handleSignInError(error);
    }
}

void UserViewModel::handleSignInError(const std::exception &error)
{
    // The cast finds the framework's error only because callers catch by reference, which keeps
    // the dynamic type. Errors of kind auth are logged but not reported to analytics, while other
    // kinds are both. Either way the alert shows the domain and code, for example "(authentication
    // - 7)".
    if (const auto *framework = dynamic_cast<const tessellor::TessellorError *>(&error)) {
        const QString domain = domainName(framework->domain());
        if (framework->kind() == tessellor::TessellorError::Kind::auth) {
            PM_LOG(QStringLiteral("%1 - %2").arg(domain).arg(framework->code()));
        } else {
            PM_LOG(framework->localizedDescription());
            dependency<AnalyticsClient>().logNonFatalException(NonFatalError::from(*framework));
        }
        raise(Alert { somethingWentWrong(domain, framework->code()), std::nullopt, {} });
        return;
    }
    // Other exceptions carry no domain or code, so a fixed "std::exception" and 0 stand in for
    // them in the report and in the alert.
    PM_LOG(QString::fromUtf8(error.what()));
    dependency<AnalyticsClient>().logNonFatalException(
        NonFatalError { QStringLiteral("std::exception"), 0, QString::fromUtf8(error.what()) });
    raise(Alert { somethingWentWrong(QStringLiteral("std::exception"), 0), std::nullopt, {} });
}

QCoro::Task<> UserViewModel::handle(std::optional<AlertAction> action)
{
    if (!action)
        co_return;
    // Clearing comes before the action, because the action may raise a new alert that a later
    // clear would wipe out.
    m_alert.send(std::nullopt);
    switch (action->kind) {
    case AlertAction::Kind::confirmSignOut: {
        PM_LOG("AlertAction - Did confirm sign out");
        QPointer<UserViewModel> self(this);
        // signOut() swallows its errors, so the link is processed in either case. If the account
        // is still signed in, the sign-out question can come up again. The link counts as
        // confirmed because the alert just answered already described the account it signs in.
        co_await signOut();
        const std::shared_ptr<tessellor::QNLink> link = action->link;
        const bool confirmed = true;
        if (self)
            co_await self->processLink(link, confirmed);
        break;
    }
    case AlertAction::Kind::confirmSignIn: {
        const std::shared_ptr<tessellor::QNLink> link = action->link;
        const bool confirmed = true;
        // The link runs through every check again, including the platform's token check, since it
        // may have expired while the question was open.
        co_await processLink(link, confirmed);
        break;
    }
    case AlertAction::Kind::retryWebAuth:
        // The browser sign-in belongs to the sign-in screen, which asks for it.
        PM_LOG("AlertAction - retry web auth");
        break;
    case AlertAction::Kind::quit:
        // Calling an empty std::function throws, so the callback is tested first.
        if (onUserDidRequestQuitApp)
            onUserDidRequestQuitApp();
        break;
    }
}

QCoro::Task<> UserViewModel::signOut()
{
    const auto service = m_session.userService();
    if (!service)
        co_return;
    // Callers cannot tell success from failure by the return; they have to look at the service or
    // the signed-in flag.
    try {
        co_await service->signOut();
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("⚠️ Unable to sign out: ") + QString::fromUtf8(error.what()));
    }
}

QString UserViewModel::redirectUri() const
{
    // The cast gives null when the configuration is absent or of another type. The empty address
    // that follows turns browser sign-in off: makeSignInURL() yields none and
    // takeBrowserSignInAnswer() returns false.
    const auto config
        = std::dynamic_pointer_cast<AppConfiguration>(tessellor::TessellorSession::appConfig());
    return config ? tessellor::LocalPlatform::returnAddressFor(config->urlScheme()) : QString();
}

QCoro::Task<std::optional<QUrl>> UserViewModel::makeSignInURL()
{
    const QString redirect = redirectUri();
    if (redirect.isEmpty())
        co_return std::nullopt;
    QPointer<UserViewModel> self(this);
    const LocationsClient locations = dependency<LocationsClient>();
    const QString language = dependency<LanguageCode>().getCurrent();
    const std::optional<QString> address = co_await locations.getOpalgateUrl(language, redirect);
    if (!self || !address)
        co_return std::nullopt;
    // Strict parsing rejects a malformed address instead of repairing it. No state value has been
    // stored yet at this point, so a failure leaves nothing behind.
    QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid())
        co_return std::nullopt;
    // A fresh, unguessable state value binds the answer to this sign-in.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Expired states are dropped here so that abandoned sign-ins do not pile up. With a limit of
    // 900 seconds, one made 901 seconds ago goes and one made exactly 900 seconds ago stays,
    // matching the test in takeBrowserSignInAnswer(). erase() returns the next entry, so the loop
    // advances only when it keeps one.
    for (auto it = self->m_pendingSignInStates.begin(); it != self->m_pendingSignInStates.end();) {
        it = it.value().secsTo(now) > browserSignInValiditySeconds
            ? self->m_pendingSignInStates.erase(it)
            : ++it;
    }
    // Four 32-bit words from the system's generator give 128 random bits, written as 32
    // hexadecimal characters.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QString state = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    // Earlier states stay valid, so several browser sign-ins can be pending at once.
    self->m_pendingSignInStates.insert(state, now);
    QUrlQuery query(url);
    // A state already present in the address is removed first, because an answer with more than
    // one state is refused later.
    query.removeAllQueryItems(QStringLiteral("state"));
    query.addQueryItem(QStringLiteral("state"), state);
    url.setQuery(query);
    co_return url;
}

bool UserViewModel::takeBrowserSignInAnswer(const QUrl &url)
{
    const QUrl expected(redirectUri());
    if (expected.isEmpty() || !url.isValid())
        return false;
    // The address is compared before any state is looked up, so a URL for another address uses
    // none up. Scheme and host ignore case, and the path may be empty or "/". A missing port is -1
    // on both sides and so compares equal.
    const bool ownAddress = url.scheme().compare(expected.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(expected.host(), Qt::CaseInsensitive) == 0
        && (url.path().isEmpty() || url.path() == QLatin1String("/")) && url.userInfo().isEmpty()
        && url.port() == expected.port() && !url.hasFragment();
    if (!ownAddress)
        return false;
    const QUrlQuery query(url);
    const QStringList states
        = query.allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    // A missing or repeated state is refused, since it would be unclear which one counts.
    if (states.size() != 1)
        return false;
    const auto it = m_pendingSignInStates.constFind(states.first());
    if (it == m_pendingSignInStates.cend())
        return false;
    // Freshness is read before the erase, which invalidates the iterator. The entry goes whether
    // or not it is still fresh: an answer after 600 seconds returns true, one after 901 seconds
    // returns false, and a second answer with either state finds nothing.
    const bool fresh
        = it.value().secsTo(QDateTime::currentDateTimeUtc()) <= browserSignInValiditySeconds;
    m_pendingSignInStates.erase(it);
    return fresh;
}

} // namespace pagemoor
