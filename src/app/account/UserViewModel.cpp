/*
 * Turns the platform's sign-in and sign-out events, network changes and user choices into
 * observable values, and runs sign-ins with a token, a link or a browser window. A browser answer
 * passes a state check and then joins the token or link path; both paths take the same single
 * task, which ends in one place that restores the status. The service's own signed-in answer
 * guards decisions, while the published value follows later through queued events. Coroutines keep
 * a guarded pointer to the model and test it after a wait before touching members. A generation
 * counter keeps late flag answers away from another account.
 */
#include "app/account/UserViewModel.h"

#include "app/account/BrowserSignInSession.h"
#include "app/account/SignInErrorText.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/NonFatalError.h"
#include "app/config/settings/AppConfiguration.h"
#include "base/NextSignal.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/DrillwiseService.h"
#include "tessellor/platform/ExploreService.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/Platform.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/UserService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

namespace pagemoor {

namespace {

// The helpers in this namespace are not members, so they have no QObject tr of their own; the
// fixed context tells Qt where to look their texts up. Without a translation the source text comes
// back.
QString tr(const char *text)
{
    return QCoreApplication::translate("UserViewModel", text);
}

using Alert = UserViewModel::Alert;
using AlertAction = UserViewModel::AlertAction;
using account::AlertButtonRole;

// The one button carries no action, so choosing it leads handle() to return at once.
Alert linkAlert(const QString &title, const std::optional<QString> &message)
{
    return Alert { title, message, { { SignInErrorText::ok(), std::nullopt, std::nullopt } } };
}

// An address the platform leaves empty still gives a complete sentence, because the text is put in
// front of a question in the confirmation alerts.
QString signingInAs(const QString &email)
{
    return email.isEmpty() ? tr("This link signs in another account.")
                           : tr("This link signs in as %1.").arg(email);
}

const char *statusText(UserViewModel::Status status)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added status.
    switch (status) {
    case UserViewModel::Status::idle:
        return "Sign In status set to idle";
    case UserViewModel::Status::signingIn:
        return "Sign In status set to signing in";
    case UserViewModel::Status::unavailable:
        return "Sign In status set to unavailable";
    }
    return "";
}

// The application's first window, or null.
QWidget *firstWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Hidden main windows and other top-level widgets such as dialogs are passed over, since
        // the sign-in window needs a visible window to attach to.
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

// The state is first read from the service and then kept current by events. An account already
// signed in takes the stored explore flag if there is one, while a sign-in event later forces a
// new query.
UserViewModel::UserViewModel(tessellor::Session &session, QObject *parent)
    : QObject(parent), m_session(session), m_networkMonitor(session.networkMonitor())
{
    const auto service = userService();
    m_signedIn.send(service && service->isSignedIn());
    // Only equality of this number matters: a fetch remembers the value it started with and
    // compares it when the answer arrives.
    m_userGeneration = m_signedIn.value() ? 1 : 0;
    if (service && service->isSignedIn()) {
        m_anonymousUserStore->getText(QString::fromLatin1(appVersionForUsersFirstSignInKey));
        fetchExploreFlag(false);
    }
    // The subscriptions capture this guarded pointer instead of a bare one, so a callback that
    // outlives the model does nothing.
    QPointer<UserViewModel> self(this);
    if (m_networkMonitor) {
        // The first time the network is seen online while signed in, the
        // practice-question flag is asked once.
        m_subscriptions.store(m_networkMonitor->onlineStatus()
                                  .filter([](const bool &online) { return online; })
                                  .first()
                                  .sink([self](const bool &) {
                                      if (!self)
                                          return;
                                      // first() lets one online value through, whether or not
                                      // anyone is signed in. If nobody is, nothing is asked here
                                      // and handleUserDidSignIn() asks after the sign-in.
                                      const auto users = self->userService();
                                      if (users && users->isSignedIn())
                                          self->checkDrillwiseEnabled();
                                  }));
    }
    auto &events = dependency<SessionKey>()->userEvents();
    // Queued delivery runs the handlers on a later turn of the event loop, outside the code that
    // raised the event. Until then m_signedIn can lag behind the service, which is why the sign-in
    // and sign-out methods ask the service itself.
    connect(&events, &tessellor::QNUserEventsMonitor::userDidSignIn, this,
            &UserViewModel::handleUserDidSignIn, Qt::QueuedConnection);
    connect(&events, &tessellor::QNUserEventsMonitor::userDidSignOut, this,
            &UserViewModel::handleUserDidSignOut, Qt::QueuedConnection);
    setStatus(isOnline() ? Status::idle : Status::unavailable);
    if (m_networkMonitor) {
        // Repeated reports of the same network state are filtered out: a second "online" would
        // otherwise set the status to idle in the middle of a sign-in.
        m_subscriptions.store(
            m_networkMonitor->onlineStatus().removeDuplicates().sink([self](const bool &online) {
                if (self)
                    self->updateStatus(online);
            }));
    }
}

UserViewModel::~UserViewModel()
{
    // The subscriptions go first, so that no network change reaches the model while it is being
    // taken apart.
    m_subscriptions.clear();
    // If cancelling runs the completion, that only posts a call to this object, and Qt discards
    // posted calls when their receiver is destroyed.
    if (m_webAuthSession)
        m_webAuthSession->cancel();
}

std::shared_ptr<tessellor::UserService> UserViewModel::userService() const
{
    return m_session.userService();
}

bool UserViewModel::isOnline() const
{
    // Without a monitor the model counts as online, so sign-in is not blocked by missing network
    // information.
    return !m_networkMonitor || m_networkMonitor->isOnline();
}

void UserViewModel::setStatus(Status status)
{
    PM_LOG(statusText(status));
    // The comparison must come before the send, which replaces the value it compares with. Setting
    // signingIn twice in a row, as the sign-out confirmation followed by its link does, closes the
    // browser window only the first time.
    const bool changed = status != m_status.value();
    m_status.send(status);
    // A sign-in with a token or a link takes over from the browser window.
    if (changed && status == Status::signingIn)
        cleanUpWebAuthSession();
}

void UserViewModel::setAlert(std::optional<Alert> alert)
{
    PM_LOG(alert ? "Set alert" : "Cleared alert");
    m_alert.send(std::move(alert));
}

void UserViewModel::updateStatus(bool online)
{
    if (!online) {
        cleanUpWebAuthSession();
        setStatus(Status::unavailable);
    } else {
        setStatus(Status::idle);
    }
}

void UserViewModel::handleUserDidSignIn()
{
    // The counter moves before the two fetches below start, so they remember the new account's
    // number; moved later, their own answers would be dropped as outdated.
    ++m_userGeneration;
    m_analytics->log(AnalyticsEvent::user_sign_in, {});
    // The version of the application with which this person first signed in.
    const QString key = QString::fromLatin1(appVersionForUsersFirstSignInKey);
    // The version is written only while the entry is empty, so later sign-ins with a newer version
    // leave the first one in place.
    if (m_anonymousUserStore->getText(key).isEmpty())
        m_anonymousUserStore->setText(QCoreApplication::applicationVersion(), key);
    checkDrillwiseEnabled();
    // The refresh is forced because the stored flag may have been fetched for an earlier account.
    fetchExploreFlag(true);
    m_signedIn.send(true);
}

void UserViewModel::handleUserDidSignOut()
{
    // Flag queries still under way for the account that left no longer match from here on, so they
    // cannot store or publish their answers after the removal below.
    ++m_userGeneration;
    m_signedIn.send(false);
    m_hasExplore.send(false);
    // Left in the store, the flag would be read as the answer for whoever is signed in at the next
    // start.
    m_anonymousUserStore->removeAttribute(QString::fromLatin1(hasExploreKey));
    dropUserObjects();
}

void UserViewModel::dropUserObjects()
{
    // Taken out first: a willDrop may come back here.
    auto objects = std::move(m_userObjects);
    // A moved-from map is valid but its content is unspecified, so it is emptied explicitly. A
    // userObject() call made from a willDrop then fills a fresh map that the loop below does not
    // walk.
    m_userObjects.clear();
    for (auto &[type, slot] : objects) {
        if (!slot.object)
            continue;
        // The object is tested again after this call because willDrop may itself delete it; the
        // guarded pointer then reads null.
        if (slot.willDrop)
            slot.willDrop();
        // Whoever holds it weakly may still be on the stack: it goes on the next turn.
        if (slot.object) {
            // Without its parent the object is no longer deleted along with this model, and
            // deleteLater() alone decides when it goes.
            slot.object->setParent(nullptr);
            slot.object->deleteLater();
        }
    }
}

void UserViewModel::linkHandled()
{
    // Null is sent only when a link was waiting, so observers are not woken by a repeated null.
    if (m_links.value())
        m_links.send(nullptr);
}

QCoro::Task<> UserViewModel::signOut()
{
    PM_LOG("Signing out");
    const auto service = userService();
    if (!service || !service->isSignedIn())
        co_return;
    try {
        // Nothing is published here on success: the flags, the stored value and the user objects
        // are cleared when the sign-out event arrives.
        co_await service->signOut();
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("⚠️ Unable to sign out: ") + QString::fromUtf8(error.what()));
    }
}

// Carries out the button chosen in an alert. The two confirmations re-enter processLink() with the
// link the alert carried, this time marked as confirmed, so the checks run again from the start.
QCoro::Task<> UserViewModel::handle(std::optional<AlertAction> action)
{
    if (!action)
        co_return;
    // The old alert is cleared before the action runs, because processing the link may raise a new
    // one that a later clearing would wipe out.
    setAlert(std::nullopt);
    QPointer<UserViewModel> self(this);
    const std::shared_ptr<tessellor::QNLink> link = action->link;
    switch (action->kind) {
    case AlertAction::Kind::confirmSignOut: {
        PM_LOG("AlertAction - Did confirm sign out");
        setStatus(Status::signingIn);
        if (const auto service = userService()) {
            try {
                co_await service->signOut();
            } catch (const std::exception &) {
                // The link is processed whether or not the sign-out worked.
            }
        }
        const bool confirmed = true;
        // The confirmation of the sign-out also covers the account, so no second question follows.
        // If the sign-out failed, the service still reports an account and signInWithLink() asks
        // the sign-out question again.
        if (self)
            co_await self->processLink(link, confirmed);
        break;
    }
    case AlertAction::Kind::confirmSignIn: {
        PM_LOG("AlertAction - Did confirm sign in");
        const bool confirmed = true;
        co_await processLink(link, confirmed);
        break;
    }
    case AlertAction::Kind::retryWebAuth:
        PM_LOG("AlertAction - Did select retry web auth");
        if (m_webAuthSession)
            cleanUpWebAuthSession();
        break;
    case AlertAction::Kind::quit:
        PM_LOG("AlertAction - Did select quit");
        if (onUserDidRequestQuitApp)
            onUserDidRequestQuitApp();
        break;
    }
}

// Test and set happen without a wait between them, so on the main thread two callers cannot both
// get the task. A caller that receives true must reach finishSignIn(), or later sign-ins wait for
// a signal that does not come.
bool UserViewModel::beginSignInTask(const char *skipped)
{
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
    // Not running any more when the new status is seen.
    m_signInRunning = false;
    setStatus(isOnline() ? Status::idle : Status::unavailable);
    PM_LOG("signInTask set to nil");
    // The signal comes last: callers waiting in processJWT() or processLink() resume when the flag
    // is free and the status is settled.
    emit signInTaskEnded();
}

// The entry points take the one sign-in task or wait for the running one to
// end. (Arguments of awaited calls are named values: a temporary in an
// awaited expression is not safe with every compiler.)
QCoro::Task<> UserViewModel::processJWT(QString token)
{
    PM_LOG("processJWT");
    if (!beginSignInTask("SignIn Task already running, skipping JWT processing")) {
        // The token is dropped, not queued; the caller only learns that the running sign-in has
        // ended.
        co_await base::nextSignal(this, &UserViewModel::signInTaskEnded);
        co_return;
    }
    QPointer<UserViewModel> self(this);
    // Failures are turned into an alert inside this call, so finishSignIn() is reached after an
    // error as well as after a success.
    co_await signInWithToken(token);
    if (self)
        self->finishSignIn();
}

QCoro::Task<> UserViewModel::processLink(std::shared_ptr<tessellor::QNLink> link,
                                         bool accountConfirmed)
{
    PM_LOG("process link");
    if (!link)
        co_return;
    if (!beginSignInTask("SignIn Task already running, skipping link processing")) {
        co_await base::nextSignal(this, &UserViewModel::signInTaskEnded);
        co_return;
    }
    QPointer<UserViewModel> self(this);
    // The many early returns inside end up here, so a link that only raises a question also frees
    // the task. The person's answer then starts a new one.
    co_await signInWithLink(link, accountConfirmed);
    if (self)
        self->finishSignIn();
}

QCoro::Task<> UserViewModel::signInWithToken(QString token)
{
    setStatus(Status::signingIn);
    const auto service = userService();
    if (!service)
        co_return;
    QPointer<UserViewModel> self(this);
    try {
        const tessellor::ProgressHandler noProgress;
        co_await service->signInWithJwt(token, noProgress);
    } catch (const std::exception &error) {
        PM_LOG("Sign in with jwt failed");
        if (self)
            self->handleSignInError(error);
    }
}

// Sorts a link step by step: a plain link needs a signed-in account, a link of the current account
// is published for the library, and the remaining ones must be valid and accepted by the platform
// before anyone is asked about them. The sign-in itself is the last step, reached only with nobody
// signed in and the account confirmed.
QCoro::Task<> UserViewModel::signInWithLink(std::shared_ptr<tessellor::QNLink> link,
                                            bool accountConfirmed)
{
    setStatus(Status::signingIn);
    QPointer<UserViewModel> self(this);
    // A link that came with the start waits for the stored session, as a file does.
    if (const auto platform = m_session.platform())
        co_await platform->whenReady();
    if (!self)
        co_return;
    const auto service = self->userService();
    if (!service)
        co_return;
    // Only a link that requests a sign-in can do anything without an account; another kind, such
    // as a book link, ends with an alert.
    if (!service->isSignedIn() && !link->isSSORequest()) {
        setAlert(linkAlert(SignInErrorText::linkErrorTitle(), SignInErrorText::notSignedIn()));
        co_return;
    }
    if (service->isSSOLink(*link)) {
        PM_LOG("link is for current user, passing link on for further processing");
        m_links.send(link);
        co_return;
    }
    if (!link->isSSOValid()) {
        PM_LOG("Link SSO not Valid");
        setAlert(linkAlert(SignInErrorText::tokenIsInvalid(), std::nullopt));
        co_return;
    }
    // The platform checks the token before anything is done with it, and
    // says which account it signs in.
    QString email;
    // The flag carries the failure out of the catch block, so the test for a destroyed model below
    // covers both outcomes before the alert is set.
    bool authorized = true;
    try {
        email = co_await service->accountOfLink(link);
    } catch (const std::exception &) {
        authorized = false;
    }
    if (!self)
        co_return;
    if (!authorized) {
        PM_LOG("Unauthorized link");
        setAlert(linkAlert(SignInErrorText::linkErrorTitle(), SignInErrorText::tokenNotAuthorized()));
        co_return;
    }
    // This comes before the test of accountConfirmed, so even a confirmed link does not replace a
    // signed-in account without the sign-out question.
    if (service->isSignedIn()) {
        PM_LOG("Needs Confirm Sign Out");
        setAlert(Alert { tr("Sign Out"),
                         tr("Are you sure you want to sign out?") + QLatin1Char(' ')
                             + signingInAs(email),
                         { { tr("Sign Out"), AlertButtonRole::destructive,
                             AlertAction { AlertAction::Kind::confirmSignOut, link } },
                           { tr("Cancel"), AlertButtonRole::cancel, std::nullopt } } });
        co_return;
    }
    if (!accountConfirmed) {
        // A link this application did not ask for: the person says whether
        // this account is the one to sign in.
        PM_LOG("Needs Confirm Sign In");
        setAlert(Alert { tr("Sign In"), signingInAs(email) + QLatin1Char(' ') + tr("Do you want to sign in?"),
                         { { tr("Sign In"), std::nullopt,
                             AlertAction { AlertAction::Kind::confirmSignIn, link } },
                           { tr("Cancel"), AlertButtonRole::cancel, std::nullopt } } });
        co_return;
    }
    PM_LOG("Try signing in with link");
    try {
        co_await service->signInWithLink(link);
        // The link is published only after the sign-in succeeded, so the library then receives the
        // book or page it points to. After a failure nothing is left waiting.
        if (self)
            self->m_links.send(link);
    } catch (const std::exception &error) {
        PM_LOG("Signing in with link failure");
        if (self)
            self->handleSignInError(error);
    }
}

// Framework errors keep their own domain and code in the alert; other exceptions appear as
// std::exception with code 0, and their text goes only to the log and the analytics.
void UserViewModel::handleSignInError(const std::exception &error)
{
    if (const auto *framework = dynamic_cast<const tessellor::TessellorError *>(&error)) {
        const QString domain = NonFatalError::from(*framework).domain;
        // Authentication errors are logged but not reported to analytics as non-fatal errors; the
        // other kinds are both logged and reported.
        if (framework->kind() == tessellor::TessellorError::Kind::auth) {
            PM_LOG(QStringLiteral("%1 - %2").arg(domain).arg(framework->code()));
        } else {
            PM_LOG(framework->localizedDescription());
            m_analytics->logNonFatalException(NonFatalError::from(*framework));
        }
        setAlert(Alert { SignInErrorText::somethingWentWrong(domain, framework->code()),
                         std::nullopt,
                         {} });
        return;
    }
    PM_LOG(QString::fromUtf8(error.what()));
    m_analytics->logNonFatalException(
        NonFatalError { QStringLiteral("std::exception"), 0, QString::fromUtf8(error.what()) });
    setAlert(Alert { SignInErrorText::somethingWentWrong(QStringLiteral("std::exception"), 0),
                     std::nullopt,
                     {} });
}

// Browser sign-in.

void UserViewModel::setWebAuthenticationSessionFactory(WebAuthenticationSessionFactory factory)
{
    m_webAuthFactory = std::move(factory);
}

void UserViewModel::setPresentationAnchor(std::function<QWidget *()> anchor)
{
    m_anchor = std::move(anchor);
}

// Opens the window in two stages: it waits for the restored session and the page address, then
// checks everything again, because the account, the network or the model may have changed
// meanwhile. The answer arrives later in handleWebAuthCallback().
QCoro::Task<> UserViewModel::signInWithBrowser()
{
    PM_LOG("Presenting web view sign in");
    const auto service = userService();
    if (!service || service->isSignedIn())
        co_return;
    // One sign-in window at a time: a window still open (for an attempt the
    // person left) is closed before the new one opens.
    cleanUpWebAuthSession();
    QPointer<UserViewModel> self(this);
    // A session the platform is still restoring needs no sign-in page.
    if (const auto platform = m_session.platform())
        co_await platform->whenReady();
    if (!self)
        co_return;
    const std::optional<QUrl> url = co_await self->makeSignInURL();
    if (!self || !url)
        co_return;
    const auto users = self->userService();
    if (!users || users->isSignedIn() || self->m_status.value() == Status::unavailable)
        co_return;
    // A second call may have opened its window during the waits above, so the closing is repeated
    // just before this one is made.
    self->cleanUpWebAuthSession();
    const QString scheme = QUrl(self->redirectUri()).scheme().toLower();
    QWidget *anchor = self->m_anchor ? self->m_anchor() : firstWindow();
    WebAuthenticationSession::Completion completion
        = [self](std::optional<QUrl> callback, std::optional<WebAuthenticationSession::Error> error) {
              if (!self)
                  return;
              // The answer is handled on a later turn of the event loop, so the session is not
              // taken down from inside its own callback. The model is tested when the call is
              // posted and again when it runs.
              QMetaObject::invokeMethod(
                  self.data(),
                  [self, callback, error] {
                      if (self)
                          self->handleWebAuthCallback(callback, error);
                  },
                  Qt::QueuedConnection);
          };
    std::unique_ptr<WebAuthenticationSession> session;
    if (self->m_webAuthFactory)
        session = self->m_webAuthFactory(*url, scheme, anchor, completion);
    else
        session = std::make_unique<BrowserSignInSession>(*url, scheme, anchor, completion);
    // A session that did not start is destroyed with this local pointer and does not become a
    // member, so isBrowserSignInRunning() stays false.
    if (!session || !session->start()) {
        PM_LOG("⚠️ The sign-in window could not be shown");
        co_return;
    }
    self->m_webAuthSession = std::move(session);
    emit self->browserSignInRunningChanged(true);
}

void UserViewModel::endWebAuthSession(bool cancel)
{
    if (!m_webAuthSession)
        return;
    // The member is emptied before cancel(), so anything that comes back here during the
    // cancelling finds no session and returns, and the signal below is sent once for each window.
    std::unique_ptr<WebAuthenticationSession> session = std::move(m_webAuthSession);
    if (cancel)
        session->cancel();
    // Its window may still be delivering the event that ended it.
    session.release()->deleteLater();
    emit browserSignInRunningChanged(false);
}

void UserViewModel::cleanUpWebAuthSession()
{
    PM_LOG("Cleaning up web auth session");
    endWebAuthSession(true);
}

QCoro::Task<> UserViewModel::handleWebAuthCallback(
    std::optional<QUrl> url, std::optional<WebAuthenticationSession::Error> error)
{
    // The window has ended either way.
    endWebAuthSession(false);
    if (error) {
        PM_LOG("The sign-in window was closed");
        co_return;
    }
    if (!url)
        co_return;
    // The state is checked before the token is even looked at, so an address that answers no
    // sign-in started here cannot sign anyone in.
    if (!takeBrowserSignInAnswer(*url)) {
        PM_LOG("⚠️ A sign-in answer without this application's state value was refused");
        co_return;
    }
    if (const auto token = accessToken(*url)) {
        co_await processJWT(*token);
        co_return;
    }
    QUrl withoutState = *url;
    QUrlQuery query(withoutState);
    // The state value has done its work and is removed, so the link is made from the remaining
    // query items alone.
    query.removeAllQueryItems(QStringLiteral("state"));
    withoutState.setQuery(query);
    const std::shared_ptr<tessellor::QNLink> link
        = m_session.createLink(withoutState.toString(QUrl::FullyEncoded));
    if (link) {
        // The state check showed that this application asked for the sign-in, so the question
        // whether this is the right account is skipped.
        const bool accountConfirmed = true;
        co_await processLink(link, accountConfirmed);
    }
}

std::optional<QString> UserViewModel::accessToken(const QUrl &url)
{
    if (!url.isValid() || !url.hasQuery())
        return std::nullopt;
    // Read the raw items: an item without "=" has no value, unlike "access_token=".
    const QStringList items = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (const QString &item : items) {
        const int equals = item.indexOf(QLatin1Char('='));
        const QString name
            = QUrl::fromPercentEncoding((equals < 0 ? item : item.left(equals)).toUtf8());
        if (name != QLatin1String("access_token"))
            continue;
        // The first matching item decides: for "access_token&access_token=x" the result is none,
        // not "x".
        if (equals < 0)
            return std::nullopt;
        QString value = item.mid(equals + 1);
        // Plus signs become spaces before the percent decoding, so an escaped plus survives:
        // "a%2Bb+c" gives "a+b c". In the other order both would become spaces.
        value.replace(QLatin1Char('+'), QLatin1Char(' '));
        return QUrl::fromPercentEncoding(value.toUtf8());
    }
    return std::nullopt;
}

QString UserViewModel::redirectUri() const
{
    const auto config
        = std::dynamic_pointer_cast<AppConfiguration>(tessellor::TessellorSession::appConfig());
    // An empty address, given when the configuration is of another type, makes makeSignInURL()
    // return none and takeBrowserSignInAnswer() refuse every answer.
    return config ? tessellor::Platform::returnAddressFor(config->urlScheme()) : QString();
}

QCoro::Task<std::optional<QUrl>> UserViewModel::makeSignInURL()
{
    const auto config
        = std::dynamic_pointer_cast<AppConfiguration>(tessellor::TessellorSession::appConfig());
    const QString redirect = redirectUri();
    if (!config || redirect.isEmpty())
        co_return std::nullopt;
    QPointer<UserViewModel> self(this);
    // The client is copied into the coroutine, so the call awaited below does not depend on a
    // member of a model that may be destroyed meanwhile.
    const LocationsClient locations = m_locations.value();
    const QString language = m_languageCode->getCurrent();
    std::optional<QString> address;
    if (config->getServiceTarget() == tessellor::QNServiceTargetEnum::production
        && !config->signInUseOpalgate()) {
        address = co_await locations.getSsoAuthUrl();
    } else {
        address = co_await locations.getOpalgateUrl(language, redirect);
    }
    if (!self || !address)
        co_return std::nullopt;
    // Strict parsing together with the test for a relative address rejects a malformed page
    // address before a state value is recorded for it.
    QUrl url(*address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        co_return std::nullopt;
    // A fresh, unguessable state value binds the answer to this sign-in.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = self->m_pendingSignInStates.begin(); it != self->m_pendingSignInStates.end();) {
        // Entries older than 900 seconds are removed here, which keeps abandoned sign-ins from
        // piling up. One of exactly 900 seconds stays, matching the limit in
        // takeBrowserSignInAnswer().
        it = it.value().secsTo(now) > browserSignInValiditySeconds
            ? self->m_pendingSignInStates.erase(it)
            : ++it;
    }
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    // Four words of 32 bits give 16 bytes, written as 32 hexadecimal digits that need no escaping
    // in a query.
    const QString state = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
    self->m_pendingSignInStates.insert(state, now);
    QUrlQuery query(url);
    // A state item already in the page address is replaced, so the address carries exactly one.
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
    // Scheme and host are compared without regard to case, and the path may be empty or a single
    // slash. User information or a fragment disqualifies the address; the ports must agree, and
    // two addresses without one both give -1.
    const bool ownAddress = url.scheme().compare(expected.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(expected.host(), Qt::CaseInsensitive) == 0
        && (url.path().isEmpty() || url.path() == QLatin1String("/")) && url.userInfo().isEmpty()
        && url.port() == expected.port() && !url.hasFragment();
    if (!ownAddress)
        return false;
    const QUrlQuery query(url);
    const QStringList states
        = query.allQueryItemValues(QStringLiteral("state"), QUrl::FullyDecoded);
    // A missing state and a repeated one are both refused, so there is no doubt which value
    // counts.
    if (states.size() != 1)
        return false;
    const auto it = m_pendingSignInStates.constFind(states.first());
    if (it == m_pendingSignInStates.cend())
        return false;
    // The age is read before the entry is erased, since erasing invalidates the iterator. The
    // entry goes even when it is too old, so a second answer with the same state finds nothing.
    const bool fresh
        = it.value().secsTo(QDateTime::currentDateTimeUtc()) <= browserSignInValiditySeconds;
    m_pendingSignInStates.erase(it);
    return fresh;
}

// Feature flags.

void UserViewModel::fetchExploreFlag(bool forceRefresh)
{
    const QString key = QString::fromLatin1(hasExploreKey);
    // A stored false counts as an answer too, because the presence of the attribute is tested and
    // not its value.
    if (!forceRefresh && m_anonymousUserStore->hasAttribute(key)) {
        m_hasExplore.send(m_anonymousUserStore->getBool(key));
        return;
    }
    // The coroutine takes its data as parameters, which are kept in its frame. Captures would
    // belong to the temporary lambda object, which is gone at the end of this statement while the
    // query may still be waiting.
    [](QPointer<UserViewModel> self, quint64 generation) -> QCoro::Task<> {
        bool result = false;
        try {
            result = co_await self->fetchHasAssets(exploreRetries);
        } catch (const std::exception &error) {
            PM_LOG(QStringLiteral("UserViewModel unable to fetch explore flag - ")
                   + QString::fromUtf8(error.what()));
            // After a failure neither the stored nor the published value changes, so a failed
            // query does not pass for "no explore".
            co_return;
        }
        if (!self)
            co_return;
        if (self->m_userGeneration != generation) {
            PM_LOG("Explore flag of an account no longer signed in was dropped");
            co_return;
        }
        PM_LOG(QStringLiteral("Explore flag set to %1").arg(result ? 1 : 0));
        self->m_anonymousUserStore->setBool(result, QString::fromLatin1(hasExploreKey));
        self->m_hasExplore.send(result);
    }(this, m_userGeneration);
}

QCoro::Task<bool> UserViewModel::fetchHasAssets(int retries)
{
    QPointer<UserViewModel> self(this);
    // With retries at 3 there are four attempts: errors of attempts 0 to 2 are logged and the next
    // follows without a pause, while an error of attempt 3 goes to the caller.
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (!self)
            throw tessellor::TessellorError::taskFailed(tessellor::QNTaskErrorDomainEnum::tessellor,
                                                        0, QStringLiteral("gone"));
        // The services are fetched anew for each attempt, since they may have changed while the
        // previous one was waiting. Without an explore service the answer is false, not an error.
        const auto users = self->userService();
        const auto explore = users ? users->exploreService() : nullptr;
        if (!explore)
            co_return false;
        if (attempt == retries)
            co_return co_await explore->hasAssets();
        try {
            co_return co_await explore->hasAssets();
        } catch (const std::exception &error) {
            PM_LOG(QStringLiteral("UserViewModel failed to fetch explore flag - ")
                   + QString::fromUtf8(error.what()));
        }
    }
    co_return false;
}

QCoro::Task<> UserViewModel::checkDrillwiseEnabled()
{
    QPointer<UserViewModel> self(this);
    // Remembered before the wait, so an answer that arrives after a sign-in or sign-out is not
    // published for the wrong account.
    const quint64 generation = m_userGeneration;
    const int brand = static_cast<int>(m_session.brand());
    // Brands 8 and 9 are asked about as 0; other numbers go through unchanged, so 3 stays 3.
    const int brandKey = (brand == 8 || brand == 9) ? 0 : brand;
    const auto users = userService();
    const auto drillwise = users ? users->drillwiseService() : nullptr;
    if (!drillwise) {
        m_drillwiseIsEnabled.send(false);
        co_return;
    }
    try {
        const bool enabled = co_await drillwise->isDrillwiseEnabled(brandKey);
        if (self && self->m_userGeneration == generation)
            self->m_drillwiseIsEnabled.send(enabled);
    } catch (const std::exception &error) {
        // A failed query leaves the last published value standing; only a missing service sets it
        // to false.
        PM_LOG(QStringLiteral("Failed to check Drillwise 'enabled' status: ")
               + QString::fromUtf8(error.what()));
        if (const auto *framework = dynamic_cast<const tessellor::TessellorError *>(&error))
            PM_LOG(framework->debugDescription());
    }
}

} // namespace pagemoor
