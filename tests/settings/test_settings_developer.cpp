// The developer screens on real widgets with real clicks: the developer tab
// of the settings window only where the brand offers it (the developer
// options before sign-in, the person's own after), the developer options'
// choices and what Apply stores, the person's developer actions, the update
// debug window's values and its log of a real check, and the test panel.
#include "app/account/UserState.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/settings/SettingsCoordinator.h"
#include "app/settings/SettingsViewController.h"
#include "app/settings/SettingsWindowHost.h"
#include "app/settings/developer/DeveloperOptionsViewController.h"
#include "app/settings/developer/SWUpgradeDebugViewController.h"
#include "app/settings/developer/TestPanelViewController.h"
#include "app/settings/developer/UserDeveloperOptionsViewController.h"
#include "app/shell/updates/UpdateWrangler.h"
#include "app/views/basic/BasicView.h"
#include "support/LoopbackHttpServer.h"
#include "support/SignedAppcast.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorSession.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The window controller as the developer tab sees it.
class DeveloperHost : public QObject, public SettingsWindowHost
{
public:
    // The widget and its controller are built on the first call and kept, so a later call shows
    // the same window and returns the same controller.
    SettingsViewController *openSettingsWindow() override
    {
        if (!window) {
            window = std::make_unique<QWidget>();
            auto *layout = new QVBoxLayout(window.get());
            settings = new SettingsViewController(window.get());
            layout->addWidget(settings->view());
        }
        window->show();
        return settings;
    }
    // With no open books, the tabs a coordinator can build here are General and a developer tab.
    QList<QPointer<BookViewController>> allBookViewControllers() const override { return {}; }
    void setOnOpenedBooksDidChange(std::function<void()>) override { }
    bool windowSetting(WindowSetting) const override { return false; }
    void toggleWindowSetting(WindowSetting) override { }
    base::Cancellable observeWindowSettings(std::function<void()>) override { return {}; }
    AppCoordinator *updateSwitchesOwner() override { return nullptr; }
    // The test sets this answer before the coordinator runs. It decides which of the two developer
    // screens the tab holds.
    bool isPersonSignedIn() const override { return signedIn; }
    QString signedInPerson() const override { return QStringLiteral("dev@example.org"); }
    void openSWUpgradeDebug(UpdateWrangler *) override { ++debugWindows; }
    void confirmSignOut() override { ++signOuts; }
    void closeSettingsWindow() override { ++closes; }
    void relaunch() override { ++relaunches; }

    std::unique_ptr<QWidget> window;
    // Null until the first openSettingsWindow(), which is how a test can tell that the coordinator
    // asked for the window at all.
    QPointer<SettingsViewController> settings;
    bool signedIn = false;
    int debugWindows = 0;
    int signOuts = 0;
    int closes = 0;
    int relaunches = 0;
};

// Makes a fresh configuration the one the session uses. The flag is set before configure(), so the
// session does not see the configuration without it. The session is reached through a static call,
// so the choice outlasts the calling test unless another call replaces it.
std::shared_ptr<MockAppConfiguration> brand(bool developerOptions)
{
    auto config = std::make_shared<MockAppConfiguration>();
    config->values().developerOptionsEnabled = developerOptions;
    tessellor::TessellorSession::configure(config, false);
    return config;
}

TEST(DeveloperTab, OnlyWhereTheBrandOffersItAndByWhetherSomeoneIsSignedIn)
{
    struct Case
    {
        const char *name;
        bool offered;
        bool signedIn;
        // Counts General too: 1 means no developer tab, 2 means General plus one developer tab.
        int tabs;
        bool userOptions;
    };
    for (const Case &c : { Case { "the default brand", false, false, 1, false },
                           Case { "offered, before sign-in", true, false, 2, false },
                           Case { "offered, signed in", true, true, 2, true } }) {
        SCOPED_TRACE(c.name);
        const auto config = brand(c.offered);
        // Host and coordinator are new for each case, so no tab or window carries over from the
        // one before. The host is declared first and so outlives the coordinator that was given
        // its address.
        DeveloperHost host;
        host.signedIn = c.signedIn;
        SettingsCoordinator coordinator;
        coordinator.showSettings(false, false, {}, &host);
        ASSERT_NE(host.settings, nullptr);
        ASSERT_EQ(host.settings->tabViewControllers().size(), c.tabs);
        // Without a developer tab the last tab would be General. Both casts below would then give
        // null, and the second expectation would fail for the wrong reason.
        if (c.tabs < 2)
            continue;
        ViewController *tab = host.settings->tabViewControllers().last();
        // The two casts are checked as opposites: exactly one of the developer screens may be
        // behind the tab. For the signed-in case the first must succeed and the second must give
        // null.
        EXPECT_EQ(qobject_cast<UserDeveloperOptionsViewController *>(tab) != nullptr, c.userOptions);
        EXPECT_EQ(qobject_cast<DeveloperOptionsViewController *>(tab) != nullptr, !c.userOptions);
    }
    // Puts the default brand back, so that tests running later in the same process do not find the
    // developer options switched on.
    brand(false);
}

class DeveloperOptions : public ::testing::Test
{
protected:
    // Clears the three stored choices before each test. The checks with contains() depend on this:
    // a key found afterwards can only have been written during the test.
    void SetUp() override
    {
        for (const char *key : { DeveloperOptionsViewController::loginServerKey,
                                 DeveloperOptionsViewController::opalgateMethodKey,
                                 DeveloperOptionsViewController::whichMathJaxKey })
            QSettings().remove(QLatin1String(key));
    }
    // The same clearing afterwards keeps what Apply stored from reaching other tests that use the
    // same settings.
    void TearDown() override { SetUp(); }

    // Hands the starting choices straight to the controller instead of writing them to QSettings,
    // so the store stays empty while the screen shows them. The reload comes last because the
    // buttons take their state from these values.
    void open(const QString &server, const QString &method, const QString &mathJax)
    {
        m_options.initialServer = server;
        m_options.initialOpalgateMethod = method;
        m_options.initialMathJax = mathJax;
        // The three actions that would leave the screen are replaced by counters, so a test can
        // tell closing, relaunching and opening the debug window apart.
        m_options.closeWindow = [this] { ++m_closes; };
        m_options.relaunch = [this] { ++m_relaunches; };
        m_options.openSWUpgradeDebug = [this](UpdateWrangler *) { ++m_debugWindows; };
        m_options.view()->show();
        m_options.reload();
    }
    // Presses with the keyboard. The tests check the result on the next line without waiting, so
    // the button has to act within the key click itself.
    void press(BasicButton *button)
    {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    }

    DeveloperOptionsViewController m_options;
    int m_closes = 0;
    int m_relaunches = 0;
    int m_debugWindows = 0;
};

TEST_F(DeveloperOptions, ShowWhatIsStoredAndApplyOnlyWhatChanged)
{
    // A stored development server shows as chosen: Apply does not switch it back unasked.
    open(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    // The stored texts stand for buttons: a server of "1" is the development one. For the method,
    // "1" is JSON Web Token and "2" is the platform's.
    EXPECT_TRUE(m_options.developmentButton()->isOn());
    EXPECT_FALSE(m_options.productionButton()->isOn());
    // All three choices still equal the ones given to open(), so there is nothing to apply.
    EXPECT_FALSE(m_options.applyButton()->isEnabled());
    // Production and back: nothing changed, Apply stays off.
    press(m_options.productionButton());
    // The choice now differs from the starting "1", which turns Apply on. Going back to
    // development makes them equal again and turns it off, so the button depends on a comparison
    // with the starting values and not on whether something was pressed.
    EXPECT_TRUE(m_options.applyButton()->isEnabled());
    press(m_options.developmentButton());
    EXPECT_FALSE(m_options.applyButton()->isEnabled());
    // JSON Web Token: only its key is written, and the application starts again.
    press(m_options.jwtButton());
    EXPECT_TRUE(m_options.jwtButton()->isOn());
    EXPECT_FALSE(m_options.ssoButton()->isOn());
    // Asserted and not just expected, because a disabled button would ignore the press and the
    // checks below would then fail without showing the cause.
    ASSERT_TRUE(m_options.applyButton()->isEnabled());
    press(m_options.applyButton());
    // The method went from "0" to "1" and is stored as text.
    EXPECT_EQ(QSettings().value(QLatin1String(DeveloperOptionsViewController::opalgateMethodKey)).toString(),
              QStringLiteral("1"));
    // The screen shows server "1", yet its key is absent: the value came in through open() and was
    // not changed, so Apply left it out. The same holds for MathJax at "0".
    EXPECT_FALSE(QSettings().contains(QLatin1String(DeveloperOptionsViewController::loginServerKey)));
    EXPECT_FALSE(QSettings().contains(QLatin1String(DeveloperOptionsViewController::whichMathJaxKey)));
    EXPECT_EQ(m_closes, 1);
    EXPECT_EQ(m_relaunches, 1);
    m_options.view()->grab().save(testsupport::artifactPath(QStringLiteral("developer-options.png")));
}

TEST_F(DeveloperOptions, TheMethodIsThePlatformsWithoutSsoOrJwtAndTheOtherButtonsClose)
{
    // A method of "2" is neither single sign-on nor a web token, so the platform button is the one
    // that must be on.
    open(QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"));
    EXPECT_TRUE(m_options.platformButton()->isOn());
    EXPECT_EQ(m_options.currentOpalgateMethod(), QStringLiteral("2"));
    EXPECT_EQ(m_options.appVersionLabel()->text().startsWith(QStringLiteral("Version")), true);
    press(m_options.cancelButton());
    EXPECT_EQ(m_closes, 1);
    // Cancel closes the screen but must not restart the application, since nothing was stored.
    EXPECT_EQ(m_relaunches, 0);
    press(m_options.swUpgradeButton());
    // The counter runs on from Cancel: one close from there and one from this button make 2. The
    // upgrade button thus closes this screen as well as opening the debug window.
    EXPECT_EQ(m_closes, 2);
    EXPECT_EQ(m_debugWindows, 1);
    // The key was removed in SetUp and nothing has been applied, so storedChoice() has to fall
    // back to "0" for a missing key.
    EXPECT_EQ(DeveloperOptionsViewController::storedChoice(DeveloperOptionsViewController::loginServerKey),
              QStringLiteral("0"));
}

TEST(UserDeveloperOptions, TheSwitchesGrantNothingAndTheResetsClearTheFlags)
{
    // Declared first so that it is removed last, after the database handle and the closures that
    // hold copies of it are gone.
    QTemporaryDir dir;
    const auto database = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                                           tessellor::StorageDatabase::UpgradePolicy::perform);
    ASSERT_TRUE(database);
    // Looks the "person" entity up again on each call and captures the database handle by value.
    // The client's closures and the test's own checks go through it, so what a button clears in
    // the store is what the test reads back.
    const auto entity = [database] { return database->root()->getOrCreateChild(QStringLiteral("person")); };
    // The client is a set of replaceable functions. Each one set here forwards to the real entity,
    // so the test runs against actual storage without a signed-in account.
    AnonymousUserStorageEntityClient store;
    store.getBool = [entity](const QString key) { return entity()->getBool(key); };
    store.setBool = [entity](bool value, const QString key) { entity()->setBool(value, key); };
    store.find = [entity](const QString path) { return entity()->find(path); };
    store.getOrCreateChild = [entity](const QString name) { return entity()->getOrCreateChild(name); };
    store.hasAttribute = [entity](const QString key) { return entity()->hasAttribute(key); };
    store.getText = [entity](const QString key) { return entity()->getText(key); };
    store.setText = [entity](const QString value, const QString key) { entity()->setText(value, key); };
    // The replacement is in force while this scope object lives. The user state below is given the
    // same store, so both ways to reach it end at one entity.
    DependencyScope scope([&](DependencyValues &values) { values.set<AnonymousUserStorageEntityClient>(store); });
    // Sets the flags of both lists to true first. A flag that was never written could also read as
    // false, and the resets would then seem to work without doing anything.
    for (const QString &key : UserDeveloperOptionsViewController::onboardingFlags()
                                  + UserDeveloperOptionsViewController::drillwiseOnboardingFlags())
        entity()->setBool(true, key);
    // Declared before the controller, which keeps a plain pointer to it and so must be destroyed
    // first.
    UserState state;
    state.overrideStore = store;
    UserDeveloperOptionsViewController options;
    int signOuts = 0;
    options.userState = &state;
    options.user = QStringLiteral("dev@example.org");
    options.confirmSignOut = [&] { ++signOuts; };
    // The user and the closures have to be in place before this call, which brings them to the
    // screen, as the label check shows.
    options.refresh();
    options.view()->show();
    EXPECT_EQ(options.userLabel()->text(), QStringLiteral("dev@example.org"));
    // Both switches show a state but cannot be pressed, so nobody can turn a feature on for
    // themselves here.
    EXPECT_FALSE(options.storeEnabledButton()->isEnabled());
    EXPECT_FALSE(options.drillwiseEnabledButton()->isEnabled());
    const auto press = [](BasicButton *button) {
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    };
    // The narrower reset goes first. In the other order the flags of both lists might already be
    // false, and the check that this one leaves the rest alone would prove nothing.
    press(options.clearDrillwiseOnBoardingButton());
    for (const QString &key : UserDeveloperOptionsViewController::drillwiseOnboardingFlags())
        EXPECT_FALSE(entity()->getBool(key)) << key.toStdString();
    // This flag was set by the loop above and must survive the Drillwise reset. It shows that the
    // two buttons clear different lists.
    EXPECT_TRUE(entity()->getBool(state.UserHasSeenSideLoadingOnboardingKey));
    press(options.clearOnBoardingButton());
    for (const QString &key : UserDeveloperOptionsViewController::onboardingFlags())
        EXPECT_FALSE(entity()->getBool(key)) << key.toStdString();
    press(options.signOutButton());
    EXPECT_EQ(signOuts, 1);
    options.view()->grab().save(testsupport::artifactPath(QStringLiteral("user-developer-options.png")));
}

TEST(UpdateDebugPanel, ShowsTheWranglersValuesAndLogsARealCheck)
{
    // The appcast comes from a server on the loopback address, so the check makes a real HTTP
    // request without leaving the machine.
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    server.answer(QStringLiteral("/appcast.xml"), { 200, testsupport::appcastXml({}), {} });
    auto config = std::make_shared<MockAppConfiguration>();
    config->values().updatePublicKey = testsupport::UpdateKeys::make().publicKeyText();
    config->values().updateApiHost = QStringLiteral("api.example.org");
    // The wrangler is declared before the panel that holds its address, so the panel is destroyed
    // first.
    UpdateWrangler wrangler;
    // The configuration with its public key goes in before setup(), and the assertion after it
    // confirms that an updater exists before the panel is built on it.
    wrangler.setAppConfig(config);
    wrangler.setup(server.url(QStringLiteral("/appcast.xml")).toString());
    ASSERT_NE(wrangler.updaterController(), nullptr);
    SWUpgradeDebugViewController panel;
    panel.updateWrangler = &wrangler;
    panel.updateUserAgent();
    // The call returns a reference to one shared slot, and the wrangler's log goes to the text
    // view stored there. It is filled before the check starts, so that the first steps are not
    // missed.
    UpdateWrangler::debugLogTextView() = panel.debugInfoTextView();
    panel.bindUI();
    panel.view()->show();
    // A plain appcast: its button on, the edition's caption off, its address shown.
    EXPECT_TRUE(panel.appcastRadioButton()->isOn());
    EXPECT_FALSE(panel.qnServerLabel()->isEnabled());
    EXPECT_EQ(panel.urlTtextField()->text(), wrangler.genericAppcastURLString());
    // The application's edition is not in the list: it is shown so; a generated agent names it alone.
    EXPECT_EQ(panel.qnIDComboBox()->currentText(), QStringLiteral(" // in App, not in debug List"));
    // Switching from the appcast to this server turns the edition's caption on and replaces the
    // address.
    panel.quenlowProductionRadioButton()->setFocus();
    QTest::keyClick(panel.quenlowProductionRadioButton(), Qt::Key_Space);
    EXPECT_TRUE(panel.qnServerLabel()->isEnabled());
    // Built from the host in the configuration: "api.example.org" becomes the https address of its
    // version check. Nothing is sent there, because the field is overwritten before the check
    // button is pressed.
    EXPECT_EQ(panel.urlTtextField()->text(), QStringLiteral("https://api.example.org/v3/versions/check"));
    // An entry may carry a note after " // ". Only the part before it names the edition, so
    // "pagemoor-classic // No longer used" has to give an agent that begins with
    // "pagemoor-classic/".
    panel.qnIDComboBox()->setEditText(QStringLiteral("pagemoor-classic // No longer used"));
    // With the locale empty, the closing bracket must follow the system version directly, without
    // a leftover separator. The expectation on the agent's text looks for exactly that.
    panel.localeTextField()->clear();
    panel.generateUserAgentFromFields();
    EXPECT_TRUE(panel.userAgentTextField()->text().startsWith(QStringLiteral("pagemoor-classic/")));
    EXPECT_TRUE(panel.userAgentTextField()->text().contains(panel.osVersionTextField()->text() + QLatin1Char(')')));
    // Nothing stands before the slash, so no name can be taken from this text and the result is
    // empty.
    EXPECT_EQ(SWUpgradeDebugViewController::identifier(QStringLiteral("/anything")), QString());
    // A check with the URL shown: the log tells its steps.
    panel.urlTtextField()->setText(server.url(QStringLiteral("/appcast.xml")).toString());
    panel.checkForUpdateButton()->setFocus();
    QTest::keyClick(panel.checkForUpdateButton(), Qt::Key_Space);
    // The check runs asynchronously over HTTP, so the test waits up to ten seconds for its last
    // message. If that does not come, the whole log is printed with the failure.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return panel.debugInfoTextView()->toPlainText().contains(QStringLiteral("No appcast found")); }, 10000))
        << panel.debugInfoTextView()->toPlainText().toStdString();
    // Copied after the final message has arrived, so the earlier steps are already in the text
    // that the loop searches.
    const QString log = panel.debugInfoTextView()->toPlainText();
    for (const char *line : { "doDebugUpdateCheck()", "upgradeServer: ", "userAgentString: ", "feedURLString: " })
        EXPECT_TRUE(log.contains(QLatin1String(line))) << line;
    panel.view()->grab().save(testsupport::artifactPath(QStringLiteral("update-debug.png")));
    // The slot outlives this test, while the text view goes with the panel. Emptying it keeps
    // later log lines from reaching a view that no longer exists.
    UpdateWrangler::debugLogTextView() = nullptr;
}

TEST(TestPanel, RedUntilShownGreenWhileShownAndItsWidthWritten)
{
    TestPanelViewController panel;
    panel.view()->resize(300, 200);
    panel.view()->show();
    // The view is already visible here and still red: the colour follows what the panel is told
    // about being shown, not the widget's own visibility.
    EXPECT_EQ(panel.theView()->backgroundColor(), QColor(Qt::red));
    // The label is written once the layout has settled, hence the wait. The width appears with one
    // decimal, so 300 pixels read "300.0".
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.widthLabel()->text() == QStringLiteral("300.0"); }));
    panel.view()->resize(420, 200);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.widthLabel()->text() == QStringLiteral("420.0"); }));
    panel.setPanelShown(true);
    EXPECT_EQ(panel.theView()->backgroundColor(), QColor(Qt::green));
    // The notification alone also changes the colour back, so both entry points must lead to the
    // same state.
    panel.panelVisibilityChanged(false);
    EXPECT_EQ(panel.theView()->backgroundColor(), QColor(Qt::red));
}

} // namespace
