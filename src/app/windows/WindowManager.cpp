/*
 * Runs the application's windows: the library window with its tabs, further document windows, and
 * the contents in both. Work is split among helper objects made in the constructor, which take
 * this manager by reference; requests to open go to the router, states and history to the restore
 * object, reviews and utility screens to the secondary windows. Signing in starts the library and
 * its book list, whose changes close windows of books that are gone. Closing funnels into
 * closeContent(), which tears a content down, takes it from its tab and prunes emptied windows.
 * Contents are deleted late, so lists taken before a close stay usable within that turn.
 */
#include "app/windows/WindowManager.h"

#include "tessellor/platform/UserService.h"

#include "app/config/dependencies/UserServiceKey.h"

#include "app/shell/updates/UpdateInstaller.h"

#include "app/account/UserViewModel.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/menus/MainMenu.h"
#include "app/shell/quitting/QuitBridge.h"
#include "app/shell/windows/MainViewController.h"
#include "app/shell/windows/ScreenPlaceholderViewController.h"
#include "app/windows/BookHistory.h"
#include "app/windows/DocumentWindow.h"
#include "app/windows/LibraryBooks.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/ReaderWindowContent.h"
#include "app/windows/SecondaryWindows.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/windows/SessionRestore.h"
#include "app/windows/SignedInLibrary.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowMenus.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/Platform.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

namespace pagemoor {

// Rebuilds the library window around a tab host, makes the helpers and connects the quit paths.
// The window itself comes from the base class.
WindowManager::WindowManager(QObject *parent) : WindowController(parent)
{
    m_contentFactory = std::make_shared<PlainWindowContentFactory>();
    // The library window holds its screens in its first tab; books join it as further tabs.
    QMainWindow *library = window();
    // takeCentralWidget() hands the screens over without deleting them; setting a new central
    // widget while they were still in place would destroy them.
    QWidget *screens = library->takeCentralWidget();
    m_libraryTabs = new TabHost;
    m_libraryTabs->setObjectName(QStringLiteral("libraryTabs"));
    // This tab has no close button and is page 0; showFavorites() and updateLibraryWindowTitle()
    // rely on that index for the library.
    m_libraryTabs->addTab(screens, tr("Library"), false);
    library->setCentralWidget(m_libraryTabs);
    // Attached after the first tab is in, because the handler for a changed page uses m_restore,
    // which is still null at this point.
    attach(m_libraryTabs);
    connect(m_libraryTabs, &TabHost::currentPageChanged, this, [this] { updateLibraryWindowTitle(); });
    connect(m_libraryTabs, &TabHost::tabTitleChanged, this, [this] { updateLibraryWindowTitle(); });
    library->installEventFilter(this);
    m_library = std::make_unique<SignedInLibrary>(*this);
    m_restore = std::make_unique<SessionRestore>(*this);
    m_router = std::make_unique<OpenRouter>(*this);
    m_secondaryWindows = std::make_unique<SecondaryWindows>(*this);
    m_readAloudWindows = std::make_unique<ReadAloudWindows>();
    m_menus = std::make_unique<WindowMenus>(*this);
    m_menus->build();
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
        PM_LOG("end of the desktop session");
        // The quit waits for the next turn of the event loop, so the session manager's request has
        // been answered before windows begin to close.
        QTimer::singleShot(0, this, [this] { quitAtOnce(); });
    });
    if (AppDelegate *delegate = AppDelegate::instance()) {
        // Quit signals end the application at once, state saved, without the quit question.
        QPointer<WindowManager> self(this);
        // The callback is held outside this object, so it goes through a guarded pointer and does
        // nothing once the manager is gone.
        delegate->quitBridge().setTerminateRequest([self] {
            if (self)
                self->quitAtOnce();
        });
    }
    // The confirm-on-quit switch, from whichever menu or page, is the person's setting;
    // the quit that skips the question changes it only for this run.
    connect(this, &WindowController::confirmOnApplicationCloseChanged, this, [this](bool confirm) {
        // Stored only for a signed-in person's own change: not while quitting at once, not while
        // the value is just being read from the store, and not after shutdown. Observers are told
        // in every case.
        if (!m_quittingAtOnce && !m_readingSettings && m_isSignedIn && !m_shutDown)
            writeSetting(confirm, confirmOnQuitEntityName);
        m_windowSettingsChanged.send(base::Unit {});
    });
    // The settings window's book tabs follow the reader windows.
    connect(m_router.get(), &OpenRouter::bookWindowOpened, this, [this] { openedBooksDidChange(); });
}

WindowManager::~WindowManager()
{
    m_library->stop();
    for (const auto &window : std::as_const(m_documentWindows))
        delete window;
    // The rooms go before the windows they look at.
    m_menus.reset();
    m_secondaryWindows.reset();
    m_router.reset();
    m_restore.reset();
}

// Null when there is no main controller or when it is of another class.
WindowManager *WindowManager::main()
{
    return qobject_cast<WindowManager *>(WindowController::mainController());
}

// A null factory is ignored, and the one in use, at first the plain one from the constructor,
// stays.
void WindowManager::setContentFactory(std::shared_ptr<WindowContentFactory> factory)
{
    if (factory)
        m_contentFactory = std::move(factory);
}

// ---- settings -----------------------------------------------------------

void WindowManager::readSettings()
{
    const AnonymousUserStorageEntityClient store = *m_store;
    const auto read = [&store](const char *key, bool fallback) {
        const QString name = QString::fromLatin1(key);
        // The fallback counts only for a key that was never stored. Confirm-on-quit without an
        // entry reads as true, but a stored false stays false.
        return store.hasAttribute(name) ? store.getBool(name) : fallback;
    };
    // Setting the value can signal a change, and the handler from the constructor runs within the
    // call. The flag keeps that handler from writing the value just read straight back.
    m_readingSettings = true;
    setConfirmOnApplicationClose(read(confirmOnQuitEntityName, true));
    m_readingSettings = false;
    m_openBooksInNewWindow = read(openBooksInNewWindowEntityName, false);
    m_openFigureViewerInNewWindow = read(openFigureViewersInNewWindowEntityName, true);
    m_openFlashcardReviewsInNewWindow = read(openFlashcardReviewsInNewWindowEntityName, false);
    m_menus->update();
    m_windowSettingsChanged.send(base::Unit {});
}

// The common end of every settings change: store it, refresh the menus, tell the observers. The
// store is used unchecked, so it has to be there before anything is toggled.
void WindowManager::writeSetting(bool value, const char *key)
{
    m_store->setBool(value, QString::fromLatin1(key));
    m_menus->update();
    m_windowSettingsChanged.send(base::Unit {});
}

void WindowManager::toggleOpenBooksInNewWindow()
{
    // The member changes first, since the menus and observers that writeSetting() notifies ask for
    // the current value through windowSetting().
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
    // No writeSetting() here, unlike the other toggles: the change signal leads to the handler in
    // the constructor, and that one stores the value.
    setConfirmOnApplicationClose(!confirmOnApplicationClose());
}

// ---- account transitions ------------------------------------------------

std::shared_ptr<tessellor::LibraryService> WindowManager::libraryService() const
{
    const tessellor::Session *session = dependency<SessionKey>();
    // Without a platform in the session, the shared session's library service is used instead.
    return session->platform() ? session->libraryService() : tessellor::TessellorSession::shared().libraryService();
}

// The platform's folder wins over the configured one; with neither, the result is an empty string.
QString WindowManager::sideLoadedFolder() const
{
    if (const auto platform = dependency<SessionKey>()->platform())
        return platform->sideLoadedFolder();
    const auto config = appConfig();
    return config ? config->getSideLoadedBooksFolder() : QString();
}

void WindowManager::showSignIn(const std::shared_ptr<AppConfiguration> &config, UserViewModel *userViewModel)
{
    // Cleared before any screen is shown, so a confirm-on-quit change made at the sign-in screen
    // is not stored. The custom screen needs a factory, a configuration and a user model, and the
    // factory may still return null; in all those cases the base class's sign-in appears.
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

// Brings the window side up after sign-in. Settings are read before the library starts, and the
// new book list exists before anything that might ask for it; the router hears of the library
// last, once the list is being observed.
void WindowManager::startLibrary(UserViewModel *userViewModel, const std::shared_ptr<AppConfiguration> &config)
{
    PM_LOG("startLibrary()");
    m_isSignedIn = true;
    m_restore->startLibrary();
    readSettings();
    // Done once per run: signing out and in again does not clear the suppression left by a merge
    // made in this run.
    if (!m_mergeSuppressionCleared) {
        // A merge of the last run keeps its tabs as tabs only until this launch.
        m_restore->windowState().clearMergeSuppression();
        m_mergeSuppressionCleared = true;
    }
    m_menus->trimRecentMenu();
    // A list from an earlier start may still be delivering a signal or be used by a waiting
    // coroutine, so it is deleted late rather than at once.
    if (m_books)
        m_books->deleteLater();
    m_books = new LibraryBooks(libraryService(), this);
    m_library->start(userViewModel, config);
    WindowController::startLibrary(userViewModel, config);
    setLibraryWindowTitle(tr("Home"));
    // The library's books are read once the library is there: with the side-
    // loaded folder read fast enough, the first list, and with it the files
    // handed over at the start (their import, and the library's decision to
    // open the new book), come before this call returns.
    observeLibrary();
    m_router->libraryStarted();
    PM_LOG("...started Session");
}

// Connects the handlers for the current list and starts its first read. The connections end when
// that list is deleted, so each sign-in has to call this again for its new list.
void WindowManager::observeLibrary()
{
    QPointer<WindowManager> self(this);
    connect(m_books, &LibraryBooks::favoritesChanged, this, [this] { m_menus->rebuildFavoritesSubmenu(); });
    connect(m_books, &LibraryBooks::booksChanged, this, [this] {
        // Windows of books that left the device go; a book that left the
        // person's list goes with its review window (and its reader).
        QStringList reviews;
        // The list is a copy taken before any closing. closeBook() may remove several of its
        // entries, but they are deleted late, so the pointers still to come stay valid during this
        // loop.
        for (WindowContent *content : allContents()) {
            const auto book = content->book();
            if (!book)
                continue;
            const bool review = content->kind() == WindowContent::Kind::flashcardReview;
            const bool listed = m_books && m_books->book(book->id());
            // A reader or figure viewer stays as long as its book is on the device, even if the
            // book is no longer listed. A review also needs the listing: downloaded but unlisted,
            // it leads to closeBook(), which takes the book's reader along.
            if (book->isDownloaded() && (!review || listed))
                continue;
            // A reader that is not up yet does not count as the book's window and is left alone.
            if (content->kind() == WindowContent::Kind::book && !content->isReady())
                continue;
            // Only noted here: closing a review through the secondary windows is asynchronous and
            // follows after the loop, one book at a time.
            if (review)
                reviews.append(book->id());
            closeBook(book->id());
        }
        if (!reviews.isEmpty()) {
            QPointer<WindowManager> self(this);
            // The lambda captures nothing and takes all it needs as parameters. The lambda object
            // is gone once this statement ends, while parameters are kept in the coroutine until
            // it finishes.
            [](QPointer<WindowManager> self, QStringList reviews) -> QCoro::Task<> {
                for (const QString &fqid : reviews) {
                    // Checked before each book, since the manager can be destroyed while the
                    // previous closing is awaited.
                    if (!self)
                        co_return;
                    QCoro::Task<> closing = self->secondaryWindows().closeFlashcardReview(fqid);
                    co_await closing;
                }
            }(self, reviews);
        }
    });
    // The library reads the side-loaded folder as it starts.
    [](QPointer<WindowManager> self, QPointer<LibraryBooks> books) -> QCoro::Task<> {
        if (const auto platform = dependency<SessionKey>()->platform())
            co_await platform->whenReady();
        // During the wait the person may have signed out, which deletes the list, or the manager
        // may have gone.
        if (!self || !books)
            co_return;
        if (const auto service = books->service()) {
            // A failed scan is swallowed on purpose of the flow below: the list is reloaded all
            // the same.
            try {
                co_await service->scanForSideLoadedBooks();
            } catch (const std::exception &) {
            }
        }
        if (!books)
            co_return;
        // After this wait the list is compared with m_books. If another sign-in has replaced it
        // meanwhile, this older run must not set off the reopening.
        co_await books->reload();
        // The first list read once the platform is ready is the one the last session is reopened from.
        if (self && books && self->m_books == books)
            self->m_restore->scheduleReopen();
    }(self, m_books);
}

// The page title is kept apart from the window's, so it can come back when a book tab leaves the
// front. With the development target "Home" becomes "Home - Development Server".
void WindowManager::setLibraryWindowTitle(const QString &title)
{
    const auto config = appConfig();
    const bool development = config && int(config->getServiceTarget()) == 0;
    m_libraryPageTitle = development ? title + QStringLiteral(" - Development Server") : title;
    updateLibraryWindowTitle();
}

void WindowManager::updateLibraryWindowTitle()
{
    // The window is titled by the tab in front: the library's page, or a book.
    QWidget *front = m_libraryTabs ? m_libraryTabs->currentPage() : nullptr;
    // A book tab lends the window its own title; with the library's page, or no page, in front,
    // the stored page title is used.
    if (front && front != m_libraryTabs->page(0)) {
        window()->setWindowTitle(m_libraryTabs->tabTitle(front));
        return;
    }
    window()->setWindowTitle(m_libraryPageTitle);
}

void WindowManager::showLibraryScreen()
{
    ViewController *screen = m_library->rootScreen();
    if (!screen) {
        // The library places its root on the turn after it started: the
        // screen is taken once it is there.
        LibraryCoordinator *library = m_library->coordinator();
        if (library && !library->containerCoordinator()) {
            QPointer<WindowManager> self(this);
            QPointer<LibraryCoordinator> coordinator = library;
            // Tries again on the next turn, and only while the same coordinator is still in
            // charge: after a sign-out, or a new sign-in, the old attempt ends. Once the container
            // coordinator exists there is no further retry, so a missing root screen cannot loop
            // for ever.
            QTimer::singleShot(0, this, [self, coordinator] {
                if (self && coordinator && self->m_library->coordinator() == coordinator)
                    self->showLibraryScreen();
            });
        }
        return;
    }
    presentScreen(screen);
    m_restore->restoreSavedWindowSize();
    m_restore->startFrameSaving();
    showLibraryWindow();
    PM_LOG("library screen shown");
    // The window system's name of the window, whichever tab titles it.
    PM_LOG(QStringLiteral("library window: %1").arg(quint64(window()->winId())));
}

// Takes the signed-in state down in order: windows first, then the library, then the book list.
// With signOut false the windows and the library go, but the account itself is not signed out.
void WindowManager::onSignOut(bool signOut)
{
    PM_LOG(QStringLiteral("WindowManager::onSignOut(") + (signOut ? "true" : "false") + ")");
    m_menus->trimRecentMenu();
    m_restore->stopLibrary();
    // Closes the contents without touching the history of open books, which closeAllBooks() would
    // clear.
    closeAllButLibrary();
    m_isSignedIn = false;
    m_menus->rebuildFavoritesSubmenu();
    m_library->stop();
    // The main view controller must let go of the coordinator, whose library has just been
    // stopped.
    mainViewController()->setLibraryCoordinator(nullptr);
    if (m_books) {
        m_books->deleteLater();
        m_books = nullptr;
    }
    m_libraryPageTitle.clear();
    window()->setWindowTitle(QString());
    m_menus->update();
    if (signOut)
        appCoordinator()->userViewModel()->signOut();
    // The run goes on: the unclean-exit flag stays set until the application ends cleanly.
    PM_LOG("onSignOut - cleanly");
}

void WindowManager::closeDown()
{
    // Runs once. quitAtOnce() may call this as well as the quit path of the application, and a
    // second pass would save the states of windows that are already closed.
    if (m_shutDown)
        return;
    // The state of the windows is taken while they are still open.
    m_restore->saveAllWindowStates();
    // Set before the windows close, so that a confirm-on-quit change arriving from here on is not
    // stored.
    m_shutDown = true;
    m_restore->stopLibrary();
    closeAllButLibrary();
    m_isSignedIn = false;
    WindowController::closeDown();
}

// ---- activity and quitting ----------------------------------------------

void WindowManager::applicationDidBecomeActive()
{
    WindowController::applicationDidBecomeActive();
    // Counts readers that are up; one still waiting to start is not included.
    const qsizetype books = allBookContents().size();
    PM_LOG(QStringLiteral("application active with %1 book windows").arg(books));
    m_restore->saveAllWindowStates();
    // With the library and exactly one book open the states are saved once
    // more, after the activation has been handled.
    if (books == 1) {
        QPointer<WindowManager> self(this);
        QTimer::singleShot(400, this, [self] {
            if (self) {
                PM_LOG("saving the window states again after the activation");
                self->m_restore->saveAllWindowStates();
            }
        });
    }
}

void WindowManager::applicationWillResignActive()
{
    PM_LOG("application inactive");
    m_restore->saveAllWindowStates();
    WindowController::applicationWillResignActive();
}

void WindowManager::applicationWillTerminate()
{
    m_restore->saveAllWindowStates();
    WindowController::applicationWillTerminate();
}

// Quits without the question, through the delegate if there is one. Several quit signals may
// arrive; the first one counts.
void WindowManager::quitAtOnce()
{
    if (m_quittingAtOnce)
        return;
    // Must be set before confirm-on-quit is switched off below: the handler in the constructor
    // checks it and would otherwise store the false.
    m_quittingAtOnce = true;
    PM_LOG("quitting at once");
    // Only for this run: the stored setting stays as it is.
    setConfirmOnApplicationClose(false);
    AppDelegate *delegate = AppDelegate::instance();
    // Without a delegate nobody else would close the windows, so that is done here before the
    // event loop is told to end.
    if (!delegate) {
        closeDown();
        QCoreApplication::quit();
        return;
    }
    // Any reply other than "now" means the decision is pending. The windows are saved and closed
    // first, and then the reply lets the application go.
    if (delegate->terminate() != TerminateReply::now) {
        // A quit question was open: the request ends it.
        closeDown();
        delegate->replyToApplicationShouldTerminate(true);
    }
}

// ---- what the shell hands over -------------------------------------------

QCoro::Task<> WindowManager::openFiles(QList<QUrl> urls)
{
    co_await m_router->openFiles(std::move(urls));
}

// Web and other non-local addresses are dropped. The request is passed on even if no path remains.
QCoro::Task<> WindowManager::handleFileURLs(QList<QUrl> urls)
{
    QStringList paths;
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    co_await m_router->open(OpenRequest::files(paths, OpenSource::secondLaunch));
}

void WindowManager::openBook(const QString &fqid)
{
    // Not awaited: the caller goes on while the router works on the request.
    m_router->open(OpenRequest::book(fqid, OpenSource::notification));
}

void WindowManager::openOrDownloadBook(const QString &fqid)
{
    m_router->open(OpenRequest::book(fqid, OpenSource::notification, OpenRequest::Download::start));
}

void WindowManager::showLibraryWindow()
{
    WindowController::showLibraryWindow();
    // False means the keys go to the shelf, not to the place they last had in the library. With a
    // book tab in front, the book gets them instead.
    focusFront(m_libraryTabs, false);
}

// Gives the keyboard to the tab in front. A content takes it itself; for the library page it is
// the widget that last had it, if lastPlace allows and it can still take keys, or else the shown
// shelf.
void WindowManager::focusFront(TabHost *host, bool lastPlace)
{
    QWidget *page = host->currentPage();
    if (auto *content = qobject_cast<WindowContent *>(page)) {
        content->setFocus();
        return;
    }
    if (!page)
        return;
    // The library keeps the place the keys had in it while a book was in
    // front, as long as that place is still on the screen.
    if (QWidget *last = page->focusWidget();
        lastPlace && last && last->isVisible() && last->isEnabled() && last->focusPolicy() != Qt::NoFocus) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (LibraryRootViewController *root = m_library ? m_library->rootScreen() : nullptr)
        root->focusShownShelf();
}

// Climbs from window to parent window. A question over the Open panel over the library takes two
// steps up and answers true; a window without a parent ends the climb with false.
bool WindowManager::isInLibraryWindow(const QWidget *widget) const
{
    const QWidget *library = window();
    if (!library || !widget)
        return false;
    // A panel the library window put up (the Open panel, a question, a menu)
    // is part of it: brought forward then, the library would take the
    // panel's keyboard, and cover the panel where no window manager keeps it
    // above.
    for (const QWidget *top = widget->window(); top;
         top = top->parentWidget() ? top->parentWidget()->window() : nullptr) {
        if (top == library)
            return true;
    }
    return false;
}

bool WindowManager::libraryWindowHasKeyboard() const
{
    QWidget *focus = QApplication::focusWidget();
    // The focus must lie in the active window. With the application in the background there is no
    // active window, so the answer is false.
    return focus && focus->window() == QApplication::activeWindow() && isInLibraryWindow(focus);
}

void WindowManager::showFavorites()
{
    // The library tab comes forward first, because showLibraryWindow() focuses whichever tab is in
    // front.
    m_libraryTabs->setCurrentPage(m_libraryTabs->page(0));
    if (LibraryViewModel_V2 *model = m_library->viewModel())
        model->setSelectedTab(Tab::favorites());
    showLibraryWindow();
}

// ---- windows and tabs ----------------------------------------------------

void WindowManager::attach(TabHost *host)
{
    // The library's own page is no WindowContent, so a close request for it is ignored. A book
    // goes through closeBook(), which also updates the history and closes the book's companions;
    // the remaining kinds close alone.
    connect(host, &TabHost::closeRequested, this, [this](QWidget *page) {
        auto *content = qobject_cast<WindowContent *>(page);
        if (!content)
            return;
        if (content->kind() == WindowContent::Kind::book)
            closeBook(content->bookId());
        else if (content->kind() == WindowContent::Kind::flashcardReview)
            m_secondaryWindows->closeFlashcardReview(content->bookId(), Qt::MouseFocusReason);
        else
            closeContent(content);
    });
    connect(host, &TabHost::moveToNewWindowRequested, this, [this](QWidget *page) {
        if (auto *content = qobject_cast<WindowContent *>(page))
            moveToNewWindow(content);
    });
    connect(host, &TabHost::currentPageChanged, this, [this] {
        m_restore->updateFocusedBook();
        // Find searches the book in front or the library: another tab in
        // front asks the menu again even when the keys stay where they were.
        if (MainMenu *menu = mainMenu())
            menu->validate();
    });
}

// Makes an empty, hidden window and wires it up; the caller adds the tab and shows it. It has no
// parent, so pruneEmptyWindows() or the destructor deletes it.
DocumentWindow *WindowManager::newDocumentWindow()
{
    auto *document = new DocumentWindow;
    document->setMinimumSize(250, 250);
    // Its menus are the library window's: a window of its own has them too.
    document->shareMenus(window()->menuBar());
    // The window's commands reach it by their shortcuts as well.
    document->addActions(m_menus->documentWindowActions());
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
        // closeContent() prunes by itself, but a window that held no content never gets that call.
        pruneEmptyWindows();
    });
    connect(document, &DocumentWindow::frameChanged, this,
            [this](DocumentWindow *moved) { m_restore->frameChanged(moved); });
    return document;
}

namespace {

// A window shown later than it was made (see placeInNewWindow()).
const char *heldBackProperty = "pagemoorHeldBack";

// Showing comes first: a hidden window can be neither raised nor activated.
void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void setFullScreen(QWidget *window, bool on)
{
    const Qt::WindowStates state = window->windowState();
    // Only the full-screen bit changes. A window that was maximized and in full screen is
    // maximized again when full screen ends.
    window->setWindowState(on ? state | Qt::WindowFullScreen : state & ~Qt::WindowFullScreen);
}

// Lays the window's content out again and draws it anew.
void refresh(QWidget *window)
{
    // Drops the cached sizes, so the layout is computed anew for the size the window has now.
    if (QLayout *layout = window->layout())
        layout->invalidate();
    for (QWidget *child : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->updateGeometry();
    window->update();
}

} // namespace

// Puts a content that is in no tab into a window of its own. A given frame is used as it is;
// otherwise size and place follow the near window, and the result is fitted to a screen.
void WindowManager::placeInNewWindow(WindowContent *content, const QString &title, std::optional<QRect> frame,
                                        QWidget *nearWindow, bool inFront)
{
    DocumentWindow *document = newDocumentWindow();
    document->tabHost()->addTab(content, title);
    if (frame) {
        document->setGeometry(*frame);
    } else {
        QRect around = nearWindow ? nearWindow->geometry() : QRect();
        // Near a 1400 by 700 window at (100, 50), the wish is 1000 by 700 at (140, 90): each side
        // is capped separately and the origin moves by 40. Without a near window it is 900 by 700
        // at (80, 80).
        const QSize size = around.isValid() ? around.size().boundedTo(QSize(1000, 760)) : QSize(900, 700);
        QPoint origin = around.isValid() ? around.topLeft() + QPoint(40, 40) : QPoint(80, 80);
        document->resize(size);
        const QRect fitted = SecondaryWindowStateManager::resolveFrame(
            SecondaryWindowStateManager::screenIndexOf(QRect(origin, size)), {}, QRect(origin, size));
        document->setGeometry(fitted);
    }
    if (!inFront) {
        // Holds for this one showing, so the person's current window keeps the keyboard. It is
        // taken back right after, so that later showings activate the window as usual.
        document->setAttribute(Qt::WA_ShowWithoutActivating);
        document->show();
        document->setAttribute(Qt::WA_ShowWithoutActivating, false);
        document->lower();
        return;
    }
    QPointer<QWidget> front = nearWindow ? nearWindow->window() : nullptr;
    if (!front || !front->isFullScreen()) {
        bringForward(document);
        return;
    }
    // Over a window in full screen: that window leaves full screen, the new
    // one shows 0.7 s later; 0.7 s after that the first goes back to full
    // screen, and 1.2 s later still the new one comes forward in full screen
    // too. Each is laid out and drawn again 1.3 s after its return.
    PM_LOG("a new window over a full-screen window: leaving full screen");
    setFullScreen(front, false);
    // Tells selectContent() not to show the window early; otherwise a selection during the wait
    // would bring it up while the other window is still leaving full screen.
    document->setProperty(heldBackProperty, true);
    QPointer<DocumentWindow> added = document;
    // The delays are nested and add up. Counted from here, the new window shows at 0.7 s, the
    // first returns to full screen at 1.4 s and the new one follows at 2.6 s, with the redraws at
    // 2.7 s and 3.9 s.
    QTimer::singleShot(700, this, [this, front, added] {
        if (!added)
            return;
        added->setProperty(heldBackProperty, QVariant());
        bringForward(added);
        QTimer::singleShot(700, this, [this, front, added] {
            // The first window may have been closed in the meantime; the new one then carries on
            // without it.
            if (front) {
                PM_LOG("full screen again: the window the new one came from");
                setFullScreen(front, true);
                // The window is the timer's context, so its destruction cancels the redraw.
                QTimer::singleShot(1300, front.data(), [front] { refresh(front); });
            }
            QTimer::singleShot(1200, this, [added] {
                if (!added)
                    return;
                PM_LOG("full screen again: the new window");
                bringForward(added);
                setFullScreen(added, true);
                QTimer::singleShot(1300, added.data(), [added] { refresh(added); });
            });
        });
    });
}

// Skips windows that were already deleted and returns a copy, so callers can close and prune while
// they go through it.
QList<DocumentWindow *> WindowManager::documentWindows() const
{
    QList<DocumentWindow *> list;
    for (const auto &window : m_documentWindows) {
        if (window)
            list << window;
    }
    return list;
}

// Collects the library's tabs, then the document windows, then the utility contents. The library's
// page is no WindowContent and is left out. Readers that are not up yet are included, unlike in
// allBookContents().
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
    list << m_secondaryWindows->utilityContents();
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

// Returns the first match in the order of allContents(), so a reader among the library's tabs is
// found before one in a document window. A reader still waiting to start gives null.
WindowContent *WindowManager::bookContent(const QString &fqid) const
{
    for (WindowContent *content : allBookContents()) {
        if (content->bookId() == fqid)
            return content;
    }
    return nullptr;
}

// Null for a content outside any tab, such as a utility screen, or one just taken out.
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

// A content without a parent is its own window in Qt, so this is not null for one that was taken
// out of its tab.
QWidget *WindowManager::windowOf(WindowContent *content) const
{
    return content ? content->window() : nullptr;
}

WindowContent *WindowManager::currentContent() const
{
    QWidget *active = QApplication::activeWindow();
    TabHost *host = nullptr;
    // With no active window, as when the application is in the background, the library's front tab
    // counts as current.
    if (active == window() || !active)
        host = m_libraryTabs;
    for (DocumentWindow *document : documentWindows()) {
        if (document == active)
            host = document->tabHost();
    }
    if (!host) {
        // Active cannot be null here, since that case chose the library's tabs above. What remains
        // are windows without tabs, and their content is looked for among the children.
        if (auto *content = active->findChild<WindowContent *>())
            return content;
        return nullptr;
    }
    return qobject_cast<WindowContent *>(host->currentPage());
}

void WindowManager::selectContent(WindowContent *content)
{
    // The tab is switched even if the window is held back, so the right page is in front when it
    // appears.
    if (TabHost *host = hostOf(content))
        host->setCurrentPage(content);
    QWidget *top = windowOf(content);
    if (!top)
        return;
    // A window waiting for another to leave full screen shows when its time comes.
    if (top->property(heldBackProperty).toBool()) {
        content->setFocus();
        return;
    }
    // show() alone would leave a minimized window minimized.
    if (top->isMinimized())
        top->showNormal();
    top->show();
    top->raise();
    top->activateWindow();
    content->setFocus();
}

// A lone tab is not moved: that would only swap one window for another. In the library window the
// library's page counts too, so a single book there can be moved.
void WindowManager::moveToNewWindow(WindowContent *content)
{
    TabHost *host = hostOf(content);
    if (!host || host->count() < 2)
        return;
    // Window and title are read before the tab is taken, because afterwards the content is no
    // longer in that window and the host no longer knows its title.
    QWidget *from = content->window();
    const QString title = host->tabTitle(content);
    host->takeTab(content);
    // A window the person makes after a merge is theirs to keep.
    m_restore->windowState().clearMergeSuppression();
    placeInNewWindow(content, title, std::nullopt, from);
    PM_LOG("moved a tab to a new window: " + content->bookId());
    pruneEmptyWindows();
    // Saved after the move, so the new window is part of the stored state.
    m_restore->saveAllWindowStates();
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
            // Each page goes in behind the current tab and becomes current itself, so the order is
            // kept: with the library in front, pages A and B end as library, A, B, with B in
            // front.
            m_libraryTabs->addTab(page, title);
        }
    }
    pruneEmptyWindows();
    PM_LOG("merged all windows");
    m_restore->windowState().handleMergeAllWindows();
    showLibraryWindow();
    emit windowsChanged();
}

// The last step of every way of closing. It leaves the book history alone, which is why books a
// person closes come through closeBook(). Null is ignored.
void WindowManager::closeContent(WindowContent *content)
{
    if (!content)
        return;
    // The keys the closing tab held go to the tab that comes in front: left
    // with the closed page they would reach no widget until a click.
    QWidget *focused = QApplication::focusWidget();
    // Taken before the content leaves its tab, while focus and window still show where the keys
    // are. If no widget has the focus, being in the active window is enough.
    const bool hadKeys = focused ? focused == content || content->isAncestorOf(focused)
                                 : content->window() == QApplication::activeWindow();
    TabHost *host = hostOf(content);
    // The reader ends while the content is still in its window; from then on a plain content no
    // longer reports itself ready.
    content->tearDown();
    if (host)
        host->takeTab(content);
    // For contents that live in a utility window and not in a tab.
    m_secondaryWindows->closeUtilityWindowOf(content);
    const bool wasBook = content->kind() == WindowContent::Kind::book;
    // Deleted late, because the call may come from one of the content's own signals, and lists
    // made by callers still hold the pointer.
    content->deleteLater();
    // A document window that lost its last tab has nothing to focus and is pruned next.
    if (hadKeys && host && host->count() > 0)
        focusFront(host, true);
    pruneEmptyWindows();
    emit windowsChanged();
    if (wasBook)
        openedBooksDidChange();
}

void WindowManager::pruneEmptyWindows()
{
    for (DocumentWindow *document : documentWindows()) {
        if (document->tabHost()->count() == 0) {
            // Off the list before it is closed, so a nested call, for instance from the
            // closeRequested handler, does not meet the same window again.
            m_documentWindows.removeAll(document);
            document->close();
            document->deleteLater();
        }
    }
}

// The id leaves the history even when no window shows the book. All contents are searched, not
// just ready readers, so a reader still waiting to start is closed too.
void WindowManager::closeBook(const QString &fqid)
{
    PM_LOG("WindowManager::close()");
    if (BookHistory *history = m_restore->openHistory())
        history->remove(fqid);
    for (WindowContent *content : allContents()) {
        if (content->bookId() != fqid)
            continue;
        // The book's figure viewers and its flashcard review close with it.
        if (content->kind() == WindowContent::Kind::book || content->kind() == WindowContent::Kind::flashcardReview
            || content->kind() == WindowContent::Kind::figureViewer)
            closeContent(content);
    }
}

// Leaves the history of open books as it is; closeAllBooks() adds the clearing.
void WindowManager::closeAllButLibrary()
{
    PM_LOG("WindowManager::closeAllButLibrary()");
    for (WindowContent *content : allContents())
        closeContent(content);
}

void WindowManager::closeAllBooks()
{
    closeAllButLibrary();
    if (BookHistory *history = m_restore->openHistory())
        history->clear();
}

// Acts on the front tab of the active window, not on the whole window. The library's own tab is
// the exception: it asks to quit. Without an active window nothing happens.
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
        // A review closes as its own Close does: its book shown again, with
        // the keyboard where the review was opened.
        if (content->kind() == WindowContent::Kind::book)
            closeBook(content->bookId());
        else if (content->kind() == WindowContent::Kind::flashcardReview)
            m_secondaryWindows->closeFlashcardReview(content->bookId());
        else
            closeContent(content);
        return;
    }
    // Same choice as in the library window, but a front tab that is no content is ignored here.
    for (DocumentWindow *document : documentWindows()) {
        if (document != active)
            continue;
        auto *content = qobject_cast<WindowContent *>(document->tabHost()->currentPage());
        if (content && content->kind() == WindowContent::Kind::book)
            closeBook(content->bookId());
        else if (content && content->kind() == WindowContent::Kind::flashcardReview)
            m_secondaryWindows->closeFlashcardReview(content->bookId());
        else if (content)
            closeContent(content);
        return;
    }
    // Neither the library nor a document window: a window that holds a content closes through
    // closeContent(), so the content is torn down first; any other is just closed.
    if (auto *content = active->findChild<WindowContent *>())
        closeContent(content);
    else
        active->close();
}

SettingsViewController *WindowManager::openSettingsWindow()
{
    return m_secondaryWindows->openSettingsWindow();
}

// Lists the readers whose controller already has a coordinator; others are passed over. The
// entries are guarded pointers, so a kept list shows null for a closed reader.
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

// Runs the hook on the next turn, when the open or close that led here is finished. Each call
// queues its own run, so several changes in one turn call it several times.
void WindowManager::openedBooksDidChange()
{
    if (!m_onOpenedBooksDidChange)
        return;
    QPointer<WindowManager> self(this);
    QTimer::singleShot(0, this, [self] {
        // Asked again because the hook can be taken away before the turn comes.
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

// Goes through the single toggles, so that storing, menus and observers are handled alike whether
// a menu or the settings page asks.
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
    // One change can call back twice: a confirm-on-quit toggle is sent by writeSetting() and again
    // by the constructor's handler. readSettings() also sends, even if nothing differs. Observers
    // should therefore read the current values and not count calls.
    return m_windowSettingsChanged.sink([changed = std::move(changed)](const base::Unit &) { changed(); });
}

AppCoordinator *WindowManager::updateSwitchesOwner()
{
    return appCoordinator();
}

QString WindowManager::signedInPerson() const
{
    const auto user = dependency<UserServiceKey>();
    // The sign-in flag counts as well as the user, so the result is empty after a sign-out even if
    // the service still has a user.
    return user && m_isSignedIn ? user->email() : QString();
}

void WindowManager::openSWUpgradeDebug(UpdateWrangler *updateWrangler)
{
    m_secondaryWindows->openSWUpgradeDebug(updateWrangler);
}

void WindowManager::confirmSignOut()
{
    // Does nothing while no library is running.
    if (LibraryCoordinator *library = m_library->coordinator())
        library->confirmSignOut();
}

void WindowManager::closeSettingsWindow()
{
    m_secondaryWindows->closeSettingsWindow();
}

void WindowManager::relaunch()
{
    // The new process starts once this one has ended, and the quit asks nothing.
    Relaunch::atExit(QCoreApplication::applicationFilePath());
    if (AppDelegate *delegate = AppDelegate::instance()) {
        // Has to come before terminate(), which would otherwise be free to ask the question.
        delegate->skipQuitQuestionOnce();
        delegate->terminate();
    }
}

bool WindowManager::reopenedBooksFromLastSession() const
{
    return m_restore->reopenedBooksFromLastSession();
}

bool WindowManager::validateMenuItem(QAction *item)
{
    // An empty result means the item is not one of the window menus', and the base class decides.
    // A result of false is an answer too and leaves the item disabled.
    if (const auto enabled = m_menus->validate(item))
        return *enabled;
    return WindowController::validateMenuItem(item);
}

bool WindowManager::perform(QAction *item)
{
    // The base class gets the item only if the window menus did not handle it.
    return m_menus->perform(item) || WindowController::perform(item);
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    // Watches only the library window; document windows report their frames through their own
    // signal. The event is not consumed here but goes on to the base class.
    if (watched == window() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_restore->frameChanged(window());
    return WindowController::eventFilter(watched, event);
}

} // namespace pagemoor
