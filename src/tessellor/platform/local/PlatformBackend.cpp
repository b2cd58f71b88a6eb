/*
 * Builds the local platform's shared state from its options and issues signed tokens for accounts.
 * Construction fills in missing folders, opens the database and hands it to the account store and
 * the catalogue. The signing key is left until the first token is wanted: both issuing methods
 * wait for signer(), which loads or creates the key through loadSigner() and then keeps the result
 * for later calls.
 */
#include "tessellor/platform/local/PlatformBackend.h"

#include "tessellor/core/PrivateFiles.h"
#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/CatalogueFill.h"
#include "tessellor/platform/local/PlatformAccount.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/platform/local/TokenSigner.h"

#include <QDir>
#include <QPromise>
#include <QStandardPaths>
#include <QUuid>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace tessellor {

namespace {

const QString kSigningKey = QStringLiteral("platform-signing-key");

// Runs while m_options is initialised, because the database, catalogue and secret store paths are
// all built from the finished dataDir.
PlatformBackendOptions completed(PlatformBackendOptions options)
{
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (options.dataDir.isEmpty())
        options.dataDir = QDir(appData).filePath(QStringLiteral("platform"));
    if (options.deviceBooksDir.isEmpty())
        options.deviceBooksDir = QDir(appData).filePath(QStringLiteral("Books/Device"));
    return options;
}

} // namespace

// Members are initialised in the header's order, not this list's: m_options must stay first and
// m_db ahead of the two stores that refer to it. Destruction runs in reverse, so the database goes
// after them.
PlatformBackend::PlatformBackend(PlatformBackendOptions options)
    : m_options(completed(std::move(options)))
    , m_db(std::make_unique<PlatformDatabase>(QDir(m_options.dataDir).filePath(QStringLiteral("platform.sqlite"))))
    , m_accounts(std::make_unique<AccountStore>(*m_db))
    , m_catalogue(std::make_unique<Catalogue>(*m_db, QDir(m_options.dataDir).filePath(QStringLiteral("store"))))
    , m_catalogueFill(std::make_unique<CatalogueFill>())
    , m_secrets(QStringLiteral("Pagemoor platform"), QDir(m_options.dataDir).filePath(QStringLiteral("secrets")),
                m_options.secretBackend)
{
    privatefiles::makeFolder(m_options.deviceBooksDir);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// forward-declares.
PlatformBackend::~PlatformBackend() = default;

QString PlatformBackend::storeDir() const
{
    return m_catalogue->storeDir();
}

QCoro::Task<void> PlatformBackend::loadSigner()
{
    const QString keyName = kSigningKey;
    auto key = co_await m_secrets.read(keyName);
    // A key of any length but 64 bytes is treated like a missing one and replaced.
    if (!key || key->size() != 64) {
        key = TokenSigner::generateSecretKey();
        const QByteArray secret = *key;
        // The write comes before m_signer is set, so a new key that could not be stored never
        // signs a token.
        if (!co_await m_secrets.write(keyName, secret))
            throw std::runtime_error("the platform's signing key cannot be stored");
    }
    m_signer = std::make_shared<const TokenSigner>(*key);
}

QCoro::Task<std::shared_ptr<const TokenSigner>> PlatformBackend::signer()
{
    // Copies: this compiler moves from a member named in co_return.
    if (m_signer) {
        std::shared_ptr<const TokenSigner> signer = m_signer;
        co_return signer;
    }
    if (!m_signerLoading) {
        // One load for every caller that arrives meanwhile, so one key is ever made.
        auto promise = std::make_shared<QPromise<void>>();
        // Set before the first suspension: if a second caller arrives while loadSigner() waits, it
        // finds this future and waits too.
        m_signerLoading = promise->future();
        promise->start();
        try {
            co_await loadSigner();
        } catch (...) {
            // Clearing the future lets a later call try again. Those already waiting resume at the
            // m_signer check below, which throws if there is still no signer.
            m_signerLoading.reset();
            promise->finish();
            throw;
        }
        promise->finish();
    } else {
        co_await *m_signerLoading;
    }
    if (!m_signer)
        throw std::runtime_error("the platform's signing key is not available");
    std::shared_ptr<const TokenSigner> signer = m_signer;
    co_return signer;
}

namespace {

// A token of `use` for `account`, valid for `lifetimeSecs` from now.
QString signedToken(const TokenSigner &signer, const PlatformAccount &account, const QString &audience,
                    TokenClaims::Use use, qint64 lifetimeSecs)
{
    // One reading of the clock serves both times, so they differ by exactly the lifetime: 300
    // seconds takes 12:00:00 to 12:05:00.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    TokenClaims claims;
    claims.subject = account.id;
    claims.email = account.email;
    claims.audience = audience;
    claims.use = use;
    claims.issuedAt = now;
    claims.expiresAt = now.addSecs(lifetimeSecs);
    claims.tokenId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return signer.issue(claims);
}

} // namespace

QCoro::Task<QString> PlatformBackend::issueAccessToken(PlatformAccount account)
{
    // "this->" is needed because the new local variable already hides the method of the same name
    // in its own initialiser.
    const auto signer = co_await this->signer();
    co_return signedToken(*signer, account, m_options.audience, TokenClaims::Use::access, kAccessTokenLifetimeSecs);
}

QCoro::Task<QString> PlatformBackend::issueSessionToken(PlatformAccount account)
{
    const auto signer = co_await this->signer();
    co_return signedToken(*signer, account, m_options.audience, TokenClaims::Use::session, kSessionTokenLifetimeSecs);
}

} // namespace tessellor
