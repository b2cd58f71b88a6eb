#pragma once

#include "app/library/BookActivityObserver.h"
#include "app/library/ExploreSearchResultsViewModel.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/shell/errors/ErrorMessage.h"
#include "app/shell/notifications/MyNotificationCategories.h"
#include "app/views/support/Action.h"
#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tessellor {
class Book;
class QNCategory;
class QNLink;
struct QNBookSearchResults;
struct QNExploreAssets;
struct QNExploreAssetRecord;
} // namespace tessellor

namespace pagemoor {

class UserViewModel;

class ShelfViewModel;

// The pages of the library window.
struct Tab
{
    enum class Kind { explore = 0, home = 1, search = 2, myLibrary = 3, favorites = 4 };
    Kind kind = Kind::home;
    // The display name of the Explore page (explore only).
    QString exploreName;

    static Tab explore(const QString &name) { return {Kind::explore, name}; }
    static Tab home() { return {Kind::home, {}}; }
    static Tab search() { return {Kind::search, {}}; }
    static Tab myLibrary() { return {Kind::myLibrary, {}}; }
    static Tab favorites() { return {Kind::favorites, {}}; }
    // The page's name: the window's title and its row in the sidebar;
    // the explore page's is its display name as it stands.
    QString title() const;
    // A page is known by its title.
    QString id() const { return title(); }
    friend bool operator==(const Tab &, const Tab &) = default;
};

// One book's hits inside its text, for the library's content search.
struct BookContentSearchResultsViewModel
{
    QString name;
    QString author;
    std::shared_ptr<tessellor::QNBookSearchResults> results;
    std::shared_ptr<BookViewModel> bookViewModel;
};

// One page of the catalogue's hits of a search, and how many there are in all.
struct ExploreSearchPage
{
    ExploreSearchResults results;
    int offset = 0;
    int totalCount = 0;
};

// The signed-in user's library: the account's books (one BookViewModel per
// id, reused across reloads), the My Library and Favorites lists, the page
// the library window shows, the library update, favourites, searches and
// book links. Lists reload on the platform's events. GUI thread only.
class LibraryViewModel_V2 : public CombineViewModel
{
    Q_OBJECT

public:
    using BookList = std::vector<std::shared_ptr<BookViewModel>>;
    using OptionalBookList = std::optional<BookList>;
    using LinkPointer = std::shared_ptr<tessellor::QNLink>;
    // The question whether to download a linked book: one answer, true for "Yes".
    using DownloadQuestion = std::function<base::Publisher<bool>()>;

    struct BookSelection
    {
        std::shared_ptr<BookViewModel> book;
        LinkPointer link;
    };
    struct FavoritesNotice
    {
        MyNotificationCategories category;
        QString title;
        std::shared_ptr<BookViewModel> book;
    };

    LibraryViewModel_V2(base::Publisher<bool> hasExplorePublisher, base::Publisher<LinkPointer> linksPublisher,
                        QObject *parent = nullptr);
    ~LibraryViewModel_V2() override;

    // The library of the user signed in to `user`: made on the first request
    // after a sign-in over the user's explore flag and links, kept by the
    // user view model and dropped, its link chains cancelled, at sign-out.
    // A licence change asks for the explore flag again; a link taken is no
    // longer waiting. Null without a user view model.
    static LibraryViewModel_V2 *forUser(UserViewModel *user);

    // Published state.
    base::Published<bool> haveBooks{false};
    base::Published<bool> isUpdating{false};
    base::Published<bool> hasExplore{false};
    base::Published<std::optional<BookList>> libraryTitlesSearchResults;
    // How far the downloaded books are made searchable by their text:
    // (books done, downloaded books); (0, 0) before the platform says.
    base::Published<std::pair<int, int>> contentIndexProgress{std::pair<int, int>(0, 0)};
    const base::Published<Tab> &selectedTab() const { return m_selectedTab; }
    // Makes the shelf model of My Library or Favorites before its page shows.
    void setSelectedTab(const Tab &tab);

    // Sending into it reloads the Favorites list.
    base::PassthroughSubject<base::Unit> refreshFavorites;

    // Streams for the coordinator and the shelves.
    base::CurrentValueSubject<OptionalBookList> booksInLicenseSubject{std::nullopt};
    base::CurrentValueSubject<OptionalBookList> myLibraryBooks{std::nullopt};
    base::CurrentValueSubject<OptionalBookList> favoriteBooks{std::nullopt};
    base::PassthroughSubject<FavoritesNotice> favoritesNotifications;
    base::PassthroughSubject<ErrorMessage> errorsSubject;
    base::CurrentValueSubject<QString> libraryTerms{QString()};
    base::PassthroughSubject<BookSelection> bookSelected;
    base::CurrentValueSubject<std::shared_ptr<BookViewModel>> bookDownloaded{nullptr};
    base::PassthroughSubject<std::shared_ptr<BookViewModel>> downloadRequestedOnLimitedNetwork;
    // The latest link received; the reader sends links followed inside a book here.
    base::CurrentValueSubject<LinkPointer> links{nullptr};

    std::function<void()> onLicenseUpdated;
    std::function<void(std::shared_ptr<BookViewModel>, LinkPointer)> onOpenBook;
    std::function<void()> onDidHandleLink;

    ShelfViewModel &myLibraryShelfViewModel();
    ShelfViewModel &favoritesShelfViewModel();
    bool hasMyLibraryShelfViewModel() const { return bool(m_myLibraryShelf); }
    bool hasFavoritesShelfViewModel() const { return bool(m_favoritesShelf); }

    // The library update: a refresh through the platform, one at a time.
    Action<base::Unit, float> &updateAction() { return *m_updateAction; }
    void runUpdate() { m_updateAction->execute(base::Unit{}); }

    // Book links.
    void setUpLinkPipeline(DownloadQuestion downloadQuestion);
    void cancelLinkPipelines();

    // Favourites.
    void setIsFavorite(bool favorite, const QString &fqid);
    QCoro::Task<> addBookToFavorites(QString fqid);
    QCoro::Task<> removeBookFromFavorites(QString fqid);
    QCoro::Task<bool> isBook(QString fqid, tessellor::QNCategory category);

    // One view model per book id, reused; callbacks wired to this model.
    BookList bookViewModels(const std::vector<std::shared_ptr<tessellor::Book>> &books);
    const QHash<QString, std::shared_ptr<BookViewModel>> &bookMap() const { return m_bookMap; }
    std::vector<std::shared_ptr<tessellor::Book>> booksInLicense() const;

    // Searches.
    void searchLibraryTitles(const QString &query, std::optional<int> limit = std::nullopt);
    QCoro::Task<BookList> searchBooks(QString query);
    QCoro::Task<std::vector<BookContentSearchResultsViewModel>> searchBookContents(QString query);
    // One page of the catalogue's titles matching `query`, from the
    // `offset`-th on (none without a catalogue, for an empty text or after
    // a failure).
    static constexpr int explorePageSize = 24;
    static QCoro::Task<ExploreSearchPage> searchExplore(QString query, int offset = 0);

    BookActivityObserver &bookActivityObserver() { return *m_bookActivityObserver; }
    FavoriteBooksObserver &favoriteBooksObserver() { return *m_favoriteBooksObserver; }

private:
    enum class LinkError { bookNotLicensed, bookDownloadRefused, offline };

    void bindEvents(base::Publisher<LinkPointer> linksPublisher);
    QCoro::Task<> reloadInLicence(bool postBookMapUpdate);
    QCoro::Task<> reloadFavorites();
    QCoro::Task<> refreshFavoriteFlags(BookList list);
    QCoro::Task<> handleFavoritesChange(QString fqid, bool add);
    void checkValidity();
    static std::optional<ErrorMessage> updateErrorMessage(const ActionError &error);
    QCoro::Task<> handleLink(LinkPointer link, quint64 generation);
    QCoro::Task<> handleBookLink(LinkPointer link, quint64 generation);
    QCoro::Task<std::shared_ptr<tessellor::Book>> bookForLink(LinkPointer link, quint64 generation);
    void reportLinkError(LinkError error);
    bool linkAlive(quint64 generation) const { return generation == m_linkGeneration; }

    base::Published<Tab> m_selectedTab{Tab::home()};
    std::unique_ptr<Action<base::Unit, float>> m_updateAction;
    std::unique_ptr<ShelfViewModel> m_myLibraryShelf;
    std::unique_ptr<ShelfViewModel> m_favoritesShelf;
    QHash<QString, std::shared_ptr<BookViewModel>> m_bookMap;
    std::unique_ptr<BookActivityObserver> m_bookActivityObserver;
    std::unique_ptr<FavoriteBooksObserver> m_favoriteBooksObserver;
    quint64 m_favoritesGeneration = 0;
    quint64 m_titlesSearchGeneration = 0;
    bool m_automaticUpdateUsed = false;
    bool m_activated = false;
    DownloadQuestion m_downloadQuestion;
    quint64 m_linkGeneration = 0;
    base::Cancellable m_linkPipeline;
    bool m_linksCancelled = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QList<QMetaObject::Connection> m_connections;
    // Every pipeline but the Favorites reload.
    base::CancellableSet m_subscriptions2;
    // The Favorites reload.
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
