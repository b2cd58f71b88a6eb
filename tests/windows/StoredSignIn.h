// An account of the embedded platform and its stored session, made in the
// platform's own store in an application home, so that the application
// started there is signed in from its start; and such a home with books
// side-loaded into it.
#pragma once

#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/CatalogueSeeder.h"
#include "tessellor/platform/local/LocalUserService.h"
#include "tessellor/platform/local/PasswordHasher.h"
#include "tessellor/platform/local/PlatformBackend.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QCoroTask>
#include <QString>
#include <QTest>

#include <optional>

namespace apptest {

template<typename T>
std::optional<T> awaitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto runner = [&]() -> QCoro::Task<> { result.emplace(co_await task); };
    auto running = runner();
    if (!testsupport::waitFor([&] { return result.has_value(); }, 30000))
        return std::nullopt;
    return result;
}

// Marks, in the application's own store under `home`, that the person of
// this computer has seen the one-time sheet of a first side-loaded book, as
// the application records it: the store's anonymous user (its id made here,
// as the application makes one on its first start) has the flag
// "UserHasSeenSideLoadingOnboarding". Tests of other things open
// side-loaded books without the sheet over them.
inline bool markSideLoadingOnboardingSeen(const QString &home)
{
    const QString folder = home + "/data/Pagemoor/Pagemoor/tessellor";
    QDir().mkpath(folder);
    const auto database = tessellor::StorageDatabase::open(folder + "/storage.sqlite",
                                                           tessellor::StorageDatabase::UpgradePolicy::perform);
    if (!database || !database->root())
        return false;
    const auto root = database->root();
    QString guid = root->getText(QStringLiteral("TessellorAnonymousUserGuid"));
    if (guid.isEmpty()) {
        guid = QStringLiteral("3f5c2a9e-tests-anonymous-user");
        if (!root->setText(guid, QStringLiteral("TessellorAnonymousUserGuid")))
            return false;
    }
    const auto anonymous = root->getOrCreateChild(guid);
    const bool marked = anonymous && anonymous->setBool(true, QStringLiteral("UserHasSeenSideLoadingOnboarding"));
    database->close();
    return marked;
}

// Whether the account `email` and its session were stored under `home`;
// the books of `catalogue` (files and their ids) are put in the platform's
// catalogue first, those marked starter as the books every new account gets.
// Unless `sideLoadingOnboarding`, the one-time side-loading sheet counts as seen.
inline bool storeSignedInAccount(const QString &home, const QString &email,
                                 const QList<tessellor::CatalogueSeeder::Source> &catalogue = {},
                                 bool sideLoadingOnboarding = false)
{
    if (!sideLoadingOnboarding && !markSideLoadingOnboardingSeen(home))
        return false;
    tessellor::PlatformBackendOptions options;
    options.dataDir = home + "/data/Pagemoor/Pagemoor/platform";
    options.secretBackend = tessellor::SecretStore::Backend::file;
    options.audience = QStringLiteral("pagemoor://pagemoor");
    tessellor::PlatformBackend backend(options);
    tessellor::CatalogueSeeder seeder(backend);
    for (const auto &book : catalogue) {
        if (!awaitTask(seeder.addFile(book.path, book.id, book.starter)).value_or(false))
            return false;
    }
    const auto account
        = backend.accounts().createAccount(email, tessellor::PasswordHasher::hash(QStringLiteral("a long password")));
    const auto token = awaitTask(backend.issueSessionToken(account));
    if (!token || token->isEmpty())
        return false;
    const auto written = awaitTask(
        backend.secrets().write(QString::fromLatin1(tessellor::LocalUserService::kSessionTokenKey), token->toUtf8()));
    return written.value_or(false);
}

// A home whose account is signed in already; books written into its
// side-loaded folder are in the library when the application starts.
class SignedInHome : public AppHome
{
public:
    // `catalogue`: the platform's catalogue (starter books are the account's too).
    // `sideLoadingOnboarding`: the one-time side-loading sheet is still to come.
    explicit SignedInHome(const QString &email, const QStringList &settings = {},
                          const QList<tessellor::CatalogueSeeder::Source> &catalogue = {},
                          bool sideLoadingOnboarding = false)
        : AppHome(settings)
    {
        QDir().mkpath(sideLoadedFolder());
        m_signedIn = storeSignedInAccount(m_dir.path(), email, catalogue, sideLoadingOnboarding);
    }

    bool isReady() const { return isValid() && m_signedIn; }
    QString sideLoadedFolder() const { return m_dir.path() + "/data/Books/Pagemoor/Sideloaded"; }

    // An EPUB of `sections` short sections titled `title`; with a valid
    // `cover`, its cover is a plain picture of that colour.
    static bool writeBook(const QString &title, const QString &path, const QColor &cover = QColor(), int sections = 2)
    {
        testsupport::EpubWriter writer;
        writer.setTitle(title).addSections(sections);
        if (cover.isValid())
            writer.setCoverFile(QStringLiteral("cover.png"), coverPng(cover), QStringLiteral("image/png"));
        return writer.write(path);
    }

    // A book's cover: a plain picture of `colour`, as PNG.
    static QByteArray coverPng(const QColor &colour)
    {
        return testsupport::EpubWriter::pngImage(300, 450, colour.name().toLatin1().constData());
    }

private:
    bool m_signedIn = false;
};

} // namespace apptest
