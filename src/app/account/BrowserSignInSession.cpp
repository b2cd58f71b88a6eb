/*
 * Shows a sign-in page in a window of its own and reports one outcome, the callback address or a
 * cancelled login. The callback can arrive through the page's navigation check or through the
 * scheme handler; both go to takeCallback(), which queues finish(), while closing the window calls
 * finish() directly. m_finished makes the first outcome the final one. cancel() and the destructor
 * drop the completion, so they report nothing.
 */
#include "app/account/BrowserSignInSession.h"

#include "app/account/PlatformPageScheme.h"
#include "app/config/logging/LogFunction.h"
#include "tessellor/platform/PlatformPage.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace pagemoor {

namespace {

// The page of the sign-in window: it may show the platform's pages only;
// the callback goes to the session, every other address goes nowhere.
class SignInWebPage : public QWebEnginePage
{
public:
    SignInWebPage(QWebEngineProfile *profile, std::function<bool(const QUrl &)> takeCallback,
                  QObject *parent)
        : QWebEnginePage(profile, parent), m_takeCallback(std::move(takeCallback))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        // Asked first, because a callback address would fail the scheme test below and be dropped
        // without ending the session.
        if (m_takeCallback(url))
            return false;
        return url.scheme() == QLatin1String(tessellor::kPlatformPageScheme);
    }

    // Null refuses the request, so a link that asks for a new window opens nothing.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {
        // The pages' messages are not logged: addresses in them may carry form fields.
    }

private:
    std::function<bool(const QUrl &)> m_takeCallback;
};

// The window: closing it ends the sign-in without an answer.
class SignInWindow : public QWidget
{
public:
    SignInWindow(QWidget *parent, std::function<void()> closed)
        : QWidget(parent, Qt::Window), m_closed(std::move(closed))
    {
    }

    void forgetClose() { m_closed = nullptr; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (m_closed) {
            // Moved out and cleared before the call, because the callback leads through finish()
            // and closeWindow() back to this window. A further close event then finds nothing to
            // report.
            auto closed = std::move(m_closed);
            m_closed = nullptr;
            closed();
        }
        QWidget::closeEvent(event);
    }

private:
    std::function<void()> m_closed;
};

} // namespace

BrowserSignInSession::BrowserSignInSession(const QUrl &url, const QString &callbackScheme,
                                           QWidget *anchor, Completion completion,
                                           QObject *parent)
    : WebAuthenticationSession(parent), m_url(url), m_callbackScheme(callbackScheme.toLower()),
      m_anchor(anchor), m_completion(std::move(completion))
{
}

BrowserSignInSession::~BrowserSignInSession()
{
    // Cleared first, so that destroying a running session does not call into an owner that may be
    // ending too.
    m_completion = nullptr;
    closeWindow();
}

bool BrowserSignInSession::takeCallback(const QUrl &url)
{
    // The constructor lower-cases the stored scheme, so "MyApp" given there matches an address
    // starting with myapp. The empty scheme is refused first, since a relative address has an
    // empty scheme too and would compare equal.
    if (m_callbackScheme.isEmpty() || url.scheme().toLower() != m_callbackScheme)
        return false;
    PM_LOG("The sign-in page answered");
    QPointer<BrowserSignInSession> self(this);
    // A copy, because the caller's reference may be gone when the queued call runs.
    const QUrl answer = url;
    // Ended once the engine has returned from the call that delivered it.
    QMetaObject::invokeMethod(
        this,
        [self, answer] {
            if (self)
                self->finish(answer, std::nullopt);
        },
        Qt::QueuedConnection);
    // True tells the caller to stop the navigation, although the session has not ended yet. A
    // second callback before then queues another finish(), which m_finished turns away.
    return true;
}

bool BrowserSignInSession::start()
{
    // A session runs once: start() returns false while the window is open and after finish() or
    // cancel().
    if (m_window || m_finished)
        return false;
    // The web engine draws on a real display only.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        PM_LOG("⚠️ No display for the sign-in window");
        return false;
    }
    QPointer<BrowserSignInSession> self(this);
    auto *window = new SignInWindow(m_anchor, [self] {
        if (self)
            self->finish(std::nullopt, Error::canceledLogin);
    });
    window->setObjectName(QStringLiteral("SignInBrowserWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QCoreApplication::translate("BrowserSignInSession", "Sign In"));
    window->setWindowModality(Qt::NonModal);
    // The view comes first among the window's children, so that it and its
    // page end before the profile they use.
    auto *view = new QWebEngineView(window);
    view->setObjectName(QStringLiteral("signInWebView"));
    // No storage name: an off-the-record profile of this window alone.
    m_profile = new QWebEngineProfile(window);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_profile->installUrlSchemeHandler(
        tessellor::kPlatformPageScheme,
        new PlatformPageSchemeHandler([self](const QUrl &url) { return self && self->takeCallback(url); },
                                      m_profile));
    // The page needs its own check beside the scheme handler's: the handler sees redirects the
    // platform answers with, the page sees navigations that lead straight to the callback address.
    auto *page = new SignInWebPage(
        m_profile, [self](const QUrl &url) { return self && self->takeCallback(url); }, view);
    // With scripts off, the pages have to work as plain links and forms.
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    view->setPage(page);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    m_window = window;
    m_view = view;
    const QSize size(460, 600);
    window->resize(size);
    // Centres the window over the anchor: a frame centre of (800, 500) puts the top left corner at
    // (570, 200). A missing or hidden anchor falls back to the primary screen's available area.
    if (m_anchor && m_anchor->isVisible()) {
        const QRect frame = m_anchor->frameGeometry();
        window->move(frame.center() - QPoint(size.width() / 2, size.height() / 2));
    } else if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        window->move(screen->availableGeometry().center()
                     - QPoint(size.width() / 2, size.height() / 2));
    }
    // Logged without the address: a submitted form's fields travel in it.
    connect(view, &QWebEngineView::loadFinished, this, [](bool ok) {
        PM_LOG(ok ? "The sign-in page is shown" : "⚠️ The sign-in page could not be shown");
    });
    view->load(m_url);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void BrowserSignInSession::finish(std::optional<QUrl> url, std::optional<Error> error)
{
    if (m_finished)
        return;
    // Set before the window closes and the completion runs, so a nested call returns above.
    m_finished = true;
    closeWindow();
    // Taken into a local, so the completion may delete this session: no member is touched after
    // the call.
    if (auto completion = std::move(m_completion)) {
        m_completion = nullptr;
        completion(std::move(url), error);
    }
}

void BrowserSignInSession::cancel()
{
    // The caller is not told of its own cancel. Setting m_finished also stops a finish() that
    // takeCallback() has already queued.
    m_completion = nullptr;
    m_finished = true;
    closeWindow();
}

void BrowserSignInSession::closeWindow()
{
    if (!m_window)
        return;
    // Emptied before the window is touched, so a nested call finds nothing to close.
    QWidget *window = m_window;
    m_window = nullptr;
    // The cast holds because start() stores a SignInWindow here. A close event that still arrives
    // after this reports nothing.
    static_cast<SignInWindow *>(window)->forgetClose();
    if (m_view)
        m_view->stop();
    window->hide();
    // Deleted later, not now, since this can run inside the window's own closeEvent().
    window->deleteLater();
}

} // namespace pagemoor
