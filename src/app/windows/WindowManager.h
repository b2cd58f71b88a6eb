#pragma once

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/settings/SettingsWindowHost.h"
#include "app/shell/windows/WindowController.h"
#include "app/windows/WindowContent.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class LibraryService;
} // namespace tessellor

namespace pagemoor {

class DocumentWindow;
class LibraryBooks;
class OpenRouter;
class ReadAloudWindows;
class SecondaryWindows;
class SessionRestore;
class SignedInLibrary;
class TabHost;
class WindowMenus;

// The controller of the library window and of every window beside it.
// Books open as tabs of the library window or in windows of their own
// (each with tabs of its own); a tab moves into a window of its own and
// Merge All Windows brings every window back into the library window's
// tabs. It switches the library window between the sign-in screen and the
// library and keeps the user's window settings. Its other jobs have rooms
// of their own, which it owns and makes reachable:
// - library(): the library while signed in, started and stopped with the account;
// - router(): every request to open something (one OpenRequest each);
// - menus(): the Window menu, the file commands, Recent and Favorites;
// - restore(): the last session's books and windows, and window frames;
// - secondaryWindows(): figure viewers, flashcard reviews, Settings, About.
// GUI thread only.
class WindowManager : public WindowController, public SettingsWindowHost
{
    Q_OBJECT

public:
    static constexpr const char *confirmOnQuitEntityName = "ConfirmOnQuit";
    static constexpr const char *openBooksInNewWindowEntityName = "OpenBooksInNewWindow";
    static constexpr const char *openFigureViewersInNewWindowEntityName = "OpenFigureViewersInNewWindow";
    static constexpr const char *openFlashcardReviewsInNewWindowEntityName = "OpenFlashcardReviewsInNewWindow";

    explicit WindowManager(QObject *parent = nullptr);
    ~WindowManager() override;

    // The window controller of the application's first window, when it is one of these.
    static WindowManager *main();

    SignedInLibrary &library() const { return *m_library; }
    OpenRouter &router() const { return *m_router; }
    WindowMenus &menus() const { return *m_menus; }
    SessionRestore &restore() const { return *m_restore; }
    SecondaryWindows &secondaryWindows() const { return *m_secondaryWindows; }
    // The one read-aloud bar and read-aloud settings window.
    ReadAloudWindows &readAloudWindows() const { return *m_readAloudWindows; }

    // The seams through which the other subsystems put in their screens.
    void setContentFactory(std::shared_ptr<WindowContentFactory> factory);
    WindowContentFactory &contentFactory() const { return *m_contentFactory; }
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
    // The application is ending: nothing is saved or reopened any more.
    bool isShutDown() const { return m_shutDown; }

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

    // What the shell hands over, taken by the router.
    QCoro::Task<> openFiles(QList<QUrl> urls) override;
    QCoro::Task<> handleFileURLs(QList<QUrl> urls) override;
    void openBook(const QString &fqid) override;
    void openOrDownloadBook(const QString &fqid) override;
    void showFavorites() override;
    // Brings the library window forward with the focus in its tab in front.
    void showLibraryWindow() override;
    // Whether the library window, or a panel it put up, is in front with
    // something in it holding the keyboard.
    bool libraryWindowHasKeyboard() const;
    // Whether the widget is in the library window or in a panel or menu it put up.
    bool isInLibraryWindow(const QWidget *widget) const;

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
    // A window of its own for the content: at the frame, or near `nearWindow`.
    // It comes forward with the keyboard, or else opens behind the windows
    // on the screen and leaves the keyboard where it is.
    void placeInNewWindow(WindowContent *content, const QString &title, std::optional<QRect> frame,
                          QWidget *nearWindow, bool inFront = true);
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

    // The settings window's view of this controller.
    SettingsViewController *openSettingsWindow() override;
    QList<QPointer<BookViewController>> allBookViewControllers() const override;
    void setOnOpenedBooksDidChange(std::function<void()> hook) override;
    bool windowSetting(WindowSetting setting) const override;
    void toggleWindowSetting(WindowSetting setting) override;
    base::Cancellable observeWindowSettings(std::function<void()> changed) override;
    AppCoordinator *updateSwitchesOwner() override;
    bool isPersonSignedIn() const override { return m_isSignedIn; }
    QString signedInPerson() const override;
    void openSWUpgradeDebug(UpdateWrangler *updateWrangler) override;
    void confirmSignOut() override;
    void closeSettingsWindow() override;
    void relaunch() override;
    // The books open in windows changed: the settings window follows.
    void openedBooksDidChange();

    LibraryBooks *libraryBooks() const { return m_books; }
    std::shared_ptr<tessellor::LibraryService> libraryService() const;
    QString sideLoadedFolder() const;
    // Titles the library window, the development server named after the title.
    void setLibraryWindowTitle(const QString &title);
    // Titles the library window by its tab in front.
    void updateLibraryWindowTitle();
    // Kept for the reader, which asks whether its book was reopened.
    bool reopenedBooksFromLastSession() const;

    bool validateMenuItem(QAction *item) override;
    bool perform(QAction *item) override;

signals:
    void windowsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readSettings();
    void writeSetting(bool value, const char *key);
    void attach(TabHost *host);
    // Gives the keys to the tab in front of `host`: a book's reader, or in the
    // library its own last place (with `lastPlace`) or else its shown shelf.
    void focusFront(TabHost *host, bool lastPlace);
    DocumentWindow *newDocumentWindow();
    void pruneEmptyWindows();
    void observeLibrary();

    Dependency<AnonymousUserStorageEntityClient> m_store;
    Dependency<AnalyticsClient> m_analytics;
    std::shared_ptr<WindowContentFactory> m_contentFactory;
    ScreenFactory m_signInScreenFactory;
    std::function<void()> m_onOpenedBooksDidChange;
    base::PassthroughSubject<base::Unit> m_windowSettingsChanged;
    TabHost *m_libraryTabs = nullptr;
    QList<QPointer<DocumentWindow>> m_documentWindows;
    LibraryBooks *m_books = nullptr;
    std::unique_ptr<SignedInLibrary> m_library;
    std::unique_ptr<SessionRestore> m_restore;
    std::unique_ptr<OpenRouter> m_router;
    std::unique_ptr<SecondaryWindows> m_secondaryWindows;
    std::unique_ptr<ReadAloudWindows> m_readAloudWindows;
    std::unique_ptr<WindowMenus> m_menus;
    bool m_openBooksInNewWindow = false;
    bool m_openFigureViewerInNewWindow = true;
    bool m_openFlashcardReviewsInNewWindow = false;
    bool m_isSignedIn = false;
    bool m_shutDown = false;
    bool m_quittingAtOnce = false;
    bool m_readingSettings = false;
    bool m_mergeSuppressionCleared = false;
    // The library's page title (with the server's name where it shows it).
    QString m_libraryPageTitle;
};

} // namespace pagemoor
