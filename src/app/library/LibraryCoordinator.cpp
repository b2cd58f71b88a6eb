/*
 * Runs the library window from start to stop. Starting presents a loading screen, subscribes to
 * the library model and the notification center, and one event-loop turn later makes the container
 * coordinator that places the library views. From then on the subscriptions turn model values into
 * notifications, questions, errors and calls on the window host. Much of this work waits for a
 * timer, so the callbacks hold a QPointer and test it, and the members they need, when they run.
 * The main view controller must be set before the start.
 */
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibrarySearchPages.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/clients/UserDefaultsClient.h"
#include "app/library/BookOptionsMenuCoordinator.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryTexts.h"
#include "app/library/LibraryWebViewController.h"
#include "app/library/LibraryWindowHost.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/shell/launch/LoadingViewController.h"
#include "app/settings/SettingsCoordinator.h"
#include "app/settings/SettingsWindowHost.h"
#include "app/shell/windows/MainViewController.h"
#include "tessellor/books/Book.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <set>

namespace pagemoor {

namespace {

// A missing list equals only another missing list: missing against empty counts as a change, and
// two present lists are compared by their content.
bool sameList(const LibraryCoordinator::OptionalBookList &a, const LibraryCoordinator::OptionalBookList &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

} // namespace

LibraryCoordinator::LibraryCoordinator(LibraryBrand brand, LibraryUi ui, QObject *parent)
    : QObject(parent)
    , m_brand(std::move(brand))
    , m_ui(std::move(ui))
    , m_bookOptionsMenuCoordinator(std::make_unique<BookOptionsMenuCoordinator>())
    , m_settingsCoordinator(std::make_unique<SettingsCoordinator>())
{
    m_bookOptionsMenuCoordinator->setLibraryCoordinator(this);
}

// Shows the settings window and, when a host is given, keeps its list of open books current.
// Without a host the settings still open, but nothing refreshes them later.
void LibraryCoordinator::showSettings(const QList<QPointer<BookViewController>> &openBooks,
                                      SettingsWindowHost *windowController)
{
    // The host interface is not used as a QObject directly, so the cast gives a QPointer that
    // tells whether the raw `windowController` may still be used. A host that is no QObject is
    // treated like no host.
    QPointer<QObject> host = dynamic_cast<QObject *>(windowController);
    m_settingsCoordinator->showSettings(false, false, openBooks, host ? windowController : nullptr);
    if (!host)
        return;
    QPointer<LibraryCoordinator> self(this);
    windowController->setOnOpenedBooksDidChange([self, host, windowController] {
        if (!self)
            return;
        // The books are read when the change is reported, but the settings are refreshed a second
        // later with that same list. If the host goes away in between, the list is still used and
        // null is passed for the host.
        const QList<QPointer<BookViewController>> books =
            host ? windowController->allBookViewControllers() : QList<QPointer<BookViewController>>();
        QTimer::singleShot(1000, self, [self, host, windowController, books] {
            if (self)
                self->m_settingsCoordinator->refreshSettingsWindow(books, host ? windowController : nullptr);
        });
    });
}

LibraryCoordinator::~LibraryCoordinator()
{
    // Also runs after an explicit stop(); the members are then already null or empty, so the
    // second pass finds nothing left to take down.
    stop();
}

void LibraryCoordinator::setMainViewController(ViewController *controller)
{
    m_mainViewController = controller;
}

// Does nothing without a main view controller or when already started, so a second call neither
// subscribes twice nor presents a second loading screen.
void LibraryCoordinator::start()
{
    if (!m_mainViewController || m_started)
        return;
    m_started = true;
    m_subscriptions.clear();
    if (auto *main = qobject_cast<MainViewController *>(m_mainViewController.data()))
        main->setLibraryCoordinator(this);

    auto *loading = new LoadingViewController(this);
    loading->view();
    m_loadingViewController = loading;
    myPresent(loading, m_mainViewController, m_mainViewController->view());

    bindViewModels();
    bindNotificationCenter();

    // The library views replace the loading screen on the next turn.
    QPointer<LibraryCoordinator> self(this);
    // The members are tested again because stop() may run before this turn comes: it clears the
    // main view controller, and then no container coordinator is made.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_mainViewController)
            return;
        self->m_containerCoordinator = std::make_unique<ContainerCoordinator>(self.data());
        self->m_containerCoordinator->start();
    });
}

// Takes the window's parts down. The container removes its view controllers first, while the main
// view controller and the window host are still set; the container itself goes only after the
// search pages. Clearing the subscriptions ends the sinks stored by the two bind methods.
void LibraryCoordinator::stop()
{
    if (m_containerCoordinator)
        m_containerCoordinator->clearViewControllers();
    // The main controller is released only if it still points here, so a coordinator registered
    // there since then stays in place.
    if (auto *main = qobject_cast<MainViewController *>(m_mainViewController.data());
        main && main->libraryCoordinator() == this)
        main->setLibraryCoordinator(nullptr);
    m_mainViewController = nullptr;
    m_windowHost = nullptr;
    m_loadingViewController = nullptr;
    m_selectedBookViewModel.reset();
    m_bookInfoBookViewModel.reset();
    m_focusAfterLibraryRefresh = nullptr;
    m_libraryWebViewController = nullptr;
    m_panelLaunchButton = nullptr;
    if (m_bookOptionsMenuCoordinator)
        m_bookOptionsMenuCoordinator->close();
    m_searchPages.reset();
    m_containerCoordinator.reset();
    m_subscriptions.clear();
}

// Answers without making anything: a factory alone is enough for true, even before searchPages()
// has called it.
bool LibraryCoordinator::hasSearchPages() const
{
    if (m_containerCoordinator && m_containerCoordinator->topViewController()
        && m_containerCoordinator->topViewController()->searchPages())
        return true;
    return bool(m_searchPagesFactory);
}

// The factory may decline by returning null; the plain library root is used then, so the caller
// gets a root either way.
LibraryRootViewController *LibraryCoordinator::makeRootViewController(QObject *parent)
{
    if (m_rootFactory) {
        if (LibraryRootViewController *root = m_rootFactory(*this, parent))
            return root;
    }
    return new LibraryRootViewController(parent);
}

void LibraryCoordinator::clearSelectedBooks()
{
    m_selectedBookViewModel = nullptr;
    if (m_containerCoordinator && m_containerCoordinator->topViewController())
        m_containerCoordinator->topViewController()->clearFavoritesSelection();
}

// The root's own pages win over the factory's. The factory is asked only when the root has none,
// and its result is kept for later calls. Null means that neither source has pages.
LibrarySearchPages *LibraryCoordinator::searchPages()
{
    if (m_containerCoordinator && m_containerCoordinator->topViewController()) {
        if (LibrarySearchPages *pages = m_containerCoordinator->topViewController()->searchPages())
            return pages;
    }
    if (!m_searchPages && m_searchPagesFactory)
        m_searchPages = m_searchPagesFactory(*this);
    return m_searchPages.get();
}

void LibraryCoordinator::registerWebPage(LibraryWebViewController *page)
{
    m_libraryWebViewController = page;
}

// Connects the library model to this coordinator. Without a model nothing is bound. The sinks are
// stored in m_subscriptions and end with it, whereas onOpenBook and the link pipeline are set on
// the model itself and therefore test `self` on their own.
void LibraryCoordinator::bindViewModels()
{
    LibraryViewModel_V2 *model = m_libraryViewModel;
    if (!model)
        return;
    QPointer<LibraryCoordinator> self(this);
    if (m_drillwisePublisher) {
        m_drillwisePublisher->removeDuplicates()
            .sink([self](const bool &enabled) {
                if (!self)
                    return;
                self->m_drillwiseEnabled = enabled;
                // The flag is set at once and the views are placed again one turn later. A value
                // that arrives before start() has made the container coordinator only sets the
                // flag.
                QTimer::singleShot(0, self, [self] {
                    if (self && self->m_containerCoordinator)
                        self->m_containerCoordinator->placeLibraryInMainVC();
                });
            })
            .store(m_subscriptions);
    }
    model->hasExplore.publisher()
        .sink([self](const bool &value) {
            if (self)
                self->m_hasExplore = value;
        })
        .store(m_subscriptions);
    model->favoritesNotifications.publisher()
        .sink([self](const LibraryViewModel_V2::FavoritesNotice &notice) {
            if (self)
                self->m_ui.showNotification(notice.category, notice.title, std::nullopt, notice.book);
        })
        .store(m_subscriptions);
    // The terms a link brings; the first value is no request.
    model->libraryTerms.publisher()
        .dropFirst()
        .sink([self](const QString &terms) {
            if (self)
                self->searchLibrary(terms, PreferedSearchResults::content);
        })
        .store(m_subscriptions);
    // The first value is dropped before duplicates are compared, so the next list gets through
    // even if it equals that first one.
    model->booksInLicenseSubject.publisher()
        .dropFirst()
        .removeDuplicates(sameList)
        .sink([self](const OptionalBookList &list) {
            if (self)
                self->onBookListUpdate(list);
        })
        .store(m_subscriptions);
    model->bookDownloaded.publisher()
        .sink([self](const std::shared_ptr<BookViewModel> &book) {
            if (self && book)
                self->announceDownloadCompleted(book);
        })
        .store(m_subscriptions);
    model->downloadRequestedOnLimitedNetwork.publisher()
        .sink([self](const std::shared_ptr<BookViewModel> &book) {
            if (self && book)
                self->showLimitedNetworkDownloadQuestion(book);
        })
        .store(m_subscriptions);
    model->favoriteBooks.publisher()
        .removeDuplicates(sameList)
        .sink([self](const OptionalBookList &list) {
            // Passed on one turn later, so the subscribers of favoritesBooklist run outside the
            // model's own send.
            QTimer::singleShot(0, self, [self, list] {
                if (self)
                    self->favoritesBooklist.send(list);
            });
        })
        .store(m_subscriptions);
    // Stays set on the model after stop(), but opens nothing then because the window host has been
    // cleared.
    model->onOpenBook = [self](std::shared_ptr<BookViewModel> book, std::shared_ptr<tessellor::QNLink> link) {
        if (self && self->m_windowHost)
            self->m_windowHost->openBook(std::move(book), std::move(link));
    };
    model->errorsSubject.publisher()
        .sink([self](const ErrorMessage &message) {
            if (self)
                self->showError(message);
        })
        .store(m_subscriptions);
    model->isUpdating.publisher()
        .sink([self](const bool &updating) {
            // Only the end of an update that the user asked for matters here; the start of an
            // update and the end of a background one are ignored.
            if (!self || updating || !self->m_userRequestedUpdate)
                return;
            // The update's failure, if any, is delivered right after its end:
            // decide one turn later whether it completed.
            QTimer::singleShot(0, self, [self] {
                // Two ends in a row can queue two of these calls. The first clears
                // m_userRequestedUpdate, so the second stops here and the user is told once.
                if (!self || !self->m_userRequestedUpdate)
                    return;
                // With an error reported just after the end, showError() has set the flag by now:
                // the success message is left out, but the flags are still reset and the overlay
                // is still hidden.
                if (!self->m_updateError)
                    self->m_ui.showNotification(MyNotificationCategories::appTextMsg, tr("Library Update Complete"),
                                                tr("Your book list has been updated"), nullptr);
                self->m_updateError = false;
                self->m_userRequestedUpdate = false;
                if (self->m_containerCoordinator)
                    self->m_containerCoordinator->hideUpdatingOverlay();
            });
        })
        .store(m_subscriptions);
    model->setUpLinkPipeline([self]() -> base::Publisher<bool> {
        if (!self)
            return base::just(false);
        return self->confirmLinkedBookDownload();
    });
    // Activated last, when the sinks and callbacks above are in place to receive what the model
    // sends.
    if (!model->active())
        model->setActive(true);
}

void LibraryCoordinator::showError(const ErrorMessage &message)
{
    // Every error is shown once, here: a failed download too (the book's own
    // model reports it only through this road).
    m_updateError = true;
    QPointer<LibraryCoordinator> self(this);
    // Only the message waits a turn. m_updateError is set before that, so the check queued by the
    // isUpdating sink sees it whichever of the two runs first.
    QTimer::singleShot(0, this, [self, message] {
        if (self)
            self->m_ui.presentError(message.title, message.description);
    });
}

void LibraryCoordinator::bindNotificationCenter()
{
    const NotificationCenter *center = dependency<NotificationCenterKey>();
    QPointer<LibraryCoordinator> self(this);
    // Unpacks the book a notification carries. The type is compared exactly, so a payload of
    // another type gives null, and the sinks below ignore it.
    const auto bookOf = [](const QVariant &object) -> std::shared_ptr<tessellor::Book> {
        if (object.userType() != qMetaTypeId<std::shared_ptr<tessellor::Book>>())
            return nullptr;
        return object.value<std::shared_ptr<tessellor::Book>>();
    };
    notificationsOf(center, notification::bookRemovedFromDevice)
        .sink([self, bookOf](const QVariant &object) {
            const auto book = bookOf(object);
            if (self && book && self->m_windowHost)
                self->m_windowHost->close(book);
        })
        .store(m_subscriptions);
    notificationsOf(center, notification::bookDownloadCanceled)
        .sink([self, bookOf](const QVariant &object) {
            const auto book = bookOf(object);
            if (!self || !book)
                return;
            const QString text = tr("Canceled Download of Book %1").arg(book->title());
            PM_LOG(text);
            self->m_ui.announce(text);
        })
        .store(m_subscriptions);
    // A book without metadata is announced with an empty title. The request also marks the book as
    // not yet opened by the user, if a user state is set.
    notificationsOf(center, notification::bookDownloadWasRequested)
        .sink([self, bookOf](const QVariant &object) {
            const auto book = bookOf(object);
            if (!self || !book)
                return;
            PM_LOG(QStringLiteral("BookDownloadWasRequested ") + book->id());
            const auto metadata = book->metadata();
            self->m_ui.announce(tr("Downloading, %1").arg(metadata ? metadata->getTitle() : QString()));
            if (self->m_userState)
                self->m_userState->setHasUserOpenedBook(book->id(), false);
        })
        .store(m_subscriptions);
}

// Installs a new book list and then does what depends on it. The first completed call schedules
// the reopening of books; later ones report new books and restore the focus. `books` is taken by
// value because the coroutine may be suspended after its caller has returned.
QCoro::Task<> LibraryCoordinator::onBookListUpdate(OptionalBookList books)
{
    QPointer<LibraryCoordinator> self(this);
    // Read before the send below replaces it; notifyNewBooks() needs the old list to tell which
    // books are new.
    const OptionalBookList previous = unfilteredBooklist.value();
    // A missing list is installed as an empty one, so after this call unfilteredBooklist holds a
    // list.
    const OptionalBookList installed = books ? books : OptionalBookList(BookList{});
    unfilteredBooklist.send(installed);
    PM_LOG(QStringLiteral("books in license updated - count: %1").arg(installed->size()));
    emit booksListUpdated();
    if (QPointer<LibraryWebViewController> page = qobject_cast<LibraryWebViewController *>(m_libraryWebViewController.data())) {
        // Cleared before the wait, so another update that arrives meanwhile does not refresh the
        // same page again. The local QPointer keeps track of the page.
        m_libraryWebViewController = nullptr;
        co_await page->onLibraryUpdated();
        // The coordinator may have been destroyed during the wait, and from here on members are
        // used again.
        if (!self)
            co_return;
    }
    m_libraryWebViewController = nullptr;
    if (m_restoredBooks) {
        // Compared with the list this call installed, not with whatever a
        // later update has installed meanwhile.
        notifyNewBooks(previous, installed);
        restoreFocusAfterLibraryRefresh();
        co_return;
    }
    m_restoredBooks = true;
    QTimer::singleShot(1000, this, [self] {
        if (!self || !self->m_windowHost)
            return;
        // Read when the timer fires, so an update within that second is taken into account, unlike
        // in the comparison above.
        const auto list = self->unfilteredBooklist.value();
        self->m_windowHost->reopenBooks(list.value_or(BookList{}));
    });
}

// Tells the user about books that were not in the previous list. With {A, B} before and {A, B, C}
// now, C gets a notification of its own; with {A, B, C, D} the library window comes forward on My
// Library instead. Without a previous list nothing is reported, since every book would look new.
void LibraryCoordinator::notifyNewBooks(const OptionalBookList &previousBooks, const OptionalBookList &current)
{
    if (!current || !previousBooks || current->empty())
        return;
    // Books are matched by their view model object, not by id, so a title counts as known only
    // while the lists share the same object.
    const std::set<BookViewModel *> before = [&] {
        std::set<BookViewModel *> set;
        for (const auto &book : *previousBooks)
            set.insert(book.get());
        return set;
    }();
    BookList fresh;
    for (const auto &book : *current) {
        // Side-loaded books and those that are not e-books are left out, and they do not count
        // towards the choice between one new book and several.
        if (!before.count(book.get()) && book->isEBook() && !book->book()->isSideLoaded())
            fresh.push_back(book);
    }
    if (fresh.empty())
        return;
    if (fresh.size() == 1) {
        const auto &book = fresh.front();
        // The category follows the book's state: one already on the device is offered for opening,
        // any other for download.
        m_ui.showNotification(book->book()->isDownloaded() ? MyNotificationCategories::openBook
                                                           : MyNotificationCategories::downloadBook,
                              tr("New Book Available"), tr("“%1” added to My Library.").arg(book->displayTitle()), book);
        return;
    }
    if (m_windowHost)
        m_windowHost->showLibraryWindow();
    if (m_containerCoordinator && m_libraryViewModel)
        m_libraryViewModel->setSelectedTab(Tab::myLibrary());
}

// Gives the keyboard back to the remembered widget, at once and again a second later in case
// something else took the focus meanwhile. The widget is the timer's context, so the second
// attempt is dropped if it is destroyed. Forgetting it at the end keeps the next refresh from
// moving the focus again.
void LibraryCoordinator::restoreFocusAfterLibraryRefresh()
{
    if (QPointer<QWidget> view = m_focusAfterLibraryRefresh) {
        if (view->window())
            view->setFocus(Qt::OtherFocusReason);
        QTimer::singleShot(1000, view, [view] {
            if (view && view->window())
                view->setFocus(Qt::OtherFocusReason);
        });
    }
    m_focusAfterLibraryRefresh = nullptr;
}

// An id in m_pendingBookUpdates means this download replaced a copy, so the text says updated. The
// id is then removed, and a later download of the same book is reported as downloaded.
void LibraryCoordinator::announceDownloadCompleted(const std::shared_ptr<BookViewModel> &book)
{
    const QString id = book->id();
    const QString title = tr("Book download completed");
    if (m_pendingBookUpdates.contains(id)) {
        m_ui.showNotification(MyNotificationCategories::openBook, title,
                              tr("“%1” was successfully updated.").arg(book->displayTitle()), book);
        m_pendingBookUpdates.removeAll(id);
        return;
    }
    m_ui.showNotification(MyNotificationCategories::openBook, title,
                          tr("“%1” was successfully downloaded.").arg(book->displayTitle()), book);
}

void LibraryCoordinator::showLimitedNetworkDownloadQuestion(const std::shared_ptr<BookViewModel> &book)
{
    QPointer<LibraryCoordinator> self(this);
    // Both answers hold the book weakly, so an open question does not keep it alive; if it is gone
    // by then, the answer does nothing.
    std::weak_ptr<BookViewModel> weak = book;
    m_ui.askQuestion(
        libraryText("LimitedNetworkDownloadWarningTitle"),
        libraryText("LimitedNetworkDownloadWarningText").arg(book->displayTitle()), tr("Download"), tr("Download"),
        tr("Cancel"), tr("Cancel"), QImage(),
        [self, weak] {
            // The pointers are passed as arguments, not captured: the coroutine's frame owns its
            // arguments, while captures would be lost with the closure. The locked `book` in the
            // frame keeps the book alive until its download ends.
            [](QPointer<LibraryCoordinator> self, std::weak_ptr<BookViewModel> weak) -> QCoro::Task<> {
                const auto book = weak.lock();
                if (!self || !self->m_libraryViewModel || !book)
                    co_return;
                // Set before the download starts, and it stays set afterwards, so the consent is
                // not limited to this one book.
                dependency<UserDefaultsClient>().set(true, QStringLiteral("QNAllowCellularDownload"));
                co_await book->downloadAsset();
            }(self, weak);
        },
        [weak] {
            // Declining puts the state back to what the book really has: on the device if a copy
            // is there, otherwise in the cloud.
            if (const auto book = weak.lock())
                book->downloadState = book->book()->isDownloaded() ? DownloadState::bookOnDevice()
                                                                   : DownloadState::bookInCloud();
        });
}

} // namespace pagemoor
