// The sign-in screen on real widgets: it opens the sign-in page by itself
// when online, offers the retry link offline, shows the progress of a
// sign-in, and after a failed sign-in offers to open the page again instead
// of waiting for ever.
#include "AccountFixture.h"

#include "app/account/AuthCoordinator.h"
#include "app/account/WebLoginViewController.h"
#include "app/controls/buttons/BasicButton.h"
#include "support/Waits.h"

#include <QLabel>
#include <QMainWindow>
#include <QVBoxLayout>

using namespace pagemoor;

using accounttest::AccountFixture;
using pagemoor::AuthCoordinator;
using pagemoor::UserViewModel;
using pagemoor::WebLoginViewController;
using tessellor::testing::await;

namespace {

// Drives the sign-in screen in a real window while the fixture stands in for the network and the
// browser. Each test calls start() once; it builds a coordinator over the fixture's model, puts
// the screen in the window and returns the view controller that the test reads and clicks. The
// counter behind m_browsers tells how many sign-in pages were opened, and m_network switches
// between online and offline. A test that begins offline has to switch the network before start(),
// since starting online opens a page without a click.
class SignInScreen : public AccountFixture
{
protected:
    // The central widget needs its layout before any test runs, because the hook in start() adds
    // the screen to that layout without checking that there is one.
    void SetUp() override
    {
        AccountFixture::SetUp();
        m_window.resize(400, 300);
        m_window.setCentralWidget(new QWidget);
        new QVBoxLayout(m_window.centralWidget());
        m_window.centralWidget()->layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        // The coordinator holds a plain pointer to the fixture's model, so it goes before the base
        // tear-down. Left to the destructor, it would still be there after the base had cleaned
        // up.
        m_coordinator.reset();
        AccountFixture::TearDown();
    }

    // The pointer returned comes from m_coordinator, so a test must not use it once TearDown() has
    // reset that.
    WebLoginViewController *start()
    {
        AuthCoordinator::Hooks hooks;
        // addWidget() makes the view a child of the central widget, so the view counts as visible
        // only once the window is shown as well.
        hooks.present = [this](ViewController *screen) {
            m_window.centralWidget()->layout()->addWidget(screen->view());
        };
        m_coordinator = std::make_unique<AuthCoordinator>(
            &model(), tessellor::TessellorSession::appConfig().get(), hooks);
        m_coordinator->start();
        m_window.show();
        // Tests ask for visibility right after start(), so the window has to be up first. This is
        // an EXPECT because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        return m_coordinator->webLoginViewController();
    }

    void shot(const QString &name)
    {
        // The window paints itself into the picture as it is now.
        m_window.grab().save(shotPath(name));
    }

    // A null widget counts as not shown, so a check that something is hidden also passes when it
    // does not exist.
    static bool shown(QWidget *widget) { return widget && widget->isVisible(); }

    QMainWindow m_window;
    std::unique_ptr<AuthCoordinator> m_coordinator;
};

TEST_F(SignInScreen, OnlineItOpensTheSignInPageByItself)
{
    WebLoginViewController *screen = start();
    EXPECT_EQ(screen->view()->objectName(), "SignInView");
    // The page opens some time after start() returns, so the count is waited for and not read
    // once.
    EXPECT_TRUE(testsupport::waitFor([&] { return *m_browsers == 1; }, 3000));
    EXPECT_EQ(screen->useBrowserHeaderLabel()->text(), "Log in with Browser");
    EXPECT_EQ(screen->useBrowserDescriptionLabel()->text(), "Please log into the browser window");
    EXPECT_TRUE(shown(screen->backButton()));
    EXPECT_FALSE(shown(screen->retryButton()));
    EXPECT_FALSE(shown(screen->signInAgainButton())) << "the window is open";
    shot("1-log-in-with-browser");
}

TEST_F(SignInScreen, OfflineOnlyTheOfflineGroupShowsAndTheRetryLinkTriesAgain)
{
    // Switched before start(), so the screen is built offline and no page can already be on its
    // way.
    m_network->setForcedOnline(false);
    WebLoginViewController *screen = start();
    EXPECT_TRUE(shown(screen->unavailableHeaderTextField()));
    EXPECT_EQ(screen->unavailableMessageTextField()->text(), "You must be online to log in.");
    EXPECT_TRUE(shown(screen->retryButton()));
    EXPECT_FALSE(shown(screen->backButton()));
    EXPECT_FALSE(shown(screen->useBrowserHeaderLabel()));
    shot("2-offline");
    testsupport::wait(50); // proves that nothing opens while offline
    EXPECT_EQ(*m_browsers, 0);

    m_network->setForcedOnline(true);
    EXPECT_TRUE(testsupport::waitFor([&] { return *m_browsers == 1; }, 3000))
        << "back online, the page opens";
    EXPECT_FALSE(shown(screen->retryButton()));
    // Losing the network again brings the retry link back on the same screen, and the next return
    // opens another page. The count goes from 1 to 2 because it counts openings, not open windows.
    m_network->setForcedOnline(false);
    ASSERT_TRUE(shown(screen->retryButton()));
    m_network->setForcedOnline(true);
    ASSERT_TRUE(testsupport::waitFor([&] { return *m_browsers == 2; }, 3000));
}

TEST_F(SignInScreen, AFailedSignInOffersToOpenThePageAgain)
{
    WebLoginViewController *screen = start();
    ASSERT_TRUE(testsupport::waitFor([&] { return *m_browsers == 1; }, 3000));
    // The page answers with a token the platform refuses.
    const QString expired = tokenWith([](tessellor::TokenClaims &claims) {
        // Issued 900 seconds ago and valid for 300, the token ran out 600 seconds before the test.
        claims.issuedAt = QDateTime::currentDateTimeUtc().addSecs(-900);
        claims.expiresAt = claims.issuedAt.addSecs(300);
    });
    QList<QString> headers;
    // The progress text is gone again when processJWT() ends, so the label is read at each status
    // change in between.
    auto watch = model().status().publisher().sink([&](const UserViewModel::Status &) {
        headers << screen->useBrowserHeaderLabel()->text();
    });
    await(model().processJWT(expired));
    EXPECT_TRUE(headers.contains("Retrieving Library Information..."));
    shot("3-after-failure");
    EXPECT_EQ(model().status().value(), UserViewModel::Status::idle);
    EXPECT_EQ(screen->useBrowserHeaderLabel()->text(), "Log in with Browser")
        << "not left on the progress text";
    ASSERT_TRUE(shown(screen->signInAgainButton()));
    testsupport::wait(50); // proves that the page does not reopen by itself
    // Still 1, the page from the start: the failure offers the button but opens nothing until it
    // is clicked.
    EXPECT_EQ(*m_browsers, 1);

    QTest::mouseClick(screen->signInAgainButton(), Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitFor([&] { return *m_browsers == 2; }, 3000));
    EXPECT_TRUE(testsupport::waitFor([&] { return !shown(screen->signInAgainButton()); }, 3000));
}

TEST_F(SignInScreen, TheBackButtonGoesBackFromTheSignInWindowToThisScreen)
{
    WebLoginViewController *screen = start();
    ASSERT_TRUE(testsupport::waitFor([&] { return *m_browsers == 1; }, 3000));
    EXPECT_EQ(screen->backButton()->toolTip(), "Previous Page");
    QTest::mouseClick(screen->backButton(), Qt::LeftButton);
    // A single click counts once the double-click time has passed.
    ASSERT_TRUE(testsupport::waitFor([&] { return m_browser->cancelled == 1; }, 3000));
    // Going back ends in the same state as a refused token: the button is offered, and the count
    // stays at 1.
    EXPECT_TRUE(testsupport::waitFor([&] { return shown(screen->signInAgainButton()); }, 3000));
    testsupport::wait(50); // proves that the page stays closed until asked for
    EXPECT_EQ(*m_browsers, 1);
    shot("4-after-back");
}

} // namespace
