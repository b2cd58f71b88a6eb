/*
 * Keeps one live Book per ID in a registry and gives access to its record and its parsed content.
 * Content is read on demand, either at once by openContent() or on a worker thread by
 * loadContent(); both go through parseChecked() and offer the result to adopt(), which caches it
 * with a stamp of the file. parsedContent() compares that stamp with the file before it hands the
 * cache out again. Changing the path, the download state or the expected file drops the cache.
 * m_mutex guards the record and the cache, and signals are emitted after it is released, so a slot
 * may call the getters.
 */
#include "tessellor/books/Book.h"

#include "tessellor/core/StageTrace.h"

#include <QCoroFuture>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent>

#include <sys/stat.h>

namespace tessellor {

namespace {

// Guards the map for get(), find() and the deleter of a Book. The weak pointers let a Book go when
// its last user does.
struct Registry
{
    QMutex mutex;
    QHash<QString, std::weak_ptr<Book>> books;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

// Refuses blank IDs and those holding a comma, ":::" or "|||": "a,b" fails, while "a:b" passes.
bool Book::isValidId(const QString &id)
{
    return !id.trimmed().isEmpty() && !id.contains(u',') && !id.contains(QLatin1String(":::"))
        && !id.contains(QLatin1String("|||"));
}

std::shared_ptr<Book> Book::get(const BookRecord &record)
{
    if (!isValidId(record.id))
        return nullptr;
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // A Book that is already alive is returned as it is; the record passed in is then ignored.
    if (auto alive = r.books.value(record.id).lock())
        return alive;
    // The deleter takes the entry out of the registry. Between the last release and the lock,
    // get() may have registered a new Book under the same ID; its entry has not expired and must
    // stay. The Book is deleted only after the lock is released.
    std::shared_ptr<Book> book(new Book(record), [](Book *b) {
        Registry &r = registry();
        {
            QMutexLocker lock(&r.mutex);
            const auto it = r.books.find(b->id());
            if (it != r.books.end() && it->expired())
                r.books.erase(it);
        }
        delete b;
    });
    r.books.insert(record.id, book);
    return book;
}

std::shared_ptr<Book> Book::find(const QString &id)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    return r.books.value(id).lock();
}

Book::Book(const BookRecord &record) : m_id(record.id), m_record(record) {}

Book::~Book() = default;

std::shared_ptr<const QNBookMetadata> Book::metadata() const
{
    QMutexLocker lock(&m_mutex);
    // Metadata from the record wins over what was read from the file.
    return m_record.metadata ? m_record.metadata : m_contentMetadata;
}

// Falls back from the metadata title to the file name without its last suffix, then to the ID. A
// path ending in "Atlas.v2.epub" gives "Atlas.v2". Each getter locks for itself, so no lock is
// held here.
QString Book::title() const
{
    if (const auto meta = metadata(); meta && !meta->getTitle().isEmpty())
        return meta->getTitle();
    const QString path = contentPath();
    if (!path.isEmpty())
        return QFileInfo(path).completeBaseName();
    return m_id;
}

QString Book::titleNoEdition() const
{
    return QNBookMetadata::stripEdition(title());
}

QNContentKind Book::contentKind() const
{
    QMutexLocker lock(&m_mutex);
    // The parsed content decides only while the record leaves the kind undetermined.
    if (m_record.contentKind == QNContentKind::undetermined && m_content)
        return m_content->kind();
    return m_record.contentKind;
}

bool Book::isDownloaded() const
{
    QMutexLocker lock(&m_mutex);
    return m_record.isDownloaded;
}

bool Book::isSideLoaded() const
{
    QMutexLocker lock(&m_mutex);
    return m_record.isSideLoaded;
}

QString Book::urlString() const
{
    QMutexLocker lock(&m_mutex);
    return m_record.urlString;
}

QString Book::contentPath() const
{
    QMutexLocker lock(&m_mutex);
    return m_record.contentPath;
}

// Reads and parses the file on the calling thread if no valid content is cached. A book that
// cannot be opened counts as having no labels; exceptions of other types pass through.
bool Book::containsPageLabels()
{
    if (!isDownloaded())
        return false;
    try {
        return openContent()->containsPageLabels();
    } catch (const BookOpenError &) {
        return false;
    }
}

void Book::setDownloaded(bool downloaded)
{
    {
        QMutexLocker lock(&m_mutex);
        // Setting the same value again keeps the parsed content and emits nothing.
        if (m_record.isDownloaded == downloaded)
            return;
        m_record.isDownloaded = downloaded;
    }
    // A book downloaded again may have new content.
    dropContent();
    // Emitted with m_mutex free, since a slot connected directly may call isDownloaded() and lock
    // it again.
    emit stateChanged();
}

void Book::setSideLoaded(bool sideLoaded)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_record.isSideLoaded == sideLoaded)
            return;
        m_record.isSideLoaded = sideLoaded;
    }
    emit stateChanged();
}

void Book::setContentPath(const QString &path)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_record.contentPath == path)
            return;
        m_record.contentPath = path;
    }
    // Content of the old file must not be served for the new path. dropContent() locks m_mutex
    // itself, so it is called outside the block above.
    dropContent();
    emit stateChanged();
}

void Book::setUrlString(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    m_record.urlString = url;
}

void Book::setContentKind(QNContentKind kind)
{
    QMutexLocker lock(&m_mutex);
    m_record.contentKind = kind;
}

// Passing null makes metadata() fall back to what was read from the content.
void Book::setMetadata(std::shared_ptr<const QNBookMetadata> metadata)
{
    {
        QMutexLocker lock(&m_mutex);
        m_record.metadata = std::move(metadata);
    }
    emit metadataChanged();
}

void Book::setExpectedFile(const std::optional<BookFileFacts> &facts)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_record.expectedFile == facts)
            return;
        m_record.expectedFile = facts;
    }
    // The cached content was checked against the old facts, so the next use must read the file
    // again.
    dropContent();
}

// Size, modification time in nanoseconds and inode together identify the file's state; 2 s and 5
// ns become 2,000,000,005. The inode tells apart a replaced file with the same size and time. An
// empty path or a failed stat gives a default stamp.
Book::FileStamp Book::stampOf(const QString &path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return { qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
             quint64(info.st_ino) };
}

// Parses the file, after checking its size and SHA-256 when facts are expected. The stamp is taken
// before anything is read, so a later change shows as a difference from it. It uses only its
// arguments, which lets startLoad() run it on a worker thread.
std::shared_ptr<const BookContent> Book::parseChecked(const QString &path,
                                                      const std::optional<BookFileFacts> &expected,
                                                      FileStamp &stamp)
{
    stamp = stampOf(path);
    if (expected && stamp.size >= 0) {
        const auto changed = [] {
            return BookOpenError(BookOpenError::Kind::corruptContent,
                                 QStringLiteral("The book's file was changed on this computer after it was downloaded."));
        };
        // The size is compared first because it spares hashing the whole file; a negative expected
        // size skips this test.
        if (expected->size >= 0 && stamp.size != expected->size)
            throw changed();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw BookOpenError(BookOpenError::Kind::other, QStringLiteral("The book file cannot be read."));
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // toHex() gives lower-case digits, so the expected hash is lowered to match.
        if (!hash.addData(&file) || QString::fromLatin1(hash.result().toHex()) != expected->sha256.toLower())
            throw changed();
        // Changed while it was read: not the file that was checked.
        if (stampOf(path) != stamp)
            throw changed();
    }
    TESSELLOR_STAGE << "book parse begins: " << QFileInfo(path).fileName();
    auto content = BookContent::open(path);
    TESSELLOR_STAGE << "book parse ends: " << QFileInfo(path).fileName();
    return content;
}

void Book::dropContent()
{
    QMutexLocker lock(&m_mutex);
    m_content.reset();
    m_contentMetadata.reset();
    // A load still running is not stopped, but later calls no longer join it and start a new one.
    m_pending.reset();
}

// Never parses: null means the caller has to read the file. Stale content is not cleared here;
// adopt() replaces it once a new stamp arrives.
std::shared_ptr<const BookContent> Book::parsedContent() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_content)
        return nullptr;
    // Content parsed from a checked file stands only while the file does;
    // from another file, until the file is changed (a file gone keeps it).
    const FileStamp now = stampOf(m_record.contentPath);
    if (now != m_contentStamp && (m_record.expectedFile || now.size >= 0))
        return nullptr;
    return m_content;
}

// Caches a result that was parsed without holding the lock, so the record is checked again first.
// A result that is dropped here is still returned to the caller that asked for it.
void Book::adopt(const std::shared_ptr<const BookContent> &content, const QString &path, const FileStamp &stamp)
{
    bool metadataArrived = false;
    {
        QMutexLocker lock(&m_mutex);
        // A result for a file that is no longer the book's is dropped.
        if (m_record.contentPath != path || !m_record.isDownloaded)
            return;
        // With an equal stamp the first content stays, so two loads of the same file neither swap
        // the object nor signal twice.
        if (!m_content || m_contentStamp != stamp) {
            m_content = content;
            m_contentStamp = stamp;
            m_contentMetadata = std::make_shared<QNBookMetadata>(content->metadata());
            // Only a record without its own metadata gains something visible from the file's, so
            // only then is the change signalled.
            metadataArrived = !m_record.metadata;
        }
    }
    if (metadataArrived)
        emit metadataChanged();
}

// Blocks the calling thread while the file is read and hashed. Throws BookOpenError if the book is
// not downloaded or has no path, and passes on whatever parseChecked() throws.
std::shared_ptr<const BookContent> Book::openContent()
{
    if (auto content = parsedContent())
        return content;
    if (!isDownloaded())
        throw BookOpenError(BookOpenError::Kind::notOnDevice);
    const QString path = contentPath();
    if (path.isEmpty())
        throw BookOpenError(BookOpenError::Kind::fileMissing);
    std::optional<BookFileFacts> expected;
    {
        QMutexLocker lock(&m_mutex);
        expected = m_record.expectedFile;
    }
    FileStamp stamp;
    auto content = parseChecked(path, expected, stamp);
    adopt(content, path, stamp);
    return content;
}

QFuture<Book::LoadResult> Book::startLoad()
{
    QMutexLocker lock(&m_mutex);
    // The test and the assignment below share one lock, so two callers cannot both start a read;
    // the second joins the first.
    if (m_pending)
        return *m_pending;
    const QString path = m_record.contentPath;
    const std::optional<BookFileFacts> expected = m_record.expectedFile;
    // Path and facts are captured by value and the Book is not, so the Book may go while the
    // worker still runs. Exceptions travel inside the result and are thrown again in
    // loadContent().
    QFuture<LoadResult> future = QtConcurrent::run([path, expected] {
        LoadResult result;
        try {
            result.content = parseChecked(path, expected, result.stamp);
        } catch (...) {
            result.error = std::current_exception();
        }
        return result;
    });
    m_pending = future;
    return future;
}

void Book::prepareContent()
{
    if (!isDownloaded() || contentPath().isEmpty() || parsedContent())
        return;
    // Started without waiting. The Book is a parameter, not a capture, because parameters live in
    // the coroutine's frame while captures would end with the temporary lambda. Errors are dropped
    // here; a later loadContent() reads again and reports its own.
    [](std::shared_ptr<Book> self) -> QCoro::Task<> {
        try {
            co_await self->loadContent();
        } catch (...) {
        }
    }(shared_from_this());
}

QCoro::Task<std::shared_ptr<const BookContent>> Book::loadContent()
{
    if (auto content = parsedContent())
        co_return content;
    if (!isDownloaded())
        throw BookOpenError(BookOpenError::Kind::notOnDevice);
    const QString path = contentPath();
    if (path.isEmpty())
        throw BookOpenError(BookOpenError::Kind::fileMissing);
    // Keeps the Book alive while the coroutine is suspended, even if the caller lets go of it.
    auto self = shared_from_this();
    for (;;) {
        // GCC 12 mishandles temporaries inside co_await full-expressions: await named values.
        QFuture<LoadResult> future = startLoad();
        LoadResult result = co_await future;
        bool checked = false;
        {
            QMutexLocker lock(&m_mutex);
            // Cleared before an error is rethrown, so the next call reads the file again instead
            // of getting the stored failure.
            m_pending.reset();
            checked = m_record.expectedFile.has_value();
        }
        if (result.error)
            std::rethrow_exception(result.error);
        // A load this call joined may have read a checked file that has
        // changed since: the file as it is now is read (and checked) again.
        if (checked && stampOf(path) != result.stamp)
            continue;
        adopt(result.content, path, result.stamp);
        co_return result.content;
    }
}

QCoro::Task<std::shared_ptr<QNImage>> Book::loadCover()
{
    auto self = shared_from_this();
    std::shared_ptr<const BookContent> content = co_await loadContent();
    // The worker holds the content itself, so dropContent() cannot free it during the read. A book
    // without a cover gives null.
    QFuture<std::shared_ptr<QNImage>> future = QtConcurrent::run([content]() -> std::shared_ptr<QNImage> {
        const QImage image = content->cover();
        return image.isNull() ? nullptr : std::make_shared<QNImage>(image);
    });
    std::shared_ptr<QNImage> image = co_await future;
    co_return image;
}

QCoro::Task<std::shared_ptr<QNPageLabelCollection>> Book::getPageLabels()
{
    auto self = shared_from_this();
    std::shared_ptr<const BookContent> content = co_await loadContent();
    // Leaves with null before the outline is read, so a book without page labels costs no second
    // trip to a worker.
    if (!content->containsPageLabels())
        co_return std::shared_ptr<QNPageLabelCollection>();
    // The labels' chapter titles need the outline, read off the GUI thread.
    QFuture<QList<PageLabel>> labels = QtConcurrent::run([content] { return content->pageLabels(); });
    QList<PageLabel> list = co_await labels;
    co_return std::make_shared<QNPageLabelCollection>(std::move(list));
}

QCoro::Task<std::shared_ptr<QNTableOfContentsCollection>> Book::loadTableOfContents()
{
    auto self = shared_from_this();
    std::shared_ptr<const BookContent> content = co_await loadContent();
    // A large outline is read off the GUI thread, once.
    QFuture<QList<TableOfContentsItem>> items
        = QtConcurrent::run([content] { return content->tableOfContents(); });
    QList<TableOfContentsItem> list = co_await items;
    // The function passed along holds the content, which therefore lives on with it even after the
    // Book has dropped its cache.
    co_return std::make_shared<QNTableOfContentsCollection>(
        list, [content](const QNBookLocation &place) { return content->atFirstReference(place); });
}

QCoro::Task<QList<Figure>> Book::loadFigures()
{
    auto self = shared_from_this();
    std::shared_ptr<const BookContent> content = co_await loadContent();
    QFuture<QList<Figure>> future = QtConcurrent::run([content] { return content->figures(); });
    QList<Figure> figures = co_await future;
    co_return figures;
}

QCoro::Task<std::shared_ptr<QNFigureCollection>> Book::loadFigureCollection()
{
    auto self = shared_from_this();
    QList<Figure> figures = co_await loadFigures();
    co_return std::make_shared<QNFigureCollection>(std::move(figures));
}

QCoro::Task<std::shared_ptr<QNImageData>> Book::getImage(const QString &path)
{
    auto self = shared_from_this();
    std::shared_ptr<const BookContent> content = co_await loadContent();
    // Errors cross the thread as values: QtConcurrent would wrap them.
    using Result = std::pair<std::shared_ptr<QNImageData>, std::exception_ptr>;
    QFuture<Result> future = QtConcurrent::run([content, path]() -> Result {
        try {
            return {content->image(path), nullptr};
        } catch (...) {
            return {nullptr, std::current_exception()};
        }
    });
    Result result = co_await future;
    // The worker's exception is thrown here, in the awaiting coroutine, with its original type.
    if (result.second)
        std::rethrow_exception(result.second);
    co_return result.first;
}

// Gives an empty string for a null location, a book that is not downloaded or one that cannot be
// opened. May parse the file on the calling thread.
QString Book::pageLabel(const QNBookLocation *location)
{
    if (!location || !isDownloaded())
        return {};
    try {
        return openContent()->pageLabelAt(*location);
    } catch (const BookOpenError &) {
        return {};
    }
}

QString Book::chapterTitle(const QNBookLocation *location)
{
    if (!location || !isDownloaded())
        return {};
    try {
        return openContent()->chapterTitleAt(*location);
    } catch (const BookOpenError &) {
        return {};
    }
}

// Uses only content that is already parsed and never reads the file. Until then the location comes
// back as the text gave it, without being moved to its first reference.
std::shared_ptr<QNBookLocation> Book::createLocation(const QString &text) const
{
    auto location = QNBookLocation::create(text);
    if (const auto content = parsedContent(); content && location)
        *location = content->atFirstReference(*location);
    return location;
}

// Tries the text as a location first, which needs no file. Only if that fails is the content
// opened, possibly parsing it on this thread, and asked to resolve the link; a book that cannot be
// opened gives null.
std::shared_ptr<QNBookLocation> Book::resolve(const QString &link)
{
    if (auto location = createLocation(link))
        return location;
    if (!isDownloaded())
        return nullptr;
    try {
        if (auto location = openContent()->resolve(link))
            return std::make_shared<QNBookLocation>(*location);
    } catch (const BookOpenError &) {
    }
    return nullptr;
}

} // namespace tessellor
