#pragma once

#include "app/shell/Storyboard.h"
#include "app/views/ViewController.h"
#include "base/Reactive.h"

#include <QMainWindow>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

class AppConfiguration;
class AppCoordinator;
class LaunchViewController;
class MainViewController;
class QMainWindow;
class ScreenPlaceholderViewController;
class UserViewModel;

// The least form of the window-and-tab manager: the library window with its
// main view controller, the application coordinator, the screens it shows,
// the clean shutdown and the hand-over of files and links.
class WindowController : public QObject
{
    Q_OBJECT

public:
    explicit WindowController(QObject *parent = nullptr);
    ~WindowController() override;

    QMainWindow *window() const { return m_window; }
    MainViewController *mainViewController() const { return m_mainViewController; }

    // The set-up once the library window exists: services, configuration,
    // session and platform, then the coordinator. Nothing under the
    // test-session variable.
    void windowDidLoad();
    // Loads the brand configuration, configures the session and installs
    // the local platform.
    void configureServices();
    // Creates the coordinator, puts up the launch screen and follows the
    // signed-in state.
    void startCoordinator();

    AppCoordinator *appCoordinator();
    std::shared_ptr<AppConfiguration> appConfig() const;

    bool confirmOnApplicationClose() const { return m_confirmOnApplicationClose; }
    void setConfirmOnApplicationClose(bool confirm);

    // Asks the application to end (the Quit command, closing the window).
    void requestQuit();

    void showLaunchScreen(const QPixmap &image, const QString &title);
    void showSignIn(const std::shared_ptr<AppConfiguration> &config, UserViewModel *userViewModel);
    void startLibrary(UserViewModel *userViewModel,
                      const std::shared_ptr<AppConfiguration> &config);
    // The library screen, once the library is ready (the loading screen until then).
    void showLibraryScreen();
    void onSignOut(bool signOut);

    void openFiles(const QList<QUrl> &urls);
    void openBook(const QString &fqid);
    void openOrDownloadBook(const QString &fqid);
    void showFavorites();

    void closeDown();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationWillTerminate();

    // Embeds a full-window screen into the main view controller, replacing
    // the one before (which ends when this controller made it).
    void presentScreen(ViewController *controller);

    // The screen the main view shows now (for tests and diagnostics).
    QString currentScreenName() const;

signals:
    void screenChanged(const QString &name);
    void filesReceived(const QList<QUrl> &urls);
    void bookRequested(const QString &action, const QString &fqid);
    void closedDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const Storyboard &mainStoryboard();

    QPointer<QMainWindow> m_window;
    MainViewController *m_mainViewController = nullptr;
    AppCoordinator *m_appCoordinator = nullptr;
    std::optional<Storyboard> m_mainStoryboard;
    std::optional<Storyboard> m_libraryStoryboard;
    LaunchViewController *m_launchViewController = nullptr;
    QPointer<ViewController> m_currentScreen;
    base::CancellableSet m_subscriptions;
    bool m_confirmOnApplicationClose = true;
    bool m_closedDown = false;
    bool m_terminated = false;
    bool m_allowClose = false;
};
