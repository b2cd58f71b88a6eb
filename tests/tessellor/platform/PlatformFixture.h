// A local platform installed into the session over temporary folders, with
// secrets in files and a small catalogue built in code.
#pragma once

#include "tessellor/core/QNAssetEventsMonitor.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/PlatformErrorCode.h"
#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/BookGenerator.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/CatalogueSeeder.h"
#include "tessellor/platform/local/LocalLibraryService.h"
#include "tessellor/platform/local/LocalPlatform.h"
#include "tessellor/platform/local/LocalUserService.h"
#include "tessellor/platform/local/PasswordHasher.h"
#include "tessellor/platform/local/PlatformBackend.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/platform/local/TessellorNetworkMonitor.h"
#include "tessellor/platform/local/TokenSigner.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace tessellor::testing {

// Runs the event loop until the task ends; gives back its result or rethrows
// its error (QCoro's waitFor() does not come back from every task).
template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto runner = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                result.emplace(true);
            } else {
                result.emplace(co_await task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto running = runner();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// Runs a task to its end and gives back what it threw, if anything.
template<typename T>
std::optional<TessellorError> errorOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const TessellorError &error) {
        return error;
    }
    return std::nullopt;
}

inline std::int32_t code(PlatformErrorCode code)
{
    return std::int32_t(code);
}

class PlatformFixture : public ::testing::Test
{
protected:
    static constexpr const char *kAudience = "pagemoorapp://pagemoor";
    static constexpr const char *kPassword = "correct horse battery";

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The test's own network monitor: the platform keeps the session's.
        m_network->setForcedOnline(true);
        TessellorSession::shared().setNetworkMonitor(m_network);
        installPlatform();
    }

    void TearDown() override
    {
        m_network->setForcedOnline(std::nullopt);
        if (m_platform && m_platform->userService()->isSignedIn())
            await(m_platform->userService()->signOut());
    }

    // Installs (again) over the same folders, as a new start of the application;
    // `seed` fills an empty catalogue as a first start does; `change` changes the other options.
    void installPlatform(bool seed = false, const std::function<void(LocalPlatform::Options &)> &change = {})
    {
        LocalPlatform::Options options;
        options.backend.dataDir = m_dir.filePath(QStringLiteral("platform"));
        options.backend.deviceBooksDir = deviceDir();
        options.backend.secretBackend = SecretStore::Backend::file;
        options.backend.audience = QString::fromLatin1(kAudience);
        options.sideLoadedFolder = sideLoadedDir();
        options.seedWhenEmpty = seed;
        if (change)
            change(options);
        m_platform = LocalPlatform::install(TessellorSession::shared(), options);
        await(m_platform->whenReady());
    }

    QString deviceDir() const { return m_dir.filePath(QStringLiteral("device")); }
    QString sideLoadedDir() const { return m_dir.filePath(QStringLiteral("sideloaded")); }
    QString scratch(const QString &name) const { return m_dir.filePath(name); }

    PlatformBackend &backend() { return m_platform->backend(); }
    LocalUserService &users() { return *m_platform->userService(); }
    LocalLibraryService &library() { return *m_platform->libraryService(); }

    // Adds a generated book to the catalogue under `id`.
    void addCatalogueBook(const QString &id, BookGenerator::Sample sample, bool starter)
    {
        const QString path = scratch(id + QStringLiteral(".src.epub"));
        ASSERT_TRUE(BookGenerator::writeEpub(path, sample));
        CatalogueSeeder seeder(backend());
        ASSERT_TRUE(await(seeder.addFile(path, id, starter)));
    }

    // An account made directly in the store (the sign-in page's own test covers the page).
    PlatformAccount createAccount(const QString &email)
    {
        return backend().accounts().createAccount(email, PasswordHasher::hash(QString::fromLatin1(kPassword)));
    }

    QString accessToken(const PlatformAccount &account)
    {
        return await(backend().issueAccessToken(account));
    }

    // A token with chosen claims, signed with the installation's key or another one.
    QString tokenWith(const std::function<void(TokenClaims &)> &change, bool foreignKey = false)
    {
        const auto signer = await(backend().signer());
        TokenClaims claims;
        claims.subject = m_account.id;
        claims.email = m_account.email;
        claims.audience = QString::fromLatin1(kAudience);
        claims.issuedAt = QDateTime::currentDateTimeUtc();
        claims.expiresAt = claims.issuedAt.addSecs(300);
        claims.tokenId = QStringLiteral("t-1");
        change(claims);
        if (foreignKey)
            return TokenSigner(TokenSigner::generateSecretKey()).issue(claims);
        return signer->issue(claims);
    }

    void signIn(const PlatformAccount &account)
    {
        await(users().signInWithJwt(accessToken(account)));
        ASSERT_TRUE(users().isSignedIn());
    }

    QTemporaryDir m_dir;
    std::shared_ptr<TessellorNetworkMonitor> m_network = std::make_shared<TessellorNetworkMonitor>();
    std::shared_ptr<LocalPlatform> m_platform;
    PlatformAccount m_account;
};

} // namespace tessellor::testing
