#pragma once

#include "app/shell/menus/AppMenuItems.h"
#include "app/shell/quitting/TerminateReply.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace pagemoor {

class LocalNotifications;
class PowerOffObserver;
class QuitBridge;
class WindowController;

// The application's delegate: runs the launch sequence, answers requests to
// end the application, hands files and links to the window controller and
// turns the actions of local notifications into opening a book, starting
// its download or showing the Favorites shelf. GUI thread only.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The delegate of the running application, or null.
    static AppDelegate *instance();

    WindowController *windowController() const;
    void setWindowController(WindowController *controller);

    // The local notifications whose service the launch asks for and whose
    // responses the delegate acts on (the composition root hands them in).
    void setLocalNotifications(LocalNotifications *notifications);

    // The items of the main menu that the coordinator and the
    // window-and-tab manager write; set with the main menu.
    const AppMenuItems &menuItems() const { return m_menuItems; }
    void setMenuItems(const AppMenuItems &items) { m_menuItems = items; }

    QuitBridge &quitBridge() { return *m_quitBridge; }
    PowerOffObserver &powerOffObserver() { return *m_powerOffObserver; }
    bool isSystemPoweringOff() const { return m_isSystemPoweringOff; }
    bool quitInProgress() const { return m_quitInProgress; }

    // The launch sequence; does nothing under the test-session variable.
    void applicationDidFinishLaunching();

    // A request to end the application (the Quit command, closing the
    // library window, a quit signal). Ends the application when the answer
    // is "now" or when the person confirms; returns the answer.
    TerminateReply terminate();
    // The answer to a terminate request, without acting on a "now".
    TerminateReply applicationShouldTerminate();
    // The next terminate request is not asked about, whatever the "ConfirmOnQuit"
    // setting (which stays as the person set it): the application quits to start again.
    void skipQuitQuestionOnce() { m_skipQuitQuestionOnce = true; }
    // The late answer to a request answered "later".
    void replyToApplicationShouldTerminate(bool shouldTerminate);

    void handlePowerOff();
    void handlePowerOffCancelled();

    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationWillTerminate();

    // Files and links another program (a second launch) hands over: the
    // files take the open-documents road, each link the get-URL road of the
    // main view controller. A launch that hands over nothing brings the
    // application forward.
    void receiveHandedOver(const QList<QUrl> &urls);
    // Brings forward the window the person was last in (the library window
    // when that one is gone), out of its minimised state, with the keyboard.
    void bringForward();
    // The open-documents request: one file URL per path, in order; an empty
    // list opens nothing.
    void handleOpenDocumentsEvent(const QStringList &paths);

    void openUrls(const QList<QUrl> &urls);
    bool openFile(const QString &path);
    void openFiles(const QStringList &paths);

    // The response to a local notification: the action's identifier and the
    // notification's user information.
    void didReceiveNotificationResponse(const QString &actionIdentifier,
                                        const QVariantMap &userInfo);

signals:
    // The application is about to end (after the answer "now").
    void terminating();

private:
    void askQuitQuestion();

    AppMenuItems m_menuItems;
    QPointer<WindowController> m_windowController;
    QPointer<LocalNotifications> m_notifications;
    QPointer<QWidget> m_lastActiveWindow;
    QuitBridge *m_quitBridge = nullptr;
    PowerOffObserver *m_powerOffObserver = nullptr;
    bool m_isSystemPoweringOff = false;
    bool m_quitInProgress = false;
    bool m_terminating = false;
    bool m_skipQuitQuestionOnce = false;
};

} // namespace pagemoor
