#include "tessellor/search/BookSearchIndex.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/books/EpubArchive.h"
#include "tessellor/books/EpubContentScanner.h"
#include "tessellor/books/EpubPackage.h"
#include "tessellor/books/EpubXml.h"
#include "tessellor/books/PdfDocument.h"
#include "tessellor/books/XhtmlRepair.h"
#include "tessellor/search/SearchText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QRandomGenerator>
#include <QXmlStreamReader>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace tessellor {

namespace {

bool cancelled(const std::atomic_bool *cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed);
}

// ---- SQLite ----

struct Statement
{
    sqlite3_stmt *statement = nullptr;
    ~Statement() { sqlite3_finalize(statement); }
};

class Database
{
public:
    Database(const QString &path, int flags)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
            sqlite3_close(m_db);
            m_db = nullptr;
            throw BookSearchError("cannot open the search index " + path.toStdString() + ": " + message.toStdString());
        }
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void exec(const char *sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw BookSearchError("search index: " + message);
        }
    }
    std::unique_ptr<Statement> prepare(const char *sql)
    {
        auto statement = std::make_unique<Statement>();
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement->statement, nullptr) != SQLITE_OK)
            fail();
        return statement;
    }
    [[noreturn]] void fail() { throw BookSearchError(std::string("search index: ") + sqlite3_errmsg(m_db)); }
    int step(Statement &statement)
    {
        const int result = sqlite3_step(statement.statement);
        if (result != SQLITE_ROW && result != SQLITE_DONE)
            fail();
        return result;
    }
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

void bindText(Statement &statement, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement.statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString columnText(Statement &statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement.statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement.statement, column));
}

// ---- the book's text in blocks ----

// A stretch of a block's text that comes from one text node of a document.
struct Segment
{
    qint64 offset = 0;       // in the block's text
    qint32 textIndex = 1;    // the node's odd CFI step below its element
    qint32 nodeStart = 0;    // where the stretch begins in the node
    QString elementCfi;      // the element holding the node
};

struct Block
{
    int spine = 0;
    QString text;
    QList<Segment> segments;
};

QByteArray encodeSegments(const QList<Segment> &segments)
{
    QByteArray out;
    QDataStream stream(&out, QIODevice::WriteOnly);
    stream << qint32(segments.size());
    for (const Segment &segment : segments)
        stream << segment.offset << segment.textIndex << segment.nodeStart << segment.elementCfi;
    return out;
}

QList<Segment> decodeSegments(const QByteArray &data)
{
    QList<Segment> out;
    QDataStream stream(data);
    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        Segment segment;
        stream >> segment.offset >> segment.textIndex >> segment.nodeStart >> segment.elementCfi;
        out.append(segment);
    }
    return out;
}

bool isBlockElement(QStringView name)
{
    static const QSet<QString> blocks = {
        "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "li", "dt", "dd", "td", "th", "caption", "figcaption",
        "blockquote", "pre", "section", "article", "aside", "header", "footer", "nav", "main", "figure", "table",
        "tr", "ul", "ol", "dl", "body", "address", "hr", "br", "summary", "details", "legend", "fieldset",
    };
    return blocks.contains(name.toString());
}

bool isSkippedElement(QStringView name)
{
    // Not shown as text (ruby readings would split the words they annotate).
    return name == u"head" || name == u"script" || name == u"style" || name == u"rt" || name == u"rp"
        || name == u"noscript" || name == u"template";
}

QChar entityCharacter(QStringView name)
{
    static const QHash<QString, QChar> known = {
        { "nbsp", QChar(0x00A0) }, { "mdash", QChar(0x2014) }, { "ndash", QChar(0x2013) },
        { "hellip", QChar(0x2026) }, { "lsquo", QChar(0x2018) }, { "rsquo", QChar(0x2019) },
        { "ldquo", QChar(0x201C) }, { "rdquo", QChar(0x201D) }, { "copy", QChar(0x00A9) },
        { "shy", QChar(0x00AD) }, { "thinsp", QChar(0x2009) }, { "ensp", QChar(0x2002) }, { "emsp", QChar(0x2003) },
    };
    return known.value(name.toString(), QChar(QChar::ReplacementCharacter));
}

// Delivers the document's blocks of text in order; false when it is not
// well-formed XML (what came before the fault was delivered).
template<typename Deliver>
bool readDocument(QIODevice *device, int spine, const Cfi &item, const Deliver &deliver)
{
    QXmlStreamReader reader(device);
    epubxml::prepare(reader);
    struct Open
    {
        int position = 0;
        QString id;
        int childElements = 0;
        int textIndex = -1;
        qint32 textChars = 0;
        bool skip = false;
        QString cfi;
    };
    std::vector<Open> stack;
    Block block;
    block.spine = spine;
    auto flush = [&] {
        if (!block.text.trimmed().isEmpty())
            deliver(block);
        block.text.clear();
        block.segments.clear();
    };
    auto elementCfi = [&]() -> const QString & {
        Open &open = stack.back();
        if (open.cfi.isEmpty()) {
            QList<QPair<int, QString>> path;
            const size_t depth = std::min<size_t>(stack.size(), EpubContentScan::maxPathLength + 1);
            for (size_t i = 1; i < depth; ++i)
                path.append({ stack[i].position, stack[i].id });
            open.cfi = Cfi::fromDomPath(item, path).toString();
        }
        return open.cfi;
    };
    auto addText = [&](QStringView text) {
        if (stack.empty())
            return;
        Open &open = stack.back();
        if (open.textIndex < 0) {
            open.textIndex = 2 * open.childElements + 1;
            open.textChars = 0;
        }
        const qint32 nodeStart = open.textChars;
        open.textChars += qint32(text.size());
        if (open.skip || (block.text.isEmpty() && text.trimmed().isEmpty()))
            return;
        block.segments.append({ qint64(block.text.size()), qint32(open.textIndex), nodeStart, elementCfi() });
        block.text += text;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = reader.name();
            Open open;
            if (!stack.empty()) {
                Open &parent = stack.back();
                open.position = parent.childElements++;
                parent.textIndex = -1;
                open.skip = parent.skip;
            }
            open.id = reader.attributes().value(QLatin1String("id")).toString();
            open.skip = open.skip || isSkippedElement(name);
            stack.push_back(std::move(open));
            if (isBlockElement(name))
                flush();
            break;
        }
        case QXmlStreamReader::EndElement:
            if (isBlockElement(reader.name()))
                flush();
            if (!stack.empty())
                stack.pop_back();
            break;
        case QXmlStreamReader::Characters:
            addText(reader.text());
            break;
        case QXmlStreamReader::EntityReference: {
            const QChar character = entityCharacter(reader.name());
            addText(QStringView(&character, 1));
            break;
        }
        default:
            break;
        }
    }
    flush();
    return !reader.hasError();
}

// ---- building ----

QMutex &indexMutex(const QString &indexPath)
{
    static QMutex registryMutex;
    static QHash<QString, std::shared_ptr<QMutex>> registry;
    QMutexLocker lock(&registryMutex);
    auto &entry = registry[indexPath];
    if (!entry)
        entry = std::make_shared<QMutex>();
    return *entry;
}

struct BookFileStamp
{
    qint64 size = -1;
    qint64 modified = 0;
};

BookFileStamp stampOf(const QString &bookPath)
{
    const QFileInfo info(bookPath);
    if (!info.exists())
        return {};
    return { info.size(), info.lastModified().toMSecsSinceEpoch() };
}

void build(const BookContent &content, const QString &path, const std::atomic_bool *cancel)
{
    Database db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
            "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
            "CREATE TABLE blocks(id INTEGER PRIMARY KEY, spine INTEGER NOT NULL, body TEXT NOT NULL,"
            " folded TEXT NOT NULL, segments BLOB);"
            "CREATE VIRTUAL TABLE words USING fts5(folded, content='blocks', content_rowid='id',"
            " tokenize='trigram case_sensitive 1');"
            "BEGIN;");
    auto insertBlock = db.prepare("INSERT INTO blocks(id, spine, body, folded, segments) VALUES(?1, ?2, ?3, ?4, ?5)");
    auto insertWords = db.prepare("INSERT INTO words(rowid, folded) VALUES(?1, ?2)");
    qint64 id = 0;
    auto add = [&](const Block &block) {
        ++id;
        const QString folded = SearchText::foldedText(block.text);
        sqlite3_reset(insertBlock->statement);
        sqlite3_bind_int64(insertBlock->statement, 1, id);
        sqlite3_bind_int(insertBlock->statement, 2, block.spine);
        bindText(*insertBlock, 3, block.text);
        bindText(*insertBlock, 4, folded);
        if (block.segments.isEmpty()) {
            sqlite3_bind_null(insertBlock->statement, 5);
        } else {
            const QByteArray segments = encodeSegments(block.segments);
            sqlite3_bind_blob(insertBlock->statement, 5, segments.constData(), int(segments.size()), SQLITE_TRANSIENT);
        }
        db.step(*insertBlock);
        sqlite3_reset(insertWords->statement);
        sqlite3_bind_int64(insertWords->statement, 1, id);
        bindText(*insertWords, 2, folded);
        db.step(*insertWords);
    };
    if (const EpubPackage *package = content.package()) {
        const EpubArchive *archive = content.archive();
        for (int index = 0; index < package->spine.size(); ++index) {
            if (cancelled(cancel))
                return;
            // A file the spine names again is read once, at its first reference.
            if (package->isRepeatedReference(index))
                continue;
            const Cfi item = Cfi::forSpineItem(index, package->spine[index].id, package->spineStep);
            const QString path = package->spinePath(index);
            std::unique_ptr<QIODevice> device;
            try {
                device = archive->openEntry(path);
            } catch (const std::exception &) {
                continue;   // a missing or damaged document has no text to find
            }
            // A document that is not well-formed XML is read again whole, as
            // the page reads it: its blocks wait until it is known which reading counts.
            QList<Block> blocks;
            const auto keep = [&](const Block &block) { blocks.append(block); };
            if (!readDocument(device.get(), index, item, keep)) {
                std::optional<QByteArray> repaired;
                try {
                    if (archive->entrySize(path) <= EpubContentScan::maxScannedSize)
                        repaired = xhtml::repaired(archive->read(path));
                } catch (const std::exception &) {
                }
                if (repaired) {
                    blocks.clear();
                    QBuffer buffer(&*repaired);
                    buffer.open(QIODevice::ReadOnly);
                    readDocument(&buffer, index, item, keep);
                }
            }
            for (const Block &block : std::as_const(blocks))
                add(block);
        }
    } else if (const auto pdf = content.pdfDocument()) {
        for (int page = 0; page < pdf->pageCount(); ++page) {
            if (cancelled(cancel))
                return;
            Block block;
            block.spine = page;
            block.text = pdf->getAllText(page).text();
            if (!block.text.trimmed().isEmpty())
                add(block);
        }
    }
    const BookFileStamp stamp = stampOf(content.path());
    auto meta = db.prepare("INSERT INTO meta(key, value) VALUES(?1, ?2)");
    const std::pair<const char *, qint64> values[] = { { "version", BookSearchIndex::version },
                                                       { "bookSize", stamp.size },
                                                       { "bookModified", stamp.modified },
                                                       { "pdf", content.package() ? 0 : 1 } };
    for (const auto &[key, value] : values) {
        sqlite3_reset(meta->statement);
        sqlite3_bind_text(meta->statement, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int64(meta->statement, 2, value);
        db.step(*meta);
    }
    db.exec("COMMIT;");
}

// ---- hits ----

// Appends `text` with each run of white space as one space, at `out`.
void appendCollapsed(QStringView text, QChar *&out)
{
    bool space = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            space = true;
            continue;
        }
        if (space)
            *out++ = u' ';
        space = false;
        *out++ = c;
    }
    if (space)
        *out++ = u' ';
}

// The snippet of a hit: its text with up to `snippetContext` characters
// either side (whole words where the text has spaces within reach), white
// space collapsed, an ellipsis where the block goes on. Written at once into
// one string: a search of thousands of hits makes thousands of these.
void makeSnippet(const QString &body, qsizetype begin, qsizetype length, BookTextHit &hit)
{
    constexpr int context = BookSearchIndex::snippetContext;
    qsizetype from = std::max<qsizetype>(0, begin - context);
    qsizetype to = std::min<qsizetype>(body.size(), begin + length + context);
    // Whole words where the text has spaces within reach.
    if (from > 0) {
        const qsizetype space = body.indexOf(u' ', from);
        if (space >= 0 && space < begin && space - from < 20)
            from = space + 1;
    }
    if (to < body.size()) {
        const qsizetype space = body.lastIndexOf(u' ', to);
        if (space > begin + length && to - space < 20)
            to = space;
    }
    if (from > 0 && body[from].isLowSurrogate())
        --from;
    if (to < body.size() && body[to].isLowSurrogate())
        ++to;
    const QStringView text(body);
    // At most the characters themselves, a space each side of the hit and the two ellipses.
    hit.snippet.resize(to - from + 4);
    QChar *const start = hit.snippet.data();
    QChar *out = start;
    if (from > 0)
        *out++ = QChar(0x2026);
    QChar *const before = out;
    appendCollapsed(text.mid(from, begin - from), out);
    // No white space leads the snippet.
    if (out > before && *before == u' ') {
        std::move(before + 1, out, before);
        --out;
    }
    QChar *const match = out;
    appendCollapsed(text.mid(begin, length), out);
    QChar *const after = out;
    appendCollapsed(text.mid(begin + length, to - begin - length), out);
    // Nor ends it.
    if (out > after && out[-1] == u' ')
        --out;
    if (to < body.size())
        *out++ = QChar(0x2026);
    hit.matchStart = match - start;
    hit.matchLength = after - match;
    hit.snippet.truncate(out - start);
}

// The places of the hits in one block: each segment's element CFI is read
// once, however many hits the segment holds.
class BlockPlaces
{
public:
    BlockPlaces(const QList<Segment> &segments, int spine, bool isPdf)
        : m_segments(segments)
        , m_spine(spine)
        , m_isPdf(isPdf)
        , m_paths(size_t(segments.size()))
    {
    }

    QNBookLocation at(qsizetype offset)
    {
        if (m_isPdf || m_segments.isEmpty())
            return QNBookLocation(m_spine, 0.0, int(offset));
        auto found = std::upper_bound(m_segments.begin(), m_segments.end(), offset,
                                      [](qsizetype value, const Segment &segment) { return value < segment.offset; });
        if (found != m_segments.begin())
            --found;
        std::optional<Cfi::Path> &path = m_paths[size_t(found - m_segments.begin())];
        if (!path) {
            // The element's path down to the text node, without an offset yet.
            const auto element = Cfi::parse(found->elementCfi);
            path = element ? element->withCharacterOffset(found->textIndex, 0).parent() : Cfi::Path();
        }
        if (path->steps.isEmpty())
            return QNBookLocation(Cfi());
        Cfi::Path place = *path;
        place.offset.character = std::max(int(found->nodeStart + offset - found->offset), 0);
        return QNBookLocation(Cfi(std::move(place)));
    }

private:
    const QList<Segment> &m_segments;
    int m_spine;
    bool m_isPdf;
    // Made when a hit first falls in the segment; no steps: the element's CFI cannot be read.
    std::vector<std::optional<Cfi::Path>> m_paths;
};

// ---- indexes found current ----

// The book file and its index file as they are on disk, told without
// opening either.
struct FileStamps
{
    using File = BookSearchIndex::FileStamp;
    File book;
    File index;
    bool operator==(const FileStamps &) const = default;
};

std::optional<FileStamps::File> fileStampOf(const QString &path)
{
    return BookSearchIndex::fileStamp(path);
}

// Nullopt when either file is missing.
std::optional<FileStamps> fileStampsOf(const QString &indexPath, const QString &bookPath)
{
    const auto book = fileStampOf(bookPath);
    const auto index = book ? fileStampOf(indexPath) : std::nullopt;
    if (!index)
        return std::nullopt;
    return FileStamps{*book, *index};
}

// Indexes once found current, with their files' stamps then: such an index
// stays current, and is not opened to tell, while neither file changes (the
// library's indexer asks about every downloaded book each time the library
// is read). A rebuilt index is another file, with another inode.
QMutex currentMutex;
QHash<QString, FileStamps> currentIndexes;

bool foundCurrent(const QString &indexPath, const FileStamps &stamps)
{
    QMutexLocker lock(&currentMutex);
    const auto found = currentIndexes.constFind(indexPath);
    return found != currentIndexes.cend() && *found == stamps;
}

// `stamps` are taken before the index is read: a change while it is read
// shows as other stamps next time.
void rememberCurrent(const QString &indexPath, const FileStamps &stamps)
{
    QMutexLocker lock(&currentMutex);
    currentIndexes.insert(indexPath, stamps);
}

} // namespace

QString BookSearchIndex::indexPathFor(const QString &bookPath, const QString &cacheFolder)
{
    const QFileInfo book(bookPath);
    const QByteArray key = QCryptographicHash::hash(book.absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return cacheFolder + u'/' + QString::fromLatin1(key) + QStringLiteral(".search");
}

std::optional<BookSearchIndex::FileStamp> BookSearchIndex::fileStamp(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec),
                     quint64(info.st_ino)};
}

bool BookSearchIndex::isCurrent(const QString &indexPath, const QString &bookPath)
{
    const auto stamps = fileStampsOf(indexPath, bookPath);
    if (!stamps)
        return false;
    if (foundCurrent(indexPath, *stamps))
        return true;
    try {
        Database db(indexPath, SQLITE_OPEN_READONLY);
        auto read = db.prepare("SELECT key, value FROM meta");
        QHash<QString, qint64> values;
        while (db.step(*read) == SQLITE_ROW)
            values.insert(columnText(*read, 0), sqlite3_column_int64(read->statement, 1));
        const BookFileStamp stamp = stampOf(bookPath);
        const bool current = values.value(QStringLiteral("version"), -1) == version && stamp.size >= 0
            && values.value(QStringLiteral("bookSize"), -1) == stamp.size
            && values.value(QStringLiteral("bookModified"), -1) == stamp.modified;
        if (current)
            rememberCurrent(indexPath, *stamps);
        return current;
    } catch (const BookSearchError &) {
        return false;
    }
}

bool BookSearchIndex::ensure(const BookContent &content, const QString &indexPath, const std::atomic_bool *cancel)
{
    QMutexLocker lock(&indexMutex(indexPath));
    if (isCurrent(indexPath, content.path()))
        return true;
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    // Built aside and moved into place whole: a search never meets half an index.
    const QString building = indexPath + QStringLiteral(".%1.building").arg(QRandomGenerator::global()->generate(), 0, 16);
    try {
        build(content, building, cancel);
    } catch (...) {
        QFile::remove(building);
        throw;
    }
    if (cancelled(cancel)) {
        QFile::remove(building);
        return false;
    }
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(indexPath).constData()) != 0) {
        QFile::remove(building);
        throw BookSearchError("cannot put the search index in place at " + indexPath.toStdString());
    }
    return true;
}

std::optional<QList<BookTextHit>> BookSearchIndex::search(const QString &indexPath, const QString &terms,
                                                          const std::atomic_bool *cancel)
{
    const QString needle = SearchText::foldedText(terms);
    QList<BookTextHit> hits;
    if (needle.isEmpty())
        return hits;
    if (!QFileInfo::exists(indexPath))
        throw BookSearchError("the book has no search index at " + indexPath.toStdString());
    Database db(indexPath, SQLITE_OPEN_READONLY);
    std::unique_ptr<Statement> query;
    if (needle.size() >= 3) {
        // One phrase of the index's own trigrams, quoted: the text is never query syntax.
        query = db.prepare("SELECT spine, body, segments FROM blocks WHERE id IN"
                           " (SELECT rowid FROM words WHERE words MATCH ?1) ORDER BY id");
        QString phrase = needle;
        phrase.replace(u'"', QStringLiteral("\"\""));
        bindText(*query, 1, u'"' + phrase + u'"');
    } else {
        // Too short for a trigram: every block's folded text is looked through.
        query = db.prepare("SELECT spine, body, segments FROM blocks WHERE instr(folded, ?1) > 0 ORDER BY id");
        bindText(*query, 1, needle);
    }
    const bool isPdf = [&] {
        auto kind = db.prepare("SELECT value FROM meta WHERE key = 'pdf'");
        return db.step(*kind) == SQLITE_ROW && sqlite3_column_int64(kind->statement, 0) == 1;
    }();
    int rows = 0;
    while (db.step(*query) == SQLITE_ROW) {
        if ((++rows & 63) == 0 && cancelled(cancel))
            return std::nullopt;
        const int spine = sqlite3_column_int(query->statement, 0);
        const QString body = columnText(*query, 1);
        const QByteArray segmentData(static_cast<const char *>(sqlite3_column_blob(query->statement, 2)),
                                     sqlite3_column_bytes(query->statement, 2));
        const QList<Segment> segments = segmentData.isEmpty() ? QList<Segment>() : decodeSegments(segmentData);
        const SearchText::Folded folded = SearchText::fold(body);
        BlockPlaces places(segments, spine, isPdf);
        for (const auto &[begin, length] : SearchText::findAll(folded, needle)) {
            BookTextHit &hit = hits.emplace_back();
            hit.spineIndex = spine;
            hit.location = places.at(begin);
            hit.end = places.at(begin + length);
            makeSnippet(body, begin, length, hit);
        }
    }
    if (cancelled(cancel))
        return std::nullopt;
    return hits;
}

} // namespace tessellor
