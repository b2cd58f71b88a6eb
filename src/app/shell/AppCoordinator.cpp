/*
 * Drives the application from start-up to the right screen. The constructor takes the
 * configuration, starts the shared session and builds the user view model over it. start() then
 * waits a moment and binds to the signed-in state, and from there each change runs through
 * signedInChanged() to showLibrary() or, by way of handleNotSignedIn(), to showSignIn().
 * m_screenShowing records which of the two is up and decides whether a change needs work. The
 * screens themselves are put up by the window controller, which is held weakly and checked before
 * each use.
 */
#include "app/shell/AppCoordinator.h"

#include "app/config/AppConfiguration.h"
#include "app/config/FatalError.h"
#include "app/config/LogFunction.h"
#include "app/shell/ShellResources.h"
#include "app/shell/UserViewModel.h"
#include "app/shell/WindowController.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/UserService.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMainWindow>
#include <QPixmap>
#include <QTimer>

AppCoordinator::AppCoordinator(WindowController *windowController, QObject *parent)
    : QObject(parent), m_windowController(windowController)
{
    PM_LOG("Parsing appConfig...");
    // The cast gives null both when there is no configuration and when it is of another type, so
    // the methods below test m_appConfig before reading the brand.
    m_appConfig
        = std::dynamic_pointer_cast<AppConfiguration>(tessellor::TessellorSession::appConfig());
    PM_LOG("config parsed.");
    PM_LOG("app: "
           + (QCoreApplication::applicationName().isEmpty() ? QStringLiteral("unknown")
                                                            : QCoreApplication::applicationName()));
    if (m_appConfig) {
        m_appConfig->setTessellorVersion(tessellor::TessellorSession::version());
    }
    PM_LOG("Creating session ...");
    // The one session of the application, configured by the window controller.
    if (!m_appConfig) {
        presentFatalError(tr("Fatal Error"), tr("Unable to create session"));
    }
    m_session = &tessellor::TessellorSession::shared();
    PM_LOG("Session created");
    // Startup runs before the view model is built, so the view model is handed a session that has
    // already been told to start.
    m_session->applicationStartup();
    m_userViewModel = new UserViewModel(*m_session, this);
    reportAppInfo();
}

AppCoordinator::~AppCoordinator() = default;

void AppCoordinator::reportAppInfo()
{
    PM_LOG("app_version " + QCoreApplication::applicationName() + " "
           + QCoreApplication::applicationVersion());
}

// Without a configuration the brand is empty and just "About " is left; the hide and quit titles
// work the same way.
QString AppCoordinator::aboutTitle() const
{
    return tr("About %1").arg(m_appConfig ? m_appConfig->brand() : QString());
}

QString AppCoordinator::hideTitle() const
{
    return tr("Hide %1").arg(m_appConfig ? m_appConfig->brand() : QString());
}

QString AppCoordinator::quitTitle() const
{
    return tr("Quit %1").arg(m_appConfig ? m_appConfig->brand() : QString());
}

QString AppCoordinator::versionLine(const QString &shortVersion, const QString &build)
{
    QString line = tr("Version");
    line += shortVersion.isEmpty() ? QStringLiteral(" 8.2.0") : QStringLiteral(" ") + shortVersion;
    line += build.isEmpty() ? QStringLiteral(".0") : QStringLiteral(".") + build;
    return line;
}

void AppCoordinator::showLaunchScreen()
{
    QString name = m_appConfig ? m_appConfig->brand() : QString();
    // The application name wins over the brand, which is used only when no name is set.
    if (!QCoreApplication::applicationName().isEmpty()) {
        name = QCoreApplication::applicationName();
    }
    QPointer<AppCoordinator> self(this);
    if (WindowController *controller = m_windowController) {
        const QPixmap image = ShellResources::namedImage(
            m_appConfig ? m_appConfig->signInLogoLoader() : QString(), 128);
        controller->showLaunchScreen(image, name);
    }
    // Neither sign-in nor library counts as showing now, so the next showLibrary() is not cut
    // short by its guard.
    m_screenShowing.reset();
}

// Returns at once; the binding happens bindDelayMs (1000 ms) later on the event loop. The timer
// has this object as its context, so it does not fire once the coordinator is gone.
void AppCoordinator::start()
{
    QPointer<AppCoordinator> self(this);
    QTimer::singleShot(bindDelayMs, this, [self] {
        if (self) {
            self->bindViewModel();
        }
    });
}

// Meant to run once per coordinator: each call stores a further subscription, and every change
// would then be handled once per subscription.
void AppCoordinator::bindViewModel()
{
    QPointer<AppCoordinator> self(this);
    // removeDuplicates() drops repeated values, so true, true, false reaches signedInChanged() as
    // true, false. This matters for signing out, since showSignIn() has no guard of its own
    // against being run twice.
    m_subscriptions.store(
        m_userViewModel->signedIn().publisher().removeDuplicates().sink([self](const bool &value) {
            if (self) {
                self->signedInChanged(value);
            }
        }));
    m_userViewModel->onUserDidRequestQuitApp = [self] {
        if (self && self->m_windowController) {
            // The close confirmation is switched off before the quit is requested; in the other
            // order the request would still meet the old setting.
            self->m_windowController->setConfirmOnApplicationClose(false);
            self->m_windowController->requestQuit();
        }
    };
}

void AppCoordinator::signedInChanged(bool signedIn)
{
    PM_LOG(QStringLiteral("signedIn: ") + (signedIn ? "true" : "false"));
    // Observers of signedIn() are told before the screen changes, so during their handlers
    // screenShowing() still names the previous screen.
    m_signedIn.send(signedIn);
    if (signedIn) {
        showLibrary();
    } else {
        handleNotSignedIn();
    }
}

void AppCoordinator::handleNotSignedIn()
{
    // Only leaving the library counts as a sign-out for the window controller. At a first start
    // without a signed-in person nothing is showing yet, and the code goes straight to the sign-in
    // screen.
    if (m_screenShowing == ScreenShowing::Library) {
        m_screenShowing.reset();
        if (WindowController *controller = m_windowController) {
            controller->onSignOut(false);
        }
    }
    showSignIn();
}

void AppCoordinator::showSignIn()
{
    PM_LOG("AppCoordinator:showSignIn()");
    m_screenShowing = ScreenShowing::SignIn;
    if (WindowController *controller = m_windowController) {
        if (controller->window() && controller->window()->isFullScreen()) {
            PM_LOG("left full screen for sign in");
            controller->window()->showNormal();
        }
    }
    // Nobody is signed in, so the name in the menu title is left empty; showLibrary() fills it
    // with the email.
    m_signOutTitle = tr("Sign Out: %1 ...").arg(QString());
    emit signOutTitleChanged(m_signOutTitle);
    if (WindowController *controller = m_windowController) {
        controller->showSignIn(m_appConfig, m_userViewModel);
    }
    PM_LOG("showSignIn - done.");
}

void AppCoordinator::showLibrary()
{
    // A repeated call while the library is up does nothing, so it is not started a second time.
    // The state is set before startLibrary() below, which also stops a call that comes back in
    // while the library is starting.
    if (m_screenShowing == ScreenShowing::Library) {
        return;
    }
    m_screenShowing = ScreenShowing::Library;
    PM_LOG("showing Library");
    const auto userService = m_session->userService();
    m_signOutTitle = tr("Sign Out: %1 ...").arg(userService ? userService->email() : QString());
    emit signOutTitleChanged(m_signOutTitle);
    if (WindowController *controller = m_windowController) {
        controller->startLibrary(m_userViewModel, m_appConfig);
    }
    PM_LOG("showLibrary - done.");
}

// Tells the session that the application is no longer active before shutting it down. The session
// pointer is kept, as the session is shared and not owned here.
void AppCoordinator::terminateSession()
{
    PM_LOG("terminateSession");
    m_session->applicationWillResignActive();
    m_session->applicationShutdown();
}
