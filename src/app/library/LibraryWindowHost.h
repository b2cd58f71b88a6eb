#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <utility>
#include <vector>

#include "tessellor/books/QNBookLocation.h"

namespace tessellor {
class Book;
class QNLink;
} // namespace tessellor

namespace pagemoor {

class BookViewModel;

// What the library asks of the window manager: reader windows opened,
// closed and reopened, the library window brought forward, links handed
// over, sign-out. The window controller implements it; tests give their own.
class LibraryWindowHost
{
public:
    virtual ~LibraryWindowHost() = default;

    // Opens the book in a reader window (or brings its window forward), at
    // the link's place when a link is given.
    virtual QCoro::Task<> openBook(std::shared_ptr<BookViewModel> book, std::shared_ptr<tessellor::QNLink> link) = 0;
    // Opens the book at a place, running the search of `searchQuery` in it
    // so that its words are marked on the page.
    virtual QCoro::Task<> openBookAt(std::shared_ptr<BookViewModel> book, tessellor::QNBookLocation location,
                                     QString searchQuery)
    {
        Q_UNUSED(location);
        Q_UNUSED(searchQuery);
        return openBook(std::move(book), std::shared_ptr<tessellor::QNLink>());
    }
    // Opens the book of the library with this id.
    virtual QCoro::Task<> openBook(QString fqid) = 0;
    // Opens the one book an import of book files brought in.
    virtual QCoro::Task<> openImportedBook(QString fqid) { return openBook(std::move(fqid)); }
    // Closes every reader window of the book and drops it from the open-books history.
    virtual void close(const std::shared_ptr<tessellor::Book> &book) = 0;
    // Reopens the books of the open-books history found in `books`.
    virtual QCoro::Task<> reopenBooks(std::vector<std::shared_ptr<BookViewModel>> books) = 0;
    virtual void showLibraryWindow() = 0;
    // Book files are imported, any other address is handled as a book link.
    virtual QCoro::Task<> openFiles(QList<QUrl> urls) = 0;
    // Book files dropped on the library are imported.
    virtual QCoro::Task<> openDroppedFiles(QList<QUrl> urls) { return openFiles(std::move(urls)); }
    // Titles the library window (the window manager adds what it adds to
    // every title); false when the host leaves the title to the caller.
    virtual bool setWindowTitle(const QString &) { return false; }
    // Closes every window but the library, stops the library and, when
    // `signOut`, signs the account out.
    virtual void onSignOut(bool signOut) = 0;
    // The feedback survey in the browser (the Feedback command's page).
    virtual QCoro::Task<> openFeedbackSurvey() { co_return; }
    // The open books' reader pages, for the settings window; opaque here.
    virtual QList<QObject *> allBookViewControllers() const { return {}; }
};

} // namespace pagemoor
