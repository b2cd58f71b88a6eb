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
#include <QLoggingCategory>
#include <QMutex>
#include <QSet>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcSearchIndex, "tessellor.search.index")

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

// A bounded stretch of one block's text, as it is kept: its own text with
// some of the block's text before it (for a hit's context) and after it (so
// that a hit that begins in it and runs on is found whole). A long block is
// kept as several pieces one after the other; a hit counts in the piece where
// it begins.
struct Block
{
    int spine = 0;
    QString text;
    qsizetype ownStart = 0; // where the piece's own text begins in `text`
    qsizetype ownEnd = 0;   // and ends
    QList<Segment> segments;
};

// Characters of a block's own text kept in one piece, and of the text kept
// either side of it.
constexpr qsizetype pieceLength = 8192;
constexpr qsizetype leadLength = 2 * BookSearchIndex::snippetContext;
constexpr qsizetype trailLength = 256;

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

// Breaks long runs of character data with an empty processing instruction
// as the document is read, so that the XML reader, which holds a text node
// whole, never holds more than a bounded run of it: the text, its nodes and
// their places are the same (instructions are no part of either). Only a
// document in an encoding that keeps ASCII as it is is broken, and only
// between two characters: in UTF-8 before any byte that starts one, in
// another encoding (one whose characters of two bytes may end in an ASCII
// byte) between two ASCII bytes; one in UTF-16 is read as it is.
class RunBreaker
{
public:
    static constexpr qsizetype longestRun = 16 * 1024;

    QByteArray operator()(const QByteArray &chunk)
    {
        if (m_first) {
            m_first = false;
            m_off = chunk.startsWith("\xFE\xFF") || chunk.startsWith("\xFF\xFE")
                || (chunk.size() >= 2 && (chunk[0] == 0 || chunk[1] == 0));
            // The declaration's encoding; none is UTF-8.
            static const QRegularExpression declared(QStringLiteral("^(?:\\xEF\\xBB\\xBF)?<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([^\"']*)"));
            const QRegularExpressionMatch found = declared.match(QString::fromLatin1(chunk.left(256)));
            const QString encoding = found.hasMatch() ? found.captured(1).toLower() : QStringLiteral("utf-8");
            m_utf8 = encoding == u"utf-8" || encoding == u"utf8" || encoding == u"us-ascii";
        }
        if (m_off)
            return chunk;
        QByteArray out;
        out.reserve(chunk.size() + chunk.size() / longestRun * 16 + 16);
        for (const char c : chunk) {
            step(c, out);
            out += c;
            m_previous = c;
        }
        return out;
    }

private:
    enum class State { text, entity, open, bang, comment, cdataOpen, cdata, declaration, instruction, tag };

    void step(char c, QByteArray &out)
    {
        switch (m_state) {
        case State::text:
            if (c == '<') {
                m_state = State::open;
                m_run = 0;
            } else if (c == '&') {
                m_state = State::entity;
            } else if (++m_run >= longestRun && startsCharacter(c)) {
                out += "<?pagemoor-run?>";
                m_run = 0;
            }
            break;
        case State::entity:
            if (c == ';' || c == '<')
                m_state = c == '<' ? State::open : State::text;
            break;
        case State::open:
            m_state = c == '!' ? State::bang : c == '?' ? State::instruction : State::tag;
            m_quote = 0;
            m_count = 0;
            break;
        case State::bang:
            // "<!-" opens a comment, "<![" a CDATA section, anything else a declaration.
            if (c == '-') {
                m_state = State::comment;
                m_count = 0;
            } else if (c == '[') {
                m_state = State::cdataOpen;
                m_count = 0;
            } else {
                m_state = State::declaration;
                m_depth = 0;
                step(c, out);
            }
            break;
        case State::comment:
            // Ends at "-->" (after its opening "<!--").
            if (c == '-')
                ++m_count;
            else if (c == '>' && m_count >= 2 && m_seenOpening)
                endMarkup();
            else
                m_count = 0;
            if (!m_seenOpening && c == '-' && m_count == 1) {
                m_seenOpening = true;
                m_count = 0;
            }
            break;
        case State::cdataOpen:
            // "CDATA[" and then the section's text.
            if (++m_count == 6) {
                m_state = State::cdata;
                m_count = 0;
            }
            break;
        case State::cdata:
            if (c == ']')
                ++m_count;
            else if (c == '>' && m_count >= 2)
                endMarkup();
            else
                m_count = 0;
            break;
        case State::declaration:
            // A doctype's internal subset holds markup of its own.
            if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '[') {
                ++m_depth;
            } else if (c == ']') {
                m_depth = std::max(0, m_depth - 1);
            } else if (c == '>' && m_depth == 0) {
                endMarkup();
            }
            break;
        case State::instruction:
            if (c == '>' && m_count > 0)
                endMarkup();
            else
                m_count = c == '?' ? 1 : 0;
            break;
        case State::tag:
            if (m_quote) {
                if (c == m_quote)
                    m_quote = 0;
            } else if (c == '"' || c == '\'') {
                m_quote = c;
            } else if (c == '>') {
                endMarkup();
            }
            break;
        }
    }

    bool startsCharacter(char c) const
    {
        return m_utf8 ? (uchar(c) & 0xC0) != 0x80 : uchar(c) < 0x80 && uchar(m_previous) < 0x80;
    }

    void endMarkup()
    {
        m_state = State::text;
        m_run = 0;
        m_count = 0;
        m_quote = 0;
        m_seenOpening = false;
    }

    State m_state = State::text;
    qsizetype m_run = 0;
    int m_count = 0;
    int m_depth = 0;
    char m_quote = 0;
    bool m_seenOpening = false;
    bool m_first = true;
    bool m_off = false;
    bool m_utf8 = true;
    char m_previous = 0;
};

// Delivers the document's text in order, in pieces of at most pieceLength
// characters of their own; false when it is not well-formed XML (what came
// before the fault was delivered).
template<typename Deliver>
bool readDocument(QIODevice *device, int spine, const Cfi &item, const Deliver &deliver)
{
    QXmlStreamReader reader;
    epubxml::prepare(reader);
    RunBreaker breaker;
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
    // The piece so far goes out with the text before and after it that it
    // keeps, and the next starts where it ended, with its lead.
    auto deliverPiece = [&](qsizetype ownEnd, qsizetype keptEnd) {
        block.ownEnd = ownEnd;
        if (!QStringView(block.text).mid(block.ownStart, ownEnd - block.ownStart).trimmed().isEmpty()) {
            Block piece;
            piece.spine = block.spine;
            piece.text = block.text.left(keptEnd);
            piece.ownStart = block.ownStart;
            piece.ownEnd = ownEnd;
            for (const Segment &segment : std::as_const(block.segments)) {
                if (segment.offset >= keptEnd)
                    break;
                piece.segments.append(segment);
            }
            deliver(piece);
        }
    };
    auto flush = [&] {
        deliverPiece(block.text.size(), block.text.size());
        block.text.clear();
        block.segments.clear();
        block.ownStart = 0;
    };
    // A block longer than a piece goes out a piece at a time as its text comes.
    auto cutPieces = [&] {
        while (block.text.size() - block.ownStart >= pieceLength + trailLength) {
            qsizetype ownEnd = block.ownStart + pieceLength;
            if (block.text.at(ownEnd).isLowSurrogate())
                ++ownEnd;
            deliverPiece(ownEnd, std::min(block.text.size(), ownEnd + trailLength));
            qsizetype cut = std::max<qsizetype>(0, ownEnd - leadLength);
            if (cut > 0 && block.text.at(cut).isLowSurrogate())
                --cut;
            block.text.remove(0, cut);
            block.ownStart = ownEnd - cut;
            // The segment holding the cut starts the next piece, from the cut.
            qsizetype first = 0;
            while (first + 1 < block.segments.size() && block.segments[first + 1].offset <= cut)
                ++first;
            block.segments.remove(0, first);
            for (qsizetype i = 0; i < block.segments.size(); ++i) {
                Segment &segment = block.segments[i];
                if (segment.offset < cut) {
                    segment.nodeStart += qint32(cut - segment.offset);
                    segment.offset = 0;
                } else {
                    segment.offset -= cut;
                }
            }
        }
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
        // A node read in several runs is one segment.
        const bool continues = !block.segments.isEmpty() && block.segments.last().textIndex == open.textIndex
            && block.segments.last().elementCfi == elementCfi()
            && block.segments.last().nodeStart + (block.text.size() - block.segments.last().offset) == nodeStart;
        if (!continues)
            block.segments.append({ qint64(block.text.size()), qint32(open.textIndex), nodeStart, elementCfi() });
        block.text += text;
        cutPieces();
    };
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            const QByteArray chunk = device->read(64 * 1024);
            if (chunk.isEmpty())
                break;
            reader.addData(breaker(chunk));
            continue;
        }
        if (reader.hasError() || token == QXmlStreamReader::EndDocument)
            break;
        switch (token) {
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

// The trigrams of folded text, as the index's tokenizer makes them (of code
// points), each once.
QStringList trigramsOf(const QString &folded)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        if (!folded.at(i).isLowSurrogate())
            starts.append(i);
    }
    starts.append(folded.size());
    QStringList out;
    QSet<QString> seen;
    for (qsizetype i = 0; i + 3 < starts.size(); ++i) {
        const QString trigram = folded.mid(starts[i], starts[i + 3] - starts[i]);
        if (!seen.contains(trigram)) {
            seen.insert(trigram);
            out.append(trigram);
        }
    }
    return out;
}

void build(const BookContent &content, const QString &path, const std::atomic_bool *cancel, qint64 cap)
{
    Database db(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The text is kept compressed beside an index of its trigrams alone
    // (which pieces hold each): the pieces a search finds are read again to
    // find its places. An index stays a fraction of its text.
    db.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
            "CREATE TABLE meta(key TEXT PRIMARY KEY, value);"
            "CREATE TABLE blocks(id INTEGER PRIMARY KEY, spine INTEGER NOT NULL, body BLOB NOT NULL,"
            " own_start INTEGER NOT NULL, own_end INTEGER NOT NULL, segments BLOB);"
            "CREATE VIRTUAL TABLE words USING fts5(folded, content='', detail=none,"
            " tokenize='trigram case_sensitive 1');"
            "BEGIN;");
    auto insertBlock = db.prepare("INSERT INTO blocks(id, spine, body, own_start, own_end, segments)"
                                  " VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
    auto insertWords = db.prepare("INSERT INTO words(rowid, folded) VALUES(?1, ?2)");
    qint64 indexed = 0;
    bool complete = true;
    qint64 id = 0;
    auto add = [&](const Block &block) {
        if (indexed >= cap) {
            complete = false;
            return;
        }
        indexed += block.ownEnd - block.ownStart;
        ++id;
        const QString folded = SearchText::foldedText(block.text);
        sqlite3_reset(insertBlock->statement);
        sqlite3_bind_int64(insertBlock->statement, 1, id);
        sqlite3_bind_int(insertBlock->statement, 2, block.spine);
        const QByteArray body = qCompress(block.text.toUtf8());
        sqlite3_bind_blob(insertBlock->statement, 3, body.constData(), int(body.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insertBlock->statement, 4, block.ownStart);
        sqlite3_bind_int64(insertBlock->statement, 5, block.ownEnd);
        if (block.segments.isEmpty()) {
            sqlite3_bind_null(insertBlock->statement, 6);
        } else {
            const QByteArray segments = encodeSegments(block.segments);
            sqlite3_bind_blob(insertBlock->statement, 6, segments.constData(), int(segments.size()), SQLITE_TRANSIENT);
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
            if (indexed >= cap) {
                complete = false;
                break;
            }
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
            // the page reads it: its text waits until it is known which
            // reading counts. One too large to be read whole goes in as it comes.
            const bool repairable = archive->entrySize(path) <= EpubContentScan::maxScannedSize;
            QList<Block> blocks;
            const auto keep = [&](const Block &block) {
                if (repairable)
                    blocks.append(block);
                else
                    add(block);
            };
            if (!readDocument(device.get(), index, item, keep) && repairable) {
                std::optional<QByteArray> repaired;
                try {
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
            block.ownEnd = block.text.size();
            if (!block.text.trimmed().isEmpty())
                add(block);
        }
    }
    if (!complete)
        qCWarning(lcSearchIndex) << "the book's text goes beyond what its index keeps; the index ends after"
                                 << indexed << "characters:" << content.path();
    const BookFileStamp stamp = stampOf(content.path());
    auto meta = db.prepare("INSERT INTO meta(key, value) VALUES(?1, ?2)");
    const std::pair<const char *, qint64> values[] = { { "version", BookSearchIndex::version },
                                                       { "bookSize", stamp.size },
                                                       { "bookModified", stamp.modified },
                                                       { "pdf", content.package() ? 0 : 1 },
                                                       { "complete", complete ? 1 : 0 } };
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

bool BookSearchIndex::ensure(const BookContent &content, const QString &indexPath, const std::atomic_bool *cancel,
                             qint64 textCap)
{
    QMutexLocker lock(&indexMutex(indexPath));
    if (isCurrent(indexPath, content.path()))
        return true;
    QDir().mkpath(QFileInfo(indexPath).absolutePath());
    // Built aside and moved into place whole: a search never meets half an index.
    const QString building = indexPath + QStringLiteral(".%1.building").arg(QRandomGenerator::global()->generate(), 0, 16);
    try {
        build(content, building, cancel,
              textCap > 0 ? textCap : maxIndexedText(stampOf(content.path()).size));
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

qint64 BookSearchIndex::maxIndexedText(qint64 bookSize)
{
    return std::clamp<qint64>(bookSize * maxTextPerBookByte, minTextCap, maxTextCap);
}

std::optional<bool> BookSearchIndex::isComplete(const QString &indexPath)
{
    try {
        Database db(indexPath, SQLITE_OPEN_READONLY);
        auto read = db.prepare("SELECT value FROM meta WHERE key = 'complete'");
        if (db.step(*read) != SQLITE_ROW)
            return std::nullopt;
        return sqlite3_column_int64(read->statement, 0) == 1;
    } catch (const BookSearchError &) {
        return std::nullopt;
    }
}

std::optional<QList<BookTextHit>> BookSearchIndex::search(const QString &indexPath, const QString &terms,
                                                          const std::atomic_bool *cancel, bool *cut)
{
    if (cut)
        *cut = false;
    const QString needle = SearchText::foldedText(terms);
    QList<BookTextHit> hits;
    if (needle.isEmpty())
        return hits;
    if (!QFileInfo::exists(indexPath))
        throw BookSearchError("the book has no search index at " + indexPath.toStdString());
    Database db(indexPath, SQLITE_OPEN_READONLY);
    std::unique_ptr<Statement> query;
    const QStringList trigrams = trigramsOf(needle);
    if (!trigrams.isEmpty()) {
        // The pieces that hold every trigram of the terms, each trigram
        // quoted: the text is never query syntax. Each piece is then looked
        // through for the terms themselves.
        QStringList quoted;
        for (QString trigram : trigrams)
            quoted.append(u'"' + trigram.replace(u'"', QStringLiteral("\"\"")) + u'"');
        query = db.prepare("SELECT spine, body, own_start, own_end, segments FROM blocks WHERE id IN"
                           " (SELECT rowid FROM words WHERE words MATCH ?1) ORDER BY id");
        bindText(*query, 1, quoted.join(u' '));
    } else {
        // Too short for a trigram: every piece is looked through.
        query = db.prepare("SELECT spine, body, own_start, own_end, segments FROM blocks ORDER BY id");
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
        const QString body = QString::fromUtf8(qUncompress(
            static_cast<const uchar *>(sqlite3_column_blob(query->statement, 1)), sqlite3_column_bytes(query->statement, 1)));
        const qsizetype ownStart = sqlite3_column_int64(query->statement, 2);
        const qsizetype ownEnd = sqlite3_column_int64(query->statement, 3);
        const QByteArray segmentData(static_cast<const char *>(sqlite3_column_blob(query->statement, 4)),
                                     sqlite3_column_bytes(query->statement, 4));
        const QList<Segment> segments = segmentData.isEmpty() ? QList<Segment>() : decodeSegments(segmentData);
        const SearchText::Folded folded = SearchText::fold(body);
        BlockPlaces places(segments, spine, isPdf);
        for (const auto &[begin, length] : SearchText::findAll(folded, needle)) {
            // A hit belongs to the piece it begins in.
            if (begin < ownStart || begin >= ownEnd)
                continue;
            if (hits.size() >= maxHits) {
                if (cut)
                    *cut = true;
                return hits;
            }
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
