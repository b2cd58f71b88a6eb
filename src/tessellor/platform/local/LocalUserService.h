#pragma once

#include "tessellor/platform/UserService.h"
#include "tessellor/platform/local/LocalDrillwiseService.h"
#include "tessellor/platform/local/PlatformAccount.h"

#include <optional>

namespace tessellor {

class PlatformBackend;
class Session;

// The user service of the local platform: tokens of its own sign-in page,
// checked here (signature, audience, expiry); the session token kept in the
// secret store so that the account stays signed in across runs.
class LocalUserService : public UserService
{
public:
    static constexpr const char *kSessionTokenKey = "session-token";

    LocalUserService(PlatformBackend &backend, Session &session);
    ~LocalUserService() override;

    bool isSignedIn() const override { return m_account.has_value(); }
    QString email() const override;
    QString firstName() const override;
    // The signed-in account's id; empty when signed out.
    QString accountId() const;

    QCoro::Task<void> signInWithJwt(QString jwt, ProgressHandler progress = {}) override;
    QCoro::Task<void> signInWithLink(std::shared_ptr<QNLink> link) override;
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> validateSSO(std::shared_ptr<QNLink> link) override;
    QCoro::Task<QString> accountOfLink(std::shared_ptr<QNLink> link) override;
    bool isSSOLink(const QNLink &link) const override;
    QCoro::Task<QString> ssoRedirect(QString to) override;

    base::Publisher<QList<std::shared_ptr<QNHighlighter>>> observeHighlighters() override;
    std::shared_ptr<QNHighlighter>
    createHighlighter(const QString &label, QNHighlighterColorEnum color, bool shared) override;

    std::shared_ptr<ExploreService> exploreService() const override;
    std::shared_ptr<DrillwiseService> drillwiseService() const override;
    // The question pages' server, whoever is signed in.
    LocalDrillwiseService &localDrillwise() const { return *m_drillwise; }
    std::shared_ptr<Flashcards> flashcards() const override;
    std::shared_ptr<UserDataStore> dataStore() const override;

    // Signs the account of a stored session token back in (at start-up);
    // returns whether it did. A stale or broken token is dropped.
    QCoro::Task<bool> restoreSession();

    // Checks an access token without signing in; returns the account on success.
    QCoro::Task<PlatformAccount> checkAccessToken(QString jwt);

private:
    void becomeSignedIn(const PlatformAccount &account);

    PlatformBackend &m_backend;
    Session &m_session;
    std::optional<PlatformAccount> m_account;
    bool m_busy = false;
    std::shared_ptr<ExploreService> m_explore;
    std::shared_ptr<LocalDrillwiseService> m_drillwise;
};

} // namespace tessellor
