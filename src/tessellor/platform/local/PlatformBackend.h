#pragma once

#include "tessellor/platform/local/SecretStore.h"

#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace tessellor {

class AccountStore;
class Catalogue;
class CatalogueFill;
class PlatformDatabase;
class TokenSigner;
struct PlatformAccount;

// Where the local platform keeps its data, and how it keeps secrets.
struct PlatformBackendOptions
{
    // Root of the platform's files; empty means "platform" under the application data folder.
    QString dataDir;
    // The folder of downloaded books; empty means "Books/Device" under the application data folder.
    QString deviceBooksDir;
    SecretStore::Backend secretBackend = SecretStore::Backend::automatic;
    // The application's return address, which is also the audience of its tokens.
    QString audience;
};

// The platform's own state behind the services: database, accounts, catalogue,
// secrets and the token signer. Lives on the GUI thread.
class PlatformBackend
{
public:
    static constexpr qint64 kAccessTokenLifetimeSecs = 5 * 60;
    static constexpr qint64 kSessionTokenLifetimeSecs = 30 * 24 * 3600;

    explicit PlatformBackend(PlatformBackendOptions options);
    ~PlatformBackend();

    PlatformDatabase &database() { return *m_db; }
    AccountStore &accounts() { return *m_accounts; }
    Catalogue &catalogue() { return *m_catalogue; }
    // Where the catalogue's first filling stands; what reads the catalogue waits for it there.
    CatalogueFill &catalogueFill() { return *m_catalogueFill; }
    SecretStore &secrets() { return m_secrets; }

    QString audience() const { return m_options.audience; }
    QString dataDir() const { return m_options.dataDir; }
    QString storeDir() const;
    QString deviceBooksDir() const { return m_options.deviceBooksDir; }

    // The installation's signer; its key is made on first use and kept in the secret store.
    QCoro::Task<std::shared_ptr<const TokenSigner>> signer();
    // The signer when it has been loaded already, else null.
    std::shared_ptr<const TokenSigner> loadedSigner() const { return m_signer; }

    // A short-lived token with which the application signs `account` in.
    QCoro::Task<QString> issueAccessToken(PlatformAccount account);
    QCoro::Task<QString> issueSessionToken(PlatformAccount account);

private:
    QCoro::Task<void> loadSigner();

    PlatformBackendOptions m_options;
    std::unique_ptr<PlatformDatabase> m_db;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<CatalogueFill> m_catalogueFill;
    SecretStore m_secrets;
    std::shared_ptr<const TokenSigner> m_signer;
    std::optional<QFuture<void>> m_signerLoading;
};

} // namespace tessellor
