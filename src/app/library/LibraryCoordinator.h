#pragma once

#include "app/library/PreferedSearchResults.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryUi.h"
#include "app/library/LibraryUserState.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/shell/menus/LibraryMenuTarget.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace pagemoor {

class BookOptionsMenuCoordinator;
class BookViewController;
class ContainerCoordinator;
class LibraryRootViewController;
class LibrarySearchPages;
class LibraryWebViewController;
class LibraryWindowHost;
class SettingsCoordinator;
class SettingsWindowHost;

// Brand values the library reads once, when its coordinator is made.
struct LibraryBrand
{
    QString brand;
    QString urlScheme = QStringLiteral("fqk");
    bool shopNowEnabled = false;
    bool showAccountEnabled = false;
    // Whether the brand names a feedback survey: without one the sidebar
    // offers no Feedback row, as the Help menu offers no Send Feedback.
    bool feedbackEnabled = false;
    QString exploreName;
    // The folder of imported book files.
    QString sideLoadedBooksFolder;
    // The brand's colour theme for the pages it serves (the accessibility
    // claims); empty: the brand configuration's.
    QString brandColorTheme;
};

// The home screen's feature blocks.
struct FeatureBlocks
{
    enum class Kind {
        explore, search, myLibraryQuenlow, myLibraryBranded, favorites,
        learnWhileYouListen, studyYourWay, customizeExperience
    };
    Kind kind;
    QString exploreText;
};

// The library window's coordinator while a user is signed in: puts the
// library into the window (a loading screen first), keeps the account's
// book list and the Favorites list, turns the library model's events into
// sheets, questions and local notifications, and runs every action on a
// book: open or download, remove from the device, details, update check,
// favourites, copy address; and import, account, sign-out, help.
class LibraryCoordinator : public QObject, public LibraryMenuTarget
{
    Q_OBJECT

public:
    using BookList = LibraryViewModel_V2::BookList;
    using OptionalBookList = LibraryViewModel_V2::OptionalBookList;

    LibraryCoordinator(LibraryBrand brand, LibraryUi ui = LibraryUi::live(), QObject *parent = nullptr);
    ~LibraryCoordinator() override;

    // Set by the window manager before start().
    void setMainViewController(ViewController *controller);
    ViewController *mainViewController() const { return m_mainViewController; }
    void setWindowHost(LibraryWindowHost *host) { m_windowHost = host; }
    void setLibraryViewModel(LibraryViewModel_V2 *model) { m_libraryViewModel = model; }
    // The practice-question switch of the signed-in user; none keeps it off.
    void setDrillwiseEnabledPublisher(base::Publisher<bool> publisher) { m_drillwisePublisher = std::move(publisher); }
    void setUserState(std::shared_ptr<LibraryUserState> state) { m_userState = std::move(state); }
    // The maker of the Search page and its searches; without one the
    // library has no Search page and Find leads nowhere.
    using SearchPagesFactory = std::function<std::unique_ptr<LibrarySearchPages>(LibraryCoordinator &)>;
    void setSearchPagesFactory(SearchPagesFactory factory) { m_searchPagesFactory = std::move(factory); }
    bool hasSearchPages() const;
    // The Search page's searches: the root's own when it has them, else
    // made on first use (null without a maker).
    LibrarySearchPages *searchPages();
    // The maker of the library window's root (the home screen's, with its
    // sidebar); without one the library's own root, shelves only.
    using RootFactory = std::function<LibraryRootViewController *(LibraryCoordinator &, QObject *parent)>;
    void setRootFactory(RootFactory factory) { m_rootFactory = std::move(factory); }
    LibraryRootViewController *makeRootViewController(QObject *parent);

    void start();
    void stop();

    // Lists.
    base::CurrentValueSubject<OptionalBookList> unfilteredBooklist{std::nullopt};
    base::CurrentValueSubject<OptionalBookList> favoritesBooklist{std::nullopt};
    base::Published<bool> infoPanelShowing{false};

    const LibraryBrand &brand() const { return m_brand; }
    // The brand's colour theme: the library's own, else the brand
    // configuration's, else "ocean".
    QString brandColorTheme() const;
    bool drillwiseEnabled() const { return m_drillwiseEnabled; }
    bool hasExplore() const { return m_hasExplore; }
    bool quenlowStore() const { return m_brand.brand == QLatin1String("Pagemoor"); }
    LibraryViewModel_V2 *libraryViewModel() const { return m_libraryViewModel; }
    ContainerCoordinator *containerCoordinator() const { return m_containerCoordinator.get(); }
    BookOptionsMenuCoordinator *bookOptionsMenuCoordinator() const { return m_bookOptionsMenuCoordinator.get(); }
    LibraryWindowHost *windowHost() const { return m_windowHost; }
    LibraryUi &ui() { return m_ui; }
    QStringList pendingBookUpdates() const { return m_pendingBookUpdates; }
    bool restoredBooks() const { return m_restoredBooks; }

    // A library web page waiting for the next book list.
    void registerWebPage(LibraryWebViewController *page);

    // Opening, downloading, removing.
    QCoro::Task<> openOrDownload(std::shared_ptr<BookViewModel> book);
    void downloadIfOnline(std::shared_ptr<BookViewModel> book);
    QCoro::Task<> openOrDownloadFromMenu(std::shared_ptr<BookViewModel> book, bool askToDownload);
    QCoro::Task<> downloadAndOpen(std::shared_ptr<BookViewModel> book);
    base::Publisher<bool> confirmLinkedBookDownload();
    void removeFromDevice(std::shared_ptr<BookViewModel> book);
    QCoro::Task<> copyBookURL(std::shared_ptr<BookViewModel> book);
    std::shared_ptr<BookViewModel> bookViewModel(const QString &fqid) const;
    bool libraryContainsBook(const QString &fqid) const;
    void showMyLibrary();
    void updateLibrary(QWidget *focusAfterRefresh = nullptr) override;
    void startLibraryUpdate();

    // Information panel and menu commands.
    QCoro::Task<> showBookInfo(std::shared_ptr<BookViewModel> book, QWidget *launchButton, quint8 tab);
    QCoro::Task<> showBookDetails(std::shared_ptr<BookViewModel> book, QWidget *launchButton);
    void hideInfoPanel(bool clearBook, bool restoreFocus) override;
    // Shows a panel of the library's search (one book's content hits) where
    // the book information panel opens; Escape or its close button hide it
    // through hideInfoPanel, and the focus goes back to `launchButton`.
    QCoro::Task<> showSearchPanel(ViewController *panel, QWidget *launchButton);
    void searchLibrary(const QString &text, PreferedSearchResults scope);
    void toggleFavorite(const std::shared_ptr<BookViewModel> &book);
    void removeFromFavorites(const std::shared_ptr<BookViewModel> &book);
    static bool isStoreEBook(const std::shared_ptr<BookViewModel> &book);
    static std::optional<QString> favoritesMenuTitle(const std::shared_ptr<BookViewModel> &book);
    static bool canRemoveFromDevice(const std::shared_ptr<BookViewModel> &book);
    // "Download Book", "Cancel Download" or "Open book" for a state.
    static QString primaryActionTitle(const std::optional<DownloadState> &state);
    std::shared_ptr<BookViewModel> commandBook() const;
    std::shared_ptr<BookViewModel> bookInfoBook() const { return m_bookInfoBookViewModel; }
    void setSelectedBook(std::shared_ptr<BookViewModel> book) { m_selectedBookViewModel = std::move(book); }
    // No book is selected, and the Favorites shelf forgets its selected card.
    void clearSelectedBooks();

    // Book updates.
    void checkForBookUpdate(std::shared_ptr<BookViewModel> book, bool showErrors);
    bool isOfflineForBookUpdate(bool showErrors);
    void askToRetryBookUpdateCheck(std::shared_ptr<BookViewModel> book, bool showErrors);
    void handleUpdateAvailable(std::shared_ptr<BookViewModel> book, const std::optional<QByteArray> &imageData);

    // Pages in the browser.
    QCoro::Task<> openStoreInBrowser(bool mainPage) override;
    QCoro::Task<> showHelpInBrowser();
    QCoro::Task<> showSupportArticlesInBrowser() override;
    QCoro::Task<> showEmailSupportInBrowser() override;
    QCoro::Task<> showAccessibilityCommitmentInBrowser() override;
    void openMyAccount() override;
    QCoro::Task<> showMyAccount();
    void confirmSignOut() override;
    QCoro::Task<> handleFeatureBlock(FeatureBlocks block);

    // Import.
    // After an import: the one book it brought opens at once (the caller has
    // let the library take it in), anything else is summed up. A failed file's
    // reason, when given (one for each, in order), follows its name in the
    // summary. `alreadyInLibrary` names the files handed over that the
    // library held already, byte for byte: nothing was imported of them.
    void postSideLoading(const QStringList &newFiles, const QStringList &failedToDelete,
                         const QStringList &failureReasons = {}, const QStringList &alreadyInLibrary = {});
    // The summary names the first few files of each kind, and how many more
    // there are; its details name them all.
    static constexpr int summaryEntries = 5;
    void showSideLoadingSummary(const QStringList &successfulImports, const QStringList &unsuccessfulImports,
                                const QStringList &existingSuccessfulImports,
                                const QStringList &existingUnsuccessfulImports,
                                const QStringList &alreadyInLibrary = {});

    // LibraryMenuTarget.
    std::optional<LibraryMenuBook> bookInfoBookViewModel() const override;
    std::optional<LibraryMenuBook> selectedBookViewModel() const override;
    void searchLibrary(const QString &text, quint8 scope) override;
    bool canSearchLibrary() const override;
    void downloadOrOpenSelectedBook() override;
    std::optional<QString> downloadOrOpenMenuTitle() const override;
    QCoro::Task<> showSelectedBookDetails() override;
    QCoro::Task<> showSelectedBookAccessibilityClaims() override;
    void toggleFavorite(const std::optional<LibraryMenuBook> &book) override;
    std::optional<QString> favoritesMenuTitle(const std::optional<LibraryMenuBook> &book) const override;
    void checkForBookUpdate(const std::optional<LibraryMenuBook> &book, bool showErrors) override;
    bool canRemoveFromDevice(const std::optional<LibraryMenuBook> &book) const override;
    void removeFromDeviceOnMainActor(const LibraryMenuBook &book) override;

    // Fixed pages used when the platform knows no address (settings).
    static QUrl storeFallbackUrl();
    static QUrl supportHomeFallbackUrl();
    static QUrl supportRequestFallbackUrl();
    static QUrl accessibilityStatementFallbackUrl();
    static QUrl accountPageUrl();

    // The settings window while signed in: shows it with the open books'
    // tabs and, while it stays open, rebuilds them one second after a reader
    // window opens or closes.
    SettingsCoordinator &settingsCoordinator() { return *m_settingsCoordinator; }
    void showSettings(const QList<QPointer<BookViewController>> &openBooks, SettingsWindowHost *windowController);

signals:
    void booksListUpdated();

private:
    void bindViewModels();
    void bindNotificationCenter();
    QCoro::Task<> onBookListUpdate(OptionalBookList books);
    void notifyNewBooks(const OptionalBookList &previousBooks, const OptionalBookList &current);
    void restoreFocusAfterLibraryRefresh();
    void announceDownloadCompleted(const std::shared_ptr<BookViewModel> &book);
    void showLimitedNetworkDownloadQuestion(const std::shared_ptr<BookViewModel> &book);
    void showError(const ErrorMessage &message);
    std::shared_ptr<BookViewModel> modelFor(const std::optional<LibraryMenuBook> &book) const;
    QCoro::Task<> openPage(std::optional<QString> address, QUrl fallback, QString logLine);
    void removeSideloadedFile(const QString &name, const QString &folder);

    LibraryBrand m_brand;
    LibraryUi m_ui;
    QPointer<ViewController> m_mainViewController;
    LibraryWindowHost *m_windowHost = nullptr;
    QPointer<LibraryViewModel_V2> m_libraryViewModel;
    std::optional<base::Publisher<bool>> m_drillwisePublisher;
    std::shared_ptr<LibraryUserState> m_userState = std::make_shared<LibraryUserState>();
    std::unique_ptr<ContainerCoordinator> m_containerCoordinator;
    std::unique_ptr<BookOptionsMenuCoordinator> m_bookOptionsMenuCoordinator;
    std::unique_ptr<SettingsCoordinator> m_settingsCoordinator;
    SearchPagesFactory m_searchPagesFactory;
    RootFactory m_rootFactory;
    std::unique_ptr<LibrarySearchPages> m_searchPages;
    QPointer<ViewController> m_loadingViewController;
    std::shared_ptr<BookViewModel> m_bookInfoBookViewModel;
    std::shared_ptr<BookViewModel> m_selectedBookViewModel;
    QPointer<QWidget> m_focusAfterLibraryRefresh;
    // A LibraryWebViewController.
    QPointer<QObject> m_libraryWebViewController;
    QPointer<QWidget> m_panelLaunchButton;
    QStringList m_pendingBookUpdates;
    bool m_restoredBooks = false;
    bool m_drillwiseEnabled = false;
    bool m_hasExplore = false;
    bool m_updateError = false;
    bool m_userRequestedUpdate = false;
    bool m_started = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
