/*
 * Keeps a user's book lists, favourites and update state in step with the platform and publishes
 * them. Events, notifications and activation lead either to an update, whose end causes a reload,
 * or directly to a reload. A reload turns the platform's books into view models and sends
 * booksInLicenseSubject, which feeds haveBooks, myLibraryBooks and the validity check. m_bookMap
 * holds the models by book id and is shared by reloads, links and searches. Work that returns to
 * this object after a wait checks a QPointer first, and the callbacks given to book models check
 * the m_alive token.
 */
#include "app/library/LibraryViewModel_V2.h"

#include "app/account/UserViewModel.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/Unimplemented.h"
#include "app/library/LibraryTexts.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/library/ShelfViewModel.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/core/QNAssetEventsMonitor.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/QNUserEventsMonitor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <set>

namespace pagemoor {

using tessellor::QNCategoryKindEnum;
using tessellor::QNLibraryFilterEnum;
using tessellor::QNLibrarySortOrderEnum;

// The three callbacks start as placeholders. forUser replaces onLicenseUpdated and onDidHandleLink
// but not onOpenBook, which bindEvents calls for every selected book, so it has to be set before a
// book is opened.
LibraryViewModel_V2::LibraryViewModel_V2(base::Publisher<bool> hasExplorePublisher,
                                         base::Publisher<LinkPointer> linksPublisher, QObject *parent)
    : CombineViewModel(parent)
    , onLicenseUpdated(unimplemented<void()>("LibraryViewModel_V2.onLicenseUpdated"))
    , onOpenBook(unimplemented<void(std::shared_ptr<BookViewModel>, LinkPointer)>("LibraryViewModel_V2.onOpenBook"))
    , onDidHandleLink(unimplemented<void()>("LibraryViewModel_V2.onDidHandleLink"))
    , m_bookActivityObserver(std::make_unique<BookActivityObserver>())
    , m_favoriteBooksObserver(std::make_unique<FavoriteBooksObserver>())
{
    registerPublished(haveBooks);
    registerPublished(isUpdating);
    registerPublished(hasExplore);
    registerPublished(libraryTitlesSearchResults);
    registerPublished(m_selectedTab);

    hasExplorePublisher.sink([this](const bool &value) { hasExplore = value; }).store(m_subscriptions2);

    // The update: a refresh through the platform whose progress fractions are
    // the action's values; a refresh that fails fails the action.
    std::weak_ptr<bool> alive = m_alive;
    m_updateAction = std::make_unique<Action<base::Unit, float>>([alive](const base::Unit &) {
        auto subject = std::make_shared<base::PassthroughSubject<float>>();
        // Started on the next turn, once the action has subscribed.
        QTimer::singleShot(0, [alive, subject] {
            // The token and the subject are passed as parameters so that they live in the
            // coroutine's frame; the timer's lambda, which captured them, does not last until the
            // refresh ends.
            [](std::weak_ptr<bool> alive, std::shared_ptr<base::PassthroughSubject<float>> subject) -> QCoro::Task<> {
                const auto library = dependency<LibraryServiceKey>();
                // With no library service, or with the view model already gone, the subject
                // completes normally, so the action ends without an error.
                if (alive.expired() || !library) {
                    subject->sendCompletion(base::Completion::finished());
                    co_return;
                }
                try {
                    // Named: a lambda made inside a co_await expression is destroyed twice by GCC 12.
                    const tessellor::ProgressHandler progress = [subject](const tessellor::ProgressEvent &event) {
                        // Progress events without a fraction are not forwarded, so the action's
                        // values are fractions only.
                        if (event.fraction)
                            subject->send(float(*event.fraction));
                    };
                    co_await library->refresh(progress);
                    subject->sendCompletion(base::Completion::finished());
                } catch (...) {
                    // The exception travels on as the failure of the action; updateErrorMessage
                    // later rethrows it to find its type.
                    subject->sendCompletion(base::Completion::failure(std::current_exception()));
                }
            }(alive, subject);
        });
        return subject->publisher();
    });

    // Has to come after the action and both observers exist, since bindEvents subscribes to all of
    // them.
    bindEvents(std::move(linksPublisher));
}

// Gives the library model that belongs to a user, or null without a user. The first function
// passed to userObject builds and wires the model, the second one cancels its pipelines.
LibraryViewModel_V2 *LibraryViewModel_V2::forUser(UserViewModel *user)
{
    if (!user)
        return nullptr;
    return user->userObject<LibraryViewModel_V2>(
        [user] {
            auto *model = new LibraryViewModel_V2(user->hasExplore().publisher(), user->links().publisher());
            // The callbacks stored in the model reach the user through this guard, so they do
            // nothing once the user view model is gone.
            QPointer<UserViewModel> owner(user);
            model->onLicenseUpdated = [owner] {
                if (owner)
                    owner->fetchExploreFlag(true);
            };
            model->onDidHandleLink = [owner] {
                if (owner)
                    owner->linkHandled();
            };
            return model;
        },
        [](LibraryViewModel_V2 &model) { model.cancelLinkPipelines(); });
}

// The connected lambdas use this object's members. QObject's own destructor would cut the
// connections only after those members are destroyed, so they are cut here first.
LibraryViewModel_V2::~LibraryViewModel_V2()
{
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
}

// Meant to run once, from the constructor: a second call would double every reaction. What goes
// into m_subscriptions2 and m_connections ends with cancelLinkPipelines, whereas the Favorites
// reload is kept in m_subscriptions and is not touched by it.
void LibraryViewModel_V2::bindEvents(base::Publisher<LinkPointer> linksPublisher)
{
    const NotificationCenter *center = dependency<NotificationCenterKey>();
    // This form also posts bookMapDidUpdate once the list is sent. The reloads after an update and
    // on activation pass false and post nothing.
    const auto reload = [this] { reloadInLicence(true); };
    tessellor::Session *session = dependency<SessionKey>();
    auto &userEvents = session->userEvents();
    auto &assetEvents = session->assetEvents();

    // Licences changed: update the library.
    m_connections << connect(&userEvents, &tessellor::QNUserEventsMonitor::licenseInvalidated,
                             this, [this] { runUpdate(); });
    // The exact type test keeps out values that could merely be converted to an ErrorMessage.
    notificationsOf(center, notification::backgroundErrorMessage)
        .filter([](const QVariant &object) { return object.canConvert<ErrorMessage>() && object.userType() == qMetaTypeId<ErrorMessage>(); })
        .receiveOnMain()
        .sink([this](const QVariant &object) { errorsSubject.send(object.value<ErrorMessage>()); })
        .store(m_subscriptions2);
    for (const bool add : {true, false}) {
        // At most one notification of each kind per 300 ms: the first counts,
        // the others of the interval are dropped.
        auto lastTaken = std::make_shared<QElapsedTimer>();
        // Each pass of the loop has its own timer, so an add does not hold back a remove. Only
        // accepted notifications restart it: with adds at 0, 200 and 350 ms, the one at 200 is
        // dropped and the one at 350 passes.
        notificationsOf(center, add ? notification::addBookToFavorites : notification::removeBookFromFavorites)
            .filter([lastTaken](const QVariant &) {
                if (lastTaken->isValid() && lastTaken->elapsed() < 300)
                    return false;
                lastTaken->start();
                return true;
            })
            .sink([this, add](const QVariant &object) {
                if (object.userType() != QMetaType::QString)
                    return;
                handleFavoritesChange(object.toString(), add);
            })
            .store(m_subscriptions2);
    }
    notificationsOf(center, notification::requestUpdateLibrary)
        .sink([this](const QVariant &) { runUpdate(); })
        .store(m_subscriptions2);

    // The validity check: on activation and on every new in-licence list.
    didBecomeActive()
        .sink([this](const base::Unit &) {
            m_activated = true;
            m_automaticUpdateUsed = false;
        })
        .store(m_subscriptions2);
    // Lists and activations are both reduced to a unit value so that they can be merged into one
    // trigger; checkValidity asks the library itself and needs no list.
    booksInLicenseSubject.publisher()
        .map([](const OptionalBookList &) { return base::Unit{}; })
        .mergeWith(didBecomeActive())
        .sink([this](const base::Unit &) { checkValidity(); })
        .store(m_subscriptions2);

    // The text indexes of the downloaded books, built in the background.
    if (const auto library = dependency<LibraryServiceKey>()) {
        m_connections << connect(library.get(), &tessellor::LibraryService::contentIndexProgress, this,
                                 [this](int indexed, int total) {
                                     contentIndexProgress = std::pair<int, int>(indexed, total);
                                     PM_LOG(QStringLiteral("content index: %1 of %2 books").arg(indexed).arg(total));
                                 });
    }

    // Event-driven reloads.
    m_connections << connect(&userEvents, &tessellor::QNUserEventsMonitor::userBookListUpdated,
                             this, reload);
    m_connections << connect(&assetEvents, &tessellor::QNAssetEventsMonitor::assetWasInstalled,
                             this, reload);
    m_connections << connect(&assetEvents, &tessellor::QNAssetEventsMonitor::assetWillBeRemoved,
                             this, reload);
    m_bookActivityObserver->recentActivityChanged().sink([reload](const base::Unit &) { reload(); }).store(m_subscriptions2);
    notificationsOf(center, notification::bookRemovedFromDevice)
        .sink([reload](const QVariant &) { reload(); })
        .store(m_subscriptions2);

    // The Favorites reload: only the latest load publishes.
    m_favoriteBooksObserver->favoritesChanged.publisher()
        .mergeWith(refreshFavorites.publisher())
        .sink([this](const base::Unit &) { reloadFavorites(); })
        .store(m_subscriptions);

    // The end of every update: reload and tell the owner.
    m_updateAction->executionFinished()
        .sink([this](const base::Unit &) {
            // The reload is not awaited, so onLicenseUpdated can run before the new list has been
            // sent.
            reloadInLicence(false);
            onLicenseUpdated();
        })
        .store(m_subscriptions2);
    didBecomeActive().sink([this](const base::Unit &) { reloadInLicence(false); }).store(m_subscriptions2);
    m_updateAction->errors()
        .sink([this](const ActionError &error) {
            if (const auto message = updateErrorMessage(error))
                errorsSubject.send(*message);
        })
        .store(m_subscriptions2);

    booksInLicenseSubject.publisher()
        .sink([this](const OptionalBookList &list) {
            // No list means nothing has been loaded yet and is skipped. An empty list is a real
            // result: it sets haveBooks to false and is passed on.
            if (!list)
                return;
            haveBooks = !list->empty();
            myLibraryBooks.send(list);
        })
        .store(m_subscriptions2);
    bookSelected.publisher()
        .sink([this](const BookSelection &selection) {
            if (selection.book)
                onOpenBook(selection.book, selection.link);
        })
        .store(m_subscriptions2);
    m_updateAction->executing().sink([this](const bool &running) { isUpdating = running; }).store(m_subscriptions2);
    linksPublisher
        .sink([this](const LinkPointer &link) {
            if (!link)
                return;
            links.send(link);
            // Called as soon as the link has been passed to links, not when a book is open;
            // handleLink may still be waiting for the library to become active.
            onDidHandleLink();
        })
        .store(m_subscriptions2);
}

QString Tab::title() const
{
    switch (kind) {
    case Kind::explore:
        return exploreName;
    case Kind::home:
        return QCoreApplication::translate("Library", "Home");
    case Kind::search:
        // The third argument is a translation context, which lets the tab title be translated
        // differently from other uses of the same word.
        return QCoreApplication::translate("Library", "Search", "tab_search_title");
    case Kind::myLibrary:
        return QCoreApplication::translate("Library", "My Library");
    case Kind::favorites:
        return QCoreApplication::translate("Library", "Favorites");
    }
    return QString();
}

// The two calls below are made for their side effect: they create the shelf when its tab is
// chosen, and the returned reference is not used.
void LibraryViewModel_V2::setSelectedTab(const Tab &tab)
{
    m_selectedTab = tab;
    if (tab.kind == Tab::Kind::myLibrary)
        myLibraryShelfViewModel();
    else if (tab.kind == Tab::Kind::favorites)
        favoritesShelfViewModel();
}

// The shelf is made on the first call and reused afterwards, so the tab selection and other
// callers work with the same object and its subscriptions are made once. favoritesShelfViewModel
// works the same way on the favourites list.
ShelfViewModel &LibraryViewModel_V2::myLibraryShelfViewModel()
{
    if (!m_myLibraryShelf)
        m_myLibraryShelf = std::make_unique<ShelfViewModel>(ShelfViewModel::Config::myLibrary(),
                                                            myLibraryBooks.publisher(), isUpdating.publisher());
    return *m_myLibraryShelf;
}

ShelfViewModel &LibraryViewModel_V2::favoritesShelfViewModel()
{
    if (!m_favoritesShelf)
        m_favoritesShelf = std::make_unique<ShelfViewModel>(ShelfViewModel::Config::favorites(),
                                                            favoriteBooks.publisher(), isUpdating.publisher());
    return *m_favoritesShelf;
}

void LibraryViewModel_V2::checkValidity()
{
    // From the first activation on (the flag itself is stored only after its subscribers ran).
    if (!m_activated)
        return;
    const auto library = dependency<LibraryServiceKey>();
    if (!library || library->isValid())
        return;
    // One automatic update per activation: a refresh that keeps failing (no
    // network) must not run again on every list it causes.
    if (m_automaticUpdateUsed)
        return;
    // Set before the update starts, because the update ends in a reload, and the list sent by that
    // reload calls this method again.
    m_automaticUpdateUsed = true;
    runUpdate();
}

// Rethrows the stored exception to learn its type. A taskFailed error with code 1001 asks for a
// network connection, and with another code gives the general failure text. Everything else yields
// no message, so the user is not told of it.
std::optional<ErrorMessage> LibraryViewModel_V2::updateErrorMessage(const ActionError &error)
{
    if (error.kind != ActionError::Kind::underlyingError || !error.error)
        return std::nullopt;
    try {
        std::rethrow_exception(error.error);
    } catch (const tessellor::TessellorError &failure) {
        if (failure.kind() != tessellor::TessellorError::Kind::taskFailed)
            return std::nullopt;
        if (failure.code() == 1001)
            return ErrorMessage{QCoreApplication::translate("Library", "Please connect to a network and try again."), {}};
        return ErrorMessage{QCoreApplication::translate("Library", "Library Update Failed"), {}};
    } catch (...) {
        return std::nullopt;
    }
}

// Reads the whole list, most recent first, and publishes it as view models. A missing library or a
// failed read is sent as an empty list rather than as no list, so haveBooks becomes false in that
// case.
QCoro::Task<> LibraryViewModel_V2::reloadInLicence(bool postBookMapUpdate)
{
    QPointer<LibraryViewModel_V2> self(this);
    std::vector<std::shared_ptr<tessellor::Book>> books;
    if (const auto library = dependency<LibraryServiceKey>()) {
        try {
            books = co_await library->getBooks(std::nullopt, QNLibraryFilterEnum::all, QNLibrarySortOrderEnum::recent);
        } catch (const std::exception &) {
            books.clear();
        }
    }
    if (!self)
        co_return;
    booksInLicenseSubject.send(bookViewModels(books));
    // Posted last, when bookViewModels has already filled m_bookMap, so a receiver that looks a
    // book up finds the new entries.
    if (postBookMapUpdate)
        postNotification(dependency<NotificationCenterKey>(), notification::bookMapDidUpdate);
}

// The first collection of the account is taken as Favorites. With no collection, or after a
// failure, an empty list is published.
QCoro::Task<> LibraryViewModel_V2::reloadFavorites()
{
    QPointer<LibraryViewModel_V2> self(this);
    const quint64 generation = ++m_favoritesGeneration;
    std::vector<std::shared_ptr<tessellor::Book>> books;
    if (const auto library = dependency<LibraryServiceKey>()) {
        try {
            const auto collections = co_await library->getCollections(QNCategoryKindEnum::collection);
            if (!collections.empty())
                books = co_await library->getBooks(collections.front(), QNLibraryFilterEnum::all,
                                                   QNLibrarySortOrderEnum::collectionOrder);
        } catch (const std::exception &) {
            books.clear();
        }
    }
    // If load 4 is still waiting when load 5 starts, the member is already 5 when load 4 resumes,
    // and its older result is dropped.
    if (!self || generation != m_favoritesGeneration)
        co_return;
    favoriteBooks.send(bookViewModels(books));
}

// Returns one model for each non-null book, in the order given. Models already in m_bookMap are
// reused, which keeps their state and lets several lists share them; the book object just read is
// then not handed to the existing model.
LibraryViewModel_V2::BookList
LibraryViewModel_V2::bookViewModels(const std::vector<std::shared_ptr<tessellor::Book>> &books)
{
    BookList list;
    list.reserve(books.size());
    for (const auto &book : books) {
        if (!book)
            continue;
        std::shared_ptr<BookViewModel> model;
        // A side-loaded book is not looked up: it gets a new model each time, which replaces the
        // map entry under its id.
        if (!book->isSideLoaded()) {
            if (const auto it = m_bookMap.constFind(book->id()); it != m_bookMap.constEnd())
                model = *it;
        }
        if (!model) {
            model = std::make_shared<BookViewModel>(book);
            m_bookMap.insert(book->id(), model);
        }
        // The models are shared and can outlive this view model, while their callbacks hold a
        // plain this. Each callback therefore tests the token before it uses a member. The
        // callbacks are set again for reused models too.
        std::weak_ptr<bool> alive = m_alive;
        model->onError = [this, alive](const QString &title, const QString &description) {
            if (!alive.expired())
                errorsSubject.send(ErrorMessage{title, description});
        };
        model->onOpenBookRequest = [this, alive](BookViewModel *book) {
            // shared_from_this needs a model that is already owned by a shared pointer, which
            // make_shared above provides. The null link marks a selection that did not come from a
            // link.
            if (!alive.expired())
                bookSelected.send({book->shared_from_this(), nullptr});
        };
        model->onSuccessfulDownload = [this, alive](BookViewModel *book) {
            // Downloads of books that are not e-books are not announced.
            if (!alive.expired() && book->isEBook())
                bookDownloaded.send(book->shared_from_this());
        };
        model->onAskUserToDownloadWithCellularData = [this, alive](BookViewModel *book) {
            if (!alive.expired())
                downloadRequestedOnLimitedNetwork.send(book->shared_from_this());
        };
        list.push_back(std::move(model));
    }
    // Every reload reads the favourite flags again, for the whole list at once.
    refreshFavoriteFlags(list);
    // The flag refresh is not awaited, so the returned models can still carry older flags; they
    // are corrected in place when the answer arrives.
    return list;
}

// The list is taken by value, so its models stay alive during the waits. No member of this class
// is used, so the view model may go away meanwhile.
QCoro::Task<> LibraryViewModel_V2::refreshFavoriteFlags(BookList list)
{
    const auto library = dependency<LibraryServiceKey>();
    if (!library || list.empty())
        co_return;
    std::set<QString> favourites;
    try {
        const auto collections = co_await library->getCollections(QNCategoryKindEnum::collection);
        // Without a collection, and likewise after a failed read, the flags keep their values
        // instead of being cleared.
        if (collections.empty())
            co_return;
        for (const auto &book : co_await library->getBooks(collections.front(), QNLibraryFilterEnum::all,
                                                           QNLibrarySortOrderEnum::natural))
            favourites.insert(book->id());
    } catch (const std::exception &) {
        co_return;
    }
    for (const auto &model : list) {
        const bool favourite = favourites.count(model->id()) > 0;
        // Set only when it differs, so the property of an unchanged book is not written again.
        if (model->isFavorite.value() != favourite)
            model->isFavorite = favourite;
    }
}

// Gives the books behind the latest list, which the searches use as their scope. Before the first
// list arrives the result is empty, just as for a library without books.
std::vector<std::shared_ptr<tessellor::Book>> LibraryViewModel_V2::booksInLicense() const
{
    std::vector<std::shared_ptr<tessellor::Book>> books;
    if (const auto list = booksInLicenseSubject.value()) {
        books.reserve(list->size());
        for (const auto &model : *list)
            books.push_back(model->book());
    }
    return books;
}

// Favourites.

QCoro::Task<> LibraryViewModel_V2::handleFavoritesChange(QString fqid, bool add)
{
    // The platform is changed first; the flag and the notice follow only when that worked. A
    // failure is logged and leaves the shown state as it was.
    QPointer<LibraryViewModel_V2> self(this);
    try {
        if (add)
            co_await addBookToFavorites(fqid);
        else
            co_await removeBookFromFavorites(fqid);
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("Changing the favourites failed: %1").arg(QString::fromUtf8(error.what())));
        co_return;
    }
    if (!self)
        co_return;
    setIsFavorite(add, fqid);
    const auto model = m_bookMap.value(fqid);
    // A book without a model has no title to show, so its change is made without a notice.
    if (!model)
        co_return;
    const QString title = libraryText(add ? "book_added_to_favorites_alert" : "book_removed_from_favorites_alert")
                              .arg(model->displayTitle());
    favoritesNotifications.send({add ? MyNotificationCategories::favoriteAdded : MyNotificationCategories::bookTextMsg,
                                 title, model});
}

// Throws when there is no library or no collection, so that the caller does not take the change as
// done. A book that is already in the collection is left alone and counts as success, which means
// the caller still sets the flag and sends its notice.
QCoro::Task<> LibraryViewModel_V2::addBookToFavorites(QString fqid)
{
    const auto library = dependency<LibraryServiceKey>();
    if (!library)
        throw tessellor::TessellorError::invalidArgument(QStringLiteral("No library."));
    const auto collections = co_await library->getCollections(QNCategoryKindEnum::collection);
    if (collections.empty())
        throw tessellor::TessellorError::invalidArgument(QStringLiteral("The account has no Favorites collection."));
    if (co_await isBook(fqid, collections.front()))
        co_return;
    co_await library->addBook(fqid, collections.front());
}

// The mirror of addBookToFavorites: removing a book that is not in the collection makes no change
// and counts as success.
QCoro::Task<> LibraryViewModel_V2::removeBookFromFavorites(QString fqid)
{
    const auto library = dependency<LibraryServiceKey>();
    if (!library)
        throw tessellor::TessellorError::invalidArgument(QStringLiteral("No library."));
    const auto collections = co_await library->getCollections(QNCategoryKindEnum::collection);
    if (collections.empty())
        throw tessellor::TessellorError::invalidArgument(QStringLiteral("The account has no Favorites collection."));
    if (!co_await isBook(fqid, collections.front()))
        co_return;
    co_await library->removeBook(fqid, collections.front());
}

// Reads the collection from the platform again instead of trusting the isFavorite flags, which may
// lag behind. A failed read is not caught here and ends the whole change.
QCoro::Task<bool> LibraryViewModel_V2::isBook(QString fqid, tessellor::QNCategory category)
{
    const auto library = dependency<LibraryServiceKey>();
    if (!library)
        co_return false;
    const auto books = co_await library->getBooks(category, QNLibraryFilterEnum::all, QNLibrarySortOrderEnum::natural);
    co_return std::any_of(books.begin(), books.end(), [&](const auto &book) { return book->id() == fqid; });
}

// Sets the flag on the first model with this id in the My Library list and does nothing if the
// book is not there. The list of favourites itself is not changed here; reloadFavorites replaces
// it.
void LibraryViewModel_V2::setIsFavorite(bool favorite, const QString &fqid)
{
    const auto list = myLibraryBooks.value();
    if (!list)
        return;
    for (const auto &model : *list) {
        if (model->id() == fqid) {
            model->isFavorite = favorite;
            return;
        }
    }
}

} // namespace pagemoor
