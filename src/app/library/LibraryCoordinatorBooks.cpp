// Opening, downloading and removing books, the information panel, the book
// commands of the menus and the book update check.
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibrarySearchPages.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryWindowHost.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/shell/windows/MainViewController.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/NetworkMonitor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace pagemoor {

namespace {

// A missing network monitor counts as online, so downloads and update checks go ahead when nothing
// can tell whether there is a connection.
bool isOnline()
{
    const auto network = dependency<NetworkMonitorKey>();
    return !network || network->isOnline();
}

} // namespace

// Opening and downloading.

QCoro::Task<> LibraryCoordinator::openOrDownload(std::shared_ptr<BookViewModel> book)
{
    if (!book)
        co_return;
    // The state decides what happens: a book on the device is opened through the window host, a
    // book in the cloud goes through the online check, and what is left after both is a download
    // under way.
    const auto state = book->downloadState.value();
    if (state && state->kind == DownloadState::Kind::bookOnDevice) {
        if (m_windowHost)
            co_await m_windowHost->openBook(book, nullptr);
        co_return;
    }
    // A book that has no state yet is handled like one in the cloud, so it can be downloaded too.
    if (!state || state->kind == DownloadState::Kind::bookInCloud) {
        downloadIfOnline(book);
        co_return;
    }
    // Downloading: the book's own action stops it (not once it reached 100 %).
    book->openOrDownload();
}

// Retry leads back into this method, so the connection is tested anew each time. The round ends
// once the network is there, or when the person closes the question, whose second handler is empty
// and leaves the book as it was.
void LibraryCoordinator::downloadIfOnline(std::shared_ptr<BookViewModel> book)
{
    if (!book)
        return;
    if (isOnline()) {
        book->openOrDownload();
        return;
    }
    // The question can outlive the coordinator, so its handlers hold a weak pointer and test it
    // before use. The book is held by a shared pointer and stays alive as long as the handler
    // does.
    QPointer<LibraryCoordinator> self(this);
    m_ui.askQuestion(tr("You are offline"), tr("Please connect to a network and try again."), tr("Retry"),
                     tr("Download Book"), tr("Close"), tr("Close error message"), QImage(),
                     [self, book] {
                         // The new attempt waits for the next turn of the event loop, so this
                         // question's handler has returned before another question can be asked.
                         QTimer::singleShot(0, self, [self, book] {
                             if (self)
                                 self->downloadIfOnline(book);
                         });
                     },
                     {});
}

// Unlike openOrDownload, this goes by the book's own downloaded flag first, leaves a running
// download alone and asks before it fetches anything. With askToDownload false, a book that is not
// downloaded yet is simply left as it is.
QCoro::Task<> LibraryCoordinator::openOrDownloadFromMenu(std::shared_ptr<BookViewModel> book, bool askToDownload)
{
    if (!book || !book->isEBook())
        co_return;
    if (book->book()->isDownloaded()) {
        if (m_windowHost)
            co_await m_windowHost->openBook(book, nullptr);
        co_return;
    }
    const auto state = book->downloadState.value();
    // This test must come before the question: otherwise the person would be asked to download a
    // book that is already on its way.
    if (state && state->isDownloading())
        co_return;
    if (!askToDownload)
        co_return;
    QPointer<LibraryCoordinator> self(this);
    // The question is put from the event loop, so a caller awaiting this task gets control back
    // without waiting for the answer.
    QTimer::singleShot(0, this, [self, book] {
        if (!self)
            return;
        self->m_ui.askQuestion(tr("Book Title: %1").arg(book->displayTitle()),
                               tr("You've linked to a book that hasn't been saved to the device, download now?"),
                               tr("Yes"), tr("Yes, download the book."), tr("No"),
                               tr("No, don't download the book right now."), QImage(),
                               [self, book] {
                                   // The returned task is dropped on purpose of the call's shape:
                                   // nothing waits for it, and its own copy of the shared pointer
                                   // keeps the book alive until the download ends.
                                   if (self)
                                       self->downloadAndOpen(book);
                               },
                               {});
    });
}

QCoro::Task<> LibraryCoordinator::downloadAndOpen(std::shared_ptr<BookViewModel> book)
{
    if (!book)
        co_return;
    QPointer<LibraryCoordinator> self(this);
    // No result is taken from the wait. The book's downloaded flag is read afterwards instead, so
    // a download that did not leave a copy on the device opens nothing.
    co_await book->downloadAsset();
    // The weak pointer is tested first because m_windowHost is a member: after the wait the
    // coordinator may be gone, and reading its fields would then touch freed memory.
    if (self && book->book()->isDownloaded() && m_windowHost)
        co_await m_windowHost->openBook(book, nullptr);
}

// The answer comes through the promise: true for Yes, false for No. The question itself is asked
// in a later turn of the event loop, not while the publisher is being made.
base::Publisher<bool> LibraryCoordinator::confirmLinkedBookDownload()
{
    QPointer<LibraryCoordinator> self(this);
    return base::future<bool>([self](base::Promise<bool> promise) {
        QTimer::singleShot(0, [self, promise] {
            if (!self) {
                // A coordinator destroyed before the timer fires still answers, with false, so
                // that a subscriber is not left waiting for a question that cannot be asked.
                promise.succeed(false);
                return;
            }
            // These handlers hold just the promise and not the coordinator, so the answer still
            // gets through if the coordinator goes away while the question is open.
            self->m_ui.askQuestion(tr("Download Book"),
                                   tr("You've linked to a book that hasn't been saved to the device, download now?"),
                                   tr("Yes"), tr("Yes, download the book."), tr("No"),
                                   tr("No, don't download the book right now."), QImage(),
                                   [promise] { promise.succeed(true); }, [promise] { promise.succeed(false); });
        });
    });
}

// The steps run in a fixed order: ask, close the book's window, remove the copy, then report.
// canRemoveFromDevice is not consulted here, so a caller that wants its limits must test it first.
void LibraryCoordinator::removeFromDevice(std::shared_ptr<BookViewModel> book)
{
    if (!book)
        return;
    const QString title = book->displayTitle();
    // An imported book is not offered for download again by the library, so its question leaves
    // out the sentence that promises this.
    const QString question = book->book()->isSideLoaded()
        ? tr("Are you sure you want to remove %1 from your device?").arg(title)
        : tr("Are you sure you want to remove %1 from your device?  It will still be available for download from "
             "your library.")
              .arg(title);
    QPointer<LibraryCoordinator> self(this);
    m_ui.askQuestion(tr("Remove book from device"), question, tr("Remove"), tr("Yes, remove this book from the device"),
                     tr("Cancel"), tr("Cancel and leave book on device"), QImage(),
                     [self, book, title] {
                         if (!self)
                             return;
                         // The book is closed before its copy is removed, so no window is left
                         // reading files that are being deleted.
                         if (self->m_windowHost)
                             self->m_windowHost->close(book->book());
                         // The values are passed as parameters rather than captured. A coroutine
                         // keeps copies of its parameters in its own frame, while captures live in
                         // the lambda object, which is a temporary here and is gone once the
                         // coroutine first suspends.
                         [](QPointer<LibraryCoordinator> self, std::shared_ptr<BookViewModel> book,
                            QString title) -> QCoro::Task<> {
                             const bool removed = co_await book->removeFromDevice();
                             if (!self)
                                 co_return;
                             // Only a copy that is gone is announced as gone.
                             if (removed)
                                 self->m_ui.announce(tr("Book %1 removed from device").arg(title));
                             else
                                 self->m_ui.presentError(tr("Remove book from device"),
                                                         tr("%1 could not be removed from your device.").arg(title));
                         }(self, book, title);
                     },
                     {});
}

QCoro::Task<> LibraryCoordinator::copyBookURL(std::shared_ptr<BookViewModel> book)
{
    if (!book)
        co_return;
    QPointer<LibraryCoordinator> self(this);
    // The address is not returned but published in onlineURL, which is why that value is read only
    // after this wait.
    co_await book->loadOnlineURL();
    if (!self)
        co_return;
    const auto url = book->onlineURL.value();
    if (!url) {
        // The error is shown from the event loop after this coroutine has finished, so an awaiting
        // caller is not held up by it.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_ui.presentError(tr("Copy URL"), tr("Can't get book URL!"));
        });
        co_return;
    }
    m_ui.copyToClipboard(*url);
    m_ui.showNotification(MyNotificationCategories::bookTextMsg, tr("Copy URL"),
                          tr("URL Copied (for ‘%1’)").arg(book->displayTitle()), book);
}

// Walks the whole account list and returns the first book with this id. Null has two meanings: no
// list has arrived yet, or the list has no such book.
std::shared_ptr<BookViewModel> LibraryCoordinator::bookViewModel(const QString &fqid) const
{
    const auto list = unfilteredBooklist.value();
    if (!list)
        return nullptr;
    for (const auto &book : *list) {
        if (book->id() == fqid)
            return book;
    }
    return nullptr;
}

// False is also the answer while no list has arrived, so by itself it does not prove that the
// account lacks the book.
bool LibraryCoordinator::libraryContainsBook(const QString &fqid) const
{
    return bool(bookViewModel(fqid));
}

void LibraryCoordinator::showMyLibrary()
{
    if (m_windowHost)
        m_windowHost->showLibraryWindow();
    // The tab is changed only once the container exists; before that, this method does no more
    // than bring up the window.
    if (m_containerCoordinator && m_libraryViewModel)
        m_libraryViewModel->setSelectedTab(Tab::myLibrary());
}

void LibraryCoordinator::updateLibrary(QWidget *focusAfterRefresh)
{
    // The widget to focus is stored before the update starts and held weakly, so one that is
    // destroyed during the refresh reads as null later.
    m_focusAfterLibraryRefresh = focusAfterRefresh;
    if (m_containerCoordinator)
        m_containerCoordinator->dropExplorePage();
    startLibraryUpdate();
}

void LibraryCoordinator::startLibraryUpdate()
{
    // The panel goes first and forgets its book, so commands fall back to the selected book during
    // the refresh.
    hideInfoPanel(true, true);
    if (m_containerCoordinator)
        m_containerCoordinator->showUpdatingOverlay();
    m_ui.announce(tr("Updating Library") + QStringLiteral(", ") + tr("this may take a moment..."));
    dependency<AnalyticsClient>().log(AnalyticsEvent::main_menu_sync_books, {});
    // Both flags must be set before runUpdate. Anything the model reports while it starts then
    // already sees a run the person asked for, with no error left over from the previous one.
    m_updateError = false;
    m_userRequestedUpdate = true;
    if (m_libraryViewModel)
        m_libraryViewModel->runUpdate();
}

// The information panel and the menu commands.

QCoro::Task<> LibraryCoordinator::showBookInfo(std::shared_ptr<BookViewModel> book, QWidget *launchButton, quint8 tab)
{
    if (!book)
        co_return;
    QPointer<LibraryCoordinator> self(this);
    // With a panel already open only its content changes. The new launchButton is ignored, so the
    // focus later returns to the control that first opened the panel, and no second rotor group is
    // pushed.
    if (infoPanelShowing.value()) {
        m_bookInfoBookViewModel = book;
        if (m_containerCoordinator)
            co_await m_containerCoordinator->updateInfoPanel(book, tab);
        co_return;
    }
    // This has to come before the lines below: it resets the rotor to its root and clears the
    // panel's book, so a later call would undo the group pushed and the book stored here. Focus is
    // not restored, because a new panel is about to open.
    hideInfoPanel(true, false);
    // The panel's controls form a rotor group of their own while it is open.
    if (auto *main = qobject_cast<MainViewController *>(m_mainViewController.data()); main && main->rotorHandler())
        main->rotorHandler()->pushRotorItemGroup();
    m_panelLaunchButton = launchButton;
    m_bookInfoBookViewModel = book;
    if (m_containerCoordinator)
        co_await m_containerCoordinator->showInfoPanel(book, tab);
    // The coordinator may be destroyed while the panel is being shown, so the member is written
    // only if it is still there.
    if (self)
        infoPanelShowing = true;
}

QCoro::Task<> LibraryCoordinator::showBookDetails(std::shared_ptr<BookViewModel> book, QWidget *launchButton)
{
    if (!book)
        co_return;
    dependency<AnalyticsClient>().log(AnalyticsEvent::book_info, {{QStringLiteral("fqid"), book->id()}});
    // Details ask for tab 0 of the panel; the accessibility claims command uses the same path with
    // tab 1.
    co_await showBookInfo(book, launchButton, 0);
}

QCoro::Task<> LibraryCoordinator::showSearchPanel(ViewController *panel, QWidget *launchButton)
{
    if (!panel)
        co_return;
    QPointer<LibraryCoordinator> self(this);
    // The panel is passed on as a weak pointer, which turns null if the panel is destroyed along
    // the way.
    QPointer<ViewController> guard(panel);
    // Clearing the panel's book matters here: commandBook prefers that book, so while search hits
    // are shown the menu commands act on the selected book and not on one whose panel has closed.
    hideInfoPanel(true, false);
    if (auto *main = qobject_cast<MainViewController *>(m_mainViewController.data()); main && main->rotorHandler())
        main->rotorHandler()->pushRotorItemGroup();
    m_panelLaunchButton = launchButton;
    if (m_containerCoordinator)
        co_await m_containerCoordinator->presentInfoPanel(guard);
    if (self)
        self->infoPanelShowing = true;
}

// May be called with no panel open: then there is nothing to close, but the flag, the rotor and,
// when asked for, the focus are still put in order. The showing methods rely on this and call it
// before they open a panel.
void LibraryCoordinator::hideInfoPanel(bool clearBook, bool restoreFocus)
{
    if (infoPanelShowing.value() && m_containerCoordinator)
        m_containerCoordinator->closeInfoPanel();
    infoPanelShowing = false;
    // With clearBook false the book stays the one commandBook returns, even though the panel is
    // closed.
    if (clearBook)
        m_bookInfoBookViewModel.reset();
    if (auto *main = qobject_cast<MainViewController *>(m_mainViewController.data()); main && main->rotorHandler())
        main->rotorHandler()->popRotorItemsToRoot();
    // A copy is taken because the member can change before the timer below fires; that step has to
    // compare against the button that belonged to the panel closed now.
    QPointer<QWidget> button = m_panelLaunchButton;
    if (restoreFocus && button) {
        button->activateWindow();
        button->setFocus(Qt::OtherFocusReason);
    }
    if (restoreFocus) {
        QPointer<LibraryCoordinator> self(this);
        // Focus is given at once and again after 1000 ms. The timer is bound to the coordinator,
        // so the second step is dropped if the coordinator is destroyed first.
        QTimer::singleShot(1000, this, [self, button] {
            if (button) {
                button->activateWindow();
                button->setFocus(Qt::OtherFocusReason);
            }
            // A panel opened since then keeps its own launching control.
            if (self && self->m_panelLaunchButton == button)
                self->m_panelLaunchButton = nullptr;
        });
    }
}

void LibraryCoordinator::searchLibrary(const QString &text, PreferedSearchResults scope)
{
    // Without a page for the results the library stays as it is.
    if (!canSearchLibrary()) {
        PM_LOG(QStringLiteral("No page for search results; the search is not made"));
        return;
    }
    // Find while the person is in the Search page's field walks back to My Library.
    if (text.isEmpty() && m_libraryViewModel && m_libraryViewModel->selectedTab().value().kind == Tab::Kind::search
        && searchPages() && searchPages()->searchFieldHasFocus()) {
        // Reached only with an empty text, the Search tab selected and its field focused.
        // searchPages() is tested last because it may create the pages on first use.
        PM_LOG(QStringLiteral("Find leaves the Search page"));
        m_libraryViewModel->setSelectedTab(Tab::myLibrary());
        if (m_containerCoordinator && m_containerCoordinator->topViewController())
            m_containerCoordinator->topViewController()->focusShownShelf();
        return;
    }
    // The panel is closed and the library window raised before the search runs, so the results
    // appear in a window that is in view.
    hideInfoPanel(true, true);
    if (m_windowHost)
        m_windowHost->showLibraryWindow();
    // An empty text only opens the search, so it is not logged as a search performed.
    if (!text.isEmpty())
        dependency<AnalyticsClient>().log(AnalyticsEvent::search_perform, {});
    if (m_containerCoordinator)
        m_containerCoordinator->search(text, scope);
}

void LibraryCoordinator::toggleFavorite(const std::shared_ptr<BookViewModel> &book)
{
    if (!book)
        return;
    if (book->isFavorite.value()) {
        removeFromFavorites(book);
        return;
    }
    // The favourite flag is not written here. The notification carries the book's id, and the
    // change itself is left to whoever observes it.
    postNotification(dependency<NotificationCenterKey>(), notification::addBookToFavorites, book->id());
}

void LibraryCoordinator::removeFromFavorites(const std::shared_ptr<BookViewModel> &book)
{
    if (!book)
        return;
    // On the Favorites shelf the selection moves before the removal is posted, while the card
    // still has its place and a previous one can be found from it.
    if (m_libraryViewModel && m_libraryViewModel->selectedTab().value().kind == Tab::Kind::favorites
        && m_containerCoordinator)
        m_containerCoordinator->selectPreviousFavoriteAfterRemoval();
    postNotification(dependency<NotificationCenterKey>(), notification::removeBookFromFavorites, book->id());
}

bool LibraryCoordinator::isStoreEBook(const std::shared_ptr<BookViewModel> &book)
{
    return book && !book->book()->isSideLoaded() && book->isEBook();
}

// No book gives no title at all, which is different from an empty title; with a book, the text
// names what toggleFavorite would do next.
std::optional<QString> LibraryCoordinator::favoritesMenuTitle(const std::shared_ptr<BookViewModel> &book)
{
    if (!book)
        return std::nullopt;
    return book->isFavorite.value() ? tr("Remove from Favorites") : tr("Add to Favorites");
}

// The rule is isStoreEBook plus a copy on the device. A book without a state gives false, as does
// one still downloading.
bool LibraryCoordinator::canRemoveFromDevice(const std::shared_ptr<BookViewModel> &book)
{
    if (!book || !book->isEBook() || book->book()->isSideLoaded())
        return false;
    const auto state = book->downloadState.value();
    return state && state->kind == DownloadState::Kind::bookOnDevice;
}

// Follows the state in the order openOrDownload does. For a download under way the progress
// decides: 0.4 gives "Cancel Download", while 1.0 already gives "Open book", although the state
// has not yet changed to on the device.
QString LibraryCoordinator::primaryActionTitle(const std::optional<DownloadState> &state)
{
    if (!state || state->kind == DownloadState::Kind::bookInCloud)
        return tr("Download Book");
    if (state->kind == DownloadState::Kind::bookOnDevice || state->progress >= 1.0f)
        return tr("Open book");
    return tr("Cancel Download");
}

// The book in the information panel comes before the selected one, so a menu command acts on the
// book whose details are being shown. Null when there is neither.
std::shared_ptr<BookViewModel> LibraryCoordinator::commandBook() const
{
    return m_bookInfoBookViewModel ? m_bookInfoBookViewModel : m_selectedBookViewModel;
}

// The menus hand over a plain book, so its view model is looked up by id: first in the account's
// list, then in the library model's map, which also serves while the list is not there yet.
std::shared_ptr<BookViewModel> LibraryCoordinator::modelFor(const std::optional<LibraryMenuBook> &book) const
{
    if (!book || !book->book)
        return nullptr;
    if (auto model = bookViewModel(book->book->id()))
        return model;
    if (m_libraryViewModel)
        return m_libraryViewModel->bookMap().value(book->book->id());
    return nullptr;
}

std::optional<LibraryMenuBook> LibraryCoordinator::bookInfoBookViewModel() const
{
    if (!m_bookInfoBookViewModel)
        return std::nullopt;
    return LibraryMenuBook{m_bookInfoBookViewModel->book(), m_bookInfoBookViewModel->isEBook()};
}

std::optional<LibraryMenuBook> LibraryCoordinator::selectedBookViewModel() const
{
    if (!m_selectedBookViewModel)
        return std::nullopt;
    return LibraryMenuBook{m_selectedBookViewModel->book(), m_selectedBookViewModel->isEBook()};
}

void LibraryCoordinator::searchLibrary(const QString &text, quint8 scope)
{
    // The conversion picks the overload that does the search. Passing the number on unchanged
    // would call this same method again without end.
    searchLibrary(text, PreferedSearchResults(scope));
}

// False until the container exists, so a search asked for before then is turned away.
bool LibraryCoordinator::canSearchLibrary() const
{
    return m_containerCoordinator && m_containerCoordinator->canSearch();
}

// Uses the same book and the same e-book test as downloadOrOpenMenuTitle, so the title and the
// action stay in step; change them together.
void LibraryCoordinator::downloadOrOpenSelectedBook()
{
    const auto book = commandBook();
    if (book && book->isEBook())
        openOrDownload(book);
}

std::optional<QString> LibraryCoordinator::downloadOrOpenMenuTitle() const
{
    const auto book = commandBook();
    if (!book || !book->isEBook())
        return std::nullopt;
    return primaryActionTitle(book->downloadState.value());
}

QCoro::Task<> LibraryCoordinator::showSelectedBookDetails()
{
    // The menu has no launching control to pass, so with null there is no button for the focus to
    // return to when the panel closes.
    if (const auto book = commandBook())
        co_await showBookDetails(book, nullptr);
}

QCoro::Task<> LibraryCoordinator::showSelectedBookAccessibilityClaims()
{
    if (const auto book = commandBook())
        co_await showBookInfo(book, nullptr, 1);
}

void LibraryCoordinator::toggleFavorite(const std::optional<LibraryMenuBook> &book)
{
    // modelFor returns a view model pointer, which selects the overload that does the work; that
    // one ignores null, so a book the library does not know has no effect. The other menu
    // overloads below follow the same pattern.
    toggleFavorite(modelFor(book));
}

std::optional<QString> LibraryCoordinator::favoritesMenuTitle(const std::optional<LibraryMenuBook> &book) const
{
    return favoritesMenuTitle(modelFor(book));
}

void LibraryCoordinator::checkForBookUpdate(const std::optional<LibraryMenuBook> &book, bool showErrors)
{
    checkForBookUpdate(modelFor(book), showErrors);
}

bool LibraryCoordinator::canRemoveFromDevice(const std::optional<LibraryMenuBook> &book) const
{
    return canRemoveFromDevice(modelFor(book));
}

void LibraryCoordinator::removeFromDeviceOnMainActor(const LibraryMenuBook &book)
{
    removeFromDevice(modelFor(book));
}

// The book update check.

void LibraryCoordinator::checkForBookUpdate(std::shared_ptr<BookViewModel> book, bool showErrors)
{
    if (!book)
        return;
    // With showErrors false the check is quiet: being offline, a failed check and no update all go
    // unreported, and the person hears only of a newer version.
    PM_LOG(QStringLiteral("checkForBookUpdate(%1,%2)").arg(book->id(), showErrors ? QStringLiteral("true")
                                                                                     : QStringLiteral("false")));
    // Tested before the book is recorded below, so an attempt made offline does not count as the
    // last check.
    if (isOfflineForBookUpdate(showErrors))
        return;
    if (m_userState)
        m_userState->setLastCheckForUpdatedBook(book->id());
    // Parameters instead of captures, so the values live in the coroutine's frame across its
    // waits. Passing this makes a weak pointer, which has to be tested again after each wait
    // before it is used.
    [](QPointer<LibraryCoordinator> self, std::shared_ptr<BookViewModel> book, bool showErrors) -> QCoro::Task<> {
        const auto library = dependency<LibraryServiceKey>();
        tessellor::QNBookVersionRecord record;
        QString failure;
        try {
            // Thrown inside the try block so that a missing service takes the same path as a
            // failed check, with the log line and the retry question.
            if (!library)
                throw std::runtime_error("no library");
            record = co_await library->versionCheck(book->id(), false);
        } catch (const tessellor::TessellorError &error) {
            failure = error.localizedDescription();
        } catch (const std::exception &error) {
            failure = QString::fromUtf8(error.what());
        }
        if (!self)
            co_return;
        if (!failure.isEmpty()) {
            PM_LOG(QStringLiteral("Check for book updates for %1 failed with %2").arg(book->id(), failure));
            // Retrying passes true, since this point is reached only when errors are to be shown.
            if (showErrors)
                self->askToRetryBookUpdateCheck(book, true);
            co_return;
        }
        if (record.remoteIsNewer) {
            PM_LOG(QStringLiteral("checkForBookUpdate:%1 - Update available").arg(book->id()));
            // The cover is only decoration for the question. Without one an empty value is passed
            // on, and handleUpdateAvailable uses its default picture.
            const auto cover = co_await book->loadCover();
            if (self)
                self->handleUpdateAvailable(book, cover ? std::optional<QByteArray>(cover->pngData) : std::nullopt);
            co_return;
        }
        if (showErrors)
            self->m_ui.presentError(tr("Check for Book Updates"), tr("No book update available at this time."));
    }(this, book, showErrors);
}

// More than a plain test: when offline and showErrors is set, it also schedules the error message.
// The caller has only to stop when it gets true.
bool LibraryCoordinator::isOfflineForBookUpdate(bool showErrors)
{
    if (isOnline())
        return false;
    if (showErrors) {
        QPointer<LibraryCoordinator> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->m_ui.presentError(
                    tr("Check for Book Updates"),
                    tr("You need to be online to check for updates. Please connect to a network and try again"));
        });
    }
    return true;
}

void LibraryCoordinator::askToRetryBookUpdateCheck(std::shared_ptr<BookViewModel> book, bool showErrors)
{
    QPointer<LibraryCoordinator> self(this);
    m_ui.askQuestion(tr("Check for Book Updates"), tr("Book update error."), tr("Try Again"),
                     tr("Yes, try again to check for book updates"), tr("Close"),
                     tr("No, don't try the book update check again"), QImage(),
                     [self, book, showErrors] {
                         // Runs the whole check again, including the online test, so a connection
                         // lost in the meantime is reported as such.
                         if (self)
                             self->checkForBookUpdate(book, showErrors);
                     },
                     {});
}

void LibraryCoordinator::handleUpdateAvailable(std::shared_ptr<BookViewModel> book,
                                               const std::optional<QByteArray> &imageData)
{
    QImage image;
    if (imageData)
        image.loadFromData(*imageData);
    // The image is null both when no data came and when the data could not be read, so one test
    // covers the two cases.
    if (image.isNull())
        image = QImage(QStringLiteral(":/images/default-cover.png"));
    QPointer<LibraryCoordinator> self(this);
    m_ui.askQuestion(
        tr("New Version Available"),
        tr("There is a newer version of %1 available to download. Would you like to download it now?")
            .arg(book->displayTitle()),
        tr("Download"), tr("Yes, remove and re-download this book."), tr("Not Now"),
        tr("No, don't download the update at this time."), image,
        [self, book] {
            // The order protects the person's copy: the connection is tested first, then the book
            // is closed, then the old copy is removed, and only then is the new one fetched. The
            // connection is tested here because it may have gone since the question was asked.
            [](QPointer<LibraryCoordinator> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
                if (!self)
                    co_return;
                const QString id = book->id();
                // Without a connection the copy on the device is kept: the new
                // version could not be fetched.
                if (!isOnline()) {
                    self->m_ui.presentError(
                        tr("Check for Book Updates"),
                        tr("You need to be online to check for updates. Please connect to a network and try again"));
                    co_return;
                }
                PM_LOG(QStringLiteral("checkForBookUpdate:%1 - closing book").arg(id));
                if (self->m_windowHost)
                    self->m_windowHost->close(book->book());
                PM_LOG(QStringLiteral("checkForBookUpdate:%1 - deleting...").arg(id));
                const bool removed = co_await book->removeFromDevice();
                if (!self)
                    co_return;
                // When the old copy is still there the update stops, before anything is noted as
                // pending or downloaded.
                if (!removed) {
                    self->m_ui.presentError(tr("Check for Book Updates"),
                                            tr("%1 could not be removed from your device.").arg(book->displayTitle()));
                    co_return;
                }
                PM_LOG(QStringLiteral("checkForBookUpdate:%1 - downloading async...").arg(id));
                // The id is noted before the download is awaited, so pendingBookUpdates already
                // contains it while the download runs.
                self->m_pendingBookUpdates.append(id);
                co_await self->downloadAndOpen(book);
            }(self, book);
        },
        {});
}

} // namespace pagemoor
