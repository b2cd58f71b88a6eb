// Requests the application coordinator answers from the menu and the
// settings: the feedback survey (web addresses only) and the two update
// switches, which follow the updater once the update server is known.
#include "../config/ConfigTestSupport.h"

#include "app/config/dependencies/Dependencies.h"
#include "app/config/logging/LoggerSetup.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/menus/MainMenu.h"
#include "app/shell/windows/WindowController.h"
#include "tessellor/core/TessellorSession.h"
#include "support/Waits.h"

#include <QMainWindow>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Runs a coroutine to its end from plain test code: the runner awaits the task and then sets done,
// while waitFor() keeps the event loop going. After 10 seconds without an end the test fails.
void run(QCoro::Task<> task)
{
    bool done = false;
    // Kept in a named variable because the coroutine reaches done and task through the lambda
    // object, which must therefore outlive every suspension. The task it returns is held in
    // running for the same time.
    auto runner = [&]() -> QCoro::Task<> {
        co_await task;
        done = true;
    };
    auto running = runner();
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }, 10000));
}

LocationsClient::Operation answer(std::optional<QString> address)
{
    // The address is captured by value, so the operation gives the same reply on each call. No
    // address and an empty address stay two different replies.
    return [address]() -> LocationsClient::Result { co_return address; };
}

class ShellRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_config = std::make_shared<MockAppConfiguration>();
        // A key to trust updates by (any 32 bytes: no update is signed here).
        m_config->values().updatePublicKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
        tessellor::TessellorSession::configure(m_config, false);
        qputenv(ShellEnvironment::testSessionVariable, "1");
        // The two switches are kept in the stored settings, which outlive a test. They are removed
        // before and after, so a test starts with both off and leaves nothing for the next.
        QSettings().remove(SoftwareUpdater::automaticChecksKey);
        QSettings().remove(SoftwareUpdater::automaticDownloadsKey);
    }

    void TearDown() override
    {
        qunsetenv(ShellEnvironment::testSessionVariable);
        QSettings().remove(SoftwareUpdater::automaticChecksKey);
        QSettings().remove(SoftwareUpdater::automaticDownloadsKey);
    }

    // A window controller and coordinator made with these locations and a
    // recorder in place of opening addresses.
    std::unique_ptr<WindowController> makeController(const LocationsClient &locations)
    {
        DependencyScope scope([&](DependencyValues &values) {
            values.set<LocationsClient>(locations);
            OpenURLClient recorder;
            // Holds a pointer to the fixture, so a controller must not outlive the test object;
            // the tests keep it in a local variable.
            recorder.open = [this](const QUrl &url) { m_opened << url.toString(); };
            values.set<OpenURLClient>(recorder);
        });
        auto controller = std::make_unique<WindowController>();
        controller->attachToDelegate();
        // Called for its effect: the coordinator is to be made while the scope is still alive, so
        // that it gets the locations and the recorder above.
        controller->appCoordinator();
        return controller;
    }

    std::shared_ptr<MockAppConfiguration> m_config;
    AppDelegate m_delegate;
    QStringList m_opened;
};

// The survey is the platform's when it names a web address, else the
// brand configuration's, told the platform; none of them opens anything
// else, and with neither nothing opens (the command is not offered then).
TEST_F(ShellRequests, TheFeedbackSurveyOpensOnlyWebAddresses)
{
    const QString brand = QStringLiteral("https://feedback.example.org/survey");
    // Only the brand's address gets the platform added. The platform's own survey is opened as it
    // stands, its query unchanged.
    const QString brandOpened = QStringLiteral("https://feedback.example.org/survey?platform=linux");
    struct Case
    {
        const char *name;
        std::optional<QString> address;
        QString configured;
        QStringList opened;
    };
    const Case cases[] = {
        { "the platform's survey", QStringLiteral("https://survey.example.org/reader?x=1"), brand,
          { "https://survey.example.org/reader?x=1" } },
        { "no address", std::nullopt, brand, { brandOpened } },
        { "empty address", QString(), brand, { brandOpened } },
        { "a local file", QStringLiteral("file:///etc/passwd"), brand, { brandOpened } },
        { "a script", QStringLiteral("javascript:alert(1)"), brand, { brandOpened } },
        { "not an address", QStringLiteral("::::"), brand, { brandOpened } },
        { "neither", std::nullopt, QString(), {} },
        { "a brand file address", std::nullopt, QStringLiteral("file:///tmp/survey.html"), {} },
        { "a brand address of another scheme", std::nullopt, QStringLiteral("ftp://files.example.org/survey"), {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The session was given this same configuration object in SetUp(), so the survey address
        // is changed through it, before the controller for this case is made.
        m_config->values().helpFeedbackUrl = c.configured;
        LocationsClient locations;
        locations.getLibraryFeedbackSurveyUrl = answer(c.address);
        auto controller = makeController(locations);
        // Cleared after the controller is made, so the list holds only what this request opens. In
        // the last three cases it has to stay empty.
        m_opened.clear();
        LogCapture log(LoggerSetup::appLogger());
        run(controller->appCoordinator()->openFeedbackSurvey());
        EXPECT_EQ(m_opened, c.opened);
        // The event is logged once per request, even when no address is opened.
        EXPECT_EQ(log.lines().filter("Event reader_feedback").size(), 1);
    }
}

TEST_F(ShellRequests, UpdateSwitchesFollowTheUpdaterOnceTheServerIsKnown)
{
    struct Case
    {
        const char *name;
        std::optional<QString> appCenter, download;
        bool hasUpdater;
        QString feed;
    };
    // An empty first address gives way to the second. A file address, or plain http to another
    // computer, leaves the coordinator without an updater.
    const Case cases[] = {
        { "the first address", QStringLiteral("https://updates.example.org/a"),
          QStringLiteral("https://b.example.org"), true, "https://updates.example.org/a" },
        { "the second address when the first is empty", QString(),
          QStringLiteral("https://b.example.org/feed"), true, "https://b.example.org/feed" },
        { "neither", std::nullopt, std::nullopt, false, {} },
        // An empty address means the maker's service, which this brand does not name.
        { "an empty second address counts as none", std::nullopt, QString(), false, {} },
        { "not a web address", std::nullopt, QStringLiteral("file:///tmp/feed.xml"), false, {} },
        { "a plain web address to another computer", std::nullopt, QStringLiteral("http://b.example.org/feed"), false,
          {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LocationsClient locations;
        locations.getMacAppCenterSoftwareUpgradeUrl = answer(c.appCenter);
        locations.getMacSoftwareUpgradeUrl = answer(c.download);
        auto controller = makeController(locations);
        AppCoordinator *coordinator = controller->appCoordinator();
        // The updater is made during this call, so it has to finish before the pointer is read;
        // null means no usable address was given.
        run(coordinator->setUpUpdater());
        SoftwareUpdater *updater = coordinator->updateWrangler().updaterController();
        EXPECT_EQ(updater != nullptr, c.hasUpdater);
        if (updater) {
            EXPECT_EQ(coordinator->updateWrangler().upgradeServer(), c.feed);
            EXPECT_TRUE(coordinator->updateWrangler().usingGenericAppcast());
        }
        EXPECT_FALSE(coordinator->autoCheckForUpdates().value());
        EXPECT_FALSE(coordinator->autoDownloadUpdates().value());

        // Without an updater the toggles change nothing, so hasUpdater is also the value expected
        // from both switches: off to on with one, still off without.
        coordinator->toggleAutoCheckForUpdates();
        coordinator->toggleAutoDownloadUpdates();
        EXPECT_EQ(coordinator->autoCheckForUpdates().value(), c.hasUpdater);
        EXPECT_EQ(coordinator->autoDownloadUpdates().value(), c.hasUpdater);
        // The menu items show the switches, and only with an updater can they be used.
        controller->mainMenu()->validate();
        // The items are read after validate(), which itself has to follow the toggles to bring the
        // menu in line with the switches.
        QAction *check = controller->mainMenu()->item(MainMenuAction::toggleCheckForUpdates);
        EXPECT_EQ(check->isChecked(), c.hasUpdater);
        EXPECT_EQ(check->isEnabled(), c.hasUpdater);
        EXPECT_EQ(controller->mainMenu()->item(MainMenuAction::checkForSoftwareUpdate)->isEnabled(), c.hasUpdater);
        if (c.hasUpdater) {
            // Kept across runs, and flipped back by a second toggle.
            EXPECT_TRUE(QSettings().value(SoftwareUpdater::automaticChecksKey).toBool());
            coordinator->toggleAutoCheckForUpdates();
            EXPECT_FALSE(coordinator->autoCheckForUpdates().value());
            EXPECT_FALSE(QSettings().value(SoftwareUpdater::automaticChecksKey).toBool());
            // The download switch is still on at this point and the check switch is stored as off.
            // Both are removed so that the next case starts with the two switches off, as checked
            // above.
            QSettings().remove(SoftwareUpdater::automaticChecksKey);
            QSettings().remove(SoftwareUpdater::automaticDownloadsKey);
        }
    }
}

} // namespace
