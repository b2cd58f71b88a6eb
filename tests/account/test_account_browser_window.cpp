// The browser sign-in in the application's own web-engine window: the
// platform's registration and sign-in pages, typed into with real keys; the
// answer is caught inside the process and signs in; closing the window ends
// the attempt quietly.
#include "AccountFixture.h"

#include "app/account/PlatformPageScheme.h"
#include "app/config/logging/LoggerSetup.h"
#include "support/PageFrames.h"
#include "support/Waits.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

using namespace pagemoor;

using accounttest::AccountFixture;
using pagemoor::UserViewModel;
using tessellor::testing::await;

namespace {

// Records addresses that would have been handed to the desktop.
class DesktopCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Runs the view model with its own window factory instead of FakeBrowser, so a real web view shows
// the platform's pages and the tests drive it through Qt's widgets.
class BrowserWindow : public AccountFixture
{
protected:
    void SetUp() override
    {
        pagemoor::registerPlatformPageScheme();
        AccountFixture::SetUp();
        // Keeps the last 4000 messages in memory, from debug level up and without time or level
        // (%v), so that the tests can search what the application logged for secrets.
        m_sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4000);
        m_sink->set_pattern("%v");
        spdlog::logger &logger = LoggerSetup::appLogger();
        logger.set_level(spdlog::level::debug);
        logger.sinks().push_back(m_sink);
        m_window.resize(800, 600);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // From here on QDesktopServices delivers addresses of the application's scheme to
        // m_desktop. The slot is found by its name, so renaming open() means changing this string
        // too.
        QDesktopServices::setUrlHandler(kScheme, &m_desktop, "open");
        m_model = std::make_unique<UserViewModel>(tessellor::TessellorSession::shared());
        m_model->setPresentationAnchor([this] { return &m_window; });
    }

    void TearDown() override
    {
        // The handler points at a member of this fixture, so it has to be unset before the fixture
        // is destroyed.
        QDesktopServices::unsetUrlHandler(kScheme);
        auto &sinks = LoggerSetup::appLogger().sinks();
        // The logger outlives the test; without this, each test would leave one more sink on it.
        // The base tear-down then destroys the model while m_window, its anchor, still exists.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
        AccountFixture::TearDown();
    }

    // Finds the window by object name and skips hidden ones, so a closed window counts as gone
    // even if its object still exists.
    QWidget *signInWindow()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "SignInBrowserWindow" && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // Looked up anew on every call and not kept, as the window may close and take its view along;
    // null when no sign-in window is visible.
    QWebEngineView *webView()
    {
        QWidget *window = signInWindow();
        return window ? window->findChild<QWebEngineView *>("signInWebView") : nullptr;
    }

    // The page's text, once it holds `part`.
    [[nodiscard]] bool waitForPageText(const QString &part)
    {
        // Each look asks the page for its text and gives it 2 seconds to answer, within 15 seconds
        // in all. m_pageText keeps the last text received, also when the wait fails, so that
        // failure messages can show it.
        return testsupport::waitFor(
            [&] {
                QWebEngineView *view = webView();
                if (!view)
                    return false;
                bool answered = false;
                const QString text = testsupport::pagePlainText(view->page(), &answered, 2000);
                if (!answered)
                    return false; // asked again on the next look
                m_pageText = text;
                return text.contains(part);
            },
            15000);
    }

    // Has to be called again after each new page, since a newly loaded document sets its own
    // focus. Both the sign-in and the registration page are expected to focus a field with the id
    // "email".
    void focusPage()
    {
        QWidget *window = signInWindow();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        webView()->setFocus();
        ASSERT_TRUE(testsupport::waitFor([&] { return webView()->focusProxy()->hasFocus(); }, 3000));
        // The e-mail field takes the focus on its own (autofocus), a moment
        // after the page's text is there: keys typed before would go to the
        // page's body.
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                bool answered = false;
                const QVariant id = testsupport::runInPage(
                    webView()->page(), QStringLiteral("document.activeElement ? document.activeElement.id : ''"),
                    &answered, 2000);
                return answered && id.toString() == QLatin1String("email");
            },
            5000))
            << "the e-mail field has the focus";
    }

    // Real key presses into the page's focused element.
    void type(const QString &text)
    {
        // The web engine takes its input in an inner widget, the view's focus proxy; keys sent to
        // the view itself would not reach the page.
        QWidget *target = webView()->focusProxy();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text, Qt::NoModifier, 10);
    }
    void press(Qt::Key key)
    {
        QTest::keyClick(webView()->focusProxy(), key, Qt::NoModifier, 10);
    }

    // Waits until the page's frames are drawn, as a grab taken earlier could show an empty or
    // outdated page. It returns void because the ASSERT macros can only be used in such functions.
    void shot(const QString &name)
    {
        QWidget *window = signInWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(testsupport::pageFramesDrawn(webView()->page())) << "the page is drawn";
        window->grab().save(shotPath(name));
    }

    // A copy of what the ring holds now, oldest first; messages logged later are not in it.
    QStringList logLines() const
    {
        QStringList lines;
        for (const auto &line : m_sink->last_formatted())
            lines << QString::fromStdString(line);
        return lines;
    }

    QMainWindow m_window;
    DesktopCatcher m_desktop;
    QString m_pageText;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

TEST_F(BrowserWindow, ANewPersonCreatesAnAccountAndIsSignedInWithoutTheTokenLeaving)
{
    const QString password = QStringLiteral("river stones 42");
    // This await ends once the attempt is under way, not when the person is signed in: the window
    // still has to be filled in, so the outcome is waited for separately below.
    await(m_model->signInWithBrowser());
    ASSERT_TRUE(testsupport::waitFor([&] { return signInWindow() != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(signInWindow()));
    ASSERT_TRUE(waitForPageText("Create an account")) << m_pageText.toStdString();
    shot("1-sign-in-page");

    // From the e-mail field (focused on load) past the password and the
    // button to the registration link.
    focusPage();
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPageText("Repeat the password")) << m_pageText.toStdString();
    focusPage();
    type(QStringLiteral("new.reader@example.org"));
    press(Qt::Key_Tab);
    type(password);
    press(Qt::Key_Tab);
    type(password);
    shot("2-registration-filled");
    press(Qt::Key_Return);

    // Waits for both: the user being signed in and the model having ended the attempt, so that the
    // checks below do not run in between.
    ASSERT_TRUE(testsupport::waitFor([&] { return users().isSignedIn() && !m_model->isSignInRunning(); }, 20000))
        << m_pageText.toStdString();
    EXPECT_EQ(users().email(), "new.reader@example.org");
    EXPECT_TRUE(testsupport::waitFor([&] { return signInWindow() == nullptr; }, 5000))
        << "the window closes with the answer";
    EXPECT_TRUE(m_desktop.urls.isEmpty()) << "nothing went to the desktop";
    // Searches for the password, for the parameter that carries the token, and for the characters
    // a JWT begins with, so that a token logged without its parameter name is found too.
    for (const QString &line : logLines()) {
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
        EXPECT_FALSE(line.contains("access_token")) << line.toStdString();
        EXPECT_FALSE(line.contains("eyJ")) << line.toStdString();
    }
}

TEST_F(BrowserWindow, AWrongPasswordStaysOnThePageAndClosingTheWindowEndsTheAttempt)
{
    // The account exists beforehand, so the refusal comes from the password and not from an
    // unknown address.
    m_account = createAccount(QStringLiteral("ada@example.org"));
    await(m_model->signInWithBrowser());
    ASSERT_TRUE(testsupport::waitFor([&] { return signInWindow() != nullptr; }, 5000));
    ASSERT_TRUE(waitForPageText("Create an account"));
    focusPage();
    type(m_account.email);
    press(Qt::Key_Tab);
    type(QStringLiteral("not the password"));
    press(Qt::Key_Return);
    ASSERT_TRUE(waitForPageText("The email address or password is not correct."))
        << m_pageText.toStdString();
    shot("3-wrong-password");
    EXPECT_FALSE(users().isSignedIn());

    // Closes the window as a person would, without telling the model. The model has to notice by
    // itself, hence the wait before the status and the alert are checked.
    signInWindow()->close();
    EXPECT_TRUE(testsupport::waitFor([&] { return !m_model->isBrowserSignInRunning(); }, 5000));
    EXPECT_EQ(m_model->status().value(), UserViewModel::Status::idle);
    EXPECT_FALSE(m_model->alert().value().has_value()) << "closing the window is no error";
}

TEST_F(BrowserWindow, ThePageCannotLeaveThePlatformsPages)
{
    // Addresses of elsewhere and of the application's own scheme, loaded into
    // the window: the window stays on the platform's page and nothing
    // reaches the desktop.
    await(m_model->signInWithBrowser());
    ASSERT_TRUE(testsupport::waitFor([&] { return signInWindow() != nullptr; }, 5000));
    ASSERT_TRUE(waitForPageText("Create an account"));
    webView()->setUrl(QUrl("https://example.org/elsewhere"));
    // Has the form of a sign-in answer, with the application's scheme and an access_token, so
    // being signed in afterwards would mean that the model had accepted an address the platform
    // never sent.
    webView()->setUrl(QUrl(QStringLiteral("%1://pagemoor?access_token=x").arg(kScheme)));
    testsupport::wait(1000); // proves that the page does not go anywhere
    EXPECT_TRUE(m_desktop.urls.isEmpty());
    EXPECT_FALSE(users().isSignedIn());
    if (webView()) {
        // A refused navigation leaves the view's address on the platform's scheme; the page text
        // then shows that the page itself is still there, not just its address.
        EXPECT_EQ(webView()->url().scheme(), tessellor::SignInPage::kScheme);
        EXPECT_TRUE(waitForPageText("Create an account"));
    }
}

} // namespace

#include "test_account_browser_window.moc"
