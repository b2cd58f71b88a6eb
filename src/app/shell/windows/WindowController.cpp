/*
 * Owns the library window with its main view controller and menu, and carries the application from
 * start-up through sign-in and library to its end. windowDidLoad() runs the start-up steps in a
 * fixed order and finishes by having the AppCoordinator show the launch screen; the screens shown
 * here all go through presentScreen(). Closing the window becomes a call to requestQuit(), while
 * closeDown() and applicationWillTerminate() each do their work once. A dirty-exit flag in the
 * settings, set while running and cleared on a clean end, tells the next start how this one
 * finished.
 */
#include "app/shell/windows/WindowController.h"
#include "app/views/windows/GpuContentWindows.h"

#include "app/account/AuthCoordinator.h"
#include "app/account/UserViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/brand/FeedbackSurvey.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/analytics/LocalAnalyticsService.h"
#include "app/config/clients/MainThread.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/logging/Log.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/LoggerSetup.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/LaunchViewController.h"
#include "app/shell/launch/LoadingViewController.h"
#include "app/shell/launch/ShellEnvironment.h"
#include "app/shell/menus/LibraryMenuTarget.h"
#include "app/shell/menus/MainMenu.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/quitting/TerminateReply.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/storyboards/Storyboard.h"
#include "app/shell/windows/MainViewController.h"
#include "app/shell/windows/ScreenPlaceholderViewController.h"
#include "app/style/AppearanceService.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/Platform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

#include <spdlog/logger.h>
#include <QTimer>

namespace pagemoor {

namespace {
const char *confirmOnQuitKey = "ConfirmOnQuit";
const char *dirtyExitKey = "AppDirtyExit";

// Every window controller in the order they were made: the first one that
// still lives owns the application's first window.
QList<QPointer<WindowController>> &controllers()
{
    // A function-local static is made on first use, so controllers can register whatever the order
    // of static initialisation.
    static QList<QPointer<WindowController>> list;
    return list;
}
} // namespace

// The order matters: the view controller gets its window before view() loads it, since
// viewDidLoad() sizes that window, and it exists before the menu, whose callbacks use it.
WindowController::WindowController(QObject *parent) : QObject(parent)
{
    m_window = new QMainWindow;
    m_window->setObjectName(QStringLiteral("LibraryWindow"));
    // Closing only hides the window. It has no parent, so the destructor deletes it.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->installEventFilter(this);
    // Books, the library's panels and sign-in pages are drawn by the GPU path.
    prepareForGpuContent(m_window);
    m_mainViewController = new MainViewController(this);
    m_mainViewController->setMainWindow(m_window);
    m_mainViewController->setWindowController(this);
    m_window->setCentralWidget(m_mainViewController->view());
    m_confirmOnApplicationClose = QSettings().value(confirmOnQuitKey, true).toBool();
    // The first callback depends on the order of the MainMenuAction values: those up to
    // toggleConfirmOnQuit are validated by the main view controller, later ones here. An action
    // inserted before that value changes sides.
    m_mainMenu = new MainMenu(
        m_window,
        [this](QAction *item) {
            // The library commands and the confirm-on-quit switch are the main
            // view controller's; Find is the document's in front when the
            // library is not.
            return mainMenuAction(item) <= MainMenuAction::toggleConfirmOnQuit && !commandGoesToDocument(item)
                ? m_mainViewController->validateMenuItem(item)
                : validateMenuItem(item);
        },
        [this](QAction *item) {
            // An action of the document in front skips the main view controller, so the library
            // does not act behind it. Whatever that controller answers false to also lands in
            // perform() here.
            if (commandGoesToDocument(item) || !m_mainViewController->perform(item))
                perform(item);
        },
        this);
    controllers().append(this);
    // Both signals change what the menu may offer, so each has the items validated again.
    connect(this, &WindowController::screenChanged, m_mainMenu, &MainMenu::validate);
    connect(this, &WindowController::confirmOnApplicationCloseChanged, m_mainMenu,
            &MainMenu::validate);
}

// True for a library command while the library is not in front: its view is hidden by another tab,
// or another window is active. toggleConfirmOnQuit is not in the list and so stays with the main
// view controller.
bool WindowController::commandGoesToDocument(QAction *item) const
{
    switch (mainMenuAction(item)) {
    case MainMenuAction::find:
    case MainMenuAction::downloadOrOpenBook:
    case MainMenuAction::bookDetails:
    case MainMenuAction::bookAccessibilityClaims:
    case MainMenuAction::toggleFavorites:
    case MainMenuAction::checkForBookUpdate:
    case MainMenuAction::removeDownload:
        break;
    default:
        return false;
    }
    if (!m_mainViewController)
        return false;
    const bool libraryHidden = m_mainViewController->isViewLoaded() && !m_mainViewController->view()->isVisible();
    const QWidget *active = QApplication::activeWindow();
    // A popup does not count as another window: an open menu is one, and opening it must not turn
    // the library's commands over to a document.
    return libraryHidden || (active && active != m_window && active->windowType() != Qt::Popup);
}

// Leaves the list first, so that mainController() no longer finds this controller while its window
// is being deleted.
WindowController::~WindowController()
{
    controllers().removeAll(this);
    delete m_window;
}

// Controllers without a window are passed over, so the result can be a later one in the list;
// callers must be ready for null.
WindowController *WindowController::mainController()
{
    for (const QPointer<WindowController> &controller : std::as_const(controllers())) {
        if (controller && controller->m_window)
            return controller;
    }
    return nullptr;
}

// The setter changes only the value in memory and tells listeners; writing it to the settings is
// done here, so that the next start reads it in the constructor.
void WindowController::toggleConfirmOnQuitOnMainController()
{
    WindowController *controller = mainController();
    if (!controller)
        return;
    controller->setConfirmOnApplicationClose(!controller->confirmOnApplicationClose());
    QSettings().setValue(confirmOnQuitKey, controller->confirmOnApplicationClose());
}

// The return value enables the item; visibility and check marks are set on the way. Reads the
// coordinator pointer directly instead of calling appCoordinator(), as asking for a menu's state
// should not create one.
bool WindowController::validateMenuItem(QAction *item)
{
    const std::shared_ptr<AppConfiguration> config = appConfig();
    LibraryMenuTarget *library = m_mainViewController->libraryCoordinator();
    const bool signedIn = m_appCoordinator && m_appCoordinator->signedIn().value();
    // An item whose command has nothing behind it is hidden.
    const auto shownWhen = [item](bool shown) {
        item->setVisible(shown);
        return shown;
    };
    switch (mainMenuAction(item)) {
    case MainMenuAction::hide:
    case MainMenuAction::quit:
        return true;
    case MainMenuAction::sendFeedback:
        // Only where the brand names a survey: the platform's own comes with it.
        return bool(FeedbackSurvey::brandAddress(config ? config->helpFeedbackUrl() : QString()));
    case MainMenuAction::signOut:
        // The library asks first; without it nobody is signed in to sign out.
        return library && signedIn;
    case MainMenuAction::toggleCheckForUpdates:
        item->setChecked(m_appCoordinator && m_appCoordinator->autoCheckForUpdates().value());
        return hasUpdater();
    case MainMenuAction::toggleAutomaticallyDownloadUpdates:
        item->setChecked(m_appCoordinator && m_appCoordinator->autoDownloadUpdates().value());
        return hasUpdater();
    case MainMenuAction::checkForSoftwareUpdate:
        return hasUpdater();
    case MainMenuAction::openAll:
    case MainMenuAction::clearRecent: {
        // Only the fixed items (a separator, "Open All", "Clear Menu"): no
        // books. The menu made the item, its parent.
        const auto *menu = qobject_cast<QWidget *>(item->parent());
        // With the three fixed entries alone the answer is false; the first book makes four
        // actions and enables the item.
        return menu && menu->actions().size() > 3;
    }
    case MainMenuAction::openAllFavorites: {
        const auto *menu = qobject_cast<QWidget *>(item->parent());
        return menu && menu->actions().size() > 2;
    }
    case MainMenuAction::appearanceSupported:
        return shownWhen(config && config->appearanceEnabled());
    case MainMenuAction::selectLightAppearance:
        item->setChecked(AppearanceService::instance().chosenAppearance() == Appearance::light);
        return true;
    case MainMenuAction::selectDarkAppearance:
        item->setChecked(AppearanceService::instance().chosenAppearance() == Appearance::dark);
        return true;
    case MainMenuAction::selectAutoAppearance:
        item->setChecked(AppearanceService::instance().chosenAppearance() == Appearance::system);
        return true;
    case MainMenuAction::updateBookList:
    case MainMenuAction::supportArticles:
    case MainMenuAction::accessibilityCommitment:
        return library != nullptr;
    case MainMenuAction::emailSupport:
        // shownWhen() stands first so that visibility is set in every case. With support email
        // configured but no library the item is visible and disabled; with it switched off the
        // item is hidden. The next two cases work the same way and also need a signed-in user.
        return shownWhen(config && config->helpEnableSupportEmail()) && library;
    case MainMenuAction::shop:
        return shownWhen(config && config->shopNowEnabled() && signedIn) && library;
    case MainMenuAction::myAccount:
        return shownWhen(config && config->showAccountEnabled() && signedIn) && library;
    default:
        // The remaining commands (About among them) are answered by the window management.
        return false;
    }
}

// Also false before the wrangler's setup() has made an updater, which leaves the three update
// items disabled.
bool WindowController::hasUpdater() const
{
    // Without an update server there is nothing to switch.
    return m_appCoordinator && m_appCoordinator->updateWrangler().updaterController();
}

// Actions are looked up in two rounds: first those that work without a library, then those that
// need one and give false when there is none. In the first round true means the action was
// recognised, even if the object it needs is absent.
bool WindowController::perform(QAction *item)
{
    switch (mainMenuAction(item)) {
    case MainMenuAction::hide:
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                widget->showMinimized();
        }
        return true;
    case MainMenuAction::quit:
        requestQuit();
        return true;
    case MainMenuAction::signOut:
        if (LibraryMenuTarget *library = m_mainViewController->libraryCoordinator())
            library->confirmSignOut();
        return true;
    case MainMenuAction::toggleCheckForUpdates:
        if (m_appCoordinator)
            m_appCoordinator->toggleAutoCheckForUpdates();
        return true;
    case MainMenuAction::checkForSoftwareUpdate:
        // The check the person asked for: with its windows.
        if (m_appCoordinator)
            m_appCoordinator->updateWrangler().doUpdateCheck(item);
        // Passing the item as sender is what makes this the visible check; with null it would run
        // in the background.
        return true;
    case MainMenuAction::toggleAutomaticallyDownloadUpdates:
        if (m_appCoordinator)
            m_appCoordinator->toggleAutoDownloadUpdates();
        return true;
    case MainMenuAction::sendFeedback:
        if (m_appCoordinator)
            m_appCoordinator->openFeedbackSurvey();
        return true;
    case MainMenuAction::selectLightAppearance:
        chooseAppearance(Appearance::light);
        return true;
    case MainMenuAction::selectDarkAppearance:
        chooseAppearance(Appearance::dark);
        return true;
    case MainMenuAction::selectAutoAppearance:
        chooseAppearance(Appearance::system);
        return true;
    case MainMenuAction::updateBookList:
        updateBookList();
        return true;
    default:
        break;
    }
    LibraryMenuTarget *library = m_mainViewController->libraryCoordinator();
    if (!library)
        return false;
    switch (mainMenuAction(item)) {
    case MainMenuAction::myAccount:
        library->openMyAccount();
        return true;
    case MainMenuAction::shop:
        // The information panel is closed before the shop opens in the browser.
        library->hideInfoPanel(true, true);
        library->openStoreInBrowser(false);
        return true;
    case MainMenuAction::supportArticles:
        library->showSupportArticlesInBrowser();
        return true;
    case MainMenuAction::emailSupport:
        library->showEmailSupportInBrowser();
        return true;
    case MainMenuAction::accessibilityCommitment:
        library->showAccessibilityCommitmentInBrowser();
        return true;
    default:
        return false;
    }
}

// The signal comes from the main controller whichever controller handled the menu, so listeners
// need to connect only to that one. It is sent after the service and the settings hold the new
// value, so a listener may read either.
void WindowController::chooseAppearance(Appearance appearance)
{
    WindowController *main = mainController();
    if (!main)
        return;
    AppearanceService::instance().setChosenAppearance(appearance);
    QSettings().setValue(QString::fromLatin1(AppearanceService::settingsKey), int(appearance));
    PM_LOG(QStringLiteral("appearance chosen: %1").arg(int(appearance)));
    emit main->appearanceChangedByUser();
}

void WindowController::updateBookList()
{
    const auto network = dependency<NetworkMonitorKey>();
    // Without a network monitor the application counts as online and the update is tried.
    if (!network || network->isOnline()) {
        PM_LOG("updating library from menubar");
        if (LibraryMenuTarget *library = m_mainViewController->libraryCoordinator())
            library->updateLibrary(nullptr);
        return;
    }
    QPointer<WindowController> self(this);
    // Retry runs the whole method again, with a fresh look at the network: it either updates the
    // list or asks once more. The guarded pointer is there because the question may still be open
    // when this controller is destroyed.
    askQuestion(
        nullptr, tr("You are offline"), tr("Please connect to a network and try again."), tr("Retry"),
        tr("Update Library"), tr("Close"), tr("Close error message"), QImage(),
        [self] {
            // Asked again on the next turn while still offline.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->updateBookList();
            });
        },
        [] {});
}

void WindowController::attachToDelegate()
{
    if (AppDelegate *delegate = AppDelegate::instance()) {
        delegate->setWindowController(this);
        delegate->setMenuItems(m_mainMenu->items());
    }
}

// The order matters. readDirtyExit() must come before any screen that calls markRunning(), or the
// previous run's flag would be overwritten unread; the service setup runs before the coordinator
// puts up the launch screen.
void WindowController::windowDidLoad()
{
    // A test run keeps the crash reporter and analytics out; everything else starts.
    if (!ShellEnvironment::isTestSession())
        startCrashReporterAndAnalytics();
    attachToDelegate();
    LoggerSetup::initLogger();
    readDirtyExit();
    configureServices();
    setAnalyticsUser();
    startMemoryPressureMonitoring();
    startCoordinator();
}

void WindowController::startCrashReporterAndAnalytics()
{
    if (CrashReporter *reporter = dependency<CrashReporterKey>()) {
        reporter->start();
        PM_LOG("crash reporter configured");
        // Asked after start(), and only logged: the result does not change how the application
        // starts.
        if (reporter->didCrashDuringPreviousExecution())
            PM_LOG("Crashed on previous run");
    }
    if (LocalAnalyticsService *analytics = dependency<LocalAnalyticsServiceKey>())
        analytics->start();
}

// Reads how the last run ended and at once marks this one as running. If run one crashes, the flag
// stays true and run two reads true; after a clean end it reads false, as it does on the very
// first start.
void WindowController::readDirtyExit()
{
    QSettings settings;
    m_appDirtyExit = settings.value(dirtyExitKey, false).toBool();
    PM_LOG(QStringLiteral("AppDirtyExit read as %1").arg(m_appDirtyExit ? "true" : "false"));
    // A clean end writes it back to false.
    settings.setValue(dirtyExitKey, true);
}

void WindowController::markRunning()
{
    // A sign-out ends cleanly and clears the flag while the application goes
    // on: the next screen sets it again, so that a later crash is known.
    QSettings().setValue(dirtyExitKey, true);
}

void WindowController::setAnalyticsUser()
{
    // The signed-in account's analytics id, none without one; kept as accounts come and go.
    tessellor::Session &session = tessellor::TessellorSession::shared();
    // Captures the session by reference, which holds because it is the shared one and the
    // connection below is made to that same object.
    const auto apply = [&session] {
        const auto user = session.user();
        dependency<AnalyticsClient>().setUser(user ? user->getAnalyticsIdentifier() : QString());
    };
    apply();
    // Drops the connection of an earlier call, so that calling this again does not report each
    // account change twice.
    disconnect(m_userConnection);
    m_userConnection = connect(&session, &tessellor::Session::userChanged, this, apply);
}

void WindowController::startMemoryPressureMonitoring()
{
    // A new start replaces the source before.
    delete m_memoryPressureMonitor;
    m_memoryPressureMonitor = new MemoryPressureMonitor(MemoryPressureMonitor::systemSources(),
                                                        std::chrono::seconds(2), this);
    // Connected before start(), so that no level reported from the start is missed.
    connect(m_memoryPressureMonitor, &MemoryPressureMonitor::levelChanged, this,
            &WindowController::handleMemoryPressure);
    m_memoryPressureMonitor->start();
}

void WindowController::handleMemoryPressure(MemoryPressureMonitor::Level level)
{
    assertMainThread("WindowController::handleMemoryPressure");
    struct Handling
    {
        const char *text;
        AnalyticsEvent event;
        bool tellsSession;
    };
    // Critical and warning also reach the platform session so that it can react; a return to
    // normal is only logged and counted. Any level other than the first two is treated as normal.
    const Handling handling = level == MemoryPressureMonitor::Level::critical
        ? Handling { "memory pressure - critical", AnalyticsEvent::app_memory_pressure_critical, true }
        : level == MemoryPressureMonitor::Level::warning
        ? Handling { "memory pressure - warning", AnalyticsEvent::app_memory_pressure_warning, true }
        : Handling { "memory pressure - normal", AnalyticsEvent::app_memory_pressure_normal, false };
    Log::general().info(handling.text);
    PM_LOG(QString::fromLatin1(handling.text));
    dependency<AnalyticsClient>().log(handling.event, {});
    if (handling.tellsSession)
        tessellor::TessellorSession::shared().applicationMemoryPressure();
}

// The setup hook is optional; without one the start-up simply goes on.
void WindowController::configureServices()
{
    if (m_serviceSetup)
        m_serviceSetup();
}

void WindowController::startCoordinator()
{
    AppCoordinator *coordinator = appCoordinator();
    coordinator->showLaunchScreen();
    QPointer<WindowController> self(this);
    // Mirrors the signed-in state into a dynamic property of the window, where code that knows
    // only the window can read it. The subscription is stored in a member, and the guards cover a
    // value that arrives after the controller or window is gone.
    m_subscriptions.store(coordinator->signedIn().publisher().sink([self](const bool &signedIn) {
        if (self && self->m_window) {
            self->m_window->setProperty("signedIn", signedIn);
        }
    }));
}

// Makes the coordinator on first call, as a child of this controller. Methods that must not create
// it test m_appCoordinator themselves.
AppCoordinator *WindowController::appCoordinator()
{
    if (!m_appCoordinator) {
        m_appCoordinator = new AppCoordinator(this, this);
    }
    return m_appCoordinator;
}

// Null when the session has no configuration or one of another type, so callers test it before
// use.
std::shared_ptr<AppConfiguration> WindowController::appConfig() const
{
    return std::dynamic_pointer_cast<AppConfiguration>(tessellor::TessellorSession::appConfig());
}

const Storyboard &WindowController::mainStoryboard()
{
    if (!m_mainStoryboard)
        m_mainStoryboard.emplace(AppStoryboard::Main);
    return *m_mainStoryboard;
}

// Returns early on an unchanged value, so the signal, and the menu validation tied to it, follows
// real changes only.
void WindowController::setConfirmOnApplicationClose(bool confirm)
{
    if (m_confirmOnApplicationClose == confirm)
        return;
    m_confirmOnApplicationClose = confirm;
    emit confirmOnApplicationCloseChanged(confirm);
}

// With a delegate the ending is its business, including whether it happens at all. Without one the
// controller closes down itself and then leaves the event loop.
void WindowController::requestQuit()
{
    if (AppDelegate *delegate = AppDelegate::instance()) {
        delegate->terminate();
    } else {
        closeDown();
        QCoreApplication::quit();
    }
}

bool WindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Closes are let through once closeDown() has run or applicationWillTerminate() has set
    // m_allowClose; otherwise the window could not close during the ending itself.
    if (watched == m_window && event->type() == QEvent::Close && !m_allowClose && !m_closedDown) {
        // Closing the library window is a request to end the application.
        event->ignore();
        // Queued, so that the close event is finished before the quit begins, which may open
        // questions or close windows.
        QMetaObject::invokeMethod(this, &WindowController::requestQuit, Qt::QueuedConnection);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Puts a screen into the window, sizes the window for it and retires the screen before. The launch
// screen is the exception: it keeps its smaller minimum and is never deleted here, as
// showLaunchScreen() uses it again.
void WindowController::presentScreen(ViewController *controller)
{
    if (controller != m_launchViewController) {
        // Only the launch screen keeps the window below its working size.
        const QSize before = m_window->size();
        // The size has to be read before this call: raising the minimum already enlarges a smaller
        // window, and the comparison below would then see nothing to do. A 600 by 400 window, for
        // instance, becomes 850 by 500 here but still needs centring.
        m_mainViewController->configureMainWindow();
        const QSize working = m_window->minimumSize();
        if (before.width() < working.width() || before.height() < working.height())
            growWindow(working, true);
    }
    myPresent(controller, m_mainViewController, m_mainViewController->view());
    // Screens made here end when replaced; those of the coordinator are its own.
    if (m_currentScreen && m_currentScreen != controller
        && m_currentScreen != m_launchViewController && m_currentScreen->parent() == this) {
        // Deleted on a later turn, since the old screen's own code may be what led to this call.
        m_currentScreen->deleteLater();
    }
    m_currentScreen = controller;
    emit screenChanged(currentScreenName());
}

// Empty when there is no screen or its view is not loaded; it does not load a view just to learn
// its name.
QString WindowController::currentScreenName() const
{
    return m_currentScreen && m_currentScreen->isViewLoaded()
        ? m_currentScreen->view()->objectName()
        : QString();
}

void WindowController::showLaunchScreen(const QPixmap &image, const QString &title)
{
    PM_LOG("showLaunchScreen: " + title);
    if (!m_launchViewController) {
        m_launchViewController
            = mainStoryboard().instantiateViewController<LaunchViewController>(this);
    }
    // Loads the view first, because the lines below fill its image and title.
    m_launchViewController->view();
    // A null image leaves the picture of an earlier call in place.
    if (!image.isNull()) {
        m_launchViewController->imageView()->setPixmap(image);
    }
    m_launchViewController->titleView()->setText(title);
    m_window->setWindowTitle(title);
    // Set before presentScreen(), which does not touch the minimum size for the launch screen. The
    // next ordinary screen raises it again.
    m_window->setMinimumSize(LaunchViewController::windowWidth, LaunchViewController::windowHeight);
    presentScreen(m_launchViewController);
}

// Starts a new sign-in, replacing one that may still be on screen. The earlier coordinator is
// moved to a local variable and released only after the new one has started, so there is always a
// screen in the window.
void WindowController::showSignIn(const std::shared_ptr<AppConfiguration> &config,
                                  UserViewModel *userViewModel)
{
    if (!config || !userViewModel) {
        // Reached only through a broken start-up.
        PM_LOG("showSignIn without configuration or user view model");
        return;
    }
    m_window->setWindowTitle(config->brand());
    markRunning();
    // The coordinator before keeps its screen until the new one is up.
    std::unique_ptr<pagemoor::AuthCoordinator> before = std::move(m_authCoordinator);
    QPointer<WindowController> self(this);
    pagemoor::AuthCoordinator::Hooks hooks;
    hooks.present = [self](ViewController *screen) {
        if (self)
            self->presentScreen(screen);
    };
    // The coordinator gets the bare configuration pointer, which holds no share in it: something
    // else has to keep the configuration alive while sign-in runs.
    m_authCoordinator = std::make_unique<pagemoor::AuthCoordinator>(userViewModel, config.get(),
                                                                    std::move(hooks));
    m_authCoordinator->start();
    before.reset();
    PM_LOG("WindowController:showSignIn()");
}

// Shows the loading screen, then swaps in the library once the platform is ready. The view model
// is not used.
void WindowController::startLibrary(UserViewModel *,
                                    const std::shared_ptr<AppConfiguration> &config)
{
    m_window->setWindowTitle(config ? config->brand() : QCoreApplication::applicationName());
    markRunning();
    if (!m_libraryStoryboard)
        m_libraryStoryboard.emplace(AppStoryboard::Library);
    auto *loading = m_libraryStoryboard->instantiateViewController<LoadingViewController>(this);
    loading->view();
    presentScreen(loading);
    growWindow(QSize(1100, 720));
    // The library is ready once the platform has finished its start-up work.
    [](QPointer<WindowController> self, QPointer<LoadingViewController> loading) -> QCoro::Task<> {
        // The controllers come in as parameters because a coroutine keeps those in its own frame;
        // captures would vanish with the temporary lambda at the first wait. Without a platform
        // there is no wait and the library follows at once.
        if (const auto platform = dependency<SessionKey>()->platform())
            co_await platform->whenReady();
        // While waiting the user may have signed out or another screen may have come up. Only if
        // the loading screen is still the current one may the library replace it.
        if (self && loading && self->m_currentScreen == loading)
            self->showLibraryScreen();
    }(this, loading);
}

void WindowController::showLibraryScreen()
{
    // Made with this controller as parent, the mark by which presentScreen() knows that it has to
    // delete the screen once it is replaced.
    auto *screen = new ScreenPlaceholderViewController(QStringLiteral("LibraryView"), tr("Library"),
                                                       tr("Your books appear here."), this);
    presentScreen(screen);
}

// The library coordinator is detached first, so menu commands no longer reach it while the rest is
// taken down. With signOut false the account itself is left alone and only the windows and the
// title are cleared.
void WindowController::onSignOut(bool signOut)
{
    m_mainViewController->setLibraryCoordinator(nullptr);
    if (signOut && m_appCoordinator)
        m_appCoordinator->userViewModel()->signOut();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // The library window stays for the next screen, and dialogs are left open.
        if (widget != m_window && widget->isVisible() && !qobject_cast<QDialog *>(widget)) {
            widget->close();
        }
    }
    m_window->setWindowTitle(QString());
    QSettings().setValue(dirtyExitKey, false);
}

// The list is taken by value because this is a coroutine: a reference could dangle after the wait
// further down. Listeners of filesReceived get the complete list, before any of it is handled
// here.
QCoro::Task<> WindowController::openFiles(QList<QUrl> urls)
{
    QStringList described;
    // Local files are logged by path, links only in the form loggableLink() gives them.
    for (const QUrl &url : std::as_const(urls))
        described << (url.isLocalFile() ? url.toLocalFile() : AppCoordinator::loggableLink(url));
    PM_LOG("openFiles: " + described.join(QStringLiteral(", ")));
    emit filesReceived(urls);
    QList<QUrl> files;
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile())
            files << url;
    }
    if (!files.isEmpty())
        handleFileURLs(files);
    // One link per request, after the files.
    const auto link = std::find_if(urls.cbegin(), urls.cend(), [](const QUrl &url) {
        return !url.isLocalFile() && !url.scheme().isEmpty();
    });
    if (link == urls.cend())
        co_return;
    showLibraryWindow();
    QPointer<WindowController> self(this);
    const QUrl linkUrl = *link;
    bool handled = false;
    if (m_appCoordinator)
        handled = co_await m_appCoordinator->handleFQKLink(linkUrl);
    // The controller may have been destroyed during the wait, so its guard is tested before
    // anything else. Without a coordinator `handled` is still false, and the person gets the error
    // message.
    if (!self || handled)
        co_return;
    PM_LOG("handleFQKLink failed");
    presentError(nullptr, tr("Import book"), tr("Book could not be imported"));
}

QCoro::Task<> WindowController::handleFileURLs(QList<QUrl> urls)
{
    // The window manager imports book files; the shell alone has no library to take them in.
    PM_LOG(QStringLiteral("handleFileURLs - %1 file(s) not imported: no window manager").arg(urls.size()));
    co_return;
}

// Enlarges the window to at least `size` and centres it; it does not shrink it except to fit the
// screen. Without `recentre` a window that is already large enough is left where the person put
// it.
void WindowController::growWindow(const QSize &size, bool recentre)
{
    if (!m_window
        || (!recentre && m_window->width() >= size.width() && m_window->height() >= size.height()))
        return;
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), size);
    // At least as large as asked, at most the screen; centred on the screen.
    const QSize grown = size.expandedTo(m_window->size())
                            .boundedTo(area.size())
                            .expandedTo(m_window->minimumSize());
    m_window->resize(grown);
    // Centring uses the frame, title bar included. With an area starting at 0 and 1920 wide, a
    // frame of 1100 goes to x = 410.
    const QSize frame = m_window->frameGeometry().size();
    m_window->move(area.x() + (area.width() - frame.width()) / 2,
                   area.y() + (area.height() - frame.height()) / 2);
}

void WindowController::showLibraryWindow()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    if (QWidget *content = m_window->centralWidget())
        content->setFocus();
}

// This and the next two methods do no work of their own: they announce a command word and a book
// id through bookRequested, and a listener must carry it out. showFavorites() concerns no single
// book and sends an empty id.
void WindowController::openBook(const QString &fqid)
{
    emit bookRequested(QStringLiteral("openbook"), fqid);
}

void WindowController::openOrDownloadBook(const QString &fqid)
{
    emit bookRequested(QStringLiteral("downloadbook"), fqid);
}

void WindowController::showFavorites()
{
    emit bookRequested(QStringLiteral("showfavorites"), QString());
}

// Ends the visible application: other windows first, then the session, then open sheets, which are
// answered as cancelled. closedDown is sent last, when all of this has been asked for.
void WindowController::closeDown()
{
    if (m_closedDown) {
        return;
    }
    // Set before the work begins, so that a call arriving while windows are closing returns at
    // once. It also lets the library window's own close event through.
    m_closedDown = true;
    PM_LOG("WindowManager::closeDown()");
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != m_window && widget->isVisible() && !qobject_cast<QDialog *>(widget)) {
            widget->close();
        }
    }
    if (m_appCoordinator) {
        m_appCoordinator->terminateSession();
    }
    endAllSheets(ModalResponse::cancel);
    emit closedDown();
}

void WindowController::applicationDidBecomeActive()
{
    if (m_appCoordinator) {
        m_appCoordinator->session().applicationDidBecomeFrontmost();
    }
}

void WindowController::applicationWillResignActive()
{
    if (m_appCoordinator) {
        m_appCoordinator->session().applicationWillResignFrontmost();
    }
}

// The last step of a clean end. The dirty-exit flag is cleared before the session shuts down, so
// the next start reads this run as clean from here on.
void WindowController::applicationWillTerminate()
{
    if (m_terminated) {
        return;
    }
    // Guards against a second call, which would shut the session down twice.
    m_terminated = true;
    PM_LOG("applicationWillTerminate - cleanly");
    QSettings().setValue(dirtyExitKey, false);
    if (m_appCoordinator) {
        m_appCoordinator->session().applicationShutdown();
    }
    m_allowClose = true;
}

} // namespace pagemoor
