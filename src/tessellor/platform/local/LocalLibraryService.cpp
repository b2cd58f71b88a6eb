/*
 * Joins two sources of books, the licences of the signed-in account and the files found in a
 * side-loading folder, and hands them out as live Book objects. A stored row passes through
 * withPath, which looks on the disk for its file, and then through liveBook, which brings the
 * shared object up to date. Copying, folder scans and content searches do their file work on pool
 * threads; the coroutines then resume to write the database and emit signals. m_downloads holds a
 * cancel flag for each running copy, and m_knownLicences the licence list last seen, against which
 * refresh detects a change. Without an account, side-loaded books are still listed.
 */
#include "tessellor/platform/local/LocalLibraryService.h"

#include "base/NextSignal.h"
#include "tessellor/core/QNAssetEventsMonitor.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/PlatformErrorCode.h"
#include "tessellor/platform/SafePath.h"
#include "tessellor/platform/local/BookFileInfo.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/CatalogueFill.h"
#include "tessellor/platform/local/LibraryStore.h"
#include "tessellor/platform/local/LocalUserService.h"
#include "tessellor/platform/local/PlatformBackend.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/search/BookSearch.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <algorithm>
#include <set>

namespace tessellor {

Q_LOGGING_CATEGORY(lcLibrary, "tessellor.platform.library")

namespace {

// Builds the error without throwing it, so that the throw, and with it the end of the path, stays
// visible at the call site.
TessellorError failed(QNTaskErrorDomainEnum domain, PlatformErrorCode code, const QString &text)
{
    return TessellorError::taskFailed(domain, std::int32_t(code), text);
}

// The outcome of copying a store file onto the device, off the GUI thread.
enum class CopyResult { ok, cancelled, verificationFailed, failed, diskFull };

// What the pool thread hands back to the scan. A file missing from present has left the folder and
// its row is deleted; a file in found is new or changed and its row is written again.
struct SideLoadedScan
{
    struct Found
    {
        QString fileName;
        qint64 size = 0;
        // In whole seconds since the epoch, because the next scan compares it for equality with
        // the file's time in the same unit.
        qint64 modifiedAt = 0;
        QString bookId;
        BookFileInfo info;
    };
    std::vector<Found> found;
    // Also names files that are unchanged or could not be read, which is why it can be larger than
    // found.
    std::set<QString> present;
};

} // namespace

LocalLibraryService::LocalLibraryService(PlatformBackend &backend, LocalUserService &user,
                                         std::shared_ptr<NetworkMonitor> network, QNUserEventsMonitor &userEvents,
                                         QNAssetEventsMonitor &assetEvents, FolderProvider sideLoadedFolder)
    : m_backend(backend)
    , m_user(user)
    , m_network(std::move(network))
    , m_userEvents(userEvents)
    , m_assetEvents(assetEvents)
    , m_sideLoadedFolder(std::move(sideLoadedFolder))
{
    connect(&m_contentIndexer, &LibraryContentIndexer::progressChanged, this,
            &LibraryService::contentIndexProgress);
    connect(&m_userEvents, &QNUserEventsMonitor::userDidSignIn, this, &LocalLibraryService::onSignedIn);
    connect(&m_userEvents, &QNUserEventsMonitor::userDidSignOut, this, &LocalLibraryService::onSignedOut);
    // The sign-in signal does not come again for an account that was signed in before this object
    // connected, so its work is done here.
    if (m_user.isSignedIn())
        onSignedIn();
}

LocalLibraryService::~LocalLibraryService()
{
    // The flags are shared with the copying threads, which look at them before each chunk and stop
    // there.
    for (const auto &flag : std::as_const(m_downloads))
        flag->store(true);
}

void LocalLibraryService::onSignedIn()
{
    // The library counts as not yet valid for this account until refresh has run through.
    m_valid = false;
    // The starting point for refresh: licences already held at sign-in are not reported as a
    // change, but one added afterwards is.
    m_knownLicences = LibraryStore(m_backend.database()).licenceSet(m_user.accountId());
}

void LocalLibraryService::onSignedOut()
{
    m_valid = false;
    m_knownLicences.clear();
    // A download belongs to the account that started it. Raising its flag makes the copy end
    // early, and download() then throws downloadCancelled to its caller.
    for (const auto &flag : std::as_const(m_downloads))
        flag->store(true);
    m_contentIndexer.clear();
}

// Asks the provider at each call, so a folder changed in between is picked up. An empty result
// means there is no folder: the scan then does nothing, and a deletion removes rows without
// looking for files.
QString LocalLibraryService::sideLoadedFolder() const
{
    return m_sideLoadedFolder ? m_sideLoadedFolder() : QString();
}

// Returns the account id or throws, so a caller gets its guard and its value in one step. Inside a
// coroutine the exception reaches whoever awaits the task.
QString LocalLibraryService::requireAccount() const
{
    if (!m_user.isSignedIn())
        throw TessellorError::auth(QNTaskErrorDomainEnum::authentication, std::int32_t(PlatformErrorCode::notSignedIn),
                                   QStringLiteral("No account is signed in."));
    return m_user.accountId();
}

void LocalLibraryService::requireOnline() const
{
    // A service built without a network monitor counts as online.
    if (m_network && !m_network->isOnline())
        throw failed(QNTaskErrorDomainEnum::network, PlatformErrorCode::noNetworkConnection,
                     QStringLiteral("No network connection."));
}

// Turns the bare file name of a row into a full path and settles isDownloaded by the disk, not by
// the row. A row for a file that was deleted by hand keeps its path but comes out as not
// downloaded.
LibraryBook LocalLibraryService::withPath(LibraryBook book) const
{
    if (book.filePath.isEmpty())
        return book;
    // The two kinds of book live under different roots, so the same file name can mean two
    // different files.
    const QString dir = book.isSideLoaded ? sideLoadedFolder() : m_backend.deviceBooksDir();
    const auto path = resolveInside(dir, book.filePath);
    // When the name does not resolve inside the folder, the path becomes empty and the book counts
    // as not downloaded.
    book.filePath = path.value_or(QString());
    book.isDownloaded = path.has_value() && QFileInfo::exists(*path);
    return book;
}

// Expects a record that has been through withPath, since it takes filePath as the content path and
// isDownloaded as fact. Callers also use it just for its effect on a book object that is already
// in use elsewhere.
std::shared_ptr<Book> LocalLibraryService::liveBook(const LibraryBook &record) const
{
    auto metadata = std::make_shared<QNBookMetadata>();
    metadata->setTitle(record.title);
    // With no author known the list stays unset, so it does not hold one empty name.
    if (!record.author.isEmpty())
        metadata->setAuthors({record.author});
    metadata->setPublisher(record.publisher);
    metadata->setPublicationDate(record.publicationDate);
    metadata->setEditionNumber(record.edition);
    metadata->setKind(record.kind);
    BookRecord facts;
    facts.id = record.id;
    facts.contentKind = QNContentKind(record.contentKind);
    facts.contentPath = record.filePath;
    facts.urlString = record.urlString;
    facts.isDownloaded = record.isDownloaded;
    facts.isSideLoaded = record.isSideLoaded;
    facts.metadata = metadata;
    // The facts expected of the file are passed on only while there is a file to hold against
    // them.
    facts.expectedFile = record.isDownloaded ? record.expectedFile : std::nullopt;
    auto book = Book::get(facts);
    if (!book)
        return nullptr;
    // A book that was alive already keeps its object; bring its state up to date.
    book->setContentKind(facts.contentKind);
    book->setUrlString(facts.urlString);
    book->setSideLoaded(facts.isSideLoaded);
    book->setContentPath(facts.contentPath);
    book->setExpectedFile(facts.expectedFile);
    // Set after the path and the expected file, so that these already belong to the current copy
    // when the flag changes.
    book->setDownloaded(facts.isDownloaded);
    // The metadata object is replaced only when title, author or publisher differ, so an ordinary
    // read of the library leaves the current one in place.
    const auto current = book->metadata();
    if (!current || current->getTitle() != record.title || current->getAuthor() != metadata->getAuthor()
        || current->getPublisher() != record.publisher)
        book->setMetadata(metadata);
    return book;
}

// Works in a fixed order: gather the rows, keep the members of the category, apply the filter,
// sort, and only then make live objects, so no object is touched for a book that is left out.
// Throws collectionNotFound when the category is not the account's own, which includes the case of
// no account.
QCoro::Task<std::vector<std::shared_ptr<Book>>> LocalLibraryService::getBooks(std::optional<QNCategory> category,
                                                                             QNLibraryFilterEnum filter,
                                                                             QNLibrarySortOrderEnum sortBy)
{
    LibraryStore store(m_backend.database());
    std::vector<LibraryBook> books;
    const QString account = m_user.accountId();
    if (!account.isEmpty()) {
        for (auto &book : store.licensedBooks(account))
            books.push_back(withPath(std::move(book)));
    }
    // Appended after the licensed books; this order is what the natural sort returns.
    for (auto &book : store.sideLoadedBooks())
        books.push_back(withPath(std::move(book)));

    std::vector<QString> memberOrder;
    if (category) {
        if (account.isEmpty() || !store.collection(account, category->id()))
            throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::collectionNotFound,
                         QStringLiteral("The collection does not exist."));
        // Kept as a list because the positions are needed again for collectionOrder; the set below
        // only makes the membership test quick.
        memberOrder = store.collectionBookIds(category->id());
        const std::set<QString> members(memberOrder.begin(), memberOrder.end());
        std::erase_if(books, [&](const LibraryBook &book) { return !members.count(book.id); });
    }
    switch (filter) {
    case QNLibraryFilterEnum::all:
        break;
    // Rests on what withPath saw on the disk, so a side-loaded file that is present passes as
    // well.
    case QNLibraryFilterEnum::downloaded:
        std::erase_if(books, [](const LibraryBook &book) { return !book.isDownloaded; });
        break;
    case QNLibraryFilterEnum::sideLoaded:
        std::erase_if(books, [](const LibraryBook &book) { return !book.isSideLoaded; });
        break;
    }
    switch (sortBy) {
    case QNLibrarySortOrderEnum::natural:
        break;
    case QNLibrarySortOrderEnum::title:
        // The sorts are stable: books with equal titles, or equal times below, keep the order in
        // which they were gathered.
        std::stable_sort(books.begin(), books.end(), [](const LibraryBook &a, const LibraryBook &b) {
            return QString::localeAwareCompare(a.title, b.title) < 0;
        });
        break;
    case QNLibrarySortOrderEnum::recent:
        std::stable_sort(books.begin(), books.end(), [](const LibraryBook &a, const LibraryBook &b) {
            // A book's time is the later of its arrival and its last activity; without a valid
            // activity it is the arrival. A book added on day 1 and used on day 9 counts as day 9
            // and comes before one added on day 5 and never used.
            const QDateTime ta = std::max(a.addedAt, a.lastActivityAt.isValid() ? a.lastActivityAt : a.addedAt);
            const QDateTime tb = std::max(b.addedAt, b.lastActivityAt.isValid() ? b.lastActivityAt : b.addedAt);
            return ta > tb;
        });
        break;
    case QNLibrarySortOrderEnum::collectionOrder:
        // Without a category there are no positions to sort by, and the gathered order stays.
        if (category) {
            // Compares positions in memberOrder. Books that are not members were erased above, so
            // both searches find their id.
            std::stable_sort(books.begin(), books.end(), [&](const LibraryBook &a, const LibraryBook &b) {
                return std::find(memberOrder.begin(), memberOrder.end(), a.id)
                    < std::find(memberOrder.begin(), memberOrder.end(), b.id);
            });
        }
        break;
    }
    std::vector<std::shared_ptr<Book>> live;
    live.reserve(books.size());
    for (const LibraryBook &book : books) {
        // Book::get may yield no object; such a book is left out, and the result holds no null
        // pointers.
        if (auto object = liveBook(book))
            live.push_back(std::move(object));
    }
    // Whenever the whole library is read, its downloaded books not indexed
    // yet are indexed for content searches (after a restart too).
    if (!category)
        m_contentIndexer.index(live);
    co_return live;
}

QCoro::Task<std::vector<QNCategory>> LocalLibraryService::getCollections(QNCategoryKindEnum kind)
{
    const QString account = requireAccount();
    LibraryStore store(m_backend.database());
    // Done before the list is read, so that the favourites are already in it the first time an
    // account asks.
    if (kind == QNCategoryKindEnum::collection)
        store.ensureFavorites(account);
    co_return store.collections(account, kind);
}

// The collection is looked up together with the account, so an id from another account's
// collection ends in collectionNotFound.
QCoro::Task<void> LocalLibraryService::addBook(QString fqid, QNCategory to)
{
    const QString account = requireAccount();
    LibraryStore store(m_backend.database());
    const auto collection = store.collection(account, to.id());
    if (!collection)
        throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::collectionNotFound,
                     QStringLiteral("The collection does not exist."));
    // getRecord knows licensed and side-loaded books, so both kinds can be put in a collection.
    if (!getRecord(fqid))
        throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::bookNotFound,
                     QStringLiteral("The book is not in the library."));
    // The signal is sent only when the store reports a change, so adding a book a second time need
    // not make the views reload.
    if (store.addToCollection(collection->id(), fqid))
        Q_EMIT bookListCategoryChanged(*collection);
    // Nothing is awaited in this body; this statement is what makes it a coroutine.
    co_return;
}

// Unlike addBook it does not ask whether the book is in the library, so a book whose licence has
// ended can still be taken out of a collection.
QCoro::Task<void> LocalLibraryService::removeBook(QString fqid, QNCategory from)
{
    const QString account = requireAccount();
    LibraryStore store(m_backend.database());
    const auto collection = store.collection(account, from.id());
    if (!collection)
        throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::collectionNotFound,
                     QStringLiteral("The collection does not exist."));
    if (store.removeFromCollection(collection->id(), fqid))
        Q_EMIT bookListCategoryChanged(*collection);
    co_return;
}

// A collection the account does not have gives false here, where addBook and removeBook throw.
QCoro::Task<bool> LocalLibraryService::isBookInCategory(QString fqid, QNCategory category)
{
    const QString account = requireAccount();
    LibraryStore store(m_backend.database());
    co_return store.collection(account, category.id()).has_value() && store.isInCollection(category.id(), fqid);
}

QCoro::Task<std::vector<QNBookSearchResults>> LocalLibraryService::search(QString query,
                                                                         std::vector<std::shared_ptr<Book>> books,
                                                                         QNSearchOptionEnum option)
{
    const QString text = query.trimmed();
    // Blank input gives no results and leaves a running content search alone, as searchContents is
    // not reached.
    if (text.isEmpty())
        co_return std::vector<QNBookSearchResults>{};
    if (option == QNSearchOptionEnum::contents)
        co_return co_await searchContents(text, std::move(books));
    co_return searchTitles(text, books);
}

// Takes its arguments by value because the coroutine is suspended during the search, when
// references to the caller's objects might no longer hold.
QCoro::Task<std::vector<QNBookSearchResults>> LocalLibraryService::searchContents(QString text,
                                                                                 std::vector<std::shared_ptr<Book>> books)
{
    // Only the newest search matters: the one before it is told to stop when the next begins.
    if (m_contentSearchCancel)
        m_contentSearchCancel->store(true);
    // A new flag for each search. Setting the old one back to false would revive the search that
    // was just cancelled, as its thread still reads that flag.
    const auto cancel = std::make_shared<std::atomic_bool>(false);
    m_contentSearchCancel = cancel;
    QList<LibraryContentSearch::Entry> entries;
    for (const auto &book : books) {
        // A text search needs a file, so books that are not on the device are passed over.
        if (book && book->isDownloaded() && !book->contentPath().isEmpty())
            entries.append({book->id(), book->contentPath()});
    }
    // Books not indexed yet are indexed now, for the searches to come.
    m_contentIndexer.index(books);
    // The cache folder is worked out in the capture, on the calling thread; the pool thread works
    // on copies and uses no member of the service.
    auto searching = QtConcurrent::run([entries, text, cancel, folder = BookSearch::cacheFolder()] {
        return LibraryContentSearch::search(entries, text, folder, cancel.get());
    });
    const auto found = co_await searching;
    std::vector<QNBookSearchResults> results;
    // A search that brings no answer returns an empty list, which the caller cannot tell from a
    // search without hits.
    if (!found)
        co_return results;
    for (const LibraryBookTextHits &book : found->books) {
        QNBookSearchResults result;
        result.bookIdentifier = book.bookId;
        result.hasTextHits = true;
        result.searchTerms = text;
        // The hits are held through a shared pointer to a constant list, so copies of the result
        // refer to the same one.
        result.textHits = std::make_shared<const QList<BookTextHit>>(book.hits);
        results.push_back(std::move(result));
    }
    co_return results;
}

// Runs on the calling thread, without a pool thread as for contents. The order of the results is
// the order in which the index gives its hits.
std::vector<QNBookSearchResults> LocalLibraryService::searchTitles(const QString &text,
                                                                   const std::vector<std::shared_ptr<Book>> &books)
{
    std::vector<TitleSearchEntry> entries;
    entries.reserve(books.size());
    for (const auto &book : books) {
        if (!book)
            continue;
        // A book may have no metadata; it is then entered with its id and title and empty strings
        // for the rest.
        const auto metadata = book->metadata();
        entries.push_back({book->id(), book->title(), metadata ? metadata->getAuthor() : QString(),
                           metadata ? metadata->getPublisher() : QString(),
                           metadata ? metadata->getIdentifier() : QString()});
    }
    std::vector<QNBookSearchResults> results;
    try {
        // Must come before the search, as the index is kept between calls and the caller may pass
        // a different list of books each time.
        m_titleIndex.sync(entries);
        for (const TitleSearchHit &hit : m_titleIndex.search(text)) {
            QNBookSearchResults result;
            result.bookIdentifier = hit.id;
            // Words found in the ISBN or publisher, or spread over the
            // facts, count as a match of the title.
            result.isTitleHit = hit.inTitle || !hit.inAuthor;
            result.isAuthorHit = hit.inAuthor;
            results.push_back(result);
        }
    } catch (const std::exception &error) {
        throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::searchFailed, QString::fromUtf8(error.what()));
    }
    return results;
}

// Reads the licences again and reports a change against the list last seen. The connection is
// checked before the account, so someone who is both offline and signed out gets the network
// error.
QCoro::Task<void> LocalLibraryService::refresh(ProgressHandler progress)
{
    requireOnline();
    const QString account = requireAccount();
    if (progress)
        progress(ProgressEvent{0.0});
    LibraryStore store(m_backend.database());
    store.ensureFavorites(account);
    const QStringList licences = store.licenceSet(account);
    const bool licencesChanged = licences != m_knownLicences;
    // Stored before the signals go out, so a refresh started by one of their handlers compares
    // equal and does not signal the same change again.
    m_knownLicences = licences;
    if (progress)
        progress(ProgressEvent{0.5});
    m_valid = true;
    if (licencesChanged) {
        Q_EMIT m_userEvents.licenseInvalidated();
        Q_EMIT m_userEvents.userBookListUpdated();
    }
    // Sent on each completed refresh, whether or not the licences changed.
    Q_EMIT bookActivity(QString());
    if (progress)
        progress(ProgressEvent{1.0});
    co_return;
}

// Gives null for a book that is not in the library. For one that is, the call also brings its live
// object up to date.
std::shared_ptr<Book> LocalLibraryService::getBook(const QString &fqid) const
{
    const auto record = getRecord(fqid);
    return record ? liveBook(*record) : nullptr;
}

// The licensed record is tried first and wins if both kinds have the id. Signed out, only
// side-loaded books are found, so the answer for one id can change with sign-in.
std::optional<LibraryBook> LocalLibraryService::getRecord(const QString &fqid) const
{
    LibraryStore store(m_backend.database());
    if (m_user.isSignedIn()) {
        if (auto book = store.licensedBook(m_user.accountId(), fqid))
            return withPath(*book);
    }
    if (auto book = store.sideLoadedBook(fqid))
        return withPath(*book);
    return std::nullopt;
}

// Takes a bare file name inside the side-loading folder, not a full path, and knows only files
// that a scan has recorded.
std::shared_ptr<Book> LocalLibraryService::getBookForPath(const QString &fileName) const
{
    if (!isSafeFileName(fileName))
        return nullptr;
    auto book = LibraryStore(m_backend.database()).sideLoadedBookForFile(fileName);
    if (!book)
        return nullptr;
    return liveBook(withPath(*book));
}

// Runs in three stages: the recorded rows are read here, the folder is compared with them on a
// pool thread, and the differences are written in one transaction before anything is signalled.
// One scan runs at a time.
QCoro::Task<void> LocalLibraryService::scanForSideLoadedBooks()
{
    const QString folder = sideLoadedFolder();
    if (folder.isEmpty())
        co_return;
    // A scan that is running may have read the folder before the caller's
    // file arrived: wait for it, then read the folder again.
    QPointer<LocalLibraryService> self(this);
    // A loop, not a single test, because several callers may wait for the same signal. If B and C
    // wait for A, B may set the flag first; C then finds it set and waits again.
    while (m_scanning) {
        co_await base::nextSignal(this, &LocalLibraryService::sideLoadedScanFinished);
        // The service may have been destroyed during the wait, so no member is touched before this
        // test.
        if (!self)
            co_return;
    }
    m_scanning = true;
    // Its destructor runs on each way out, exceptions included; otherwise a failed scan would
    // leave later ones waiting for good.
    struct Reset
    {
        LocalLibraryService *service;
        ~Reset()
        {
            // Cleared before the signal, so that a waiting scan finds the way free when it wakes.
            service->m_scanning = false;
            Q_EMIT service->sideLoadedScanFinished();
        }
    } reset{this};

    // What the store knows already, so unchanged files are not read again.
    std::map<QString, std::pair<qint64, qint64>> known;
    // Maps each file name to its size and modification time.
    for (const auto &row : m_backend.database().query("SELECT file_name, size, modified_at FROM side_loaded"))
        known[row[0].toString()] = {row[1].toLongLong(), row[2].toLongLong()};

    // The thread gets copies of the folder and the rows and does not use the database, which is
    // left to the code after the await.
    QFuture<SideLoadedScan> scanning = QtConcurrent::run([folder, known] {
        SideLoadedScan result;
        const QDir dir(folder);
        const auto entries = dir.entryInfoList({QStringLiteral("*.epub"), QStringLiteral("*.pdf")},
                                               QDir::Files | QDir::NoSymLinks | QDir::Readable, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            if (!isSafeFileName(name) || !resolveInside(folder, name))
                continue;
            // Entered before the file is read: a file that cannot be read at the moment is still
            // present, and its old row is not deleted.
            result.present.insert(name);
            const qint64 modified = entry.lastModified().toSecsSinceEpoch();
            const auto it = known.find(name);
            // Size and time must both match for a file to be skipped. A recorded file of 5000
            // bytes with the same time is not opened; one of 5001 bytes is read and hashed again.
            if (it != known.end() && it->second.first == entry.size() && it->second.second == modified)
                continue;
            const auto info = BookFileInfo::read(entry.filePath());
            if (!info)
                continue;
            // Hashes the whole file, which is why it comes after the cheap comparison above.
            const auto digest = sha256OfFile(entry.filePath());
            if (!digest)
                continue;
            SideLoadedScan::Found found;
            found.fileName = name;
            found.size = entry.size();
            found.modifiedAt = modified;
            // Ids come from the content, never from the file's own metadata, so an
            // imported file cannot take the id of another book.
            found.bookId = QStringLiteral("sideloaded-") + digest->left(24);
            found.info = *info;
            result.found.push_back(found);
        }
        return result;
    });
    // Awaited first, because result() on an unfinished future would block this thread.
    co_await scanning;
    const SideLoadedScan scan = scanning.result();

    PlatformDatabase &db = m_backend.database();
    QStringList installed;
    QStringList removed;
    bool changed = false;
    // The books one scan finds came together: they share one time of arrival,
    // so that among themselves they keep the library's own order (by title)
    // however the clock moves while they are recorded.
    const qint64 addedAt = m_clock().toSecsSinceEpoch();
    // Removals and additions are recorded together, so no reader finds a renamed file missing
    // between the two steps.
    db.transaction([&] {
        for (const auto &[name, stamp] : known) {
            if (!scan.present.count(name)) {
                // The id has to be read before the row that holds it is deleted.
                const QString goneId = db.scalar("SELECT book_id FROM side_loaded WHERE file_name = ?1", {name}).toString();
                db.execute("DELETE FROM side_loaded WHERE file_name = ?1", {name});
                removed << goneId;
                changed = true;
            }
        }
        for (const auto &found : scan.found) {
            // One record per content: the same book under a new name replaces the old record.
            db.execute("DELETE FROM side_loaded WHERE book_id = ?1 OR file_name = ?2", {found.bookId, found.fileName});
            db.execute("INSERT INTO side_loaded (file_name, book_id, title, author, publisher, content_kind, size, "
                       "modified_at, added_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                       {found.fileName, found.bookId, found.info.title, found.info.author, found.info.publisher,
                        found.info.contentKind, found.size, found.modifiedAt, addedAt});
            installed << found.bookId;
            changed = true;
        }
    });
    for (const QString &id : std::as_const(removed)) {
        // A removed id may be back under another name. If a.epub is renamed to b.epub, its id is
        // in removed and in installed; getRecord finds the new row, and the book is not marked as
        // gone.
        if (const auto book = Book::find(id); book && !getRecord(id))
            book->setDownloaded(false);
    }
    std::vector<std::shared_ptr<Book>> installedBooks;
    for (const QString &id : std::as_const(installed)) {
        // The live object is brought up to date before the signal for its id, so a listener finds
        // the new state.
        if (const auto record = getRecord(id))
            installedBooks.push_back(liveBook(*record));
        Q_EMIT m_assetEvents.assetWasInstalled(id);
    }
    if (!installedBooks.empty())
        m_contentIndexer.index(installedBooks);
    // Sent once for the whole scan, however many files came or went.
    if (changed)
        Q_EMIT m_userEvents.userBookListUpdated();
}

// Copies the catalogue's file to a partial file, checks its size and digest, and only then puts it
// in place and records it. The book therefore does not appear as downloaded halfway through. Each
// failure is thrown, after the partial file has been removed.
QCoro::Task<void> LocalLibraryService::download(QString fqid, ProgressHandler progress)
{
    const QString account = requireAccount();
    requireOnline();
    LibraryStore store(m_backend.database());
    if (!store.isLicensed(account, fqid))
        throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::bookNotLicensed,
                     QStringLiteral("The account does not hold this book."));
    const auto entry = m_backend.catalogue().find(fqid);
    if (!entry)
        throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::bookNotFound,
                     QStringLiteral("The platform has no file for this book."));
    const auto source = m_backend.catalogue().filePath(*entry);
    if (!source || !QFileInfo::exists(*source))
        throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::bookNotFound,
                     QStringLiteral("The platform has no file for this book."));
    // One copy at a time for a book, as two would write the same partial file. Nothing is awaited
    // between this test and the insert below, so a second call on the same thread cannot slip in.
    if (m_downloads.contains(fqid))
        throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::downloadAlreadyRunning,
                     QStringLiteral("The book is being downloaded already."));

    // Content kind 0 is stored as a PDF, any other as an EPUB.
    const QString suffix = entry->contentKind == 0 ? QStringLiteral(".pdf") : QStringLiteral(".epub");
    const QString fileName = fqid + suffix;
    const QString deviceDir = m_backend.deviceBooksDir();
    QDir().mkpath(deviceDir);
    const auto target = resolveInside(deviceDir, fileName);
    // The id becomes part of a file name, so it has to pass both tests before a file is opened for
    // writing.
    if (!target || !LinkFactory::isValidBookId(fqid))
        throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::downloadFailed,
                     QStringLiteral("The book cannot be stored on this device."));
    // Lies beside the target, so putting it in place is a rename within one folder and not a
    // second copy.
    const QString partial = *target + QStringLiteral(".part");

    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_downloads.insert(fqid, cancelled);
    // Takes the entry out on each way out, exceptions included; otherwise the book would count as
    // being downloaded and a new try would be refused.
    struct Forget
    {
        LocalLibraryService *service;
        QString id;
        ~Forget() { service->m_downloads.remove(id); }
    } forget{this, fqid};

    if (progress)
        progress(ProgressEvent{0.0});
    Q_EMIT downloadProgress(fqid, 0.0);

    QPointer<LocalLibraryService> self(this);
    auto progressState = std::make_shared<std::atomic<int>>(0);
    const qint64 expectedSize = entry->size;
    // Lower case, because toHex gives lower-case digits and the two strings are compared as they
    // are.
    const QString expectedSha = entry->sha256.toLower();
    const QString sourcePath = *source;
    // Progress from the copying thread arrives here in queued calls.
    auto report = [self, fqid, progress](double fraction) {
        // With qApp as the receiver the lambda runs on the application's own thread. The service
        // is tested there, at the time of the call, since it may have gone while the call was
        // queued.
        QMetaObject::invokeMethod(
            qApp,
            [self, fqid, progress, fraction] {
                if (!self)
                    return;
                if (progress)
                    progress(ProgressEvent{fraction});
                Q_EMIT self->downloadProgress(fqid, fraction);
            },
            Qt::QueuedConnection);
    };

    // Read once here, so a limit changed later applies to the next download and not to this one.
    const qint64 rateLimit = m_downloadRateLimit;
    QFuture<CopyResult> copying = QtConcurrent::run([=]() {
        QFile in(sourcePath);
        QFile out(partial);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return CopyResult::failed;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // A limited rate copies in small steps, each when its time has come.
        const qint64 chunk = rateLimit > 0 ? std::clamp<qint64>(rateLimit / 20, 1024, 256 * 1024) : 256 * 1024;
        // At a limit of 100000 bytes a second the chunk is 5000 bytes, one twentieth of a second's
        // worth. At 10000 it would be 500 and is raised to 1024; without a limit it is 256 KiB.
        QByteArray buffer(chunk, Qt::Uninitialized);
        QElapsedTimer clock;
        clock.start();
        qint64 copied = 0;
        int lastPercent = -1;
        for (;;) {
            if (cancelled->load())
                return CopyResult::cancelled;
            if (rateLimit > 0) {
                // The time in milliseconds at which the bytes copied so far are due. At 100000
                // bytes a second, 5000 bytes are due at 50 ms; if 20 ms have passed, the thread
                // sleeps 30 ms.
                const qint64 due = copied * 1000 / rateLimit;
                if (clock.elapsed() < due) {
                    // Sleeps at most 50 ms and then goes round the loop, so that a cancel is
                    // noticed soon even at a very low rate.
                    QThread::msleep(quint64(std::min<qint64>(50, due - clock.elapsed())));
                    continue;
                }
            }
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0)
                return CopyResult::failed;
            if (n == 0)
                break;
            // A short write counts as a failure. ResourceError is how Qt reports that the system
            // ran out of a resource, taken here as a full disk.
            if (out.write(buffer.constData(), n) != n)
                return out.error() == QFileDevice::ResourceError ? CopyResult::diskFull : CopyResult::failed;
            hash.addData(QByteArrayView(buffer.constData(), n));
            copied += n;
            // Stops at 99, because 1.0 is reported only after the file is checked, in place and
            // recorded. With 1000 bytes expected, 256 copied give 25. An expected size of 0 stays
            // at 0 and avoids the division.
            const int percent = expectedSize > 0 ? int(std::min<qint64>(99, copied * 100 / expectedSize)) : 0;
            // At most one report for each whole percent, so a large file does not flood the event
            // loop with queued calls.
            if (percent != lastPercent) {
                lastPercent = percent;
                progressState->store(percent);
                report(percent / 100.0);
            }
        }
        // QFile buffers its writes, so the last bytes may fail only here; without this test a
        // cut-off file could pass as complete.
        if (!out.flush())
            return CopyResult::diskFull;
        // Closed before the rename that follows, which some platforms refuse for an open file.
        out.close();
        // The digest was built from the chunks as they were written, so the file need not be read
        // a second time.
        if (copied != expectedSize || QString::fromLatin1(hash.result().toHex()) != expectedSha)
            return CopyResult::verificationFailed;
        return CopyResult::ok;
    });
    co_await copying;
    const CopyResult result = copying.result();

    if (result != CopyResult::ok) {
        QFile::remove(partial);
        // Each case throws, so the code below this block runs only for a complete and verified
        // copy.
        switch (result) {
        case CopyResult::cancelled:
            qCInfo(lcLibrary) << "Download cancelled:" << fqid;
            throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::downloadCancelled,
                         QStringLiteral("The download was cancelled."));
        case CopyResult::verificationFailed:
            qCWarning(lcLibrary) << "Download failed verification:" << fqid;
            throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::downloadVerificationFailed,
                         QStringLiteral("The downloaded book is damaged. Please try again."));
        case CopyResult::diskFull:
            throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::deviceStorageFull,
                         QStringLiteral("There is not enough space on this device."));
        default:
            throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::downloadFailed,
                         QStringLiteral("The book could not be downloaded."));
        }
    }
    // A cancel can arrive after the thread's last look at the flag, and the account may have
    // changed during the copy. The file must not be recorded for someone else's session.
    if (cancelled->load() || !m_user.isSignedIn() || m_user.accountId() != account) {
        QFile::remove(partial);
        throw failed(QNTaskErrorDomainEnum::tessellor, PlatformErrorCode::downloadCancelled,
                     QStringLiteral("The download was cancelled."));
    }
    // QFile::rename does not replace an existing file, so an earlier copy has to go first.
    QFile::remove(*target);
    if (!QFile::rename(partial, *target)) {
        QFile::remove(partial);
        throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::downloadFailed,
                     QStringLiteral("The book could not be downloaded."));
    }
    // Written only once the file is in place. A book downloaded again, for instance in a newer
    // version, updates its one row.
    m_backend.database().execute(
        "INSERT INTO device_books (book_id, file_name, version, installed_at, size, sha256) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
        "ON CONFLICT(book_id) DO UPDATE SET file_name = excluded.file_name, version = excluded.version, "
        "installed_at = excluded.installed_at, size = excluded.size, sha256 = excluded.sha256",
        {fqid, fileName, entry->version, QDateTime::currentSecsSinceEpoch(), expectedSize, expectedSha});
    // liveBook also marks the shared object as downloaded, before the signals below announce the
    // copy.
    if (const auto record = getRecord(fqid))
        m_contentIndexer.index({liveBook(*record)});
    if (progress)
        progress(ProgressEvent{1.0});
    Q_EMIT downloadProgress(fqid, 1.0);
    Q_EMIT m_assetEvents.assetWasInstalled(fqid);
    Q_EMIT bookActivity(fqid);
}

// Only raises the flag and returns; the copy ends at its next look, and download() then cleans up
// and throws. An id with no running download is ignored, as value() gives a null pointer for it.
void LocalLibraryService::cancelDownload(const QString &fqid)
{
    if (const auto flag = m_downloads.value(fqid))
        flag->store(true);
}

// True from the start of the copy until download() is left, so also while the finished copy is
// being put in place and recorded.
bool LocalLibraryService::isDownloading(const QString &fqid) const
{
    return m_downloads.contains(fqid);
}

// A row in device_books marks a downloaded copy; without one the id is taken for a side-loaded
// book. Needs neither an account nor a connection.
QCoro::Task<void> LocalLibraryService::deleteFromDevice(QString fqid)
{
    const auto rows = m_backend.database().query("SELECT file_name FROM device_books WHERE book_id = ?1", {fqid});
    if (rows.empty()) {
        deleteSideLoaded(fqid);
        co_return;
    }
    // Announced while the file is still there, so that listeners can let go of it before it is
    // removed.
    Q_EMIT m_assetEvents.assetWillBeRemoved(fqid);
    // A copy that stays on the disk stays the book's copy: the book is still on the device.
    if (const auto path = resolveInside(m_backend.deviceBooksDir(), rows[0][0].toString());
        path && QFileInfo::exists(*path) && !QFile::remove(*path))
        throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::removalFailed,
                     QStringLiteral("The book's copy could not be removed from the device."));
    // The row goes after the file. A failed removal has thrown by now and left the row as it was.
    m_backend.database().execute("DELETE FROM device_books WHERE book_id = ?1", {fqid});
    // A licensed book stays in the library without its copy. Reading the record again finds no
    // file, and liveBook carries that over to the shared object; its return value is not needed.
    if (const auto record = getRecord(fqid))
        liveBook(*record);
    else if (const auto book = Book::find(fqid))
        book->setDownloaded(false);
    Q_EMIT bookActivity(fqid);
    Q_EMIT m_userEvents.userBookListUpdated();
}

// Deletes the file itself, not just the record, as the next scan would otherwise find it and bring
// the book back. An id without a row is passed over without an error or a signal.
void LocalLibraryService::deleteSideLoaded(const QString &fqid)
{
    const auto rows = m_backend.database().query("SELECT file_name FROM side_loaded WHERE book_id = ?1", {fqid});
    if (rows.empty())
        return;
    Q_EMIT m_assetEvents.assetWillBeRemoved(fqid);
    const QString folder = sideLoadedFolder();
    for (const auto &row : rows) {
        // With no folder set, or a name that does not resolve inside it, only the row is removed.
        const auto path = folder.isEmpty() ? std::nullopt : resolveInside(folder, row[0].toString());
        if (path && QFileInfo::exists(*path) && !QFile::remove(*path))
            throw failed(QNTaskErrorDomainEnum::content, PlatformErrorCode::removalFailed,
                         QStringLiteral("The book's file could not be removed from the device."));
    }
    m_backend.database().execute("DELETE FROM side_loaded WHERE book_id = ?1", {fqid});
    // No row is left from which to refresh the object, so its flag is cleared directly.
    if (const auto book = Book::find(fqid))
        book->setDownloaded(false);
    Q_EMIT bookActivity(fqid);
    Q_EMIT m_userEvents.userBookListUpdated();
}

QCoro::Task<QNBookVersionRecord> LocalLibraryService::versionCheck(QString fqid, bool)
{
    requireOnline();
    QNBookVersionRecord record;
    const auto entry = m_backend.catalogue().find(fqid);
    // A book that is not in the catalogue, such as a side-loaded one, gets a record with its
    // default values instead of an error.
    if (!entry)
        co_return record;
    record.remoteVersion = entry->version;
    // A book with no copy on the device has no row, and its local version comes out as 0.
    record.localVersion =
        m_backend.database().scalar("SELECT version FROM device_books WHERE book_id = ?1", {fqid}).toInt();
    // An update needs a copy to replace: local 2 and remote 3 give true, while local 0 and remote
    // 3 give false.
    record.remoteIsNewer = record.localVersion > 0 && record.remoteVersion > record.localVersion;
    co_return record;
}

// Holding stops only the indexer here, while releasing also lets the catalogue's fill go on.
void LocalLibraryService::holdContentIndexing(bool held)
{
    m_contentIndexer.setHeld(held);
    // Held for the same book's way: that way is at its end.
    if (!held)
        m_backend.catalogueFill().letGo();
}

void LocalLibraryService::noteBookActivity(const QString &fqid)
{
    // Activity is kept for an account, so without one nothing is recorded or signalled.
    if (!m_user.isSignedIn())
        return;
    LibraryStore(m_backend.database()).recordActivity(m_user.accountId(), fqid);
    // Follows the write, so a listener that reads the library again finds the activity already
    // stored.
    Q_EMIT bookActivity(fqid);
}

} // namespace tessellor
