#pragma once

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/settings/SettingsWindowHost.h"
#include "app/shell/windows/WindowController.h"
#include "app/windows/BookHistory.h"
#include "app/windows/OpenRequest.h"
#include "app/windows/SecondaryWindowStateManager.h"
#include "app/windows/WindowContent.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace tessellor {
class Book;
class LibraryService;
} // namespace tessellor

namespace pagemoor {

class BookViewModel;
class DocumentWindow;
class LibraryBooks;
class LibraryCoordinator;
class LibraryViewModel_V2;
class SettingsCoordinator;
class TabHost;

// The controller of the library window and of every window beside it.
// Books open as tabs of the library window or in windows of their own
// (each with tabs of its own); a tab moves into a window of its own and
// Merge All Windows brings every window back into the library window's
// tabs. It switches the library window between the sign-in screen and the
// library, answers the menu commands, imports book files, keeps the recent
// and open books and the frames of the windows, and reopens at start-up
// what was open when the application last ended. Every request to open
// something is one OpenRequest through open(). GUI thread only.
class WindowManager : public WindowController, public SettingsWindowHost
{
    Q_OBJECT

public:
    static constexpr const char *bookRecentHistoryEntityName = "BookRecentHistoryEntity";
    static constexpr const char *bookOpenHistoryEntityName = "BookOpenHistoryEntity";
    static constexpr const char *confirmOnQuitEntityName = "ConfirmOnQuit";
    static constexpr const char *openBooksInNewWindowEntityName = "OpenBooksInNewWindow";
    static constexpr const char *openFigureViewersInNewWindowEntityName = "OpenFigureViewersInNewWindow";
    static constexpr const char *openFlashcardReviewsInNewWindowEntityName = "OpenFlashcardReviewsInNewWindow";
    static constexpr int recentLimit = 20;
    // The delay before the last session's books reopen once the library's books are known.
    static constexpr int reopenDelayMs = 1000;

    explicit WindowManager(QObject *parent = nullptr);
    ~WindowManager() override;

    // The window controller of the application's first window, when it is one of these.
    static WindowManager *main();

    // The seams through which the other subsystems put in their screens.
    void setContentFactory(std::shared_ptr<WindowContentFactory> factory);
    using ScreenFactory = std::function<ViewController *(WindowManager &controller)>;
    void setSignInScreenFactory(ScreenFactory factory) { m_signInScreenFactory = std::move(factory); }

    // The user's window settings.
    bool openBooksInNewWindow() const { return m_openBooksInNewWindow; }
    bool openFigureViewerInNewWindow() const { return m_openFigureViewerInNewWindow; }
    bool openFlashcardReviewsInNewWindow() const { return m_openFlashcardReviewsInNewWindow; }
    void toggleOpenBooksInNewWindow();
    void toggleOpenFigureViewersInNewWindow();
    void toggleOpenFlashcardReviewsInNewWindow();
    void toggleConfirmOnQuit();
    bool isSignedIn() const { return m_isSignedIn; }

    // Account transitions.
    void showSignIn(const std::shared_ptr<AppConfiguration> &config, UserViewModel *userViewModel) override;
    void startLibrary(UserViewModel *userViewModel, const std::shared_ptr<AppConfiguration> &config) override;
    void showLibraryScreen() override;
    void onSignOut(bool signOut) override;
    void closeDown() override;

    // Activity and the end of the application.
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;
    void applicationWillTerminate() override;
    // Ends the application at once through the clean path, without the
    // quit question: quit signals and the end of the desktop session.
    void quitAtOnce();

    // The one road for opening: every entry point makes an OpenRequest.
    QCoro::Task<> open(OpenRequest request);
    QCoro::Task<> openFiles(QList<QUrl> urls) override;
    QCoro::Task<> handleFileURLs(QList<QUrl> urls) override;
    void openBook(const QString &fqid) override;
    void openOrDownloadBook(const QString &fqid) override;
    void showFavorites() override;
    // Brings the library window forward with the focus in its tab in front.
    void showLibraryWindow() override;
    // The Open panel for book files.
    void chooseFilesToOpen();
    QCoro::Task<> internalOpenBook(std::shared_ptr<tessellor::Book> book, BookOpenParameters parameters,
                                   std::optional<bool> separateWindow, bool isRestoreSession);

    // Windows and tabs.
    TabHost *libraryTabs() const { return m_libraryTabs; }
    QList<DocumentWindow *> documentWindows() const;
    QList<WindowContent *> allContents() const;
    QList<WindowContent *> allBookContents() const;
    WindowContent *bookContent(const QString &fqid) const;
    TabHost *hostOf(WindowContent *content) const;
    QWidget *windowOf(WindowContent *content) const;
    // The content of the tab in front in the active window, if any.
    WindowContent *currentContent() const;
    void selectContent(WindowContent *content);
    void moveToNewWindow(WindowContent *content);
    void mergeAllWindows();
    // Closes one tab or window after its content is torn down; the open
    // books are not changed.
    void closeContent(WindowContent *content);
    // Closes the book's reader and flashcard windows and takes it out of the open books.
    void closeBook(const QString &fqid);
    void closeAllButLibrary();
    // The Close All command: every window but the library; nothing reopens next time.
    void closeAllBooks();
    // The Close command: the tab in front, or the window when it is no book's.
    void closeKeyWindow();

    // Figure, flashcard and utility windows.
    WindowContent *openFigureViewer(std::shared_ptr<tessellor::Book> book, std::optional<bool> separateOverride,
                                    std::optional<QRect> savedFrame, int figureIndex = 0,
                                    std::optional<QString> figurePath = std::nullopt);
    void closeFigureViewer(const QString &fqid);
    QCoro::Task<> openFlashcardReview(std::shared_ptr<tessellor::Book> book, QString deckTitle,
                                      std::optional<QRect> savedFrame);
    QCoro::Task<> closeFlashcardReview(QString fqid);
    // Settings, About and the read-aloud bar: one window each.
    WindowContent *openUtilityWindow(WindowContent::Kind kind);
    // The Settings command: through the library while signed in, else with
    // the general tab alone.
    void showSettings();

    // The settings window's view of this controller.
    SettingsViewController *openSettingsWindow() override;
    QList<QPointer<BookViewController>> allBookViewControllers() const override;
    void setOnOpenedBooksDidChange(std::function<void()> hook) override;
    bool windowSetting(WindowSetting setting) const override;
    void toggleWindowSetting(WindowSetting setting) override;
    base::Cancellable observeWindowSettings(std::function<void()> changed) override;
    AppCoordinator *updateSwitchesOwner() override;

    // The last session.
    QCoro::Task<> reopenBooks();
    QCoro::Task<> restoreSecondaryWindows();
    void saveAllWindowStates();
    void saveWindowFrame(QWidget *window);
    void restoreSavedWindowSize();

    // Histories and submenus.
    BookHistory *recentHistory() const { return m_recentHistory.get(); }
    BookHistory *openHistory() const { return m_openHistory.get(); }
    QMenu *recentMenu() const;
    QMenu *favoritesMenu() const;
    void addToRecentSubmenu(const std::shared_ptr<tessellor::Book> &book);
    void rebuildFavoritesSubmenu();
    void clearRecent();
    // Takes the books out of the Recent submenu; the history stays.
    void trimRecentMenu();
    QCoro::Task<> openAllFromMenu(QMenu *menu, OpenSource source);

    LibraryBooks *libraryBooks() const { return m_books; }
    // The library while signed in: the account's books as one BookViewModel
    // each, their downloads, and the actions on them. Null while signed out.
    LibraryCoordinator *libraryCoordinator() const { return m_libraryCoordinator.get(); }
    LibraryViewModel_V2 *libraryViewModel() const { return m_libraryViewModel.get(); }
    // The book's one view model, shared by the library and the book's reader
    // windows; made (and kept by the library) when the library has none yet.
    std::shared_ptr<BookViewModel> bookViewModel(const std::shared_ptr<tessellor::Book> &book);
    SecondaryWindowStateManager &windowStateManager() { return m_windowState; }
    bool reopenedBooksFromLastSession() const { return m_reopenedBooks; }
    QStringList pendingFiles() const { return m_pendingFiles; }

    bool validateMenuItem(QAction *item) override;
    bool perform(QAction *item) override;

signals:
    void bookWindowOpened(const QString &fqid);
    void windowsChanged();
    // Internal: an open request for a book has finished.
    void bookRequestFinished();
    void reopenFinished();
    void importFinished(const QStringList &bookIds, const QStringList &failedNames);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindowMenu();
    void updateWindowMenu();
    void readSettings();
    void writeSetting(bool value, const char *key);
    void openedBooksDidChange();
    QCoro::Task<> openBookRequest(OpenRequest request);
    QCoro::Task<> importFiles(QStringList paths);
    void postSideLoading(const QStringList &bookIds, const QStringList &failedNames, const QStringList &texts);
    void findOrCreateBookWindow(const std::shared_ptr<tessellor::Book> &book, const BookOpenParameters &parameters,
                                std::optional<bool> separateWindow, bool isRestoreSession);
    DocumentWindow *newDocumentWindow();
    void placeInNewWindow(WindowContent *content, const QString &title, std::optional<QRect> frame,
                          QWidget *nearWindow);
    void attach(TabHost *host);
    void attachContent(WindowContent *content);
    void closeDocumentWindow(DocumentWindow *window);
    void pruneEmptyWindows();
    void updateFocusedBook();
    void observeLibrary();
    void startLibraryModel(UserViewModel *userViewModel, const std::shared_ptr<AppConfiguration> &config);
    void stopLibraryModel();
    ViewController *makeLibraryScreen();
    // Titles the library window, the development server named after the title.
    void setLibraryWindowTitle(const QString &title);
    void startFrameSaving();
    std::vector<WindowSnapshotEntry> snapshot() const;
    std::shared_ptr<tessellor::LibraryService> libraryService() const;
    QString sideLoadedFolder() const;
    QCoro::Task<> offerDownload(std::shared_ptr<tessellor::Book> book, OpenRequest request);

    Dependency<AnonymousUserStorageEntityClient> m_store;
    Dependency<AnalyticsClient> m_analytics;
    std::shared_ptr<WindowContentFactory> m_contentFactory;
    ScreenFactory m_signInScreenFactory;
    // The settings window before sign-in (the library has its own).
    std::unique_ptr<SettingsCoordinator> m_signInSettingsCoordinator;
    std::function<void()> m_onOpenedBooksDidChange;
    base::PassthroughSubject<base::Unit> m_windowSettingsChanged;
    TabHost *m_libraryTabs = nullptr;
    QList<QPointer<DocumentWindow>> m_documentWindows;
    QList<QPointer<QWidget>> m_utilityWindows;
    LibraryBooks *m_books = nullptr;
    class LibraryHost;
    std::unique_ptr<LibraryHost> m_libraryHost;
    std::unique_ptr<LibraryViewModel_V2> m_libraryViewModel;
    std::unique_ptr<LibraryCoordinator> m_libraryCoordinator;
    SecondaryWindowStateManager m_windowState;
    std::unique_ptr<BookHistory> m_recentHistory;
    std::unique_ptr<BookHistory> m_openHistory;
    QStringList m_pendingFiles;
    QSet<QString> m_booksBeingOpened;
    QMenu *m_windowMenu = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_moveTabAction = nullptr;
    QAction *m_mergeAction = nullptr;
    QAction *m_closeAction = nullptr;
    QAction *m_closeAllAction = nullptr;
    QAction *m_showLibraryAction = nullptr;
    QAction *m_booksInNewWindowAction = nullptr;
    QAction *m_figuresInNewWindowAction = nullptr;
    QAction *m_flashcardsInNewWindowAction = nullptr;
    QAction *m_settingsAction = nullptr;
    QTimer m_frameSaveTimer;
    QSet<QWidget *> m_framesToSave;
    bool m_openBooksInNewWindow = false;
    bool m_openFigureViewerInNewWindow = true;
    bool m_openFlashcardReviewsInNewWindow = false;
    bool m_isSignedIn = false;
    bool m_reopenedBooks = false;
    bool m_reopenScheduled = false;
    bool m_windowSizeRestored = false;
    bool m_saveWindowResizes = false;
    bool m_shutDown = false;
    bool m_quittingAtOnce = false;
    bool m_readingSettings = false;
    bool m_mergeSuppressionCleared = false;
};

} // namespace pagemoor
