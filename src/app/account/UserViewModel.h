#pragma once

#include "app/account/AlertContent.h"
#include "app/account/WebAuthenticationSession.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/LanguageCode.h"
#include "app/config/clients/LocationsClient.h"
#include "base/Reactive.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <typeindex>
#include <typeinfo>

namespace tessellor {
class NetworkMonitor;
class QNLink;
class Session;
class UserService;
} // namespace tessellor

namespace pagemoor {

// The application's one holder of the signed-in state. It follows the
// platform's sign-in and sign-out events and the network, signs in through
// the platform's page in the application's own browser window, with a token
// or with a link (one sign-in at a time), raises the alerts the shell shows
// and carries out the actions chosen in them, and fetches two feature flags
// of the signed-in account. It never holds an account record or a token
// beyond the sign-in that uses it. Main thread only.
class UserViewModel : public QObject
{
    Q_OBJECT

public:
    enum class Status : quint8 { idle = 0, signingIn = 1, unavailable = 2 };

    // What the person chose in an alert. The confirmations carry the link
    // they are about.
    struct AlertAction
    {
        enum class Kind { confirmSignOut = 0, confirmSignIn = 1, retryWebAuth = 2, quit = 3 };
        Kind kind;
        std::shared_ptr<tessellor::QNLink> link;

        friend bool operator==(const AlertAction &a, const AlertAction &b)
        {
            return a.kind == b.kind && a.link == b.link;
        }
    };
    using Alert = AlertContent<AlertAction>;

    // How long an answer to a browser sign-in may take.
    static constexpr int browserSignInValiditySeconds = 15 * 60;
    // Retried attempts of the explore query before the last one.
    static constexpr int exploreRetries = 3;
    static constexpr const char *appVersionForUsersFirstSignInKey
        = "AppVersionForUsersFirstSignInKey";
    static constexpr const char *hasExploreKey = "has_explore";

    explicit UserViewModel(tessellor::Session &session, QObject *parent = nullptr);
    ~UserViewModel() override;

    const base::CurrentValueSubject<bool> &signedIn() const { return m_signedIn; }
    const base::CurrentValueSubject<Status> &status() const { return m_status; }
    const base::CurrentValueSubject<bool> &hasExplore() const { return m_hasExplore; }
    const base::CurrentValueSubject<bool> &drillwiseIsEnabled() const
    {
        return m_drillwiseIsEnabled;
    }
    // The alert the shell should show, or none.
    const base::CurrentValueSubject<std::optional<Alert>> &alert() const { return m_alert; }
    // The link for the library once it is known to belong to the signed-in
    // account (a book to open, the library, a search), until the library
    // has taken it; null while there is none. A library made later still
    // gets the link waiting for it.
    const base::CurrentValueSubject<std::shared_ptr<tessellor::QNLink>> &links() const
    {
        return m_links;
    }
    // The library took the waiting link.
    void linkHandled();

    // An object of the signed-in user (the library model, the highlighter
    // list): made by `make` on the first request after this model's creation
    // or after a sign-out, owned here, and dropped at the next sign-out,
    // after `willDrop` ran on it. The subsystems above the account make
    // their own objects through it. Main thread only.
    template<class T>
    T *userObject(const std::function<T *()> &make, std::function<void(T &)> willDrop = {})
    {
        UserObject &slot = m_userObjects[std::type_index(typeid(T))];
        if (slot.object)
            return static_cast<T *>(slot.object.data());
        T *object = make();
        if (!object)
            return nullptr;
        object->setParent(this);
        slot.object = object;
        slot.willDrop = willDrop ? std::function<void()>([object, willDrop] { willDrop(*object); })
                                 : std::function<void()>();
        return object;
    }
    // Set by the shell; called for the quit action of an alert.
    std::function<void()> onUserDidRequestQuitApp;

    bool isSignInRunning() const { return m_signInRunning; }
    bool isBrowserSignInRunning() const { return m_webAuthSession != nullptr; }

    // The browser window of a sign-in: made by `factory` (the application's
    // own web-engine window unless a test gives another), attached to the
    // window `anchor` gives (the application's first window when none).
    void setWebAuthenticationSessionFactory(WebAuthenticationSessionFactory factory);
    void setPresentationAnchor(std::function<QWidget *()> anchor);

    // Opens the platform's sign-in page in the application's browser window;
    // a sign-in window still open is closed first. Nothing while signed in
    // or without a page address.
    QCoro::Task<> signInWithBrowser();
    // Closes the running browser sign-in, if any.
    void cleanUpWebAuthSession();
    // The browser window's answer: an address of the application's return
    // address with this sign-in's state value signs in with its token (or
    // is taken as a link); anything else, a closed window or an error, is
    // dropped.
    QCoro::Task<> handleWebAuthCallback(std::optional<QUrl> url,
                                        std::optional<WebAuthenticationSession::Error> error);

    // Signs in with a token of the platform's sign-in page that answers the
    // application's own browser sign-in. While a sign-in runs the token is
    // dropped; returns when the running sign-in has ended.
    QCoro::Task<> processJWT(QString token);
    // A book or sign-in link: checked against the signed-in account and, for
    // a sign-in link, by the platform. A sign-in link signs in only after
    // the person confirmed which account (`accountConfirmed`), through the
    // sign-out question when someone else is signed in.
    QCoro::Task<> processLink(std::shared_ptr<tessellor::QNLink> link,
                              bool accountConfirmed = false);
    // Clears the alert and carries out the chosen action; none does nothing.
    QCoro::Task<> handle(std::optional<AlertAction> action);
    // Signs the account out; a failure is logged. Asks nothing.
    QCoro::Task<> signOut();

    // The explore flag: the stored value unless `forceRefresh`, else asked
    // of the platform (and stored). An answer that arrives after the
    // signed-in account changed is dropped.
    void fetchExploreFlag(bool forceRefresh);
    QCoro::Task<bool> fetchHasAssets(int retries);
    // Whether practice questions are offered for the brand.
    QCoro::Task<> checkDrillwiseEnabled();

    // The address of the platform's sign-in page for a browser sign-in, with
    // a new state value that the answer must carry; none without a page.
    QCoro::Task<std::optional<QUrl>> makeSignInURL();
    // Whether `url` answers a browser sign-in this application started: its
    // own scheme and return address and a state value it handed out and has
    // not seen answered. A state value counts once.
    bool takeBrowserSignInAnswer(const QUrl &url);
    // The return address browser sign-ins answer to.
    QString redirectUri() const;
    // The value of the first "access_token" query item; none when there is
    // no such item or it has no value (an empty value is a token).
    static std::optional<QString> accessToken(const QUrl &url);

signals:
    void signInTaskEnded();
    // A browser sign-in window opened or closed.
    void browserSignInRunningChanged(bool running);

private:
    void dropUserObjects();
    void handleUserDidSignIn();
    void handleUserDidSignOut();
    void updateStatus(bool online);
    void setStatus(Status status);
    void setAlert(std::optional<Alert> alert);
    void endWebAuthSession(bool cancel);
    // Takes the one sign-in task; false (logged) while one runs.
    bool beginSignInTask(const char *skipped);
    QCoro::Task<> signInWithToken(QString token);
    QCoro::Task<> signInWithLink(std::shared_ptr<tessellor::QNLink> link, bool accountConfirmed);
    void handleSignInError(const std::exception &error);
    void finishSignIn();
    bool isOnline() const;
    std::shared_ptr<tessellor::UserService> userService() const;

    tessellor::Session &m_session;
    Dependency<AnalyticsClient> m_analytics;
    Dependency<AnonymousUserStorageEntityClient> m_anonymousUserStore;
    Dependency<LanguageCode> m_languageCode;
    Dependency<LocationsClient> m_locations;
    std::shared_ptr<tessellor::NetworkMonitor> m_networkMonitor;

    base::CurrentValueSubject<bool> m_signedIn { false };
    base::CurrentValueSubject<bool> m_drillwiseIsEnabled { false };
    base::CurrentValueSubject<bool> m_hasExplore { false };
    base::CurrentValueSubject<Status> m_status { Status::unavailable };
    base::CurrentValueSubject<std::shared_ptr<tessellor::QNLink>> m_links { nullptr };
    struct UserObject
    {
        QPointer<QObject> object;
        std::function<void()> willDrop;
    };
    std::map<std::type_index, UserObject> m_userObjects;
    base::CurrentValueSubject<std::optional<Alert>> m_alert { std::nullopt };
    bool m_signInRunning = false;
    std::unique_ptr<WebAuthenticationSession> m_webAuthSession;
    WebAuthenticationSessionFactory m_webAuthFactory;
    std::function<QWidget *()> m_anchor;
    QHash<QString, QDateTime> m_pendingSignInStates;
    // Counts sign-ins and sign-outs: a flag fetched for one account is not
    // applied once another (or none) is signed in.
    quint64 m_userGeneration = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
