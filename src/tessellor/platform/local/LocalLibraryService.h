#pragma once

#include "tessellor/platform/LibraryService.h"
#include "tessellor/search/LibraryContentSearch.h"
#include "tessellor/search/TitleSearchIndex.h"

#include <QDateTime>
#include <QHash>

#include <atomic>
#include <functional>
#include <memory>

namespace tessellor {

class LocalUserService;
class NetworkMonitor;
class PlatformBackend;
class QNAssetEventsMonitor;
class QNUserEventsMonitor;

// The library of the local platform: the catalogue's licensed books copied
// from the store folder into the device's book folder, and the book files of
// the side-loaded folder.
class LocalLibraryService : public LibraryService
{
    Q_OBJECT

public:
    // The side-loaded folder is read when needed, so a changed configuration counts.
    using FolderProvider = std::function<QString()>;

    // Tells the session's monitors (userEvents, assetEvents) of changed lists,
    // licences and books' files, and follows the account's sign-in and sign-out.
    LocalLibraryService(PlatformBackend &backend, LocalUserService &user, std::shared_ptr<NetworkMonitor> network,
                        QNUserEventsMonitor &userEvents, QNAssetEventsMonitor &assetEvents,
                        FolderProvider sideLoadedFolder);
    ~LocalLibraryService() override;

    QCoro::Task<std::vector<std::shared_ptr<Book>>> getBooks(std::optional<QNCategory> category,
                                                             QNLibraryFilterEnum filter,
                                                             QNLibrarySortOrderEnum sortBy) override;
    QCoro::Task<std::vector<QNCategory>> getCollections(QNCategoryKindEnum kind) override;
    QCoro::Task<void> addBook(QString fqid, QNCategory to) override;
    QCoro::Task<void> removeBook(QString fqid, QNCategory from) override;
    QCoro::Task<bool> isBookInCategory(QString fqid, QNCategory category) override;
    QCoro::Task<std::vector<QNBookSearchResults>> search(QString query, std::vector<std::shared_ptr<Book>> books,
                                                         QNSearchOptionEnum option) override;

    QCoro::Task<void> refresh(ProgressHandler progress = {}) override;
    bool isValid() const override { return m_valid; }

    std::shared_ptr<Book> getBook(const QString &fqid) const override;
    std::shared_ptr<Book> getBookForPath(const QString &fileName) const override;
    // The platform's record of a book of the library, if any.
    std::optional<LibraryBook> getRecord(const QString &fqid) const;
    QCoro::Task<void> scanForSideLoadedBooks() override;

    QCoro::Task<void> download(QString fqid, ProgressHandler progress = {}) override;
    void cancelDownload(const QString &fqid) override;
    bool isDownloading(const QString &fqid) const override;
    QCoro::Task<void> deleteFromDevice(QString fqid) override;
    QCoro::Task<QNBookVersionRecord> versionCheck(QString fqid, bool usingAlternateServer = false) override;
    void noteBookActivity(const QString &fqid) override;
    // Let go, it lets the catalogue's first fill go on too, if that is held (see LocalPlatform::Options).
    void holdContentIndexing(bool held) override;

    QString sideLoadedFolder() const;
    // Builds the text indexes of the downloaded books that content searches
    // go through, in the background; given the books by every read of the
    // whole library, a content search, a finished download and a scan of
    // the side-loaded folder.
    LibraryContentIndexer &contentIndexer() { return m_contentIndexer; }
    // Holds downloads to at most this many bytes a second (0: as fast as the
    // copy goes), as a slow network would: a developer setting.
    void setDownloadRateLimit(qint64 bytesPerSecond) { m_downloadRateLimit = qMax<qint64>(0, bytesPerSecond); }
    // The clock that dates the side-loaded books as they arrive; a test sets its own.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

Q_SIGNALS:
    // A scan of the side-loaded folder has ended.
    void sideLoadedScanFinished();

private:
    void onSignedIn();
    void onSignedOut();
    LibraryBook withPath(LibraryBook book) const;
    // The live Book of a record, brought up to date with it.
    std::shared_ptr<Book> liveBook(const LibraryBook &record) const;
    QString requireAccount() const;
    void requireOnline() const;
    // Removes a side-loaded book: its file in the folder and its record.
    void deleteSideLoaded(const QString &fqid);
    std::vector<QNBookSearchResults> searchTitles(const QString &text, const std::vector<std::shared_ptr<Book>> &books);
    QCoro::Task<std::vector<QNBookSearchResults>> searchContents(QString text,
                                                                 std::vector<std::shared_ptr<Book>> books);

    PlatformBackend &m_backend;
    LocalUserService &m_user;
    std::shared_ptr<NetworkMonitor> m_network;
    QNUserEventsMonitor &m_userEvents;
    QNAssetEventsMonitor &m_assetEvents;
    FolderProvider m_sideLoadedFolder;
    bool m_valid = false;
    QStringList m_knownLicences;
    bool m_scanning = false;
    QHash<QString, std::shared_ptr<std::atomic<bool>>> m_downloads;
    qint64 m_downloadRateLimit = 0;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    // The titles, authors and ISBNs of the books last searched.
    TitleSearchIndex m_titleIndex;
    LibraryContentIndexer m_contentIndexer;
    // Set when a newer content search starts: the older one gives up.
    std::shared_ptr<std::atomic_bool> m_contentSearchCancel;
};

} // namespace tessellor
