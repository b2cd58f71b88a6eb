/*
 * Passes application-level events on to the window controller, which does the opening, showing and
 * closing down. A launch queues the coordinator's start and the notification authorization for the
 * event loop. Quit requests go through terminate(), which ends the application at once or leaves
 * the answer to the callbacks of the quit question; either way a yes ends in
 * replyToApplicationShouldTerminate(). The power-off flag, switched by the power-off observer's
 * callbacks, makes a quit go through unasked. The window controller is held by a guarded pointer
 * and checked before use, so events that come before setWindowController() have no effect on it.
 */
#include "app/shell/launch/AppDelegate.h"

#include <utility>

#include "app/config/logging/LogFunction.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/notifications/LocalNotifications.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/quitting/PowerOffObserver.h"
#include "app/shell/quitting/QuitBridge.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/windows/MainViewController.h"
#include "app/shell/windows/WindowController.h"
#include "app/views/containers/FullSizeHosting.h"
#include "app/views/windows/WindowActivation.h"

#include <QApplication>
#include <QDebug>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace pagemoor {

namespace {
// Holds the delegate constructed last; a second one takes the place of the first.
AppDelegate *currentDelegate = nullptr;

// Raising only changes the stacking order. Keyboard focus is asked for just the window Qt already
// counts as active, so with none active the windows come up without it.
void activateApplication()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isWindow() && !widget->parentWidget()) {
            widget->raise();
        }
    }
    if (QWidget *window = QApplication::activeWindow()) {
        window->activateWindow();
    }
}
} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent), m_quitBridge(new QuitBridge(this)),
      m_powerOffObserver(new PowerOffObserver(this))
{
    currentDelegate = this;
    m_quitBridge->setTerminateRequest([this] { terminate(); });
    // Worked out at each call: no from handlePowerOff() on, yes again once
    // handlePowerOffCancelled() has cleared the flag.
    m_quitBridge->setMayReinstall([this] { return !m_isSystemPoweringOff; });
    if (qApp) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            QWidget *window = now ? now->window() : nullptr;
            // Popups and tool windows have other window types, so focus in a menu does not replace
            // the remembered window. Neither does losing focus altogether, when `now` is null;
            // bringForward() relies on that.
            if (window && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog))
                m_lastActiveWindow = window;
        });
    }
}

AppDelegate::~AppDelegate()
{
    // A delegate that has been replaced by a newer one must not clear the newer one's
    // registration.
    if (currentDelegate == this) {
        currentDelegate = nullptr;
    }
}

WindowController *AppDelegate::windowController() const
{
    return m_windowController;
}

void AppDelegate::setWindowController(WindowController *controller)
{
    m_windowController = controller;
}

void AppDelegate::setLocalNotifications(LocalNotifications *notifications)
{
    // Without this, the old object would still reach the delegate, and setting the same object
    // twice would deliver each response twice.
    if (m_notifications)
        disconnect(m_notifications, nullptr, this, nullptr);
    m_notifications = notifications;
    if (m_notifications)
        connect(m_notifications, &LocalNotifications::responded, this, &AppDelegate::didReceiveNotificationResponse);
}

AppDelegate *AppDelegate::instance()
{
    return currentDelegate;
}

void AppDelegate::applicationDidFinishLaunching()
{
    if (ShellEnvironment::isTestSession()) {
        return;
    }
    PM_LOG("applicationDidFinishLaunching");
    installHostingScrollViewLayoutFix();
    m_quitBridge->install();
    m_powerOffObserver->start([this] { handlePowerOff(); }, [this] { handlePowerOffCancelled(); });
    // Runs from the event loop, after this method has returned. The controller is looked up only
    // then, so it may still be set after this call; if the delegate is destroyed first, the start
    // is dropped.
    QTimer::singleShot(0, this, [this] {
        if (WindowController *controller = m_windowController) {
            controller->appCoordinator()->start();
        }
    });
    QTimer::singleShot(0, this, [this] {
        if (m_notifications)
            m_notifications->requestAuthorization();
    });
}

TerminateReply AppDelegate::terminate()
{
    // An answer of "later" needs no action here: a question is open, and its callbacks finish the
    // request.
    const TerminateReply reply = applicationShouldTerminate();
    if (reply == TerminateReply::now) {
        replyToApplicationShouldTerminate(true);
    }
    return reply;
}

TerminateReply AppDelegate::applicationShouldTerminate()
{
    // Tested before the in-progress flag, so a power-off is answered "now" even while the quit
    // question is still open.
    if (m_isSystemPoweringOff) {
        endAllSheets(ModalResponse::abort);
        // The session is going away: still leave the data in order.
        if (WindowController *controller = m_windowController) {
            controller->closeDown();
        }
        return TerminateReply::now;
    }
    // A second Quit while the question is open must not put up a second question.
    if (m_quitInProgress) {
        return TerminateReply::later;
    }
    m_quitInProgress = true;
    endAllSheets(ModalResponse::abort);
    activateApplication();
    // Repeated after a second, which also raises windows without a parent that were shown in the
    // meantime.
    QTimer::singleShot(1000, this, [] { activateApplication(); });
    WindowController *controller = m_windowController;
    // A quit the application asks for itself (to start again after an update) is not asked about.
    const bool skipQuestion = std::exchange(m_skipQuitQuestionOnce, false);
    if (controller && controller->confirmOnApplicationClose() && !skipQuestion) {
        askQuitQuestion();
        return TerminateReply::later;
    }
    PM_LOG("terminating without asking user");
    if (controller) {
        controller->closeDown();
    }
    return TerminateReply::now;
}

// Does not give the answer to its caller, which has already settled on "later"; the outcome
// arrives through one of the two callbacks.
void AppDelegate::askQuitQuestion()
{
    QString title = tr("Quit Pagemoor");
    if (WindowController *controller = m_windowController) {
        if (const auto config = controller->appConfig()) {
            title = tr("Quit %1").arg(config->brand());
        }
    }
    askAppModalQuestion(
        title, tr("Are you sure you want to quit?"), tr("Yes"), tr("Yes, quit"), tr("No"),
        tr("No, don't quit right now."), QImage(),
        [this] {
            PM_LOG("terminating after asking user");
            // Looked up again because the controller may have gone while the question was open.
            if (WindowController *controller = m_windowController) {
                controller->closeDown();
            }
            m_quitInProgress = false;
            replyToApplicationShouldTerminate(true);
        },
        [this] {
            // Both answers clear the flag. If it stayed set after a "No", each later request
            // outside a power-off would be answered "later" with no question shown.
            m_quitInProgress = false;
            replyToApplicationShouldTerminate(false);
        });
}

void AppDelegate::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    // A "no" leaves the application running as it is. The second test makes the end happen once:
    // further yes answers neither emit terminating() nor queue another quit.
    if (!shouldTerminate || m_terminating) {
        return;
    }
    m_terminating = true;
    emit terminating();
    // Queued so that the caller, which may be a callback of the question, returns first, and
    // because quit() has no effect before the event loop runs. The context is qApp, so the quit
    // does not depend on the delegate still existing.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void AppDelegate::handlePowerOff()
{
    // Only prepares for the end: the next terminate request sees the flag and skips the question.
    m_isSystemPoweringOff = true;
    endAllSheets(ModalResponse::abort);
}

void AppDelegate::handlePowerOffCancelled()
{
    // A shutdown that was called off: quitting asks again as usual.
    m_isSystemPoweringOff = false;
    // Comes after the flag is cleared, since the bridge's reinstall check reads that flag.
    m_quitBridge->install();
}

void AppDelegate::applicationDidBecomeActive()
{
    if (WindowController *controller = m_windowController) {
        controller->applicationDidBecomeActive();
    }
}

void AppDelegate::applicationWillResignActive()
{
    if (WindowController *controller = m_windowController) {
        controller->applicationWillResignActive();
    }
}

void AppDelegate::applicationWillTerminate()
{
    if (WindowController *controller = m_windowController) {
        controller->applicationWillTerminate();
    }
}

void AppDelegate::receiveHandedOver(const QList<QUrl> &urls)
{
    WindowController *controller = m_windowController;
    if (urls.isEmpty()) {
        PM_LOG("a launch handed over nothing: the application comes forward");
        bringForward();
        return;
    }
    // Book files go straight to the window controller's one router, which
    // keeps them until the library is there.
    QList<QUrl> files;
    // Keeps the order of the files. From two files and three links, both files go out in one call,
    // the first link is followed and the count of three is logged.
    std::copy_if(urls.cbegin(), urls.cend(), std::back_inserter(files), [](const QUrl &url) { return url.isLocalFile(); });
    if (!files.isEmpty() && controller) {
        PM_LOG(QStringLiteral("handed over %1 files").arg(files.size()));
        controller->openFiles(files);
    }
    // One link per hand-over, as for any request to open: a launch that
    // brings many gets one answer, not one alert for each.
    const auto link = std::find_if(urls.cbegin(), urls.cend(), [](const QUrl &url) { return !url.isLocalFile(); });
    // Fully encoded, so that percent escapes in the link survive the conversion to text.
    if (link != urls.cend() && controller)
        controller->mainViewController()->handleGetURLEvent(link->toString(QUrl::FullyEncoded));
    const auto links = std::count_if(urls.cbegin(), urls.cend(), [](const QUrl &url) { return !url.isLocalFile(); });
    if (links > 1)
        PM_LOG(QStringLiteral("handed over %1 links: the first one followed").arg(links));
}

void AppDelegate::bringForward()
{
    // Reads as null once the window is deleted; a window that is merely hidden is passed over as
    // well.
    QWidget *window = m_lastActiveWindow;
    if (!window || !window->isVisible())
        window = m_windowController ? m_windowController->window() : nullptr;
    WindowActivation::bringForward(window);
}

void AppDelegate::handleOpenDocumentsEvent(const QStringList &paths)
{
    PM_LOG("handleGetURLEvent");
    QList<QUrl> urls;
    for (const QString &path : paths) {
        if (!path.isEmpty())
            urls << QUrl::fromLocalFile(path);
    }
    if (paths.isEmpty())
        return;
    QStringList described;
    for (const QUrl &url : std::as_const(urls))
        described << url.toString();
    PM_LOG(QStringLiteral("handleGetURLEvent - calling open for [") + described.join(QStringLiteral(", "))
           + QStringLiteral("]"));
    openUrls(urls);
}

// Each request is handed to the window controller as it comes, so requests
// reach it in the order they were made, whatever road each took; the
// controller keeps files that come before the library until it is there.
void AppDelegate::openUrls(const QList<QUrl> &urls)
{
    PM_LOG("application open urls");
    if (WindowController *controller = m_windowController)
        controller->openFiles(urls);
}

bool AppDelegate::openFile(const QString &path)
{
    PM_LOG("application openFile " + path);
    if (WindowController *controller = m_windowController)
        controller->openFiles({ QUrl::fromLocalFile(path) });
    // Yes whatever the outcome: the controller reports its failures itself.
    return true;
}

void AppDelegate::openFiles(const QStringList &paths)
{
    // One request per path, unlike openUrls(), which passes its whole list in a single call.
    for (const QString &path : paths) {
        openFile(path);
    }
}

// The payload sits under the same key as the action: "openbook" reads userInfo["openbook"].
// Unknown actions do nothing.
void AppDelegate::didReceiveNotificationResponse(const QString &actionIdentifier,
                                                 const QVariantMap &userInfo)
{
    WindowController *controller = m_windowController;
    if (!controller) {
        return;
    }
    if (actionIdentifier == QLatin1String("openbook")) {
        const QVariant value = userInfo.value(QStringLiteral("openbook"));
        // Only a real string counts: "42" is passed on as the book, while the number 42 is ignored
        // rather than converted.
        if (value.typeId() == QMetaType::QString) {
            controller->openBook(value.toString());
        }
    } else if (actionIdentifier == QLatin1String("showfavorites")) {
        controller->showFavorites();
    } else if (actionIdentifier == QLatin1String("downloadbook")) {
        const QVariant value = userInfo.value(QStringLiteral("downloadbook"));
        if (value.typeId() == QMetaType::QString) {
            controller->openOrDownloadBook(value.toString());
        }
    }
}

} // namespace pagemoor
