// The library: listing and sorting, collections, refresh, downloads and the
// side-loaded folder, with the events each of them sends.
#include "PlatformFixture.h"

#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/Waits.h"
#include "tessellor/platform/local/BookFileInfo.h"
#include "tessellor/search/BookSearch.h"

#include <QFile>
#include <QPdfDocument>
#include <QTest>

#include <sqlite3.h>

#include <atomic>

using namespace tessellor;
using namespace tessellor::testing;

namespace {

class LibraryTest : public PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        addCatalogueBook(QStringLiteral("book-b"), BookGenerator::Sample::nestedContents, true);
        addCatalogueBook(QStringLiteral("book-a"), BookGenerator::Sample::figuresAndMath, true);
        addCatalogueBook(QStringLiteral("book-unlicensed"), BookGenerator::Sample::nestedContents, false);
        m_account = createAccount(QStringLiteral("reader@example.org"));
        signIn(m_account);
    }

    std::vector<std::shared_ptr<Book>> books(std::optional<QNCategory> category = std::nullopt,
                                   QNLibrarySortOrderEnum sort = QNLibrarySortOrderEnum::natural,
                                   QNLibraryFilterEnum filter = QNLibraryFilterEnum::all)
    {
        return await(library().getBooks(category, filter, sort));
    }

    static QStringList ids(const std::vector<std::shared_ptr<Book>> &books)
    {
        QStringList result;
        for (const auto &book : books)
            result << book->id();
        return result;
    }

    QNCategory favorites()
    {
        const auto collections = await(library().getCollections(QNCategoryKindEnum::collection));
        EXPECT_FALSE(collections.empty());
        return collections.front();
    }

    QString storeFile(const QString &id)
    {
        return *backend().catalogue().filePath(*backend().catalogue().find(id));
    }

    // A book of one paragraph in the folder of side-loaded books.
    bool writeBook(const QString &name, const QString &title, const QString &text)
    {
        if (!QDir().mkpath(sideLoadedDir()))
            return false;
        testsupport::EpubWriter writer;
        writer.setTitle(title);
        testsupport::EpubSection section(QStringLiteral("one"), QStringLiteral("One"));
        section.body = QStringLiteral("<p>%1</p>").arg(text);
        writer.addSection(section);
        return writer.write(QDir(sideLoadedDir()).filePath(name));
    }

    // Whether the content indexer finishes its round with `count` books indexed.
    [[nodiscard]] bool indexed(int count)
    {
        return testsupport::waitFor([&] {
            return !library().contentIndexer().isRunning() && library().contentIndexer().indexed() == count
                && library().contentIndexer().total() == count;
        }, 20000);
    }
};

// Counts the openings of the books' text indexes through SQLite's file
// layer, which every database of the process is opened through.
class IndexOpenings
{
public:
    IndexOpenings()
        : m_base(sqlite3_vfs_find(nullptr))
        , m_counting(*m_base)
    {
        s_self = this;
        m_counting.zName = "counting-index-openings";
        m_counting.xOpen = &IndexOpenings::open;
        sqlite3_vfs_register(&m_counting, 1);
    }
    ~IndexOpenings()
    {
        sqlite3_vfs_register(m_base, 1);
        sqlite3_vfs_unregister(&m_counting);
        s_self = nullptr;
    }
    // The openings since the last call.
    int take() { return m_count.exchange(0); }

private:
    static int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
    {
        if ((flags & SQLITE_OPEN_MAIN_DB) && name && QByteArray(name).endsWith(".search"))
            ++s_self->m_count;
        return s_self->m_base->xOpen(s_self->m_base, name, file, flags, outFlags);
    }

    static inline IndexOpenings *s_self = nullptr;
    sqlite3_vfs *m_base;
    sqlite3_vfs m_counting;
    std::atomic_int m_count = 0;
};

} // namespace

TEST_F(LibraryTest, ListsLicensedBooksWithSortsAndFilters)
{
    EXPECT_EQ(ids(books()), (QStringList{QStringLiteral("book-b"), QStringLiteral("book-a")}));
    const auto byTitle = books(std::nullopt, QNLibrarySortOrderEnum::title);
    EXPECT_EQ(ids(byTitle), (QStringList{QStringLiteral("book-b"), QStringLiteral("book-a")}));
    EXPECT_EQ(byTitle[0]->title(), QStringLiteral("A Book of Many Parts"));
    ASSERT_TRUE(byTitle[0]->metadata());
    EXPECT_EQ(byTitle[0]->metadata()->getAuthor(), QStringLiteral("Pagemoor Samples"));
    EXPECT_EQ(byTitle[0]->contentKind(), QNContentKind::epub);
    EXPECT_FALSE(byTitle[0]->isDownloaded());
    EXPECT_FALSE(byTitle[0]->isSideLoaded());
    // One live object per book.
    EXPECT_EQ(byTitle[0], library().getBook(QStringLiteral("book-b")));

    // The book used last comes first in the recent order.
    QSignalSpy activity(&library(), &LibraryService::bookActivity);
    library().noteBookActivity(QStringLiteral("book-a"));
    EXPECT_EQ(activity.count(), 1);
    EXPECT_EQ(ids(books(std::nullopt, QNLibrarySortOrderEnum::recent)).first(), QStringLiteral("book-a"));
    // An activity in the same millisecond as the one before, or after the
    // clock stepped back, still makes its book the most recent.
    for (const QString &id : { QStringLiteral("book-b"), QStringLiteral("book-a") }) {
        backend().database().execute("UPDATE book_activity SET last_activity_at = ?1 WHERE account_id = ?2",
                                     {QDateTime::currentMSecsSinceEpoch() + 60000, m_account.id});
        library().noteBookActivity(id);
        EXPECT_EQ(ids(books(std::nullopt, QNLibrarySortOrderEnum::recent)).first(), id);
    }

    EXPECT_TRUE(books(std::nullopt, QNLibrarySortOrderEnum::natural, QNLibraryFilterEnum::downloaded).empty());
    EXPECT_FALSE(library().getBook(QStringLiteral("book-unlicensed")));

    // Signed out, the account's books are gone from the list.
    await(users().signOut());
    EXPECT_TRUE(books().empty());
    EXPECT_TRUE(errorOf(library().getCollections(QNCategoryKindEnum::collection)));
}

TEST_F(LibraryTest, FavoritesComeFirstAndMembershipSendsEvents)
{
    // A second collection sorting before "Favorites" by name still comes after it.
    backend().database().execute("INSERT INTO collections (account_id, kind, name, position) VALUES (?1, 2, 'Art', 0)",
                                 {m_account.id});
    const auto collections = await(library().getCollections(QNCategoryKindEnum::collection));
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0].getName(), QStringLiteral("Favorites"));
    EXPECT_EQ(collections[1].getName(), QStringLiteral("Art"));

    const QNCategory fav = favorites();
    QSignalSpy changed(&library(), &LibraryService::bookListCategoryChanged);
    await(library().addBook(QStringLiteral("book-a"), fav));
    await(library().addBook(QStringLiteral("book-b"), fav));
    await(library().addBook(QStringLiteral("book-b"), fav)); // already in: nothing changes
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.first().first().value<QNCategory>().getName(), QStringLiteral("Favorites"));
    EXPECT_TRUE(await(library().isBookInCategory(QStringLiteral("book-a"), fav)));
    EXPECT_EQ(ids(books(fav, QNLibrarySortOrderEnum::collectionOrder)),
              (QStringList{QStringLiteral("book-b"), QStringLiteral("book-a")}));

    await(library().removeBook(QStringLiteral("book-a"), fav));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(await(library().isBookInCategory(QStringLiteral("book-a"), fav)));
    EXPECT_EQ(ids(books(fav)), QStringList{QStringLiteral("book-b")});

    // Unknown books and collections of other accounts are refused.
    EXPECT_TRUE(errorOf(library().addBook(QStringLiteral("book-unlicensed"), fav)));
    EXPECT_TRUE(errorOf(library().addBook(QStringLiteral("book-a"), QNCategory(9999, QStringLiteral("X"),
                                                                              QNCategoryKindEnum::collection))));

    // Favorites is there again after it was lost.
    backend().database().execute("DELETE FROM collections WHERE account_id = ?1", {m_account.id});
    EXPECT_EQ(favorites().getName(), QStringLiteral("Favorites"));
}

TEST(NetworkMonitor, OnlineStatusStartsWithTheCurrentValue)
{
    auto monitor = std::make_shared<TessellorNetworkMonitor>();
    monitor->setForcedOnline(false);
    std::vector<bool> seen;
    auto subscription = monitor->onlineStatus().sink([&](const bool &online) { seen.push_back(online); });
    EXPECT_EQ(seen, std::vector<bool>{false});
    QSignalSpy changed(monitor.get(), &NetworkMonitor::isOnlineChanged);
    monitor->setForcedOnline(true);
    monitor->setForcedOnline(true);
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(monitor->isOnline());
    monitor->setForcedOnline(std::nullopt);
}

TEST_F(LibraryTest, RefreshNeedsTheNetworkAndReportsLicenceChanges)
{
    EXPECT_FALSE(library().isValid());
    m_network->setForcedOnline(false);
    const auto offline = errorOf(library().refresh());
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->kind(), TessellorError::Kind::taskFailed);
    EXPECT_EQ(offline->code(), 1001);
    EXPECT_FALSE(library().isValid());

    m_network->setForcedOnline(true);
    QSignalSpy licences(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::licenseInvalidated);
    QSignalSpy listUpdated(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userBookListUpdated);
    std::vector<double> fractions;
    await(library().refresh([&](const ProgressEvent &event) { fractions.push_back(event.fraction.value_or(-1)); }));
    EXPECT_TRUE(library().isValid());
    EXPECT_EQ(licences.count(), 0);
    EXPECT_EQ(fractions.back(), 1.0);

    backend().accounts().grantLicence(m_account.id, QStringLiteral("book-unlicensed"));
    await(library().refresh());
    EXPECT_EQ(licences.count(), 1);
    EXPECT_EQ(listUpdated.count(), 1);
    EXPECT_TRUE(library().getBook(QStringLiteral("book-unlicensed")));
}

TEST_F(LibraryTest, DownloadVerifiesTheCopyBeforeItCounts)
{
    QSignalSpy installed(&TessellorSession::shared().assetEvents(), &QNAssetEventsMonitor::assetWasInstalled);
    const auto live = library().getBook(QStringLiteral("book-a"));
    ASSERT_TRUE(live);
    QSignalSpy stateChanged(live.get(), &Book::stateChanged);
    std::vector<double> fractions;
    await(library().download(QStringLiteral("book-a"), [&](const ProgressEvent &e) {
        fractions.push_back(e.fraction.value_or(-1));
    }));
    const auto book = library().getBook(QStringLiteral("book-a"));
    ASSERT_TRUE(book);
    EXPECT_EQ(book, live);
    EXPECT_TRUE(live->isDownloaded());
    EXPECT_GE(stateChanged.count(), 1);
    const QString path = live->contentPath();
    EXPECT_TRUE(path.startsWith(deviceDir()));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(BookFileInfo::read(path));
    EXPECT_NO_THROW(live->openContent());
    EXPECT_EQ(installed.count(), 1);
    EXPECT_EQ(fractions.front(), 0.0);
    EXPECT_EQ(fractions.back(), 1.0);
    EXPECT_FALSE(await(library().versionCheck(QStringLiteral("book-a"))).remoteIsNewer);

    // The platform gets a new edition: the version check sees it.
    auto entry = *backend().catalogue().find(QStringLiteral("book-a"));
    entry.version += 1;
    backend().catalogue().upsert(entry);
    EXPECT_TRUE(await(library().versionCheck(QStringLiteral("book-a"))).remoteIsNewer);

    QSignalSpy removing(&TessellorSession::shared().assetEvents(), &QNAssetEventsMonitor::assetWillBeRemoved);
    await(library().deleteFromDevice(QStringLiteral("book-a")));
    EXPECT_EQ(removing.count(), 1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(live->isDownloaded());
}

TEST_F(LibraryTest, ABookFileChangedAfterItsDownloadIsNeverReadAsTheBook)
{
    const auto openError = [](const std::shared_ptr<Book> &book) {
        try {
            book->openContent();
        } catch (const BookOpenError &error) {
            return std::optional<BookOpenError::Kind>(error.kind());
        }
        return std::optional<BookOpenError::Kind>();
    };
    await(library().download(QStringLiteral("book-a"), {}));
    auto live = library().getBook(QStringLiteral("book-a"));
    ASSERT_TRUE(live);
    const QString path = live->contentPath();
    EXPECT_FALSE(openError(live));

    // Another whole book put in its place: found at once, though its content was read before.
    const QString other = scratch(QStringLiteral("other.epub"));
    ASSERT_TRUE(BookGenerator::writeEpub(other, BookGenerator::Sample::nestedContents));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(other, path));
    EXPECT_EQ(openError(live), BookOpenError::Kind::corruptContent);
    EXPECT_THROW(await(live->loadContent()), BookOpenError);

    // And at the next start, from what the platform kept of the download.
    live.reset();
    installPlatform();
    live = library().getBook(QStringLiteral("book-a"));
    ASSERT_TRUE(live);
    ASSERT_TRUE(live->isDownloaded());
    EXPECT_EQ(openError(live), BookOpenError::Kind::corruptContent);

    // Downloaded again, it reads; one byte changed in place, of the same size, is found too.
    await(library().download(QStringLiteral("book-a"), {}));
    EXPECT_FALSE(openError(live));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(file.size() / 2));
    const char byte = file.peek(1).at(0);
    file.write(QByteArray(1, char(byte ^ 0x5a)));
    file.close();
    EXPECT_EQ(openError(live), BookOpenError::Kind::corruptContent);

    // A copy from before downloads kept their size and hash is held to the
    // catalogue's, for the version it is.
    await(library().download(QStringLiteral("book-a"), {}));
    backend().database().execute("UPDATE device_books SET size = NULL, sha256 = NULL");
    live.reset();
    installPlatform();
    live = library().getBook(QStringLiteral("book-a"));
    EXPECT_FALSE(openError(live));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(other, path));
    EXPECT_EQ(openError(live), BookOpenError::Kind::corruptContent);
}

TEST_F(LibraryTest, FailedDownloadsLeaveNothingBehind)
{
    // A store file changed after it was catalogued fails its checksum.
    {
        QFile file(storeFile(QStringLiteral("book-b")));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(file.size() / 2);
        file.write("tampered");
    }
    const auto damaged = errorOf(library().download(QStringLiteral("book-b")));
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->code(), code(PlatformErrorCode::downloadVerificationFailed));

    m_network->setForcedOnline(false);
    const auto offline = errorOf(library().download(QStringLiteral("book-a")));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->code(), 1001);
    m_network->setForcedOnline(true);

    const auto notHeld = errorOf(library().download(QStringLiteral("book-unlicensed")));
    ASSERT_TRUE(notHeld);
    EXPECT_EQ(notHeld->code(), code(PlatformErrorCode::bookNotLicensed));

    // Cancelled as soon as it starts (the first progress report comes before any copying).
    bool sawRunning = false;
    const auto cancelled = errorOf(library().download(QStringLiteral("book-a"), [&](const ProgressEvent &) {
        if (library().isDownloading(QStringLiteral("book-a"))) {
            sawRunning = true;
            library().cancelDownload(QStringLiteral("book-a"));
        }
    }));
    EXPECT_TRUE(sawRunning);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->code(), code(PlatformErrorCode::downloadCancelled));
    EXPECT_FALSE(library().isDownloading(QStringLiteral("book-a")));

    EXPECT_TRUE(QDir(deviceDir()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(library().getBook(QStringLiteral("book-a"))->isDownloaded());
    EXPECT_FALSE(library().getBook(QStringLiteral("book-b"))->isDownloaded());

    // After the failures a clean download still works.
    await(library().download(QStringLiteral("book-a")));
    EXPECT_TRUE(library().getBook(QStringLiteral("book-a"))->isDownloaded());
}

TEST_F(LibraryTest, SideLoadedBooksAreScannedAndFoundByFileName)
{
    ASSERT_TRUE(QDir().mkpath(sideLoadedDir()));
    const QString epub = QDir(sideLoadedDir()).filePath(QStringLiteral("My Book.epub"));
    ASSERT_TRUE(BookGenerator::writeEpub(epub, BookGenerator::Sample::figuresAndMath));
    ASSERT_TRUE(BookGenerator::writeLabelledPdf(QDir(sideLoadedDir()).filePath(QStringLiteral("pages.pdf"))));
    {
        QFile junk(QDir(sideLoadedDir()).filePath(QStringLiteral("not-a-book.epub")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("plain text");
    }
    // A link out of the folder is not followed.
    const QString outside = scratch(QStringLiteral("outside.epub"));
    ASSERT_TRUE(BookGenerator::writeEpub(outside, BookGenerator::Sample::nestedContents));
    ASSERT_TRUE(QFile::link(outside, QDir(sideLoadedDir()).filePath(QStringLiteral("link.epub"))));

    QSignalSpy listUpdated(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userBookListUpdated);
    QSignalSpy installed(&TessellorSession::shared().assetEvents(), &QNAssetEventsMonitor::assetWasInstalled);
    await(library().scanForSideLoadedBooks());
    EXPECT_EQ(listUpdated.count(), 1);
    EXPECT_EQ(installed.count(), 2);

    const auto book = library().getBookForPath(QStringLiteral("My Book.epub"));
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isSideLoaded());
    EXPECT_TRUE(book->isDownloaded());
    EXPECT_EQ(book->title(), QStringLiteral("Figures and Formulas"));
    EXPECT_EQ(book->contentPath(), epub);
    EXPECT_TRUE(library().getBookForPath(QStringLiteral("pages.pdf")));
    EXPECT_EQ(library().getBookForPath(QStringLiteral("pages.pdf"))->contentKind(), QNContentKind::pdf);
    EXPECT_FALSE(library().getBookForPath(QStringLiteral("not-a-book.epub")));
    EXPECT_FALSE(library().getBookForPath(QStringLiteral("link.epub")));
    EXPECT_FALSE(library().getBookForPath(QStringLiteral("../outside.epub")));
    EXPECT_TRUE(library().getBook(book->id()));
    EXPECT_EQ(books(std::nullopt, QNLibrarySortOrderEnum::natural, QNLibraryFilterEnum::sideLoaded).size(), 2u);

    // A second scan of unchanged files changes nothing; a removed file leaves the library.
    await(library().scanForSideLoadedBooks());
    EXPECT_EQ(listUpdated.count(), 1);
    const QString id = book->id();
    ASSERT_TRUE(QFile::remove(epub));
    await(library().scanForSideLoadedBooks());
    EXPECT_EQ(listUpdated.count(), 2);
    EXPECT_FALSE(library().getBookForPath(QStringLiteral("My Book.epub")));
    EXPECT_FALSE(library().getBook(id));
    EXPECT_FALSE(book->isDownloaded());
}

// Books that arrive in the side-loaded folder together come in one scan and
// share its time: among themselves they stand by title in the order of the
// books added last, however the clock moves while the scan records them; a
// book of a later scan comes before them.
TEST_F(LibraryTest, SideLoadedBooksThatArriveTogetherStandByTitleAfterTheOnesAddedLater)
{
    // A second on at every reading: a book dated as it is recorded would
    // come before the ones recorded before it in the same scan.
    auto now = std::make_shared<QDateTime>(QDateTime::currentDateTimeUtc());
    library().setClock([now] { return *now = now->addSecs(1); });
    const auto titles = [&] {
        QStringList result;
        for (const auto &book : books(std::nullopt, QNLibrarySortOrderEnum::recent, QNLibraryFilterEnum::sideLoaded))
            result << book->title();
        return result;
    };
    ASSERT_TRUE(writeBook(QStringLiteral("a.epub"), QStringLiteral("Aster Road"), QStringLiteral("One.")));
    ASSERT_TRUE(writeBook(QStringLiteral("b.epub"), QStringLiteral("Bramble Lane"), QStringLiteral("Two.")));
    await(library().scanForSideLoadedBooks());
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Aster Road"), QStringLiteral("Bramble Lane")}));
    ASSERT_TRUE(writeBook(QStringLiteral("c.epub"), QStringLiteral("Curlew Marsh"), QStringLiteral("Three.")));
    await(library().scanForSideLoadedBooks());
    EXPECT_EQ(titles(),
              (QStringList{QStringLiteral("Curlew Marsh"), QStringLiteral("Aster Road"), QStringLiteral("Bramble Lane")}));
}

// Removing a side-loaded book from the device takes its file from the folder
// and the book from the library (there is no copy in the cloud to fall back on).
TEST_F(LibraryTest, ASideLoadedBookRemovedFromTheDeviceLeavesTheLibraryWithItsFile)
{
    ASSERT_TRUE(QDir().mkpath(sideLoadedDir()));
    const QString epub = QDir(sideLoadedDir()).filePath(QStringLiteral("Kept.epub"));
    const QString other = QDir(sideLoadedDir()).filePath(QStringLiteral("Other.epub"));
    ASSERT_TRUE(BookGenerator::writeEpub(epub, BookGenerator::Sample::figuresAndMath));
    ASSERT_TRUE(BookGenerator::writeEpub(other, BookGenerator::Sample::nestedContents));
    await(library().scanForSideLoadedBooks());
    const auto book = library().getBookForPath(QStringLiteral("Kept.epub"));
    ASSERT_TRUE(book);
    const QString id = book->id();

    QSignalSpy listUpdated(&TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userBookListUpdated);
    QSignalSpy removing(&TessellorSession::shared().assetEvents(), &QNAssetEventsMonitor::assetWillBeRemoved);
    await(library().deleteFromDevice(id));
    EXPECT_FALSE(QFile::exists(epub));
    EXPECT_TRUE(QFile::exists(other)) << "only that book's file goes";
    EXPECT_FALSE(library().getBook(id));
    EXPECT_FALSE(library().getBookForPath(QStringLiteral("Kept.epub")));
    EXPECT_FALSE(book->isDownloaded());
    EXPECT_EQ(removing.count(), 1);
    EXPECT_EQ(listUpdated.count(), 1);
    EXPECT_EQ(books(std::nullopt, QNLibrarySortOrderEnum::natural, QNLibraryFilterEnum::sideLoaded).size(), 1u);
    // A later scan does not bring it back.
    await(library().scanForSideLoadedBooks());
    EXPECT_FALSE(library().getBook(id));
}

// A side-loaded PDF is listed under the title and author its document
// information gives, else under its file name.
TEST_F(LibraryTest, SideLoadedPdfsAreListedUnderTheirOwnTitles)
{
    ASSERT_TRUE(QDir().mkpath(sideLoadedDir()));
    struct Case
    {
        const char *file;
        QByteArray bytes;
        QString title;
        QString author;
    };
    const Case cases[] = {
        { "harbour-charts.pdf",
          testsupport::PdfWriter().setTitle(QStringLiteral("Harbour Charts")).setAuthor(QStringLiteral("Ana Ribeiro")).toByteArray(),
          QStringLiteral("Harbour Charts"), QStringLiteral("Ana Ribeiro") },
        { "untitled-notes.pdf", testsupport::PdfWriter().setTitle(QString()).setAuthor(QString()).toByteArray(),
          QStringLiteral("untitled-notes"), QString() },
        // The PDF library cannot read it: listed as before, by its name.
        { "damaged-scan.pdf", QByteArray("%PDF-1.7\nnot a pdf after all"), QStringLiteral("damaged-scan"), QString() },
    };
    for (const Case &c : cases) {
        QFile file(QDir(sideLoadedDir()).filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
    }
    await(library().scanForSideLoadedBooks());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const auto book = library().getBookForPath(QString::fromLatin1(c.file));
        ASSERT_TRUE(book);
        EXPECT_EQ(book->title(), c.title);
        ASSERT_TRUE(book->metadata());
        EXPECT_EQ(book->metadata()->getAuthor(), c.author);
    }
}

TEST_F(LibraryTest, GeneratedSamplesAreReadableBooks)
{
    const QString pdfPath = scratch(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(BookGenerator::writeLabelledPdf(pdfPath));
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(pdfPath), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 6);
    const QStringList expected = {QStringLiteral("i"), QStringLiteral("ii"), QStringLiteral("iii"),
                                  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    for (int page = 0; page < 6; ++page)
        EXPECT_EQ(pdf.pageLabel(page), expected[page]) << page;

    const QString epubPath = scratch(QStringLiteral("nested.epub"));
    ASSERT_TRUE(BookGenerator::writeEpub(epubPath, BookGenerator::Sample::nestedContents));
    const auto info = BookFileInfo::read(epubPath);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, QStringLiteral("A Book of Many Parts"));
    EXPECT_EQ(info->identifier, BookGenerator::identifier(BookGenerator::Sample::nestedContents));

    // The seeding step fills the catalogue with the samples and the system's manuals.
    // Each entry carries the size and sum of its copy in the store, which
    // every download is checked against.
    CatalogueSeeder seeder(backend());
    const int added = await(seeder.seed());
    QList<CatalogueSeeder::Source> sources = CatalogueSeeder::systemBooks();
    for (const char *sample : {"sample-many-parts", "sample-figures-and-formulas", "sample-numbered-pages"})
        sources.append({QString(), QString::fromLatin1(sample), true});
    EXPECT_EQ(added, sources.size());
    for (const auto &source : std::as_const(sources)) {
        SCOPED_TRACE(source.id.toStdString());
        const auto entry = backend().catalogue().find(source.id);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->starter, source.starter);
        const auto file = backend().catalogue().filePath(*entry);
        ASSERT_TRUE(file);
        EXPECT_EQ(QFileInfo(*file).size(), entry->size);
        EXPECT_EQ(sha256OfFile(*file), entry->sha256);
        if (!source.path.isEmpty()) {
            EXPECT_EQ(sha256OfFile(source.path), entry->sha256) << "the system's file, as it is";
        }
    }
}

TEST_F(LibraryTest, ContentSearchFindsTheTextOfDownloadedBooksIndexedInTheBackground)
{
    ASSERT_TRUE(writeBook(QStringLiteral("a.epub"), QStringLiteral("Alpha"), QStringLiteral("The grey heron stood.")));
    ASSERT_TRUE(writeBook(QStringLiteral("b.epub"), QStringLiteral("Beta"), QStringLiteral("No birds at all.")));
    ASSERT_TRUE(writeBook(QStringLiteral("c.epub"), QStringLiteral("Gamma"),
                          QStringLiteral("A Héron, and \"another\" HERON.")));
    QSignalSpy progress(&library(), &LibraryService::contentIndexProgress);
    await(library().scanForSideLoadedBooks());
    ASSERT_TRUE(indexed(3));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), QVariantList({3, 3}));

    // The books with hits, in the order given, each with its hits in book
    // order; case and marks do not count, and the words are never syntax.
    const auto all = books();
    const auto search = [&](const QString &terms) {
        return await(library().search(terms, all, QNSearchOptionEnum::contents));
    };
    const auto results = search(QStringLiteral(" heron "));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].getBookIdentifier(), library().getBookForPath(QStringLiteral("a.epub"))->id());
    EXPECT_EQ(results[1].getBookIdentifier(), library().getBookForPath(QStringLiteral("c.epub"))->id());
    for (const auto &result : results) {
        EXPECT_TRUE(result.hasTextHits);
        EXPECT_FALSE(result.isTitleHit);
        EXPECT_EQ(result.getSearchTerms(), QStringLiteral("heron"));
        ASSERT_TRUE(result.getTextHits());
    }
    ASSERT_EQ(results[1].getTextHits()->size(), 2);
    const BookTextHit &second = results[1].getTextHits()->at(1);
    EXPECT_EQ(second.snippet.mid(second.matchStart, second.matchLength), QStringLiteral("HERON"));
    EXPECT_TRUE(second.location.cfi().isValid());
    EXPECT_EQ(search(QStringLiteral("\"another\"")).size(), 1u);
    EXPECT_TRUE(search(QStringLiteral("heron OR birds")).empty());
    EXPECT_TRUE(search(QStringLiteral("   ")).empty());
    // A title search gives no text hits.
    for (const auto &result : await(library().search(QStringLiteral("gamma"), all, QNSearchOptionEnum::titlesAndAuthors)))
        EXPECT_FALSE(result.getTextHits());

    // After a restart the indexes built are kept: only the book whose index
    // went missing is built again.
    // The indexes stay out of the folder of imported books.
    EXPECT_EQ(QDir(sideLoadedDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("a.epub"), QStringLiteral("b.epub"), QStringLiteral("c.epub")}));
    const QString indexOfB = BookSearchIndex::indexPathFor(QDir(sideLoadedDir()).filePath(QStringLiteral("b.epub")),
                                                           BookSearch::cacheFolder());
    ASSERT_TRUE(QFile::exists(indexOfB));
    ASSERT_TRUE(QFile::remove(indexOfB));
    installPlatform();
    QSignalSpy again(&library(), &LibraryService::contentIndexProgress);
    books();
    ASSERT_TRUE(indexed(3));
    ASSERT_FALSE(again.isEmpty());
    EXPECT_EQ(again.first(), QVariantList({2, 3}));
    EXPECT_TRUE(QFile::exists(indexOfB));
    EXPECT_EQ(await(library().search(QStringLiteral("birds"), books(), QNSearchOptionEnum::contents)).size(), 1u);
}

// Held (a book on its way to the screen), the indexer builds no index: the
// books wait, a search meanwhile counts them as not indexed and finds nothing
// in them; let go, it builds them all and the search finds their text. A hold
// let go before it mattered leaves nothing waiting.
TEST_F(LibraryTest, ContentIndexingHeldBuildsNothingUntilLetGo)
{
    ASSERT_TRUE(writeBook(QStringLiteral("a.epub"), QStringLiteral("Alpha"), QStringLiteral("The grey heron stood.")));
    ASSERT_TRUE(writeBook(QStringLiteral("b.epub"), QStringLiteral("Beta"), QStringLiteral("A heron and birds.")));
    library().holdContentIndexing(true);
    EXPECT_TRUE(library().contentIndexer().isHeld());
    await(library().scanForSideLoadedBooks());
    testsupport::wait(500); // proves that nothing is built while held
    EXPECT_EQ(library().contentIndexer().indexed(), 0);
    EXPECT_EQ(library().contentIndexer().total(), 2);
    const auto cacheFolder = BookSearch::cacheFolder();
    for (const char *name : {"a.epub", "b.epub"}) {
        EXPECT_FALSE(QFile::exists(BookSearchIndex::indexPathFor(
            QDir(sideLoadedDir()).filePath(QString::fromLatin1(name)), cacheFolder)))
            << name << " was indexed while held";
    }
    EXPECT_TRUE(await(library().search(QStringLiteral("heron"), books(), QNSearchOptionEnum::contents)).empty());

    library().holdContentIndexing(false);
    EXPECT_FALSE(library().contentIndexer().isHeld());
    ASSERT_TRUE(indexed(2));
    EXPECT_EQ(await(library().search(QStringLiteral("heron"), books(), QNSearchOptionEnum::contents)).size(), 2u);

    // Held and let go again with nothing to build: a new book is indexed as before.
    library().holdContentIndexing(true);
    library().holdContentIndexing(false);
    ASSERT_TRUE(writeBook(QStringLiteral("c.epub"), QStringLiteral("Gamma"), QStringLiteral("A heron again.")));
    await(library().scanForSideLoadedBooks());
    ASSERT_TRUE(indexed(3));
    EXPECT_EQ(await(library().search(QStringLiteral("heron"), books(), QNSearchOptionEnum::contents)).size(), 3u);
}

TEST_F(LibraryTest, ContentIndexesFoundCurrentAreNotOpenedAgainUntilTheirBookChanges)
{
    ASSERT_TRUE(writeBook(QStringLiteral("a.epub"), QStringLiteral("Alpha"), QStringLiteral("The grey heron stood.")));
    ASSERT_TRUE(writeBook(QStringLiteral("b.epub"), QStringLiteral("Beta"), QStringLiteral("A heron and birds.")));
    IndexOpenings openings;
    await(library().scanForSideLoadedBooks());
    ASSERT_TRUE(indexed(2));
    // The indexes built are found current.
    books();
    ASSERT_TRUE(indexed(2));
    (void)openings.take();

    // Every reading of the whole library gives the indexer all books again:
    // the indexes it found current are not opened for that.
    QSignalSpy progress(&library(), &LibraryService::contentIndexProgress);
    for (int i = 0; i < 3; ++i) {
        books();
        ASSERT_TRUE(indexed(2));
    }
    EXPECT_EQ(progress.count(), 3);
    EXPECT_EQ(openings.take(), 0);

    // A content search opens each book's index once.
    const auto search = [&](const QString &terms) {
        return await(library().search(terms, books(), QNSearchOptionEnum::contents));
    };
    EXPECT_EQ(search(QStringLiteral("heron")).size(), 2u);
    ASSERT_TRUE(indexed(2));
    EXPECT_EQ(openings.take(), 2);

    // A changed book is indexed anew, the other one is not.
    progress.clear();
    ASSERT_TRUE(writeBook(QStringLiteral("a.epub"), QStringLiteral("Alpha"), QStringLiteral("A kestrel hovered.")));
    books();
    ASSERT_TRUE(indexed(2));
    ASSERT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.first(), QVariantList({1, 2}));
    const auto kestrel = search(QStringLiteral("kestrel"));
    ASSERT_EQ(kestrel.size(), 1u);
    EXPECT_EQ(kestrel[0].getBookIdentifier(), library().getBookForPath(QStringLiteral("a.epub"))->id());
    EXPECT_EQ(search(QStringLiteral("heron")).size(), 1u);
}

TEST_F(LibraryTest, ABookWhoseTextCannotBeReadIsNotReadAgainUntilItChanges)
{
    ASSERT_TRUE(writeBook(QStringLiteral("a.epub"), QStringLiteral("Alpha"), QStringLiteral("The grey heron stood.")));
    // A book the library lists whose chapter is not in its file.
    const auto writeBroken = [&](const QString &title) {
        testsupport::EpubWriter writer;
        writer.setTitle(title).addSections(1).setDefect(testsupport::EpubWriter::Defect::missingContentFile);
        return writer.write(QDir(sideLoadedDir()).filePath(QStringLiteral("broken.epub")));
    };
    ASSERT_TRUE(writeBroken(QStringLiteral("Broken")));
    QSignalSpy progress(&library(), &LibraryService::contentIndexProgress);
    await(library().scanForSideLoadedBooks());
    ASSERT_TRUE(indexed(2));
    // The round read the broken book: a step of progress for it.
    ASSERT_GE(progress.count(), 2);
    EXPECT_EQ(progress.last(), QVariantList({2, 2}));

    // Later rounds count it as looked at without reading it: one line of progress each, all done.
    for (int i = 0; i < 3; ++i) {
        progress.clear();
        books();
        ASSERT_TRUE(indexed(2));
        ASSERT_EQ(progress.count(), 1) << i;
        EXPECT_EQ(progress.first(), QVariantList({2, 2})) << i;
    }

    // Changed, it is read again.
    ASSERT_TRUE(writeBroken(QStringLiteral("Broken Again")));
    progress.clear();
    books();
    ASSERT_TRUE(indexed(2));
    ASSERT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.first(), QVariantList({1, 2}));
}
