/*
 * Turns what the library asks for into OpenRequests for the window manager's router, or into
 * direct calls on the window manager. The manager is held by a QPointer and checked before use, so
 * once it has gone the calls do nothing. The opening calls wait for the router, so their tasks end
 * when the router has finished with the request.
 */
#include "app/windows/LibraryWindowLink.h"

#include "app/shell/launch/AppCoordinator.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowManager.h"
#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/platform/QNLink.h"

namespace pagemoor {

LibraryWindowLink::LibraryWindowLink(WindowManager &manager) : m_manager(&manager) {}

QCoro::Task<> LibraryWindowLink::openBook(std::shared_ptr<BookViewModel> book, std::shared_ptr<tessellor::QNLink> link)
{
    if (!m_manager || !book)
        co_return;
    // The book goes along with its id, which spares the router the lookup.
    OpenRequest request = OpenRequest::book(book->book(), book->id(), OpenSource::libraryCard);
    request.parameters.link = std::move(link);
    co_await m_manager->router().open(std::move(request));
}

QCoro::Task<> LibraryWindowLink::openBookAt(std::shared_ptr<BookViewModel> book, tessellor::QNBookLocation location,
                                            QString searchQuery)
{
    if (!m_manager || !book)
        co_return;
    OpenRequest request = OpenRequest::book(book->book(), book->id(), OpenSource::libraryCard);
    // Only a well-formed location is followed.
    request.parameters.location = tessellor::BookViewLocation::fromCfi(location.getCFI());
    // A query of blanks alone leaves searchQuery unset; any other goes on untrimmed, so " whale "
    // keeps its blanks.
    if (!searchQuery.trimmed().isEmpty())
        request.parameters.searchQuery = searchQuery;
    co_await m_manager->router().open(std::move(request));
}

// With the id alone the router looks the book up. The request keeps Download::never, so a book
// that is not on the device does not open.
QCoro::Task<> LibraryWindowLink::openBook(QString fqid)
{
    if (m_manager)
        co_await m_manager->router().open(OpenRequest::book(std::move(fqid), OpenSource::libraryCard));
}

QCoro::Task<> LibraryWindowLink::openImportedBook(QString fqid)
{
    if (m_manager)
        co_await m_manager->router().open(OpenRequest::book(std::move(fqid), OpenSource::importedBook));
}

void LibraryWindowLink::close(const std::shared_ptr<tessellor::Book> &book)
{
    if (m_manager && book)
        m_manager->closeBook(book->id());
}

// The window manager reopens the last session's books itself, once, from
// its own list of the library's books.
QCoro::Task<> LibraryWindowLink::reopenBooks(std::vector<std::shared_ptr<BookViewModel>>) { co_return; }

void LibraryWindowLink::showLibraryWindow()
{
    if (!m_manager)
        return;
    // The library asks for itself: its own tab comes to the front, not only its window.
    m_manager->libraryTabs()->setCurrentPage(m_manager->libraryTabs()->page(0));
    m_manager->showLibraryWindow();
}

QCoro::Task<> LibraryWindowLink::openFiles(QList<QUrl> urls)
{
    if (m_manager)
        co_await m_manager->router().openFiles(std::move(urls));
}

// Unlike openFiles(), this passes on local files only: a drop of one file and one web link opens
// the file, and a drop of links alone sends no request.
QCoro::Task<> LibraryWindowLink::openDroppedFiles(QList<QUrl> urls)
{
    QStringList paths;
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (m_manager && !paths.isEmpty())
        co_await m_manager->router().open(OpenRequest::files(paths, OpenSource::dragAndDrop));
}

// The result tells the caller whether there was a window manager to take the title.
bool LibraryWindowLink::setWindowTitle(const QString &title)
{
    if (!m_manager)
        return false;
    m_manager->setLibraryWindowTitle(title);
    return true;
}

QCoro::Task<> LibraryWindowLink::openFeedbackSurvey()
{
    if (m_manager && m_manager->appCoordinator())
        co_await m_manager->appCoordinator()->openFeedbackSurvey();
}

void LibraryWindowLink::onSignOut(bool signOut)
{
    if (m_manager)
        m_manager->onSignOut(signOut);
}

} // namespace pagemoor
