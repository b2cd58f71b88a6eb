#pragma once

#include "tessellor/books/Book.h"
#include "tessellor/platform/LibraryTypes.h"
#include "tessellor/platform/UserService.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <vector>

namespace tessellor {

// The account's library: its licensed books and the books imported on this
// device, collections ("Favorites" first and always there for a signed-in
// account), refresh, downloads and imported-book scanning. Failures throw
// TessellorError; taskFailed with code 1001 means no network connection.
// Called, and its signals emitted, on the GUI thread.
class LibraryService : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The live Book objects, in display order; their state follows downloads and removals.
    virtual QCoro::Task<std::vector<std::shared_ptr<Book>>> getBooks(std::optional<QNCategory> category,
                                                                     QNLibraryFilterEnum filter,
                                                                     QNLibrarySortOrderEnum sortBy) = 0;
    virtual QCoro::Task<std::vector<QNCategory>> getCollections(QNCategoryKindEnum kind) = 0;
    virtual QCoro::Task<void> addBook(QString fqid, QNCategory to) = 0;
    virtual QCoro::Task<void> removeBook(QString fqid, QNCategory from) = 0;
    virtual QCoro::Task<bool> isBookInCategory(QString fqid, QNCategory category) = 0;
    // Titles and authors, or (contents) the text of the downloaded books whose
    // text index is built; a newer content search makes an older one answer none.
    virtual QCoro::Task<std::vector<QNBookSearchResults>> search(QString query,
                                                                 std::vector<std::shared_ptr<Book>> books,
                                                                 QNSearchOptionEnum option) = 0;

    virtual QCoro::Task<void> refresh(ProgressHandler progress = {}) = 0;
    // False while the library needs a refresh.
    virtual bool isValid() const = 0;

    // The book of the library with this id (licensed or imported), if any.
    virtual std::shared_ptr<Book> getBook(const QString &fqid) const = 0;
    // The imported book made from the file of that name in the side-loaded folder.
    virtual std::shared_ptr<Book> getBookForPath(const QString &fileName) const = 0;
    // Reads the side-loaded folder; afterwards the library knows every book file in it.
    virtual QCoro::Task<void> scanForSideLoadedBooks() = 0;
    // Takes in the book file of that name, just copied into the side-loaded
    // folder, and answers with its book; none when the file holds no book.
    virtual QCoro::Task<std::shared_ptr<Book>> importSideLoadedFile(QString fileName)
    {
        co_await scanForSideLoadedBooks();
        co_return getBookForPath(fileName);
    }

    // Copies the book from the platform onto the device; it counts as
    // downloaded only after its size and checksum were verified.
    virtual QCoro::Task<void> download(QString fqid, ProgressHandler progress = {}) = 0;
    // Stops a running download of the book; the download then fails as cancelled.
    virtual void cancelDownload(const QString &fqid) = 0;
    virtual bool isDownloading(const QString &fqid) const = 0;
    // Deletes the book's copy from the device: a book of the account stays
    // in the library, in the cloud; a side-loaded book leaves it with its
    // file. Throws when the copy stays on the disk; the book is then still
    // downloaded.
    virtual QCoro::Task<void> deleteFromDevice(QString fqid) = 0;
    virtual QCoro::Task<QNBookVersionRecord> versionCheck(QString fqid, bool usingAlternateServer = false) = 0;

    // Notes that the book was used now (opened, read); orders the "recent" sort.
    virtual void noteBookActivity(const QString &fqid) = 0;

    // While held, the content indexes are not built (a book is on its way to
    // the screen and needs the processors): a build under way is finished,
    // the next waits until the hold is let go. Searches meanwhile go through the
    // indexes that are there and count the rest as not indexed. Work of the
    // platform's own start held for the same book's way goes on when it is let go.
    virtual void holdContentIndexing(bool held) { Q_UNUSED(held); }

Q_SIGNALS:
    // A book's id for activity on it; empty for activity without a book.
    void bookActivity(const QString &fqid);
    void bookListCategoryChanged(const tessellor::QNCategory &category);
    void downloadProgress(const QString &fqid, double fraction);
    // The text indexes that content searches go through are built in the
    // background: `indexed` of the `total` downloaded books are done.
    void contentIndexProgress(int indexed, int total);
};

} // namespace tessellor
