#pragma once

#include "app/shell/launch/MemoryPressureMonitor.h"
#include "app/style/Appearance.h"
#include "app/shell/storyboards/Storyboard.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QMainWindow>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMainWindow;

namespace pagemoor {

class AppConfiguration;
class AppCoordinator;
class LaunchViewController;
class MainMenu;
class MainViewController;
class ScreenPlaceholderViewController;
class AuthCoordinator;
class UserViewModel;

// The least form of the window-and-tab manager: the library window with its
// main view controller, the application coordinator, the screens it shows,
// the clean shutdown and the hand-over of files and links. The window
// manager proper builds on it and takes over the virtual operations.
class WindowController : public QObject
{
    Q_OBJECT

public:
    explicit WindowController(QObject *parent = nullptr);
    ~WindowController() override;

    QMainWindow *window() const { return m_window; }
    MainViewController *mainViewController() const { return m_mainViewController; }
    MainMenu *mainMenu() const { return m_mainMenu; }
    // Whether Edit ▸ Find or a command of the Book menu goes to the document
    // in front: a book's tab of the library window, or a window of its own.
    bool commandGoesToDocument(QAction *item) const;

    // The controller of the application's first window (the library
    // window), or null.
    static WindowController *mainController();

    // The start-up once the library window exists: crash reporter and
    // analytics (not in a test run, under the test-session variable), the
    // application delegate, the logger, the dirty-exit flag, configuration,
    // session and platform, the analytics user, the memory-pressure source,
    // then the coordinator.
    void windowDidLoad();
    // Becomes the application delegate's window controller (the first step
    // of windowDidLoad(), alone for tests that drive the rest themselves).
    void attachToDelegate();
    // "AppDirtyExit" as read at start-up: the previous run did not end cleanly.
    bool appDirtyExit() const { return m_appDirtyExit; }
    MemoryPressureMonitor *memoryPressureMonitor() const { return m_memoryPressureMonitor; }
    // What one memory-pressure level does: the log lines, the analytics
    // event and, for warning and critical, the session's call.
    void handleMemoryPressure(MemoryPressureMonitor::Level level);
    // How the brand configuration is loaded and the framework's session and
    // platform are set up: the application's composition root hands it in
    // before windowDidLoad(); without one they stay as they are.
    using ServiceSetup = std::function<void()>;
    void setServiceSetup(ServiceSetup setup) { m_serviceSetup = std::move(setup); }
    // Runs the service set-up handed in.
    void configureServices();
    // Creates the coordinator, puts up the launch screen and follows the
    // signed-in state.
    void startCoordinator();

    AppCoordinator *appCoordinator();
    // The coordinator once it is made, or null: asking does not make it.
    AppCoordinator *madeAppCoordinator() const { return m_appCoordinator; }
    std::shared_ptr<AppConfiguration> appConfig() const;

    bool confirmOnApplicationClose() const { return m_confirmOnApplicationClose; }
    void setConfirmOnApplicationClose(bool confirm);
    // Flips the main controller's confirm-on-quit switch and stores it as
    // the "ConfirmOnQuit" setting; nothing without a main controller.
    static void toggleConfirmOnQuitOnMainController();

    // The commands of the main menu that are not the library's: whether an
    // item is enabled now (its check state set), and running it.
    virtual bool validateMenuItem(QAction *item);
    virtual bool perform(QAction *item);

    // Asks the application to end (the Quit command, closing the window).
    virtual void requestQuit();

    void showLaunchScreen(const QPixmap &image, const QString &title);
    virtual void showSignIn(const std::shared_ptr<AppConfiguration> &config, UserViewModel *userViewModel);
    virtual void startLibrary(UserViewModel *userViewModel,
                      const std::shared_ptr<AppConfiguration> &config);
    // The library screen, once the library is ready (the loading screen until then).
    virtual void showLibraryScreen();
    virtual void onSignOut(bool signOut);

    // Files and links handed to the application: book files are imported,
    // then the first link goes to the link handling; a link that cannot be
    // used is reported.
    virtual QCoro::Task<> openFiles(QList<QUrl> urls);
    // Imports book files as side-loaded books (the window manager does).
    virtual QCoro::Task<> handleFileURLs(QList<QUrl> urls);
    // Brings the library window to the front, its content focused.
    virtual void showLibraryWindow();
    virtual void openBook(const QString &fqid);
    virtual void openOrDownloadBook(const QString &fqid);
    virtual void showFavorites();

    virtual void closeDown();
    virtual void applicationDidBecomeActive();
    virtual void applicationWillResignActive();
    virtual void applicationWillTerminate();

    // Embeds a full-window screen into the main view controller, replacing
    // the one before (which ends when this controller made it).
    void presentScreen(ViewController *controller);

    // The coordinator of the sign-in screen while it is up (or the last one).
    pagemoor::AuthCoordinator *authCoordinator() const { return m_authCoordinator.get(); }

    // The screen the main view shows now (for tests and diagnostics).
    QString currentScreenName() const;

signals:
    void screenChanged(const QString &name);
    void confirmOnApplicationCloseChanged(bool confirm);
    // A person chose an appearance from the menu (the settings show it).
    void appearanceChangedByUser();
    void filesReceived(const QList<QUrl> &urls);
    void bookRequested(const QString &action, const QString &fqid);
    void closedDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startCrashReporterAndAnalytics();
    void readDirtyExit();
    void markRunning();
    void setAnalyticsUser();
    void startMemoryPressureMonitoring();
    const Storyboard &mainStoryboard();
    // The appearance chosen from the menu: applied, stored, told.
    static void chooseAppearance(Appearance appearance);
    // The library's update from the menu, or the offline question.
    void updateBookList();
    bool hasUpdater() const;
    // Makes the window at least `size` (within its screen) and centres it;
    // a window large enough already is left alone unless `recentre`.
    void growWindow(const QSize &size, bool recentre = false);

    QPointer<QMainWindow> m_window;
    MainViewController *m_mainViewController = nullptr;
    MainMenu *m_mainMenu = nullptr;
    AppCoordinator *m_appCoordinator = nullptr;
    std::optional<Storyboard> m_mainStoryboard;
    std::optional<Storyboard> m_libraryStoryboard;
    LaunchViewController *m_launchViewController = nullptr;
    QPointer<ViewController> m_currentScreen;
    std::unique_ptr<pagemoor::AuthCoordinator> m_authCoordinator;
    base::CancellableSet m_subscriptions;
    QPointer<MemoryPressureMonitor> m_memoryPressureMonitor;
    QMetaObject::Connection m_userConnection;
    ServiceSetup m_serviceSetup;
    bool m_appDirtyExit = false;
    bool m_confirmOnApplicationClose = true;
    bool m_closedDown = false;
    bool m_terminated = false;
    bool m_allowClose = false;
};

} // namespace pagemoor
