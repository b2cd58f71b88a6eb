#include "app/windows/WindowManager.h"

#include "app/config/settings/AppConfiguration.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/clients/MainThread.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/menus/MainMenu.h"
#include "app/shell/windows/MainViewController.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/quitting/QuitBridge.h"
#include "app/shell/windows/ScreenPlaceholderViewController.h"
#include "app/account/UserViewModel.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/LibraryWindowHost.h"
#include "app/reader/BookViewModel.h"
#include "app/reader/commands/ReaderMenus.h"
#include "app/settings/SettingsCoordinator.h"
#include "app/settings/SettingsViewController.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/windows/SettingsWindowContent.h"
#include "app/windows/ReaderWindowContent.h"
#include "app/windows/BookFileImport.h"
#include "app/windows/DocumentWindow.h"
#include "app/windows/LibraryBooks.h"
#include "app/windows/TabHost.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/LocalLibraryService.h"
#include "tessellor/platform/LocalPlatform.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QSettings>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>
#include <QWindow>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace pagemoor {

namespace {

const char *bookIdProperty = "pagemoorBookId";
const char *utilityKindProperty = "pagemoorUtilityKind";
const char *settingsGeometryKey = "PagemoorSettingsWindow";

QString describe(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("nil");
}

QString textOrNil(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("nil") : text;
}

} // namespace

// What the library asks of the windows, answered by the window manager.
class WindowManager::LibraryHost : public LibraryWindowHost
{
public:
    explicit LibraryHost(WindowManager &manager) : m_manager(&manager) {}

    QCoro::Task<> openBook(std::shared_ptr<BookViewModel> book, std::shared_ptr<tessellor::QNLink> link) override
    {
        if (!m_manager || !book)
            co_return;
        OpenRequest request = OpenRequest::book(book->id(), OpenSource::libraryCard);
        if (link)
            request.parameters.link = link->toString();
        co_await m_manager->open(std::move(request));
    }

    QCoro::Task<> openBook(QString fqid) override
    {
        if (m_manager)
            co_await m_manager->open(OpenRequest::book(std::move(fqid), OpenSource::libraryCard));
    }

    void close(const std::shared_ptr<tessellor::Book> &book) override
    {
        if (m_manager && book)
            m_manager->closeBook(book->id());
    }

    // The window manager reopens the last session's books itself, once, from
    // its own list of the library's books.
    QCoro::Task<> reopenBooks(std::vector<std::shared_ptr<BookViewModel>>) override { co_return; }

    void showLibraryWindow() override
    {
        if (m_manager)
            m_manager->showLibraryWindow();
    }

    QCoro::Task<> openFiles(QList<QUrl> urls) override
    {
        if (m_manager)
            co_await m_manager->openFiles(std::move(urls));
    }

    QCoro::Task<> openDroppedFiles(QList<QUrl> urls) override
    {
        QStringList paths;
        for (const QUrl &url : std::as_const(urls)) {
            if (url.isLocalFile())
                paths << url.toLocalFile();
        }
        if (m_manager && !paths.isEmpty())
            co_await m_manager->open(OpenRequest::files(paths, OpenSource::dragAndDrop));
    }

    bool setWindowTitle(const QString &title) override
    {
        if (!m_manager)
            return false;
        m_manager->setLibraryWindowTitle(title);
        return true;
    }

    void onSignOut(bool signOut) override
    {
        if (m_manager)
            m_manager->onSignOut(signOut);
    }

private:
    QPointer<WindowManager> m_manager;
};

WindowManager::WindowManager(QObject *parent) : WindowController(parent)
{
    m_contentFactory = std::make_shared<PlainWindowContentFactory>();
    // The library window holds its screens in its first tab; books join it as further tabs.
    QMainWindow *library = window();
    QWidget *screens = library->takeCentralWidget();
    m_libraryTabs = new TabHost;
    m_libraryTabs->setObjectName(QStringLiteral("libraryTabs"));
    m_libraryTabs->addTab(screens, tr("Library"), false);
    library->setCentralWidget(m_libraryTabs);
    attach(m_libraryTabs);
    library->installEventFilter(this);
    buildWindowMenu();
    m_frameSaveTimer.setSingleShot(true);
    m_frameSaveTimer.setInterval(300);
    connect(&m_frameSaveTimer, &QTimer::timeout, this, [this] {
        const auto windows = m_framesToSave;
        m_framesToSave.clear();
        for (QWidget *window : windows)
            saveWindowFrame(window);
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        PM_LOG("end of the desktop session");
        QTimer::singleShot(0, this, [this] { quitAtOnce(); });
    });
    if (AppDelegate *delegate = AppDelegate::instance()) {
        // Quit signals end the application at once, state saved, without the quit question.
        QPointer<WindowManager> self(this);
        delegate->quitBridge().setTerminateRequest([self] {
            if (self)
                self->quitAtOnce();
        });
    }
    // The confirm-on-quit switch, from whichever menu or page, is the person's setting;
    // the quit that skips the question changes it only for this run.
    connect(this, &WindowController::confirmOnApplicationCloseChanged, this, [this](bool confirm) {
        if (!m_quittingAtOnce && !m_readingSettings && m_isSignedIn && !m_shutDown)
            writeSetting(confirm, confirmOnQuitEntityName);
        m_windowSettingsChanged.send(base::Unit {});
    });
    // The settings window's book tabs follow the reader windows.
    connect(this, &WindowManager::bookWindowOpened, this, [this] { openedBooksDidChange(); });
}

WindowManager::~WindowManager()
{
    stopLibraryModel();
    for (const auto &window : std::as_const(m_documentWindows))
        delete window;
    for (const auto &window : std::as_const(m_utilityWindows))
        delete window;
}

WindowManager *WindowManager::main()
{
    return qobject_cast<WindowManager *>(WindowController::mainController());
}

void WindowManager::setContentFactory(std::shared_ptr<WindowContentFactory> factory)
{
    if (factory)
        m_contentFactory = std::move(factory);
}

// ---- menus --------------------------------------------------------------

void WindowManager::buildWindowMenu()
{
    QMenuBar *bar = window()->menuBar();
    if (QMenu *file = bar->findChild<QMenu *>(QStringLiteral("fileMenu"))) {
        m_openAction = new QAction(tr("Open…"), file);
        m_openAction->setObjectName(QStringLiteral("openAction"));
        m_openAction->setShortcut(QKeySequence::Open);
        const QList<QAction *> actions = file->actions();
        file->insertAction(actions.isEmpty() ? nullptr : actions.first(), m_openAction);
        file->insertSeparator(actions.isEmpty() ? nullptr : actions.first());
        connect(m_openAction, &QAction::triggered, this, [this] { chooseFilesToOpen(); });
        m_closeAction = file->addAction(tr("Close"));
        m_closeAction->setShortcut(QKeySequence::Close);
        connect(m_closeAction, &QAction::triggered, this, [this] { closeKeyWindow(); });
        m_closeAllAction = file->addAction(tr("Close All"));
        connect(m_closeAllAction, &QAction::triggered, this, [this] { closeAllBooks(); });
    }
    if (QMenu *app = bar->findChild<QMenu *>(QStringLiteral("applicationMenu"))) {
        m_settingsAction = new QAction(tr("Settings…"), app);
        m_settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
        const QList<QAction *> actions = app->actions();
        app->insertAction(actions.size() > 3 ? actions.at(3) : nullptr, m_settingsAction);
        connect(m_settingsAction, &QAction::triggered, this, [this] { showSettings(); });
    }
    m_windowMenu = new QMenu(tr("&Window"), bar);
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    bar->insertMenu(bar->actions().size() > 1 ? bar->actions().last() : nullptr, m_windowMenu);
    m_moveTabAction = m_windowMenu->addAction(tr("Move Tab to New Window"));
    m_moveTabAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    connect(m_moveTabAction, &QAction::triggered, this, [this] {
        if (WindowContent *content = currentContent())
            moveToNewWindow(content);
    });
    m_mergeAction = m_windowMenu->addAction(tr("Merge All Windows"));
    m_mergeAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
    connect(m_mergeAction, &QAction::triggered, this, [this] { mergeAllWindows(); });
    m_showLibraryAction = m_windowMenu->addAction(tr("Library"));
    m_showLibraryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    connect(m_showLibraryAction, &QAction::triggered, this, [this] {
        m_libraryTabs->setCurrentPage(m_libraryTabs->page(0));
        showLibraryWindow();
    });
    m_windowMenu->addSeparator();
    m_booksInNewWindowAction = m_windowMenu->addAction(tr("Open Books in New Window"));
    m_booksInNewWindowAction->setCheckable(true);
    connect(m_booksInNewWindowAction, &QAction::triggered, this, [this] { toggleOpenBooksInNewWindow(); });
    m_figuresInNewWindowAction = m_windowMenu->addAction(tr("Open Figures in New Window"));
    m_figuresInNewWindowAction->setCheckable(true);
    connect(m_figuresInNewWindowAction, &QAction::triggered, this,
            [this] { toggleOpenFigureViewersInNewWindow(); });
    m_flashcardsInNewWindowAction = m_windowMenu->addAction(tr("Open Flashcard Reviews in New Window"));
    m_flashcardsInNewWindowAction->setCheckable(true);
    connect(m_flashcardsInNewWindowAction, &QAction::triggered, this,
            [this] { toggleOpenFlashcardReviewsInNewWindow(); });
    // The reader's View and Go menus act on the reader in front.
    new ReaderMenus(
        bar,
        [this]() -> BookMenuViewController * {
            auto *reader = qobject_cast<ReaderWindowContent *>(currentContent());
            return reader ? reader->bookViewController() : nullptr;
        },
        this);
    for (QMenu *menu : bar->findChildren<QMenu *>())
        connect(menu, &QMenu::aboutToShow, this, &WindowManager::updateWindowMenu);
    updateWindowMenu();
}

void WindowManager::updateWindowMenu()
{
    if (!m_windowMenu)
        return;
    // The commands with shortcuts stay enabled (a disabled action takes no
    // shortcut); each does nothing where it does not apply.
    m_closeAllAction->setEnabled(!allBookContents().isEmpty());
    m_booksInNewWindowAction->setChecked(m_openBooksInNewWindow);
    m_figuresInNewWindowAction->setChecked(m_openFigureViewerInNewWindow);
    m_flashcardsInNewWindowAction->setChecked(m_openFlashcardReviewsInNewWindow);
}

QMenu *WindowManager::recentMenu() const
{
    AppDelegate *delegate = AppDelegate::instance();
    QAction *item = delegate ? delegate->menuItems().openRecent.data() : mainMenu()->items().openRecent.data();
    return item ? item->menu() : nullptr;
}

QMenu *WindowManager::favoritesMenu() const
{
    AppDelegate *delegate = AppDelegate::instance();
    QAction *item = delegate ? delegate->menuItems().openFavorite.data() : mainMenu()->items().openFavorite.data();
    return item ? item->menu() : nullptr;
}

bool WindowManager::validateMenuItem(QAction *item)
{
    switch (mainMenuAction(item)) {
    case MainMenuAction::about:
        return true;
    case MainMenuAction::openAll:
    case MainMenuAction::clearRecent: {
        QMenu *menu = recentMenu();
        return m_isSignedIn && menu && menu->actions().size() > 3;
    }
    case MainMenuAction::openAllFavorites: {
        QMenu *menu = favoritesMenu();
        return m_isSignedIn && menu && menu->actions().size() > 2;
    }
    default:
        return WindowController::validateMenuItem(item);
    }
}

bool WindowManager::perform(QAction *item)
{
    switch (mainMenuAction(item)) {
    case MainMenuAction::about:
        m_analytics->log(AnalyticsEvent::main_menu_about, {});
        openUtilityWindow(WindowContent::Kind::about);
        return true;
    case MainMenuAction::openAll:
        openAllFromMenu(recentMenu(), OpenSource::recentMenu);
        return true;
    case MainMenuAction::openAllFavorites:
        openAllFromMenu(favoritesMenu(), OpenSource::favoritesMenu);
        return true;
    case MainMenuAction::clearRecent:
        clearRecent();
        return true;
    default:
        return WindowController::perform(item);
    }
}

namespace {

QAction *bookItem(QMenu *menu, const QString &fqid)
{
    for (QAction *item : menu->actions()) {
        if (item->property(bookIdProperty).toString() == fqid && !fqid.isEmpty())
            return item;
    }
    return nullptr;
}

} // namespace

void WindowManager::addToRecentSubmenu(const std::shared_ptr<tessellor::Book> &book)
{
    QMenu *menu = recentMenu();
    if (!menu || !book)
        return;
    if (QAction *old = bookItem(menu, book->id())) {
        menu->removeAction(old);
        old->deleteLater();
    }
    auto *item = new QAction(book->title(), menu);
    item->setProperty(bookIdProperty, book->id());
    const QString fqid = book->id();
    connect(item, &QAction::triggered, this,
            [this, fqid] { open(OpenRequest::book(fqid, OpenSource::recentMenu, OpenRequest::Download::ask)); });
    const QList<QAction *> actions = menu->actions();
    menu->insertAction(actions.isEmpty() ? nullptr : actions.first(), item);
    // Twenty books at most: the oldest goes from the menu and from the history.
    while (menu->actions().size() > recentLimit + 3) {
        QAction *oldest = menu->actions().at(recentLimit);
        const QString gone = oldest->property(bookIdProperty).toString();
        if (!gone.isEmpty() && m_recentHistory)
            m_recentHistory->remove(gone);
        menu->removeAction(oldest);
        oldest->deleteLater();
    }
    mainMenu()->validate();
}

void WindowManager::rebuildFavoritesSubmenu()
{
    QMenu *menu = favoritesMenu();
    if (!menu)
        return;
    while (menu->actions().size() > 2) {
        QAction *item = menu->actions().first();
        menu->removeAction(item);
        item->deleteLater();
    }
    if (!m_books || !m_isSignedIn)
        return;
    for (const auto &book : m_books->favorites()) {
        if (!book)
            continue;
        if (QAction *old = bookItem(menu, book->id())) {
            menu->removeAction(old);
            old->deleteLater();
        }
        auto *item = new QAction(book->title(), menu);
        item->setProperty(bookIdProperty, book->id());
        const QString fqid = book->id();
        connect(item, &QAction::triggered, this, [this, fqid] {
            open(OpenRequest::book(fqid, OpenSource::favoritesMenu, OpenRequest::Download::ask));
        });
        menu->insertAction(menu->actions().first(), item);
        while (menu->actions().size() > recentLimit + 2) {
            QAction *extra = menu->actions().at(recentLimit);
            menu->removeAction(extra);
            extra->deleteLater();
        }
    }
    mainMenu()->validate();
}

void WindowManager::clearRecent()
{
    if (m_recentHistory)
        m_recentHistory->clear();
    trimRecentMenu();
}

void WindowManager::trimRecentMenu()
{
    if (QMenu *menu = recentMenu()) {
        while (menu->actions().size() > 3) {
            QAction *item = menu->actions().first();
            menu->removeAction(item);
            item->deleteLater();
        }
    }
    mainMenu()->validate();
}

QCoro::Task<> WindowManager::openAllFromMenu(QMenu *menu, OpenSource source)
{
    if (!menu)
        co_return;
    QStringList ids;
    for (QAction *item : menu->actions()) {
        const QString fqid = item->property(bookIdProperty).toString();
        if (!fqid.isEmpty())
            ids << fqid;
    }
    QPointer<WindowManager> self(this);
    for (const QString &fqid : std::as_const(ids)) {
        co_await open(OpenRequest::book(fqid, source, OpenRequest::Download::ask));
        if (!self)
            co_return;
    }
}

// ---- settings -----------------------------------------------------------

void WindowManager::readSettings()
{
    const AnonymousUserStorageEntityClient store = *m_store;
    const auto read = [&store](const char *key, bool fallback) {
        const QString name = QString::fromLatin1(key);
        return store.hasAttribute(name) ? store.getBool(name) : fallback;
    };
    m_readingSettings = true;
    setConfirmOnApplicationClose(read(confirmOnQuitEntityName, true));
    m_readingSettings = false;
    m_openBooksInNewWindow = read(openBooksInNewWindowEntityName, false);
    m_openFigureViewerInNewWindow = read(openFigureViewersInNewWindowEntityName, true);
    m_openFlashcardReviewsInNewWindow = read(openFlashcardReviewsInNewWindowEntityName, false);
    updateWindowMenu();
    m_windowSettingsChanged.send(base::Unit {});
}

void WindowManager::writeSetting(bool value, const char *key)
{
    m_store->setBool(value, QString::fromLatin1(key));
    updateWindowMenu();
    m_windowSettingsChanged.send(base::Unit {});
}

void WindowManager::toggleOpenBooksInNewWindow()
{
    m_openBooksInNewWindow = !m_openBooksInNewWindow;
    writeSetting(m_openBooksInNewWindow, openBooksInNewWindowEntityName);
}

void WindowManager::toggleOpenFigureViewersInNewWindow()
{
    m_openFigureViewerInNewWindow = !m_openFigureViewerInNewWindow;
    writeSetting(m_openFigureViewerInNewWindow, openFigureViewersInNewWindowEntityName);
}

void WindowManager::toggleOpenFlashcardReviewsInNewWindow()
{
    m_openFlashcardReviewsInNewWindow = !m_openFlashcardReviewsInNewWindow;
    writeSetting(m_openFlashcardReviewsInNewWindow, openFlashcardReviewsInNewWindowEntityName);
}

void WindowManager::toggleConfirmOnQuit()
{
    setConfirmOnApplicationClose(!confirmOnApplicationClose());
}

// ---- account transitions ------------------------------------------------

std::shared_ptr<tessellor::LibraryService> WindowManager::libraryService() const
{
    if (const auto platform = dependency<SessionKey>()->platform())
        return platform->libraryService();
    return tessellor::TessellorSession::shared().libraryService();
}

QString WindowManager::sideLoadedFolder() const
{
    if (const auto platform = dependency<SessionKey>()->platform()) {
        if (const auto library = platform->libraryService())
            return library->sideLoadedFolder();
    }
    const auto config = appConfig();
    return config ? config->getSideLoadedBooksFolder() : QString();
}

void WindowManager::showSignIn(const std::shared_ptr<AppConfiguration> &config, UserViewModel *userViewModel)
{
    m_isSignedIn = false;
    if (m_signInScreenFactory && config && userViewModel) {
        PM_LOG("WindowManager:showSignIn()");
        if (ViewController *screen = m_signInScreenFactory(*this)) {
            presentScreen(screen);
            return;
        }
    }
    WindowController::showSignIn(config, userViewModel);
}

void WindowManager::startLibrary(UserViewModel *userViewModel, const std::shared_ptr<AppConfiguration> &config)
{
    PM_LOG("startLibrary()");
    m_isSignedIn = true;
    const AnonymousUserStorageEntityClient store = *m_store;
    const auto openEntity = store.getOrCreateChild(QString::fromLatin1(bookOpenHistoryEntityName));
    if (!openEntity) {
        PM_LOG("failed to create bookOpenEntity");
    }
    const auto recentEntity = store.getOrCreateChild(QString::fromLatin1(bookRecentHistoryEntityName));
    if (!recentEntity) {
        PM_LOG("failed to create bookRecentEntity");
    }
    m_openHistory = std::make_unique<BookHistory>(openEntity, QString::fromLatin1(bookOpenHistoryEntityName));
    m_recentHistory = std::make_unique<BookHistory>(recentEntity, QString::fromLatin1(bookRecentHistoryEntityName));
    readSettings();
    if (!m_mergeSuppressionCleared) {
        // A merge of the last run keeps its tabs as tabs only until this launch.
        m_windowState.clearMergeSuppression();
        m_mergeSuppressionCleared = true;
    }
    m_windowSizeRestored = false;
    m_saveWindowResizes = false;
    m_reopenedBooks = false;
    m_reopenScheduled = false;
    trimRecentMenu();
    if (m_books)
        m_books->deleteLater();
    m_books = new LibraryBooks(libraryService(), this);
    observeLibrary();
    startLibraryModel(userViewModel, config);
    WindowController::startLibrary(userViewModel, config);
    setLibraryWindowTitle(tr("Home"));
    PM_LOG("...started Session");
}

void WindowManager::observeLibrary()
{
    QPointer<WindowManager> self(this);
    connect(m_books, &LibraryBooks::favoritesChanged, this, [this] { rebuildFavoritesSubmenu(); });
    connect(m_books, &LibraryBooks::booksChanged, this, [this] {
        // Windows of books that left the device go.
        for (WindowContent *content : allContents()) {
            const auto book = content->book();
            if (!book || book->isDownloaded())
                continue;
            if (content->kind() == WindowContent::Kind::book && !content->isReady())
                continue;
            closeBook(book->id());
        }
    });
    // The library reads the side-loaded folder as it starts.
    [](QPointer<WindowManager> self, QPointer<LibraryBooks> books) -> QCoro::Task<> {
        if (const auto platform = dependency<SessionKey>()->platform())
            co_await platform->whenReady();
        if (!self || !books)
            co_return;
        if (const auto service = books->service()) {
            try {
                co_await service->scanForSideLoadedBooks();
            } catch (const std::exception &) {
            }
        }
        if (!books)
            co_return;
        co_await books->reload();
        // The first list read once the platform is ready is the one the last session is reopened from.
        if (!self || !books || self->m_books != books || self->m_reopenScheduled || !self->m_isSignedIn)
            co_return;
        self->m_reopenScheduled = true;
        QTimer::singleShot(reopenDelayMs, self, [self] {
            if (self)
                self->reopenBooks();
        });
    }(self, m_books);
}

void WindowManager::startLibraryModel(UserViewModel *userViewModel, const std::shared_ptr<AppConfiguration> &config)
{
    stopLibraryModel();
    LibraryBrand brand;
    if (config) {
        brand.brand = config->brand();
        brand.urlScheme = config->urlScheme();
        brand.shopNowEnabled = config->shopNowEnabled();
        brand.showAccountEnabled = config->showAccountEnabled();
        brand.exploreName = config->exploreName();
    }
    brand.sideLoadedBooksFolder = sideLoadedFolder();
    base::CurrentValueSubject<bool> noExplore(false);
    base::PassthroughSubject<std::shared_ptr<tessellor::QNLink>> noLinks;
    m_libraryViewModel = std::make_unique<LibraryViewModel_V2>(
        userViewModel ? userViewModel->hasExplore().publisher() : noExplore.publisher(),
        userViewModel ? userViewModel->links().publisher() : noLinks.publisher());
    m_libraryViewModel->onLicenseUpdated = [] {};
    m_libraryViewModel->onDidHandleLink = [] {};
    // No home screen yet: the library opens on My Library.
    m_libraryViewModel->setSelectedTab(Tab::myLibrary());
    if (!m_libraryHost)
        m_libraryHost = std::make_unique<LibraryHost>(*this);
    m_libraryCoordinator = std::make_unique<LibraryCoordinator>(brand);
    m_libraryCoordinator->setWindowHost(m_libraryHost.get());
    m_libraryCoordinator->setLibraryViewModel(m_libraryViewModel.get());
    // The library shows its screens in the library window: the loading
    // screen at once, its root with the shelves on the next turn. The menu
    // commands about books reach it through the same main view controller.
    m_libraryCoordinator->setMainViewController(mainViewController());
    if (userViewModel)
        m_libraryCoordinator->setDrillwiseEnabledPublisher(userViewModel->drillwiseIsEnabled().publisher());
    m_libraryCoordinator->start();
}

void WindowManager::setLibraryWindowTitle(const QString &title)
{
    const auto config = appConfig();
    const bool development = config && int(config->getServiceTarget()) == 0;
    window()->setWindowTitle(development ? title + QStringLiteral(" - Development Server") : title);
}

void WindowManager::stopLibraryModel()
{
    QPointer<ViewController> root;
    if (m_libraryCoordinator) {
        if (ContainerCoordinator *container = m_libraryCoordinator->containerCoordinator())
            root = container->topViewController();
        m_libraryCoordinator->stop();
        if (mainViewController())
            mainViewController()->setLibraryCoordinator(nullptr);
    }
    // The library's root and its shelves go with the library they show.
    if (root) {
        root->removeFromParentViewController();
        root->deleteLater();
    }
    // The library may be the one asking (sign-out from its own command): its
    // objects go once that call has returned.
    if (auto *coordinator = m_libraryCoordinator.release())
        coordinator->deleteLater();
    if (auto *model = m_libraryViewModel.release())
        model->deleteLater();
}

std::shared_ptr<BookViewModel> WindowManager::bookViewModel(const std::shared_ptr<tessellor::Book> &book)
{
    if (!book)
        return nullptr;
    if (m_libraryCoordinator) {
        if (auto model = m_libraryCoordinator->bookViewModel(book->id()))
            return model;
    }
    // Not listed yet (a book just imported, or opened before the first list):
    // the library makes its model now and keeps it for the next list.
    if (m_libraryViewModel) {
        const auto models = m_libraryViewModel->bookViewModels({book});
        if (!models.empty() && models.front())
            return models.front();
    }
    return std::make_shared<BookViewModel>(book);
}

// The one place where the library window's screen is made: the library's
// root, which the library coordinator places in the window's main view
// controller itself (null until it has).
ViewController *WindowManager::makeLibraryScreen()
{
    ContainerCoordinator *container = m_libraryCoordinator ? m_libraryCoordinator->containerCoordinator() : nullptr;
    return container ? container->topViewController() : nullptr;
}

void WindowManager::showLibraryScreen()
{
    ViewController *screen = makeLibraryScreen();
    if (!screen) {
        // The library places its root on the turn after it started: the
        // screen is taken once it is there.
        if (m_libraryCoordinator && !m_libraryCoordinator->containerCoordinator()) {
            QPointer<WindowManager> self(this);
            QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator.get();
            QTimer::singleShot(0, this, [self, coordinator] {
                if (self && coordinator && self->m_libraryCoordinator.get() == coordinator)
                    self->showLibraryScreen();
            });
        }
        return;
    }
    presentScreen(screen);
    restoreSavedWindowSize();
    m_saveWindowResizes = true;
    showLibraryWindow();
    PM_LOG("library screen shown");
}

void WindowManager::onSignOut(bool signOut)
{
    PM_LOG(QStringLiteral("WindowManager::onSignOut(") + (signOut ? "true" : "false") + ")");
    trimRecentMenu();
    m_saveWindowResizes = false;
    m_reopenedBooks = false;
    closeAllButLibrary();
    m_isSignedIn = false;
    rebuildFavoritesSubmenu();
    stopLibraryModel();
    mainViewController()->setLibraryCoordinator(nullptr);
    if (m_books) {
        m_books->deleteLater();
        m_books = nullptr;
    }
    window()->setWindowTitle(QString());
    if (signOut)
        appCoordinator()->userViewModel()->signOut();
    // The run goes on: the unclean-exit flag stays set until the application ends cleanly.
    PM_LOG("onSignOut - cleanly");
}

void WindowManager::closeDown()
{
    if (m_shutDown)
        return;
    // The state of the windows is taken while they are still open.
    saveAllWindowStates();
    m_shutDown = true;
    m_reopenedBooks = false;
    closeAllButLibrary();
    m_isSignedIn = false;
    WindowController::closeDown();
}

// ---- activity and quitting ----------------------------------------------

void WindowManager::applicationDidBecomeActive()
{
    WindowController::applicationDidBecomeActive();
    saveAllWindowStates();
}

void WindowManager::applicationWillResignActive()
{
    saveAllWindowStates();
    WindowController::applicationWillResignActive();
}

void WindowManager::applicationWillTerminate()
{
    saveAllWindowStates();
    WindowController::applicationWillTerminate();
}

void WindowManager::quitAtOnce()
{
    if (m_quittingAtOnce)
        return;
    m_quittingAtOnce = true;
    PM_LOG("quitting at once");
    // Only for this run: the stored setting stays as it is.
    setConfirmOnApplicationClose(false);
    AppDelegate *delegate = AppDelegate::instance();
    if (!delegate) {
        closeDown();
        QCoreApplication::quit();
        return;
    }
    if (delegate->terminate() != TerminateReply::now) {
        // A quit question was open: the request ends it.
        closeDown();
        delegate->replyToApplicationShouldTerminate(true);
    }
}

// ---- the one road for opening -------------------------------------------

static QString sourceName(OpenSource source)
{
    switch (source) {
    case OpenSource::secondLaunch:
        return QStringLiteral("secondLaunch");
    case OpenSource::openPanel:
        return QStringLiteral("openPanel");
    case OpenSource::dragAndDrop:
        return QStringLiteral("dragAndDrop");
    case OpenSource::libraryCard:
        return QStringLiteral("libraryCard");
    case OpenSource::recentMenu:
        return QStringLiteral("recentMenu");
    case OpenSource::favoritesMenu:
        return QStringLiteral("favoritesMenu");
    case OpenSource::notification:
        return QStringLiteral("notification");
    case OpenSource::reopenSession:
        return QStringLiteral("reopenSession");
    case OpenSource::flashcardReview:
        return QStringLiteral("flashcardReview");
    case OpenSource::importedBook:
        return QStringLiteral("importedBook");
    }
    return QString();
}

QCoro::Task<> WindowManager::open(OpenRequest request)
{
    assertMainThread("WindowManager::open");
    const QString what = request.kind == OpenRequest::Kind::files ? QStringLiteral("%1 files").arg(request.filePaths.size())
        : request.kind == OpenRequest::Kind::link                 ? QStringLiteral("a link")
                                                                  : QStringLiteral("book ") + request.bookId;
    PM_LOG("open request: " + what + " from " + sourceName(request.source));
    switch (request.kind) {
    case OpenRequest::Kind::files:
        if (request.filePaths.isEmpty())
            co_return;
        if (!m_isSignedIn) {
            // Kept, without duplicates, until the library has started.
            for (const QString &path : std::as_const(request.filePaths)) {
                if (!m_pendingFiles.contains(path))
                    m_pendingFiles << path;
            }
            PM_LOG(QStringLiteral("files wait for the library: %1").arg(m_pendingFiles.size()));
            co_return;
        }
        co_await importFiles(request.filePaths);
        co_return;
    case OpenRequest::Kind::link: {
        showLibraryWindow();
        QPointer<WindowManager> self(this);
        const bool handled = co_await appCoordinator()->handleFQKLink(request.link);
        if (!self || handled)
            co_return;
        PM_LOG("handleFQKLink failed");
        presentError(nullptr, tr("Import book"), tr("Book could not be imported"));
        co_return;
    }
    case OpenRequest::Kind::book:
        co_await openBookRequest(std::move(request));
        co_return;
    }
}

QCoro::Task<> WindowManager::openBookRequest(OpenRequest request)
{
    if (!m_isSignedIn || request.bookId.isEmpty())
        co_return;
    QPointer<WindowManager> self(this);
    // Two quick requests for one book give one window: the second waits for the first.
    while (m_booksBeingOpened.contains(request.bookId)) {
        co_await qCoro(this, &WindowManager::bookRequestFinished);
        if (!self)
            co_return;
    }
    std::shared_ptr<tessellor::Book> book = m_books ? m_books->book(request.bookId) : nullptr;
    if (!book) {
        if (const auto service = libraryService())
            book = service->getBook(request.bookId);
    }
    if (!book) {
        PM_LOG("no book in the library with id " + request.bookId);
        co_return;
    }
    const QString fqid = request.bookId;
    m_booksBeingOpened.insert(fqid);
    if (!book->isDownloaded() && request.download != OpenRequest::Download::never) {
        if (request.download == OpenRequest::Download::ask) {
            m_booksBeingOpened.remove(fqid);
            emit bookRequestFinished();
            co_await offerDownload(book, request);
            co_return;
        }
        if (const auto service = libraryService()) {
            try {
                co_await service->download(fqid);
            } catch (const std::exception &error) {
                PM_LOG(QStringLiteral("⚠️ download failed: ") + QString::fromUtf8(error.what()));
            }
        }
        if (!self)
            co_return;
    }
    co_await internalOpenBook(book, request.parameters, request.separateWindow, request.isRestoreSession);
    if (!self)
        co_return;
    m_booksBeingOpened.remove(fqid);
    emit bookRequestFinished();
}

QCoro::Task<> WindowManager::offerDownload(std::shared_ptr<tessellor::Book> book, OpenRequest request)
{
    QPointer<WindowManager> self(this);
    request.download = OpenRequest::Download::start;
    askQuestion(
        nullptr, tr("Book Title: %1").arg(book->title()),
        tr("You've linked to a book that hasn't been saved to the device, download now?"), tr("Yes"),
        tr("Yes, download the book."), tr("No"), tr("No, don't download the book right now."), QImage(),
        [self, request] {
            if (self)
                self->open(request);
        },
        [] {});
    co_return;
}

QCoro::Task<> WindowManager::internalOpenBook(std::shared_ptr<tessellor::Book> book,
                                                 BookOpenParameters parameters, std::optional<bool> separateWindow,
                                                 bool isRestoreSession)
{
    if (!book)
        co_return;
    PM_LOG("WindowManager::internalOpenBook - FQID: " + book->id() + " Title: " + book->title() + " link: "
           + textOrNil(parameters.link) + " location: " + textOrNil(parameters.location)
           + " searchQuery: " + describe(parameters.searchQuery) + " panelType: "
           + (parameters.panelType ? QString::number(*parameters.panelType) : QStringLiteral("nil")));
    if (!book->isDownloaded())
        co_return;
    const bool existed = bookContent(book->id()) != nullptr;
    findOrCreateBookWindow(book, parameters, separateWindow, isRestoreSession);
    if (!bookContent(book->id()))
        co_return;
    addToRecentSubmenu(book);
    if (m_recentHistory)
        m_recentHistory->add(book->id());
    if (m_reopenedBooks && m_openHistory)
        m_openHistory->add(book->id());
    if (const auto service = libraryService())
        service->noteBookActivity(book->id());
    if (!existed)
        emit bookWindowOpened(book->id());
    co_return;
}

void WindowManager::findOrCreateBookWindow(const std::shared_ptr<tessellor::Book> &book,
                                              const BookOpenParameters &parameters, std::optional<bool> separateWindow,
                                              bool isRestoreSession)
{
    const QString fqid = book->id();
    PM_LOG("creating book window for " + fqid + " '" + book->title() + "'...");
    if (WindowContent *existing = bookContent(fqid)) {
        PM_LOG("...already created book window for " + fqid + " '" + book->title() + "'");
        selectContent(existing);
        existing->openAgain(parameters);
        return;
    }
    bool separate = false;
    if (separateWindow)
        separate = *separateWindow;
    else if (!isRestoreSession)
        separate = m_openBooksInNewWindow;
    WindowContent *content = m_contentFactory->createBookContent(book);
    if (!content) {
        PM_LOG("contentViewController is not BookViewController");
        return;
    }
    attachContent(content);
    if (separate)
        placeInNewWindow(content, content->title(), m_windowState.savedBookWindowFrame(fqid), window());
    else
        m_libraryTabs->addTab(content, content->title());
    content->start(parameters);
    selectContent(content);
    emit windowsChanged();
}

// ---- files ---------------------------------------------------------------

QCoro::Task<> WindowManager::openFiles(QList<QUrl> urls)
{
    QStringList paths;
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    QStringList described;
    for (const QUrl &url : std::as_const(urls))
        described << (url.isLocalFile() ? url.toLocalFile() : AppCoordinator::loggableLink(url));
    PM_LOG("openFiles: " + described.join(QStringLiteral(", ")));
    QPointer<WindowManager> self(this);
    if (!paths.isEmpty())
        co_await open(OpenRequest::files(paths, OpenSource::secondLaunch));
    if (!self)
        co_return;
    // One link per request, after the files.
    for (const QUrl &url : std::as_const(urls)) {
        if (!url.isLocalFile() && !url.scheme().isEmpty()) {
            co_await open(OpenRequest::forLink(url, OpenSource::secondLaunch));
            co_return;
        }
    }
}

QCoro::Task<> WindowManager::handleFileURLs(QList<QUrl> urls)
{
    QStringList paths;
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    co_await open(OpenRequest::files(paths, OpenSource::secondLaunch));
}

void WindowManager::openBook(const QString &fqid)
{
    open(OpenRequest::book(fqid, OpenSource::notification));
}

void WindowManager::openOrDownloadBook(const QString &fqid)
{
    open(OpenRequest::book(fqid, OpenSource::notification, OpenRequest::Download::start));
}

void WindowManager::showLibraryWindow()
{
    WindowController::showLibraryWindow();
    QWidget *page = m_libraryTabs->currentPage();
    if (auto *content = qobject_cast<WindowContent *>(page)) {
        content->setFocus();
        return;
    }
    ContainerCoordinator *container = m_libraryCoordinator ? m_libraryCoordinator->containerCoordinator() : nullptr;
    if (LibraryRootViewController *root = container ? container->topViewController() : nullptr)
        root->focusShownShelf();
}

void WindowManager::showFavorites()
{
    m_libraryTabs->setCurrentPage(m_libraryTabs->page(0));
    if (m_libraryViewModel)
        m_libraryViewModel->setSelectedTab(Tab::favorites());
    showLibraryWindow();
}

void WindowManager::chooseFilesToOpen()
{
    if (!m_isSignedIn)
        return;
    auto *panel = new QFileDialog(window(), tr("Open"));
    panel->setObjectName(QStringLiteral("openPanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    // Name filters are case-sensitive here: EPUB in any case is offered.
    panel->setNameFilter(tr("EPUB books (*.epub *.EPUB *.Epub)"));
    QPointer<WindowManager> self(this);
    connect(panel, &QFileDialog::filesSelected, this, [self](const QStringList &files) {
        if (!self || files.isEmpty())
            return;
        PM_LOG("_open");
        self->open(OpenRequest::files(files, OpenSource::openPanel));
    });
    panel->open();
    panel->activateWindow();
}

QCoro::Task<> WindowManager::importFiles(QStringList paths)
{
    showLibraryWindow();
    QPointer<WindowManager> self(this);
    auto *import = new BookFileImport(
        sideLoadedFolder(), libraryService(), window(),
        [self](const std::shared_ptr<tessellor::Book> &book) {
            if (self && book && self->bookContent(book->id()))
                self->closeBook(book->id());
        },
        this);
    const BookFileImport::Outcome outcome = co_await import->run(paths);
    import->deleteLater();
    if (!self)
        co_return;
    if (outcome.folderFailed) {
        presentError(window(), tr("Import book"), tr("Book could not be imported"));
        co_return;
    }
    postSideLoading(outcome.bookIds, outcome.failedNames, outcome.failureTexts);
}

void WindowManager::postSideLoading(const QStringList &bookIds, const QStringList &failedNames,
                                       const QStringList &texts)
{
    emit importFinished(bookIds, failedNames);
    if (m_books)
        m_books->reload();
    if (bookIds.size() == 1 && failedNames.isEmpty()) {
        // One book and nothing failed: it opens.
        const QString fqid = bookIds.first();
        QPointer<WindowManager> self(this);
        QTimer::singleShot(reopenDelayMs, this, [self, fqid] {
            if (self)
                self->open(OpenRequest::book(fqid, OpenSource::importedBook));
        });
        return;
    }
    if (failedNames.isEmpty() && bookIds.isEmpty())
        return;
    QString summary;
    if (!bookIds.isEmpty())
        summary += tr("Successfully imported %1:\n").arg(bookIds.size()) + QStringLiteral("\n");
    if (!failedNames.isEmpty())
        summary += tr("Failed importing %1:\n").arg(failedNames.size()) + texts.join(QLatin1Char('\n'));
    if (failedNames.isEmpty())
        presentAlert(window(), tr("Import book"), summary.trimmed());
    else
        presentError(window(), tr("Import book"), tr("Book could not be imported") + QStringLiteral("\n\n")
                                                        + summary.trimmed());
}

// ---- windows and tabs ----------------------------------------------------

void WindowManager::attach(TabHost *host)
{
    connect(host, &TabHost::closeRequested, this, [this](QWidget *page) {
        auto *content = qobject_cast<WindowContent *>(page);
        if (!content)
            return;
        if (content->kind() == WindowContent::Kind::book)
            closeBook(content->bookId());
        else
            closeContent(content);
    });
    connect(host, &TabHost::moveToNewWindowRequested, this, [this](QWidget *page) {
        if (auto *content = qobject_cast<WindowContent *>(page))
            moveToNewWindow(content);
    });
    connect(host, &TabHost::currentPageChanged, this, [this] { updateFocusedBook(); });
}

void WindowManager::attachContent(WindowContent *content)
{
    content->setAttribute(Qt::WA_DeleteOnClose, false);
}

DocumentWindow *WindowManager::newDocumentWindow()
{
    auto *document = new DocumentWindow;
    // The window's commands reach it by their shortcuts as well.
    document->addActions({ m_openAction, m_moveTabAction, m_mergeAction, m_showLibraryAction, m_closeAction });
    attach(document->tabHost());
    m_documentWindows << document;
    connect(document, &DocumentWindow::closeRequested, this, [this](DocumentWindow *closing) {
        // Every book of the window closes as the person closes it.
        for (QWidget *page : closing->tabHost()->pages()) {
            auto *content = qobject_cast<WindowContent *>(page);
            if (content && content->kind() == WindowContent::Kind::book)
                closeBook(content->bookId());
            else if (content)
                closeContent(content);
        }
        pruneEmptyWindows();
    });
    connect(document, &DocumentWindow::frameChanged, this, [this](DocumentWindow *moved) {
        if (!m_saveWindowResizes)
            return;
        m_framesToSave.insert(moved);
        m_frameSaveTimer.start();
    });
    connect(document, &QObject::destroyed, this, [this](QObject *gone) {
        m_framesToSave.remove(static_cast<QWidget *>(gone));
    });
    return document;
}

void WindowManager::placeInNewWindow(WindowContent *content, const QString &title, std::optional<QRect> frame,
                                        QWidget *nearWindow)
{
    DocumentWindow *document = newDocumentWindow();
    document->tabHost()->addTab(content, title);
    if (frame) {
        document->setGeometry(*frame);
    } else {
        QRect around = nearWindow ? nearWindow->geometry() : QRect();
        const QSize size = around.isValid() ? around.size().boundedTo(QSize(1000, 760)) : QSize(900, 700);
        QPoint origin = around.isValid() ? around.topLeft() + QPoint(40, 40) : QPoint(80, 80);
        document->resize(size);
        const QRect fitted = SecondaryWindowStateManager::resolveFrame(
            SecondaryWindowStateManager::screenIndexOf(QRect(origin, size)), {}, QRect(origin, size));
        document->setGeometry(fitted);
    }
    document->show();
    document->raise();
    document->activateWindow();
}

QList<DocumentWindow *> WindowManager::documentWindows() const
{
    QList<DocumentWindow *> list;
    for (const auto &window : m_documentWindows) {
        if (window)
            list << window;
    }
    return list;
}

QList<WindowContent *> WindowManager::allContents() const
{
    QList<WindowContent *> list;
    const auto collect = [&list](TabHost *host) {
        for (QWidget *page : host->pages()) {
            if (auto *content = qobject_cast<WindowContent *>(page))
                list << content;
        }
    };
    collect(m_libraryTabs);
    for (DocumentWindow *window : documentWindows())
        collect(window->tabHost());
    for (const auto &window : m_utilityWindows) {
        if (window) {
            if (auto *content = window->findChild<WindowContent *>())
                list << content;
        }
    }
    return list;
}

QList<WindowContent *> WindowManager::allBookContents() const
{
    QList<WindowContent *> list;
    for (WindowContent *content : allContents()) {
        if (content->kind() == WindowContent::Kind::book && content->isReady())
            list << content;
    }
    return list;
}

WindowContent *WindowManager::bookContent(const QString &fqid) const
{
    for (WindowContent *content : allBookContents()) {
        if (content->bookId() == fqid)
            return content;
    }
    return nullptr;
}

TabHost *WindowManager::hostOf(WindowContent *content) const
{
    if (!content)
        return nullptr;
    if (m_libraryTabs->indexOf(content) >= 0)
        return m_libraryTabs;
    for (DocumentWindow *window : documentWindows()) {
        if (window->tabHost()->indexOf(content) >= 0)
            return window->tabHost();
    }
    return nullptr;
}

QWidget *WindowManager::windowOf(WindowContent *content) const
{
    return content ? content->window() : nullptr;
}

WindowContent *WindowManager::currentContent() const
{
    QWidget *active = QApplication::activeWindow();
    TabHost *host = nullptr;
    if (active == window() || !active)
        host = m_libraryTabs;
    for (DocumentWindow *document : documentWindows()) {
        if (document == active)
            host = document->tabHost();
    }
    if (!host) {
        if (auto *content = active->findChild<WindowContent *>())
            return content;
        return nullptr;
    }
    return qobject_cast<WindowContent *>(host->currentPage());
}

void WindowManager::selectContent(WindowContent *content)
{
    if (TabHost *host = hostOf(content))
        host->setCurrentPage(content);
    QWidget *top = windowOf(content);
    if (!top)
        return;
    if (top->isMinimized())
        top->showNormal();
    top->show();
    top->raise();
    top->activateWindow();
    content->setFocus();
}

void WindowManager::moveToNewWindow(WindowContent *content)
{
    TabHost *host = hostOf(content);
    if (!host || host->count() < 2)
        return;
    QWidget *from = content->window();
    const QString title = host->tabTitle(content);
    host->takeTab(content);
    // A window the person makes after a merge is theirs to keep.
    m_windowState.clearMergeSuppression();
    placeInNewWindow(content, title, std::nullopt, from);
    PM_LOG("moved a tab to a new window: " + content->bookId());
    pruneEmptyWindows();
    saveAllWindowStates();
    emit windowsChanged();
}

void WindowManager::mergeAllWindows()
{
    const QList<DocumentWindow *> windows = documentWindows();
    if (windows.isEmpty())
        return;
    for (DocumentWindow *document : windows) {
        for (QWidget *page : document->tabHost()->pages()) {
            const QString title = document->tabHost()->tabTitle(page);
            document->tabHost()->takeTab(page);
            m_libraryTabs->addTab(page, title);
        }
    }
    pruneEmptyWindows();
    PM_LOG("merged all windows");
    m_windowState.handleMergeAllWindows();
    showLibraryWindow();
    emit windowsChanged();
}

void WindowManager::closeContent(WindowContent *content)
{
    if (!content)
        return;
    content->tearDown();
    if (TabHost *host = hostOf(content))
        host->takeTab(content);
    for (const auto &window : std::as_const(m_utilityWindows)) {
        if (window && content->window() == window) {
            window->close();
            window->deleteLater();
        }
    }
    const bool wasBook = content->kind() == WindowContent::Kind::book;
    content->deleteLater();
    pruneEmptyWindows();
    emit windowsChanged();
    if (wasBook)
        openedBooksDidChange();
}

void WindowManager::pruneEmptyWindows()
{
    for (DocumentWindow *document : documentWindows()) {
        if (document->tabHost()->count() == 0) {
            m_documentWindows.removeAll(document);
            document->close();
            document->deleteLater();
        }
    }
}

void WindowManager::closeBook(const QString &fqid)
{
    PM_LOG("WindowManager::close()");
    if (m_openHistory)
        m_openHistory->remove(fqid);
    for (WindowContent *content : allContents()) {
        if (content->bookId() != fqid)
            continue;
        if (content->kind() == WindowContent::Kind::book || content->kind() == WindowContent::Kind::flashcardReview)
            closeContent(content);
    }
}

void WindowManager::closeAllButLibrary()
{
    PM_LOG("WindowManager::closeAllButLibrary()");
    for (WindowContent *content : allContents())
        closeContent(content);
}

void WindowManager::closeAllBooks()
{
    closeAllButLibrary();
    if (m_openHistory)
        m_openHistory->clear();
}

void WindowManager::closeKeyWindow()
{
    QWidget *active = QApplication::activeWindow();
    if (!active)
        return;
    if (active == window()) {
        auto *content = qobject_cast<WindowContent *>(m_libraryTabs->currentPage());
        if (!content) {
            // The library's own tab: closing the library window ends the application.
            requestQuit();
            return;
        }
        if (content->kind() == WindowContent::Kind::book)
            closeBook(content->bookId());
        else
            closeContent(content);
        return;
    }
    for (DocumentWindow *document : documentWindows()) {
        if (document != active)
            continue;
        auto *content = qobject_cast<WindowContent *>(document->tabHost()->currentPage());
        if (content && content->kind() == WindowContent::Kind::book)
            closeBook(content->bookId());
        else if (content)
            closeContent(content);
        return;
    }
    if (auto *content = active->findChild<WindowContent *>())
        closeContent(content);
    else
        active->close();
}

void WindowManager::updateFocusedBook()
{
    if (!m_reopenedBooks || !m_openHistory || m_shutDown)
        return;
    QWidget *active = QApplication::activeWindow();
    if (!active)
        return;
    WindowContent *content = currentContent();
    if (content && content->kind() == WindowContent::Kind::book) {
        if (!content->bookId().isEmpty())
            m_openHistory->setFocusedBookId(content->bookId());
    } else if (active == window() && !content) {
        m_openHistory->setFocusedBookId(QString());
    }
}

// ---- figure, flashcard and utility windows -------------------------------

WindowContent *WindowManager::openFigureViewer(std::shared_ptr<tessellor::Book> book,
                                                  std::optional<bool> separateOverride, std::optional<QRect> savedFrame,
                                                  int figureIndex, std::optional<QString> figurePath)
{
    if (!book)
        return nullptr;
    WindowContent *content = m_contentFactory->createFigureViewer(book);
    if (!content)
        return nullptr;
    attachContent(content);
    content->setFigureIndex(figureIndex);
    content->setFigurePath(figurePath);
    const bool separate = separateOverride.value_or(m_openFigureViewerInNewWindow);
    WindowContent *reader = bookContent(book->id());
    if (separate) {
        placeInNewWindow(content, content->title(), savedFrame, windowOf(reader));
    } else {
        TabHost *host = reader ? hostOf(reader) : m_libraryTabs;
        host->addTab(content, content->title());
        selectContent(content);
    }
    content->start({});
    emit windowsChanged();
    return content;
}

void WindowManager::closeFigureViewer(const QString &fqid)
{
    PM_LOG("WindowManager::closeFigureViewer()");
    for (WindowContent *content : allContents()) {
        if (content->kind() == WindowContent::Kind::figureViewer && content->bookId() == fqid) {
            closeContent(content);
            return;
        }
    }
}

QCoro::Task<> WindowManager::openFlashcardReview(std::shared_ptr<tessellor::Book> book, QString deckTitle,
                                                    std::optional<QRect> savedFrame)
{
    if (!book)
        co_return;
    PM_LOG("creating flashcard review window for " + book->id() + " '" + book->title() + "'...");
    if (!book->isDownloaded()) {
        PM_LOG("...book not downloaded " + book->id());
        co_return;
    }
    WindowContent *reader = bookContent(book->id());
    if (!reader) {
        PM_LOG("...book not open " + book->id());
        co_return;
    }
    QPointer<WindowManager> self(this);
    co_await closeFlashcardReview(book->id());
    if (!self)
        co_return;
    WindowContent *content = m_contentFactory->createFlashcardReview(book, deckTitle);
    if (!content)
        co_return;
    attachContent(content);
    const bool separate = savedFrame.has_value() || m_openFlashcardReviewsInNewWindow;
    reader = bookContent(book->id());
    if (separate || !reader) {
        placeInNewWindow(content, content->title(), savedFrame, windowOf(reader));
    } else {
        hostOf(reader)->addTab(content, content->title());
        selectContent(content);
    }
    content->start({});
    emit windowsChanged();
}

QCoro::Task<> WindowManager::closeFlashcardReview(QString fqid)
{
    PM_LOG("WindowManager::closeFlashcardReview()");
    for (WindowContent *content : allContents()) {
        if (content->kind() != WindowContent::Kind::flashcardReview || content->bookId() != fqid)
            continue;
        const auto book = content->book();
        closeContent(content);
        OpenRequest again = OpenRequest::book(fqid, OpenSource::flashcardReview);
        co_await open(again);
        co_return;
    }
}

WindowContent *WindowManager::openUtilityWindow(WindowContent::Kind kind)
{
    for (const auto &existing : std::as_const(m_utilityWindows)) {
        if (existing && existing->property(utilityKindProperty).toInt() == int(kind)) {
            existing->show();
            existing->raise();
            existing->activateWindow();
            return existing->findChild<WindowContent *>();
        }
    }
    WindowContent *content = kind == WindowContent::Kind::settings ? new SettingsWindowContent
                                                                    : m_contentFactory->createUtility(kind);
    if (!content)
        return nullptr;
    auto *utility = new MyWindow;
    utility->setObjectName(kind == WindowContent::Kind::settings ? QStringLiteral("settingsWindow")
                                                                  : QStringLiteral("utilityWindow"));
    utility->setProperty(utilityKindProperty, int(kind));
    // Never one of the document windows' tabs.
    utility->setTabbingIdentifier(QUuid::createUuid().toString());
    utility->setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(utility);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    utility->setWindowTitle(kind == WindowContent::Kind::about
                                ? tr("About %1").arg(appConfig() ? appConfig()->brand() : QString())
                                : content->title());
    utility->resize(480, 360);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 800, 600);
    utility->move(screen.center() - QPoint(utility->width() / 2, utility->height() / 2));
    if (kind == WindowContent::Kind::settings) {
        // The settings window opens where it was left.
        utility->restoreGeometry(QSettings().value(QString::fromLatin1(settingsGeometryKey)).toByteArray());
        utility->installEventFilter(this);
    }
    m_utilityWindows << utility;
    utility->show();
    utility->raise();
    utility->activateWindow();
    content->start({});
    return content;
}

void WindowManager::showSettings()
{
    if (m_libraryCoordinator) {
        m_libraryCoordinator->showSettings(allBookViewControllers(), this);
        return;
    }
    if (!m_signInSettingsCoordinator)
        m_signInSettingsCoordinator = std::make_unique<SettingsCoordinator>();
    m_signInSettingsCoordinator->showSettings(false, false, {}, this);
    AccessibilityAnnouncer::announce(tr("Showing Settings window"));
}

SettingsViewController *WindowManager::openSettingsWindow()
{
    auto *content = dynamic_cast<SettingsWindowContent *>(openUtilityWindow(WindowContent::Kind::settings));
    return content ? content->settingsViewController() : nullptr;
}

QList<QPointer<BookViewController>> WindowManager::allBookViewControllers() const
{
    QList<QPointer<BookViewController>> list;
    for (WindowContent *content : allBookContents()) {
        auto *reader = qobject_cast<ReaderWindowContent *>(content);
        BookViewController *controller = reader ? reader->bookViewController() : nullptr;
        if (controller && controller->readerCoordinator())
            list << controller;
    }
    return list;
}

void WindowManager::setOnOpenedBooksDidChange(std::function<void()> hook)
{
    m_onOpenedBooksDidChange = std::move(hook);
}

void WindowManager::openedBooksDidChange()
{
    if (!m_onOpenedBooksDidChange)
        return;
    QPointer<WindowManager> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_onOpenedBooksDidChange)
            self->m_onOpenedBooksDidChange();
    });
}

bool WindowManager::windowSetting(WindowSetting setting) const
{
    switch (setting) {
    case WindowSetting::confirmOnQuit:
        return confirmOnApplicationClose();
    case WindowSetting::openBooksInNewWindow:
        return m_openBooksInNewWindow;
    case WindowSetting::openFigureViewersInNewWindow:
        return m_openFigureViewerInNewWindow;
    case WindowSetting::openFlashcardReviewsInNewWindow:
        return m_openFlashcardReviewsInNewWindow;
    }
    return false;
}

void WindowManager::toggleWindowSetting(WindowSetting setting)
{
    switch (setting) {
    case WindowSetting::confirmOnQuit:
        toggleConfirmOnQuit();
        break;
    case WindowSetting::openBooksInNewWindow:
        toggleOpenBooksInNewWindow();
        break;
    case WindowSetting::openFigureViewersInNewWindow:
        toggleOpenFigureViewersInNewWindow();
        break;
    case WindowSetting::openFlashcardReviewsInNewWindow:
        toggleOpenFlashcardReviewsInNewWindow();
        break;
    }
}

base::Cancellable WindowManager::observeWindowSettings(std::function<void()> changed)
{
    return m_windowSettingsChanged.sink([changed = std::move(changed)](const base::Unit &) { changed(); });
}

AppCoordinator *WindowManager::updateSwitchesOwner()
{
    return appCoordinator();
}

// ---- the last session ------------------------------------------------------

QCoro::Task<> WindowManager::reopenBooks()
{
    if (m_reopenedBooks || !m_isSignedIn || !m_books)
        co_return;
    QPointer<WindowManager> self(this);
    const auto books = m_books->books();
    if (books.empty()) {
        if (m_openHistory)
            m_openHistory->clear();
        m_reopenedBooks = true;
        // Files handed over at the start are a first book's way in.
        if (!m_pendingFiles.isEmpty()) {
            const QStringList files = std::exchange(m_pendingFiles, {});
            PM_LOG(QStringLiteral("openPendingUrls %1").arg(files.size()));
            co_await open(OpenRequest::files(files, OpenSource::secondLaunch));
            if (!self)
                co_return;
        }
        emit reopenFinished();
        co_return;
    }
    QString focused;
    if (m_openHistory) {
        PM_LOG("have bookOpenHistory");
        focused = m_openHistory->focusedBookId();
        m_openHistory->setBooks(books);
        for (const auto &book : m_openHistory->historyBooks()) {
            PM_LOG("book '" + book->title() + "' in Library: true");
            if (!book->isDownloaded())
                continue;
            OpenRequest request = OpenRequest::book(book->id(), OpenSource::reopenSession);
            request.separateWindow = m_windowState.hasSavedBookWindow(book->id());
            request.parameters.delayedOpen = book->id() != focused;
            request.isRestoreSession = true;
            co_await open(request);
            if (!self)
                co_return;
        }
    }
    if (m_recentHistory) {
        m_recentHistory->setBooks(books);
        // Oldest first, so the most recent ends on top.
        const auto recent = m_recentHistory->historyBooks();
        for (auto it = recent.rbegin(); it != recent.rend(); ++it)
            addToRecentSubmenu(*it);
    }
    if (WindowContent *content = focused.isEmpty() ? nullptr : bookContent(focused))
        selectContent(content);
    else
        showLibraryWindow();
    m_reopenedBooks = true;
    // What was open now counts as open: windows opened from here on are added.
    if (m_openHistory) {
        for (WindowContent *content : allBookContents())
            m_openHistory->add(content->bookId());
    }
    if (!m_pendingFiles.isEmpty()) {
        const QStringList files = m_pendingFiles;
        // Handed over once.
        m_pendingFiles.clear();
        PM_LOG(QStringLiteral("openPendingUrls %1").arg(files.size()));
        co_await open(OpenRequest::files(files, OpenSource::secondLaunch));
        if (!self)
            co_return;
    }
    co_await restoreSecondaryWindows();
    if (self)
        emit reopenFinished();
}

QCoro::Task<> WindowManager::restoreSecondaryWindows()
{
    if (!m_books)
        co_return;
    const SavedWindowStates states = m_windowState.loadAllSavedStates();
    for (const auto &state : states.figures) {
        const auto book = m_books->book(state.fqid);
        if (!book || !book->isDownloaded() || !bookContent(state.fqid))
            continue;
        const auto frame = m_windowState.savedFigureViewerFrame(state.fqid);
        openFigureViewer(book, true, frame ? frame : std::optional<QRect>(state.frame), state.figureIndex,
                         state.figurePath);
    }
    QPointer<WindowManager> self(this);
    for (const auto &state : states.flashcards) {
        const auto book = m_books ? m_books->book(state.fqid) : nullptr;
        if (!book || !book->isDownloaded() || !bookContent(state.fqid))
            continue;
        // Decks are matched by their stored form, so titles holding "_" or "|" come back too.
        const QString deck = state.safeDeckTitle;
        const auto frame = m_windowState.savedFlashcardWindowFrame(state.fqid, deck);
        co_await openFlashcardReview(book, deck, frame ? frame : std::optional<QRect>(state.frame));
        if (!self)
            co_return;
    }
}

std::vector<WindowSnapshotEntry> WindowManager::snapshot() const
{
    std::vector<WindowSnapshotEntry> entries;
    WindowSnapshotEntry library;
    library.kind = WindowSnapshotEntry::Kind::library;
    library.frame = window()->geometry();
    entries.push_back(library);
    for (WindowContent *content : allContents()) {
        WindowSnapshotEntry entry;
        switch (content->kind()) {
        case WindowContent::Kind::book:
            if (!content->isReady())
                continue;
            entry.kind = WindowSnapshotEntry::Kind::book;
            break;
        case WindowContent::Kind::figureViewer:
            entry.kind = WindowSnapshotEntry::Kind::figureViewer;
            break;
        case WindowContent::Kind::flashcardReview:
            entry.kind = WindowSnapshotEntry::Kind::flashcardReview;
            break;
        default:
            continue;
        }
        entry.fqid = content->bookId();
        entry.deckTitle = content->deckTitle();
        entry.figureIndex = content->figureIndex();
        entry.figurePath = content->figurePath();
        QWidget *top = content->window();
        entry.frame = top ? top->geometry() : QRect();
        entry.screenIndex = SecondaryWindowStateManager::screenIndexOf(entry.frame);
        entry.mergedWithLibrary = hostOf(content) == m_libraryTabs;
        entries.push_back(entry);
    }
    return entries;
}

void WindowManager::saveAllWindowStates()
{
    if (m_shutDown || !m_isSignedIn || !m_reopenedBooks)
        return;
    m_windowState.saveAllWindowStates(m_isSignedIn, snapshot());
    if (m_windowSizeRestored && window()->isVisible())
        m_windowState.saveMainWindowFrame(window()->geometry(),
                                          SecondaryWindowStateManager::screenIndexOf(window()->geometry()));
}

void WindowManager::restoreSavedWindowSize()
{
    if (m_windowSizeRestored || !m_isSignedIn)
        return;
    m_windowSizeRestored = true;
    const auto saved = m_windowState.savedMainWindowFrame();
    const auto frame = saved ? saved : SecondaryWindowStateManager::defaultMainWindowFrame();
    if (!frame)
        return;
    if (window()->geometry() == *frame)
        return;
    PM_LOG("restoring saved window size");
    window()->setGeometry(*frame);
}

void WindowManager::saveWindowFrame(QWidget *top)
{
    if (!top || !m_isSignedIn || !m_saveWindowResizes || m_shutDown)
        return;
    if (!m_windowSizeRestored) {
        restoreSavedWindowSize();
        return;
    }
    const QRect frame = top->geometry();
    const int screen = SecondaryWindowStateManager::screenIndexOf(frame);
    if (top == window()) {
        m_windowState.saveMainWindowFrame(frame, screen);
        return;
    }
    for (DocumentWindow *document : documentWindows()) {
        if (document != top)
            continue;
        for (QWidget *page : document->tabHost()->pages()) {
            auto *content = qobject_cast<WindowContent *>(page);
            if (!content || content->bookId().isEmpty())
                continue;
            switch (content->kind()) {
            case WindowContent::Kind::book:
                if (!m_windowState.isMergeSuppressed()) {
                    m_windowState.saveBookWindow(content->bookId(), frame, screen, true);
                    PM_LOG(QStringLiteral("saved the frame of %1: %2,%3 %4x%5")
                               .arg(content->bookId())
                               .arg(frame.x())
                               .arg(frame.y())
                               .arg(frame.width())
                               .arg(frame.height()));
                }
                break;
            case WindowContent::Kind::figureViewer:
                m_windowState.saveFigureViewer(content->bookId(), content->figureIndex(), content->figurePath(),
                                               frame, screen);
                break;
            case WindowContent::Kind::flashcardReview:
                m_windowState.saveFlashcardWindow(content->bookId(), content->deckTitle(), frame, screen);
                break;
            default:
                break;
            }
        }
    }
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        if (m_saveWindowResizes) {
            m_framesToSave.insert(window());
            m_frameSaveTimer.start();
        }
    }
    if (event->type() == QEvent::Hide || event->type() == QEvent::Move || event->type() == QEvent::Resize) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->property(utilityKindProperty).toInt() == int(WindowContent::Kind::settings)
            && widget->isVisible())
            QSettings().setValue(QString::fromLatin1(settingsGeometryKey), widget->saveGeometry());
        // A closed settings window no longer follows the reader windows.
        if (widget && event->type() == QEvent::Hide
            && widget->property(utilityKindProperty).toInt() == int(WindowContent::Kind::settings))
            m_onOpenedBooksDidChange = nullptr;
    }
    return WindowController::eventFilter(watched, event);
}

} // namespace pagemoor
