// Software updates in the built application, on the X display with real keys
// and clicks, against an appcast feed that a web server of the test serves on
// this computer, under a brand of the test's own (its update feed and key):
// Check for Updates… in the application menu offers a newer version its key
// signed, and refuses one whose signature does not verify, never asking for
// its file; in the light appearance and the dark.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/LoopbackHttpServer.h"
#include "support/SignedAppcast.h"
#include "support/Waits.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using testsupport::FeedItem;
using testsupport::UpdateKeys;

// The next version after the application's own (0.1.0 gives 0.2.0).
QString nextVersion(int step = 1)
{
    QStringList parts = QStringLiteral(PAGEMOOR_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 3)
        parts << QStringLiteral("0");
    parts[1] = QString::number(parts[1].toInt() + step);
    parts[2] = QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

class UpdatesEndToEnd : public apptest::AppScreenTest
{
protected:
    // A signed-in home whose application reads its brand, the built-in one
    // with the test's feed and key, from a folder of the home.
    std::unique_ptr<apptest::SignedInHome> makeHome(const QString &email, const QString &appearance)
    {
        auto home = std::make_unique<apptest::SignedInHome>(email, QStringList { QStringLiteral("Appearance=") + appearance });
        QFile builtIn(qEnvironmentVariable("PAGEMOOR_SOURCE_DIR") + QStringLiteral("/resources/brand.json"));
        if (!builtIn.open(QIODevice::ReadOnly))
            return nullptr;
        QJsonObject brand = QJsonDocument::fromJson(builtIn.readAll()).object();
        QJsonObject updates;
        updates.insert(QStringLiteral("feed_url"), m_server.url(QStringLiteral("/appcast.xml")).toString());
        updates.insert(QStringLiteral("public_key"), m_keys.publicKeyText());
        brand.insert(QStringLiteral("Updates"), updates);
        const QString folder = home->path(QStringLiteral("brand"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/brand.json"));
        if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(brand).toJson()) <= 0)
            return nullptr;
        home->m_environment.insert(QStringLiteral("PAGEMOOR_BRAND_DIR"), folder);
        return home;
    }

    FeedItem item(const QString &version, const QByteArray &file)
    {
        FeedItem made { version, version, m_server.url(QStringLiteral("/pagemoor-") + version), file,
                        QStringLiteral("Version %1: pages turn faster.").arg(version) };
        m_server.answer(made.url.path(), { 200, file, {} });
        return made;
    }

    void serveFeed(const QList<FeedItem> &items)
    {
        m_server.answer(QStringLiteral("/appcast.xml"), { 200, testsupport::appcastXml(items), {} });
    }

    // Pagemoor ▸ Check for Updates…, chosen with the keys in the menu a click opened.
    ::testing::AssertionResult checkForUpdates(const RunningApplication &app, const QRect &library)
    {
        return chooseMenuItem(app, [&] { m_x.click(library.topLeft() + QPoint(30, 10)); },
                              QStringLiteral("Check for Updates…"));
    }

    // The application's start up to its library, its updater set up with the test's feed.
    std::optional<QRect> startUp(const RunningApplication &app)
    {
        if (!app.waitForLog("library screen shown", 1, 60000)
            || !app.waitForLog(QStringLiteral("setup(") + m_server.url(QStringLiteral("/appcast.xml")).toString(), 1,
                               30000))
            return std::nullopt;
        return waitForLibrary();
    }

    testsupport::LoopbackHttpServer m_server;
    UpdateKeys m_keys = UpdateKeys::make();
};

TEST_F(UpdatesEndToEnd, CheckForUpdatesOffersTheSignedNewerVersion)
{
    ASSERT_TRUE(m_server.isListening());
    const QString newer = nextVersion();
    FeedItem signedItem = item(newer, "#!/bin/sh\necho newer\n");
    signedItem.signWith(m_keys);
    serveFeed({ signedItem });
    const auto home = makeHome(QStringLiteral("updates.light@example.org"), QStringLiteral("1"));
    ASSERT_TRUE(home && home->isReady());
    RunningApplication app(*home);
    const auto library = startUp(app);
    ASSERT_TRUE(library) << app.log().toStdString();

    ASSERT_TRUE(checkForUpdates(app, *library));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Found valid update: %1 (%1)").arg(newer), 1, 30000));
    ASSERT_TRUE(app.waitForLog("software update window: A new version of Pagemoor is available", 1, 20000));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Software Update")));
    EXPECT_TRUE(m_server.requests().contains(QStringLiteral("/appcast.xml")));
    EXPECT_TRUE(m_server.lastUserAgent().startsWith("Pagemoor/")) << m_server.lastUserAgent().constData();
    EXPECT_FALSE(m_server.requests().contains(signedItem.url.path())) << "the file is fetched only to be installed";
    screenshot(QStringLiteral("01-update-offered"));
    // Escape: later; the window goes and nothing is downloaded.
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Software Update")));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Software Update")));
    EXPECT_FALSE(m_server.requests().contains(signedItem.url.path()));
    EXPECT_TRUE(app.stop());
}

TEST_F(UpdatesEndToEnd, CheckForUpdatesRefusesAVersionWhoseSignatureDoesNotVerify)
{
    ASSERT_TRUE(m_server.isListening());
    const QString newer = nextVersion(2);
    FeedItem forged = item(newer, "#!/bin/sh\necho forged\n");
    forged.signWith(UpdateKeys::make());
    serveFeed({ forged });
    const auto home = makeHome(QStringLiteral("updates.dark@example.org"), QStringLiteral("2"));
    ASSERT_TRUE(home && home->isReady());
    RunningApplication app(*home);
    const auto library = startUp(app);
    ASSERT_TRUE(library) << app.log().toStdString();

    ASSERT_TRUE(checkForUpdates(app, *library));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("refused update %1: its signature does not verify").arg(newer), 1, 30000));
    ASSERT_TRUE(app.waitForLog("software update window: The update could not be verified", 1, 20000));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Software Update")));
    screenshot(QStringLiteral("01-update-refused-dark"));
    EXPECT_FALSE(app.log().contains(QStringLiteral("Found valid update")));
    EXPECT_FALSE(m_server.requests().contains(forged.url.path()));
    EXPECT_TRUE(app.stop());
}

} // namespace
