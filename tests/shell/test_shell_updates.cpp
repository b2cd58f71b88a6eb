// Software updates over a real appcast feed that a web server on this
// computer serves, with the real updater, its real windows and real clicks:
// versions and feeds read as they are written; only an item the brand's key
// signed is offered (a bad signature is refused, its file never asked for);
// the file downloaded is used only when it is the one its signed item names;
// a self-managed copy is replaced atomically and starts again, a copy of the
// package manager is told to update there; checks on the switches' schedule;
// the wrangler's feeds, user agent and comparison; in light and dark.
#include "app/config/settings/MockAppConfiguration.h"
#include "app/shell/updates/Appcast.h"
#include "app/shell/updates/SoftwareUpdater.h"
#include "app/shell/updates/UpdateSignature.h"
#include "app/shell/updates/UpdateUserDriver.h"
#include "app/shell/updates/UpdateVersions.h"
#include "app/shell/updates/UpdateWrangler.h"
#include "app/style/AppearanceService.h"
#include "support/LoopbackHttpServer.h"
#include "support/SignedAppcast.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;
using testsupport::FeedItem;
using testsupport::UpdateKeys;

namespace {

TEST(UpdateVersions, CompareNumbersAsNumbersAndMissingPartsAsZero)
{
    struct Case
    {
        const char *a;
        const char *b;
        int order;
    };
    const Case cases[] = {
        { "1.0", "1.0.0", 0 },   { "2.9", "2.10", -1 }, { "3.2", "3.1", 1 },
        { "0.1.0", "0.2.0", -1 }, { "1.0-beta", "1.0", -1 }, { "10", "9.9.9", 1 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.order) << c.a << " " << c.b;
}

TEST(UpdateSignature, OnlyTheKeysSignatureOfEveryPartOfTheItemVerifies)
{
    const UpdateKeys keys = UpdateKeys::make();
    const UpdateKeys other = UpdateKeys::make();
    FeedItem signedItem { QStringLiteral("2.0.1"), QStringLiteral("2.0"), QUrl(QStringLiteral("https://example.org/p")),
                          QByteArray("new program"), QStringLiteral("Faster pages.") };
    signedItem.signWith(keys);
    const auto parsed = Appcast::parse(testsupport::appcastXml({ signedItem }));
    ASSERT_TRUE(parsed && parsed->size() == 1);
    const AppcastItem item = parsed->first();
    EXPECT_EQ(item.notes, QStringLiteral("Faster pages."));
    EXPECT_EQ(UpdateSignature::signedText(item), signedItem.canonicalText());
    EXPECT_TRUE(UpdateSignature::verify(item, keys.publicKey));
    EXPECT_FALSE(UpdateSignature::verify(item, other.publicKey));
    // Any part changed after signing: the signature no longer verifies.
    const std::function<void(AppcastItem &)> changes[] = {
        [](AppcastItem &i) { i.version = QStringLiteral("9.9"); },
        [](AppcastItem &i) { i.displayVersion = QStringLiteral("9.9"); },
        [](AppcastItem &i) { i.url = QUrl(QStringLiteral("https://elsewhere.example/p")); },
        [](AppcastItem &i) { i.length += 1; },
        [](AppcastItem &i) { i.sha256[0] = char(i.sha256[0] ^ 1); },
        [](AppcastItem &i) { i.notes += QStringLiteral(" Go to example.com for more."); },
    };
    for (const auto &change : changes) {
        AppcastItem changed = item;
        change(changed);
        EXPECT_FALSE(UpdateSignature::verify(changed, keys.publicKey));
    }
    EXPECT_TRUE(UpdateSignature::publicKeyFromText(keys.publicKeyText()));
    for (const char *bad : { "", "not base64!", "c2hvcnQ=" })
        EXPECT_FALSE(UpdateSignature::publicKeyFromText(QString::fromLatin1(bad))) << bad;
}

TEST(Appcast, ReadsItsItemsAndLeavesOutThoseNoUpdateCanComeFrom)
{
    const UpdateKeys keys = UpdateKeys::make();
    FeedItem good { QStringLiteral("2"), {}, QUrl(QStringLiteral("https://example.org/2")), QByteArray("two") };
    FeedItem plainWeb { QStringLiteral("3"), {}, QUrl(QStringLiteral("ftp://example.org/3")), QByteArray("three") };
    FeedItem unsignedItem { QStringLiteral("4"), {}, QUrl(QStringLiteral("https://example.org/4")), QByteArray("4") };
    good.signWith(keys);
    plainWeb.signWith(keys);
    const auto items = Appcast::parse(testsupport::appcastXml({ good, plainWeb, unsignedItem }));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 1);
    EXPECT_EQ(items->first().version, QStringLiteral("2"));
    EXPECT_EQ(items->first().shownVersion(), QStringLiteral("2"));
    for (const QByteArray &notAFeed : { QByteArray("<html><body>Sign in</body></html>"), QByteArray("{}"),
                                        QByteArray("<rss><item/></rss>") })
        EXPECT_FALSE(Appcast::parse(notAFeed)) << notAFeed.constData();
    // Entities declared by the feed are not expanded.
    QString error;
    EXPECT_FALSE(Appcast::parse("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"aaaaaaaaaa\">"
                                "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><rss><channel><item>"
                                "<description>&b;&b;&b;</description></item></channel></rss>",
                                &error));
}

TEST(UpdateAddresses, OnlySecureAddressesOrThisComputerAreRead)
{
    for (const char *yes : { "https://updates.example.org/appcast.xml", "http://127.0.0.1:8080/a", "http://localhost/a",
                             "http://[::1]/a" })
        EXPECT_TRUE(SoftwareUpdater::isAllowedAddress(QUrl(QString::fromLatin1(yes)))) << yes;
    for (const char *no : { "http://updates.example.org/a", "file:///tmp/a.xml", "ftp://example.org/a",
                            "https://user:secret@example.org/a", "https:///a", "javascript:alert(1)" })
        EXPECT_FALSE(SoftwareUpdater::isAllowedAddress(QUrl(QString::fromLatin1(no)))) << no;
}

// A running copy of "Moorbook 0.1.0" with its updater reading the test's feed.
class Updates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        ASSERT_TRUE(m_dir.isValid());
        m_program = m_dir.filePath(QStringLiteral("moorbook"));
        QFile program(m_program);
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\necho old\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        for (const char *key : { SoftwareUpdater::automaticChecksKey, SoftwareUpdater::automaticDownloadsKey,
                                 SoftwareUpdater::lastCheckKey, SoftwareUpdater::skippedVersionKey,
                                 SoftwareUpdater::checkIntervalKey })
            QSettings().remove(QLatin1String(key));
    }

    void TearDown() override
    {
        AppearanceService::instance().setChosenAppearance(Appearance::light);
        AppearanceService::instance().applyToApplication();
    }

    std::unique_ptr<SoftwareUpdater> makeUpdater(const QByteArray &key)
    {
        SoftwareUpdater::Delegate delegate;
        delegate.feedURLString = [this] { return m_server.url(QStringLiteral("/appcast.xml")).toString(); };
        delegate.didFindValidUpdate = [this](const AppcastItem &item) { m_found << item.version; };
        delegate.didNotFindUpdateWithError = [this](const QString &error) { m_errors << error; };
        delegate.willRelaunchApplication = [this] { ++m_willRelaunch; };
        auto updater = std::make_unique<SoftwareUpdater>(key, delegate);
        updater->setApplication(QStringLiteral("Moorbook"), QStringLiteral("0.1.0"));
        updater->setExecutablePath(m_program);
        updater->quitApplication = [this] { ++m_quits; };
        updater->relaunch = [this](const QString &path) { m_relaunched << path; };
        updater->setUserAgentString(QStringLiteral("Moorbook/0.1.0 (Linux/test) PagemoorUpdater/1.0"));
        return updater;
    }

    // Serves a feed of `items` and each item's file at its own path.
    void serve(const QList<FeedItem> &items)
    {
        m_server.answer(QStringLiteral("/appcast.xml"), { 200, testsupport::appcastXml(items), {} });
        for (const FeedItem &item : items)
            m_server.answer(item.url.path(), { 200, item.file, {} });
    }

    FeedItem item(const QString &version, const QByteArray &file)
    {
        return FeedItem { version, version, m_server.url(QStringLiteral("/moorbook-") + version), file,
                          QStringLiteral("What is new in %1.").arg(version) };
    }

    QPushButton *button(UpdateUserDriver *driver, const QString &title)
    {
        for (QPushButton *b : driver->buttons())
            if (b->text() == title && b->isVisible())
                return b;
        return nullptr;
    }

    [[nodiscard]] bool windowSays(UpdateUserDriver *driver, const QString &heading)
    {
        return testsupport::waitFor(
            [&] { return driver->window() && driver->window()->isVisible() && driver->heading() == heading; }, 10000);
    }

    QByteArray programBytes() const
    {
        QFile file(m_program);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    testsupport::LoopbackHttpServer m_server;
    QTemporaryDir m_dir;
    QString m_program;
    UpdateKeys m_keys = UpdateKeys::make();
    QStringList m_found;
    QStringList m_errors;
    QStringList m_relaunched;
    int m_willRelaunch = 0;
    int m_quits = 0;
};

TEST_F(Updates, ASignedNewerVersionIsOfferedDownloadedCheckedAndPutInThePlaceOfTheProgram)
{
    FeedItem older = item(QStringLiteral("0.0.9"), "#!/bin/sh\necho older\n");
    FeedItem newer = item(QStringLiteral("0.2.0"), "#!/bin/sh\necho new\n");
    older.signWith(m_keys);
    newer.signWith(m_keys);
    serve({ older, newer });
    auto updater = makeUpdater(m_keys.publicKey);
    UpdateUserDriver *driver = updater->userDriver();
    updater->checkForUpdates();
    ASSERT_TRUE(windowSays(driver, QStringLiteral("A new version of Moorbook is available")));
    EXPECT_EQ(m_found, QStringList { QStringLiteral("0.2.0") });
    EXPECT_TRUE(driver->message().contains(QStringLiteral("0.2.0"))) << driver->message().toStdString();
    EXPECT_EQ(driver->notes(), QStringLiteral("What is new in 0.2.0."));
    EXPECT_EQ(m_server.lastUserAgent(), QByteArray("Moorbook/0.1.0 (Linux/test) PagemoorUpdater/1.0"));
    EXPECT_FALSE(m_server.requests().contains(newer.url.path())) << "the file is not fetched before it is wanted";
    driver->window()->grab().save(testsupport::artifactPath(QStringLiteral("update-offered-light.png")));
    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    AppearanceService::instance().applyToApplication();
    ASSERT_TRUE(testsupport::waitFor([] { return AppearanceService::instance().isDark(); }));
    // The window follows the appearance: dark ground, light words.
    EXPECT_TRUE(testsupport::waitFor([&] { return driver->window()->palette().color(QPalette::Window).lightness() < 80; }));
    EXPECT_GT(driver->window()->palette().color(QPalette::WindowText).lightness(), 180);
    driver->window()->grab().save(testsupport::artifactPath(QStringLiteral("update-offered-dark.png")));

    QPushButton *install = button(driver, QStringLiteral("Install Update"));
    ASSERT_NE(install, nullptr);
    QTest::mouseClick(install, Qt::LeftButton);
    ASSERT_TRUE(windowSays(driver, QStringLiteral("Ready to install")));
    EXPECT_EQ(programBytes(), QByteArray("#!/bin/sh\necho old\n")) << "nothing replaced before the person says so";
    QTest::mouseClick(button(driver, QStringLiteral("Install and Relaunch")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_quits == 1; }));
    EXPECT_EQ(programBytes(), newer.file);
    EXPECT_TRUE(QFileInfo(m_program).isExecutable());
    QFile previous(m_program + QStringLiteral(".previous"));
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("#!/bin/sh\necho old\n"));
    EXPECT_EQ(m_relaunched, QStringList { m_program });
    EXPECT_EQ(m_willRelaunch, 1);
}

TEST_F(Updates, ANewerVersionWithABadSignatureIsRefusedAndItsFileNeverAskedFor)
{
    struct Case
    {
        const char *name;
        std::function<void(FeedItem &, const UpdateKeys &)> sign;
    };
    const UpdateKeys stranger = UpdateKeys::make();
    const Case cases[] = {
        { "signed by another key", [&](FeedItem &i, const UpdateKeys &) { i.signWith(stranger); } },
        { "changed after signing",
          [](FeedItem &i, const UpdateKeys &keys) {
              i.signWith(keys);
              i.version = QStringLiteral("0.3.1");
          } },
        { "signature of the wrong size", [](FeedItem &i, const UpdateKeys &) { i.signature = QByteArray(63, 'x'); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FeedItem bad = item(QStringLiteral("0.3.0"), "#!/bin/sh\necho evil\n");
        c.sign(bad, m_keys);
        serve({ bad });
        auto updater = makeUpdater(m_keys.publicKey);
        updater->checkForUpdates();
        UpdateUserDriver *driver = updater->userDriver();
        if (bad.signature.size() == 64) {
            ASSERT_TRUE(windowSays(driver, QStringLiteral("The update could not be verified")));
            EXPECT_TRUE(driver->message().contains(QStringLiteral("refused"))) << driver->message().toStdString();
        } else {
            // An item without a usable signature is no item: the feed offers nothing.
            ASSERT_TRUE(windowSays(driver, QStringLiteral("You're up to date!")));
        }
        EXPECT_TRUE(m_found.isEmpty());
        EXPECT_FALSE(m_server.requests().contains(bad.url.path()));
        EXPECT_EQ(programBytes(), QByteArray("#!/bin/sh\necho old\n"));
        driver->dismiss();
    }
}

TEST_F(Updates, AFileOtherThanTheSignedOneIsDeletedAndTheProgramStays)
{
    FeedItem newer = item(QStringLiteral("0.2.0"), "#!/bin/sh\necho new\n");
    newer.signWith(m_keys);
    serve({ newer });
    // The server hands out other bytes than those signed.
    m_server.answer(newer.url.path(), { 200, "#!/bin/sh\necho evil\n", {} });
    auto updater = makeUpdater(m_keys.publicKey);
    updater->checkForUpdates();
    UpdateUserDriver *driver = updater->userDriver();
    ASSERT_TRUE(windowSays(driver, QStringLiteral("A new version of Moorbook is available")));
    QTest::mouseClick(button(driver, QStringLiteral("Install Update")), Qt::LeftButton);
    ASSERT_TRUE(windowSays(driver, QStringLiteral("Update Error")));
    EXPECT_TRUE(driver->message().contains(QStringLiteral("not the file"))) << driver->message().toStdString();
    EXPECT_EQ(programBytes(), QByteArray("#!/bin/sh\necho old\n"));
    EXPECT_EQ(m_quits, 0);
    EXPECT_TRUE(QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/updates"))
                    .entryList(QDir::Files)
                    .isEmpty());
}

TEST_F(Updates, ACopyOfThePackageManagerIsToldToUpdateThereAndNeverReplacesItself)
{
    FeedItem newer = item(QStringLiteral("0.2.0"), "#!/bin/sh\necho new\n");
    newer.signWith(m_keys);
    serve({ newer });
    auto updater = makeUpdater(m_keys.publicKey);
    updater->setExecutablePath(QStringLiteral("/usr/bin/moorbook"));
    ASSERT_EQ(updater->installKind(), UpdateInstaller::Kind::packageManager);
    updater->checkForUpdates();
    UpdateUserDriver *driver = updater->userDriver();
    ASSERT_TRUE(windowSays(driver, QStringLiteral("A new version of Moorbook is available")));
    EXPECT_TRUE(driver->message().contains(QStringLiteral("package manager"))) << driver->message().toStdString();
    EXPECT_EQ(button(driver, QStringLiteral("Install Update")), nullptr);
    ASSERT_NE(button(driver, QStringLiteral("Skip This Version")), nullptr);
    QTest::mouseClick(button(driver, QStringLiteral("OK")), Qt::LeftButton);
    testsupport::wait(200); // proves that nothing is downloaded
    EXPECT_FALSE(m_server.requests().contains(newer.url.path()));
}

TEST_F(Updates, NothingNewerOrAFeedThatCannotBeReadIsSaid)
{
    FeedItem same = item(QStringLiteral("0.1.0"), "same");
    same.signWith(m_keys);
    serve({ same });
    auto updater = makeUpdater(m_keys.publicKey);
    UpdateUserDriver *driver = updater->userDriver();
    updater->checkForUpdates();
    ASSERT_TRUE(windowSays(driver, QStringLiteral("You're up to date!")));
    EXPECT_EQ(driver->message(), QStringLiteral("Moorbook 0.1.0 is the newest version there is."));
    QTest::mouseClick(button(driver, QStringLiteral("OK")), Qt::LeftButton);
    // A page that is no feed, a missing feed and a redirect to another computer over plain http.
    for (const testsupport::LoopbackHttpServer::Answer &answer :
         { testsupport::LoopbackHttpServer::Answer { 200, "<html>Sign in</html>", {} },
           testsupport::LoopbackHttpServer::Answer { 404, "gone", {} },
           testsupport::LoopbackHttpServer::Answer { 302, {}, "http://updates.example.org/appcast.xml" } }) {
        m_server.answer(QStringLiteral("/appcast.xml"), answer);
        updater->checkForUpdates();
        ASSERT_TRUE(windowSays(driver, QStringLiteral("Update Error"))) << answer.status;
        driver->dismiss();
    }
}

TEST_F(Updates, WithAutomaticChecksOnTheUpdaterChecksByItselfAndSkippedVersionsWaitForTheAsking)
{
    FeedItem newer = item(QStringLiteral("0.2.0"), "#!/bin/sh\necho new\n");
    newer.signWith(m_keys);
    serve({ newer });
    auto updater = makeUpdater(m_keys.publicKey);
    updater->setFirstCheckDelay(0);
    UpdateUserDriver *driver = updater->userDriver();
    // Off: no check of its own.
    updater->startUpdater();
    testsupport::wait(300); // proves that no check is made while the switch is off
    EXPECT_TRUE(m_server.requests().isEmpty());
    // On, never checked before: a check now, and the update offered.
    updater->setAutomaticallyChecksForUpdates(true);
    ASSERT_TRUE(windowSays(driver, QStringLiteral("A new version of Moorbook is available")));
    EXPECT_TRUE(updater->lastUpdateCheckDate().has_value());
    QTest::mouseClick(button(driver, QStringLiteral("Skip This Version")), Qt::LeftButton);
    // A background check passes over a skipped version; asked for, it is offered.
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(testsupport::waitFor([&] { return m_server.requests().count(QStringLiteral("/appcast.xml")) == 2; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !updater->isChecking(); }));
    testsupport::wait(200); // proves that the skipped version is not offered
    EXPECT_FALSE(driver->window()->isVisible());
    updater->checkForUpdates();
    ASSERT_TRUE(windowSays(driver, QStringLiteral("A new version of Moorbook is available")));
}

TEST_F(Updates, WithAutomaticDownloadsABackgroundCheckOffersAnUpdateReadyToInstall)
{
    FeedItem newer = item(QStringLiteral("0.2.0"), "#!/bin/sh\necho new\n");
    newer.signWith(m_keys);
    serve({ newer });
    auto updater = makeUpdater(m_keys.publicKey);
    updater->setAutomaticallyDownloadsUpdates(true);
    UpdateUserDriver *driver = updater->userDriver();
    updater->checkForUpdatesInBackground();
    ASSERT_TRUE(windowSays(driver, QStringLiteral("A new version of Moorbook is available")));
    EXPECT_TRUE(m_server.requests().contains(newer.url.path())) << "downloaded before it was offered";
    QTest::mouseClick(button(driver, QStringLiteral("Install Update")), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_quits == 1; }));
    EXPECT_EQ(programBytes(), newer.file);
}

// The wrangler's feed, user agent and comparison, for the brand's settings.
TEST(UpdateWrangler, ChoosesItsFeedByTheServerAndTheBrand)
{
    struct Case
    {
        const char *name;
        QString server;
        QString apiHost;
        bool updater;
        bool generic;
        QString feed;
    };
    const Case cases[] = {
        { "a plain appcast", QStringLiteral("https://downloads.example.org/appcast.xml"), {}, true, true,
          QStringLiteral("https://downloads.example.org/appcast.xml") },
        { "the maker's service, its path joined with one slash", QStringLiteral("https://api.example.org/v3"),
          QStringLiteral("api.example.org"), true, false, QStringLiteral("https://api.example.org/v3/versions/check") },
        { "no server: the maker's service", {}, QStringLiteral("api.example.org"), true, false,
          QStringLiteral("https://api.example.org/v3/versions/check") },
        { "no server and no service", {}, {}, false, false, {} },
        { "a plain web address", QStringLiteral("http://downloads.example.org/appcast.xml"), {}, false, true, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto config = std::make_shared<MockAppConfiguration>();
        config->values().updateApiHost = c.apiHost;
        config->values().updatePublicKey = UpdateKeys::make().publicKeyText();
        UpdateWrangler wrangler;
        wrangler.setAppConfig(config);
        wrangler.setup(c.server);
        EXPECT_EQ(wrangler.updaterController() != nullptr, c.updater);
        if (!c.updater)
            continue;
        EXPECT_EQ(wrangler.usingGenericAppcast(), c.generic);
        EXPECT_EQ(wrangler.upgradeServer(), c.feed);
        if (!c.generic)
            EXPECT_EQ(wrangler.upgradeDevURLString(), QStringLiteral("https://api-dev.example.org/v3/versions/check"));
    }
    // Without the brand's key nothing is trusted: no updater at all.
    auto keyless = std::make_shared<MockAppConfiguration>();
    UpdateWrangler wrangler;
    wrangler.setAppConfig(keyless);
    wrangler.setup(QStringLiteral("https://downloads.example.org/appcast.xml"));
    EXPECT_EQ(wrangler.updaterController(), nullptr);
}

TEST(UpdateWrangler, NamesTheEditionInItsUserAgentAndLetsTheServiceSayWhetherThereIsAnUpdate)
{
    EXPECT_EQ(UpdateWrangler::generateUserAgent(QStringLiteral("de"), QStringLiteral("6.1"), QStringLiteral("ed-1"),
                                                QStringLiteral("0.1.0")),
              QStringLiteral("ed-1/0.1.0 (Linux/6.1; de) PagemoorUpdater/1.0"));
    EXPECT_EQ(UpdateWrangler::generateUserAgent(QString(), QStringLiteral("6.1"), QStringLiteral("ed-1"),
                                                QStringLiteral("0.1.0")),
              QStringLiteral("ed-1/0.1.0 (Linux/6.1) PagemoorUpdater/1.0"));
    using O = SoftwareUpdater::Order;
    struct Case
    {
        const char *running;
        const char *item;
        O order;
    };
    // "1.0" is the service's "no update"; an older item is never an update.
    for (const Case &c : { Case { "1.0", "9.9", O::same }, Case { "3.2", "1.0", O::same },
                           Case { "3.2", "3.1", O::descending }, Case { "3.2", "1.0.0", O::descending },
                           Case { "3.2", "3.3", O::ascending } })
        EXPECT_EQ(UpdateWrangler::compareForService(QString::fromLatin1(c.running), QString::fromLatin1(c.item)),
                  c.order)
            << c.running << " " << c.item;
}

} // namespace
