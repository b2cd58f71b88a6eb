#pragma once

#include "app/shell/questions/AlertDescription.h"
#include "base/Reactive.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class QNLink;
class Session;
} // namespace tessellor

namespace pagemoor {

// The least form of the application's one user view model: whether someone
// is signed in (following the session's user), sign-in with a token or a
// link (one sign-in at a time), the alerts it raises for the shell to show
// and the actions chosen in them, and the state values that bind a browser
// sign-in answer to the sign-in the application started.
class UserViewModel : public QObject
{
    Q_OBJECT

public:
    // What the person chose in an alert. Both confirmations carry the link
    // they are about.
    struct AlertAction
    {
        enum class Kind { confirmSignOut = 0, confirmSignIn = 1, retryWebAuth = 2, quit = 3 };
        Kind kind;
        std::shared_ptr<tessellor::QNLink> link;
    };
    using Alert = AlertDescription<AlertAction>;

    // How long an answer to a browser sign-in may take.
    static constexpr int browserSignInValiditySeconds = 15 * 60;

    explicit UserViewModel(tessellor::Session &session, QObject *parent = nullptr);
    ~UserViewModel() override;

    const base::CurrentValueSubject<bool> &signedIn() const { return m_signedIn; }
    // The alert the shell should show, or none.
    const base::CurrentValueSubject<std::optional<Alert>> &alert() const { return m_alert; }
    // Links for the library once they are known to belong to the signed-in
    // account (a book to open, the library, a search).
    const base::PassthroughSubject<std::shared_ptr<tessellor::QNLink>> &links() const
    {
        return m_links;
    }
    std::function<void()> onUserDidRequestQuitApp;

    bool isSignInRunning() const { return m_signInRunning; }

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
    // Signs the account out; a failure is logged.
    QCoro::Task<> signOut();

    // The address of the platform's sign-in page for a browser sign-in, with
    // a new state value that the answer must carry; none without a page.
    QCoro::Task<std::optional<QUrl>> makeSignInURL();
    // Whether `url` answers a browser sign-in this application started: its
    // own scheme and return address and a state value it handed out and has
    // not seen answered. A state value counts once.
    bool takeBrowserSignInAnswer(const QUrl &url);
    // The return address browser sign-ins answer to.
    QString redirectUri() const;

    // "Something went wrong. Please try again later. (<domain> - <code>)".
    static QString somethingWentWrong(const QString &domain, long long code);

signals:
    void signInTaskEnded();

private:
    void update();
    // Takes the one sign-in task; false (logged) while one runs.
    bool beginSignInTask(const char *skipped);
    QCoro::Task<> signInWithToken(QString token);
    QCoro::Task<> signInWithLink(std::shared_ptr<tessellor::QNLink> link, bool accountConfirmed);
    void handleSignInError(const std::exception &error);
    void raise(Alert alert);
    void finishSignIn();

    tessellor::Session &m_session;
    base::CurrentValueSubject<bool> m_signedIn { false };
    base::CurrentValueSubject<std::optional<Alert>> m_alert { std::nullopt };
    base::PassthroughSubject<std::shared_ptr<tessellor::QNLink>> m_links;
    bool m_signInRunning = false;
    QHash<QString, QDateTime> m_pendingSignInStates;
};

} // namespace pagemoor
