#include "tessellor/bookview/BookSchemeHandler.h"

#include "tessellor/books/XhtmlRepair.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/core/StageTrace.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QLoggingCategory>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QWebEngineUrlRequestJob>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

Q_LOGGING_CATEGORY(lcBookScheme, "tessellor.bookview.scheme")

namespace tessellor {

namespace {
QString &mathJaxRootRef()
{
    static QString root = QStringLiteral("/usr/share/javascript/mathjax");
    return root;
}

std::atomic<qint64> maxShown { BookSchemeHandler::defaultMaxShownSection };

// The threads documents are read and made safe on, apart from the
// application's other work: a section never waits behind a search.
struct DocumentPool : QThreadPool
{
    DocumentPool() { setMaxThreadCount(2); }
};
Q_GLOBAL_STATIC(DocumentPool, documentPool)

const QString xhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");

// What the engine does with a file of this type when it is shown in a frame.
enum class Served { html, xml, passive };

Served servedAs(const QString &type)
{
    if (type == u"text/html")
        return Served::html;
    if (type == u"application/xml" || type == u"text/xml" || type == u"text/xsl" || type.endsWith(u"+xml"))
        return Served::xml;
    return Served::passive;
}

// Types shown as they are: none of them can carry a script or a document.
bool isInert(const QString &type)
{
    static const QStringList exact = {
        "text/css", "text/javascript", "application/javascript", "application/x-javascript",
        "application/ecmascript", "text/plain", "application/json", "application/octet-stream",
        "application/font-woff", "application/font-sfnt", "application/vnd.ms-opentype",
        "application/x-font-ttf", "application/x-font-otf", "application/x-font-truetype",
        "application/x-font-opentype", "application/smil", "text/vtt",
    };
    return exact.contains(type) || type.startsWith(u"image/") || type.startsWith(u"audio/")
        || type.startsWith(u"video/") || type.startsWith(u"font/");
}

// No script of the book runs, in any document or frame of it, whatever the
// package declares: a book script could reach what no request passes through
// (peer connections open sockets of their own). Frames show only the book's
// own documents, which carry this policy too; a frame made of inline text
// inherits it. Where a document has math, the application's MathJax may run,
// and only the copy the engine's script starts: it carries the document's
// nonce, and MathJax gives each file it loads the same one.
QByteArray policyFor(const QByteArray &mathNonce)
{
    const QByteArray scripts = mathNonce.isEmpty()
        ? QByteArray("script-src 'none'")
        : "script-src 'nonce-" + mathNonce + "' 'unsafe-eval'";
    return scripts
        + "; object-src 'none'; worker-src 'none'; frame-src pagemoor-book://book/; "
          "child-src pagemoor-book://book/; connect-src 'none'; base-uri 'none'; form-action 'none'";
}

// The rule that leaves a long section's body out of the layout while the
// engine reads it, taken away by its name as the document is ready.
const QByteArray readingRule
    = "<style xmlns=\"http://www.w3.org/1999/xhtml\" data-pagemoor-added=\"\" data-pagemoor-reading=\"\">"
      ":root > body { display: none !important; }</style>";

// The rule that keeps a picture's own document (SVG) from showing as the
// engine draws it, at its own size, before the engine's script fits it to
// the page: that script takes it away as its style comes in.
const QByteArray pictureHoldRule
    = "<style xmlns=\"http://www.w3.org/1999/xhtml\" data-pagemoor-added=\"\" data-pagemoor-hold=\"\">"
      ":root, :root * { visibility: hidden !important; }</style>";

// How much of a document the engine reads before it lays out what it has.
constexpr qsizetype readingBlock = 64 * 1024;

// The policy as the first element of a document's head.
QByteArray policyMeta(const QByteArray &policy)
{
    // Namespaced on its own: a document may write XHTML with a prefix.
    return "<meta xmlns=\"http://www.w3.org/1999/xhtml\" data-pagemoor-added=\"\" "
           "http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\"/>";
}

// The files of MathJax that every section with math runs, asked for while
// the section is read, before the engine's script starts MathJax: asked only
// then, one after the other, each waited for its turn through the
// application and for the page to be free. The addresses are those MathJax
// asks for (its files carry its version, read from the installed copy); one
// that differs is asked for again and the early copy goes unused.
QByteArray mathJaxPreloads(const QByteArray &nonce)
{
    static QMutex reading;
    static QString readFrom;
    static QByteArray version;
    const QString root = BookSchemeHandler::mathJaxRoot();
    const QMutexLocker locked(&reading);
    if (readFrom != root) {
        readFrom = root;
        version.clear();
        QFile main(root + QStringLiteral("/MathJax.js"));
        if (main.open(QIODevice::ReadOnly)) {
            static const QRegularExpression cdnVersion(QStringLiteral("MathJax\\.cdnVersion\\s*=\\s*\"([0-9.]+)\""));
            const QRegularExpressionMatch found = cdnVersion.match(QString::fromLatin1(main.read(4096)));
            if (found.hasMatch())
                version = found.captured(1).toLatin1();
        }
    }
    const QByteArray revision = version.isEmpty() ? QByteArray() : "?V=" + version;
    QByteArray links;
    for (const QByteArray &file : { QByteArray("MathJax.js"), "config/MML_CHTML-full.js" + revision,
                                    "jax/output/CommonHTML/fonts/TeX/fontdata.js" + revision })
        links += "<link xmlns=\"http://www.w3.org/1999/xhtml\" data-pagemoor-added=\"\" rel=\"preload\" as=\"script\" "
                 "nonce=\"" + nonce + "\" href=\"pagemoor-book://app/mathjax/" + file + "\"/>";
    return links;
}

// A document with nothing in it that could run, for one that cannot be made safe.
QByteArray emptyDocument(const QByteArray &meta)
{
    return "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + meta + "</head><body></body></html>";
}

// Whether, read again, the document's first element inside its root is a
// head whose first element is the policy: a document that fooled the
// insertion is shown as nothing.
bool policyComesFirst(const QByteArray &document)
{
    QXmlStreamReader reader(document);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement && --depth < 2)
            return false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        if (depth == 2 && (reader.name() != u"head" || reader.namespaceUri() != xhtmlNamespace))
            return false;
        if (depth == 3)
            return reader.name() == u"meta" && reader.namespaceUri() == xhtmlNamespace
                && reader.attributes().hasAttribute(QLatin1String("data-pagemoor-added"))
                && reader.attributes().value(QLatin1String("http-equiv")) == u"Content-Security-Policy";
    }
    return false;
}

// The policy as the first child of the document's head, found by a real
// parse: text that only looks like a head (in a comment, a processing
// instruction, an attribute, the DTD) is passed over. Without a head as the
// root's first child, a head of its own comes first. The engine honours a
// policy in the first head child of the root whatever the root is, so SVG
// and other XML documents are covered alike. Style sheet instructions at the
// document's top level (XSLT could rewrite the document) are left out.
// `wellFormed`, when given, is told whether the document parsed to its end
// without a fault, as the engine's XML parser would read it (entities of an
// external DTD, an XHTML doctype's &nbsp;, are no fault: the engine knows
// them); a document that cannot be decoded counts as well-formed, it is no
// text for any parser.
QByteArray policyInXml(const QByteArray &bytes, const QByteArray &meta, bool *wellFormed)
{
    const std::optional<QString> decoded = xhtml::decodedXml(bytes);
    if (!decoded)
        return emptyDocument(meta);
    QString text = *decoded;
    QXmlStreamReader reader(text);
    int depth = 0;
    qsizetype rootEnd = -1;
    qsizetype headEnd = -1;
    bool firstChildSeen = false;
    QList<QPair<qsizetype, qsizetype>> removals;
    qsizetype before = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError())
            break;
        const qsizetype after = reader.characterOffset();
        switch (token) {
        case QXmlStreamReader::ProcessingInstruction:
            // From its own "<?": the offset after the token before it may lie past that.
            if (depth == 0 && reader.processingInstructionTarget().compare(u"xml-stylesheet", Qt::CaseInsensitive) == 0)
                removals.append({text.indexOf(u"<?", before), after});
            break;
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 1) {
                rootEnd = after;
            } else if (depth == 2 && !firstChildSeen) {
                firstChildSeen = true;
                const bool emptyTag = after >= 2 && text.at(after - 2) == u'/';
                if (reader.name() == u"head" && reader.namespaceUri() == xhtmlNamespace && !emptyTag)
                    headEnd = after;
            }
            break;
        case QXmlStreamReader::Characters:
            if (depth == 1 && !reader.isWhitespace())
                firstChildSeen = true;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
        // Without a declaration the reader looks ahead at the start: what it
        // read then is no part of a token.
        before = token == QXmlStreamReader::StartDocument && reader.documentVersion().isEmpty() ? 0 : after;
    }
    if (wellFormed)
        *wellFormed = !reader.hasError();
    // Faults after the start of the root are the engine's to show; before it,
    // nothing is shown.
    if (rootEnd < 1 || rootEnd > text.size() || text.at(rootEnd - 1) != u'>' || text.at(rootEnd - 2) == u'/')
        return emptyDocument(meta);
    const QString inserted = headEnd >= 0
        ? QString::fromUtf8(meta)
        : QStringLiteral("<head xmlns=\"%1\" data-pagemoor-added=\"\">").arg(xhtmlNamespace) + QString::fromUtf8(meta)
            + QStringLiteral("</head>");
    const qsizetype at = headEnd >= 0 ? headEnd : rootEnd;
    if (text.at(at - 1) != u'>')
        return emptyDocument(meta);
    // From the end, so that earlier offsets hold.
    for (qsizetype i = removals.size() - 1; i >= 0; --i) {
        if (removals[i].first >= at)
            text.remove(removals[i].first, removals[i].second - removals[i].first);
    }
    text.insert(at, inserted);
    for (qsizetype i = removals.size() - 1; i >= 0; --i) {
        if (removals[i].first < at)
            text.remove(removals[i].first, removals[i].second - removals[i].first);
    }
    // The text goes out as UTF-8, and says so.
    if (text.startsWith(u"<?xml")) {
        const qsizetype close = text.indexOf(u"?>");
        static const QRegularExpression encoding(QStringLiteral("\\sencoding\\s*=\\s*(\"[^\"]*\"|'[^']*')"));
        if (close > 0)
            text.replace(0, close, text.left(close).replace(encoding, QStringLiteral(" encoding=\"utf-8\"")));
    }
    const QByteArray out = text.toUtf8();
    return policyComesFirst(out) ? out : emptyDocument(meta);
}

// The text of an XHTML document for the HTML parser: as UTF-8 with its byte
// order mark (which decides the encoding before anything in the document
// can), and laid out in standards mode as the XML parser lays out every
// document: the XML declaration, which the HTML parser would read as a
// comment before the doctype, and the document's own doctype (an older
// XHTML one, or none, would bring a quirks mode) give way to HTML's.
QByteArray xhtmlForHtmlParser(QString text)
{
    const auto skipSpace = [&] {
        qsizetype at = 0;
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        text.remove(0, at);
    };
    skipSpace();
    if (text.startsWith(u"<?xml")) {
        const qsizetype close = text.indexOf(u"?>");
        if (close > 0)
            text.remove(0, close + 2);
    }
    skipSpace();
    if (text.left(9).compare(u"<!doctype", Qt::CaseInsensitive) == 0) {
        // To its first ">", or past its internal subset when it has one.
        qsizetype close = text.indexOf(u'>');
        const qsizetype subset = text.indexOf(u'[');
        if (subset >= 0 && subset < close)
            close = text.indexOf(u"]>", subset) >= 0 ? text.indexOf(u"]>", subset) + 1 : close;
        if (close > 0)
            text.remove(0, close + 1);
    }
    return "\xEF\xBB\xBF<!DOCTYPE html>" + text.toUtf8();
}

// An HTML document is read by the HTML parser, where the policy can come
// first of all: before anything but a doctype, it starts the head itself,
// and the document's own html and head start tags then join it.
QByteArray policyInHtml(const QByteArray &bytes, const QByteArray &meta)
{
    QByteArray prefix;
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        prefix = body.left(3);
        body.remove(0, 3);
    } else if (body.startsWith("\xFE\xFF") || body.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        QString text = QString(decoder(body));
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        prefix = "\xEF\xBB\xBF";
        body = text.toUtf8();
    }
    qsizetype at = 0;
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t' || body[at] == '\n' || body[at] == '\r' || body[at] == '\f'))
        ++at;
    if (body.mid(at, 9).toLower() == "<!doctype") {
        // A doctype ends at the first ">", quoted or not.
        const qsizetype end = body.indexOf('>', at);
        at = end >= 0 ? end + 1 : 0;
    } else {
        at = 0;
    }
    return prefix + body.left(at) + meta + body.mid(at);
}
} // namespace

BookSchemeHandler::BookSchemeHandler(std::shared_ptr<const BookViewSource> source, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_source(std::move(source))
{
}

QString BookSchemeHandler::mathJaxRoot()
{
    return mathJaxRootRef();
}

void BookSchemeHandler::setMathJaxRoot(const QString &path)
{
    mathJaxRootRef() = path;
}

qint64 BookSchemeHandler::maxShownSection()
{
    return maxShown.load();
}

void BookSchemeHandler::setMaxShownSection(qint64 bytes)
{
    maxShown.store(bytes > 0 ? bytes : defaultMaxShownSection);
}

void BookSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    if (url.host() == QLatin1String(BookScheme::bookHost)) {
        if (url.path() == QLatin1String("/")) {
            servePages(job);
            return;
        }
        const QString path = BookScheme::containerPath(url);
        if (path.isEmpty()) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        if (BookScheme::isPicturePage(url))
            servePicturePage(job, path);
        else
            serveBook(job, path);
    } else if (url.host() == QLatin1String(BookScheme::appHost)) {
        serveApp(job, BookScheme::normalisedPath(url.path(QUrl::FullyDecoded)));
    } else {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
}

void BookSchemeHandler::serveBook(QWebEngineUrlRequestJob *job, const QString &path)
{
    TESSELLOR_STAGE << "book file asked for: " << path << (m_prepared && m_prepared->path == path ? " (prepared)" : "");
    if (m_prepared && m_prepared->path == path) {
        answer(job, path, std::exchange(m_prepared, std::nullopt)->reply);
        return;
    }
    // What is no document goes out as it is read: a large picture or sound
    // is never held whole.
    const QString type = servedType(path);
    if (servedAs(type) == Served::passive) {
        std::unique_ptr<QIODevice> device = m_source->openFile(path);
        if (!device) {
            answerMissing(job, path);
            return;
        }
        device->setParent(job);
        job->reply(isInert(type) ? type.toUtf8() : QByteArray("application/octet-stream"), device.release());
        return;
    }
    if (refusedAsTooLarge(job, path))
        return;
    answer(job, path, documentReply(path, type));
}

bool BookSchemeHandler::refusedAsTooLarge(QWebEngineUrlRequestJob *job, const QString &path)
{
    const qint64 size = m_source->fileSize(path);
    if (size <= maxShownSection())
        return false;
    qCInfo(lcBookScheme) << "a document too large to show:" << path << size << "bytes";
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
    emit fileTooLarge(path, size);
    return true;
}

void BookSchemeHandler::answerMissing(QWebEngineUrlRequestJob *job, const QString &path)
{
    qCInfo(lcBookScheme) << "no such file in the book:" << path;
    job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    emit fileMissing(path);
}

void BookSchemeHandler::answer(QWebEngineUrlRequestJob *job, const QString &path,
                               const QFuture<std::optional<Reply>> &document)
{
    auto *watcher = new QFutureWatcher<std::optional<Reply>>(this);
    const QPointer<QWebEngineUrlRequestJob> waiting(job);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, waiting, path] {
        watcher->deleteLater();
        const std::optional<Reply> ready = watcher->result();
        if (!waiting) {
            TESSELLOR_STAGE << "book file no longer asked for: " << path;
            return;
        }
        if (!ready) {
            answerMissing(waiting, path);
            return;
        }
        reply(waiting, ready->type, ready->data);
        TESSELLOR_STAGE << "book file answered: " << path << ", " << ready->data.size() << " bytes";
    });
    watcher->setFuture(document);
}

QString BookSchemeHandler::servedType(const QString &path) const
{
    // The type the package gives decides how the engine reads the file, so
    // every type that makes a document gets the policy, in or out of the
    // reading order, and a type that is none of the known ones is served as
    // bytes.
    const QString type = normalisedMediaType(m_source->mediaType(path));
    return type.isEmpty() ? guessMediaType(path) : type;
}

QFuture<std::optional<BookSchemeHandler::Reply>> BookSchemeHandler::documentReply(const QString &path,
                                                                                 const QString &type, bool held) const
{
    return QtConcurrent::run(static_cast<QThreadPool *>(documentPool()), [source = m_source, path, type, held]() -> std::optional<Reply> {
        QElapsedTimer clock;
        clock.start();
        const auto data = source->readFile(path);
        if (!data)
            return std::nullopt;
        const qint64 read = clock.elapsed();
        // An XHTML content document that is not well-formed XML (real books
        // have an address in angle brackets in their text, or an HTML habit like
        // an unclosed <br>) would show only the XML parser's error: it is shown
        // as the HTML parser reads it instead, with the same policy.
        // The policy's own reading of the document tells.
        bool wellFormed = true;
        QByteArray served = withPolicy(*data, type, containsMath(*data),
                                       type == u"application/xhtml+xml" ? &wellFormed : nullptr, held);
        TESSELLOR_STAGE << "book file read in " << read << " ms, made safe in " << clock.elapsed() - read
                        << " ms: " << path;
        if (!wellFormed) {
            if (const std::optional<QString> text = xhtml::decodedXml(*data)) {
                qCInfo(lcBookScheme) << "not well-formed XML, shown as HTML:" << path;
                const QByteArray html = xhtmlForHtmlParser(*text);
                return Reply { path, "text/html", withPolicy(html, QStringLiteral("text/html"), containsMath(html)) };
            }
        }
        return Reply { path, type.toUtf8(), std::move(served) };
    });
}

void BookSchemeHandler::prepare(const QString &path)
{
    // A document is read ahead only when it is of a size a section usually
    // has: a huge one is read when it is shown.
    constexpr qint64 maxPrepared = 16LL * 1024 * 1024;
    if (m_prepared && m_prepared->path == path)
        return;
    m_prepared.reset();
    const QString type = servedType(path);
    const qint64 size = m_source->fileSize(path);
    if (servedAs(type) == Served::passive || size > maxPrepared || size > maxShownSection())
        return;
    m_prepared = Prepared { path, documentReply(path, type) };
}

void BookSchemeHandler::servePages(QWebEngineUrlRequestJob *job)
{
    // An empty page: the engine's script puts the pages in, as frames of the
    // book's own documents. Nothing in it may run.
    static const QByteArray page
        = withPolicy("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html "
                     "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title></title>"
                     "</head><body></body></html>",
                     QStringLiteral("application/xhtml+xml"), false);
    reply(job, "application/xhtml+xml", page);
}

void BookSchemeHandler::servePicturePage(QWebEngineUrlRequestJob *job, const QString &path)
{
    // Only a raster picture the book has gets a page made for it; anything
    // else is served as it is (a missing file is told of as ever).
    const QString type = servedType(path);
    if (type == u"image/svg+xml") {
        // A document of the book's own, which shows once it is fitted.
        if (m_prepared && m_prepared->path == path)
            m_prepared.reset();
        if (!refusedAsTooLarge(job, path))
            answer(job, path, documentReply(path, type, true));
        return;
    }
    if (!type.startsWith(u"image/") || m_source->fileSize(path) < 0) {
        serveBook(job, path);
        return;
    }
    TESSELLOR_STAGE << "picture page asked for: " << path;
    // The picture whole in the middle of the page from the page's first
    // frame, on the view's own ground, before the engine's script styles it;
    // its document's shape (a head, a body holding the picture alone) is the
    // one the engine gives a picture shown alone.
    const QByteArray name = QUrl::toPercentEncoding(path.section(u'/', -1));
    const QByteArray page
        = "<!DOCTYPE html><html><head><style data-pagemoor-added=\"\">"
          "html, body { margin: 0; padding: 0; width: 100%; height: 100%; overflow: hidden; background: transparent; }"
          "body > img { display: block; width: 100%; height: 100%; object-fit: contain; }"
          "</style></head><body><img src=\""
        + name + "\" alt=\"\"/></body></html>";
    reply(job, "text/html", withPolicy(page, QStringLiteral("text/html"), false));
}

void BookSchemeHandler::serveApp(QWebEngineUrlRequestJob *job, const QString &path)
{
    TESSELLOR_STAGE << "application file asked for: " << path;
    // Only MathJax lives here; its files are read from the installed package.
    if (!path.startsWith(QLatin1String("mathjax/"))) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    const QString root = QDir(mathJaxRoot()).canonicalPath();
    const QString file = QFileInfo(root + u'/' + path.mid(8)).canonicalFilePath();
    if (root.isEmpty() || file.isEmpty() || !file.startsWith(root + u'/')) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    reply(job, guessMediaType(file).toUtf8(), in.readAll());
}

void BookSchemeHandler::reply(QWebEngineUrlRequestJob *job, const QByteArray &type,
                              const QByteArray &data)
{
    auto *buffer = new QBuffer(job);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(type, buffer);
}

bool BookSchemeHandler::containsMath(const QByteArray &document)
{
    return document.contains("http://www.w3.org/1998/Math/MathML");
}

QByteArray BookSchemeHandler::withPolicy(const QByteArray &document, const QString &mediaType, bool math,
                                         bool *wellFormed, bool held)
{
    // The engine of this version cannot add response headers to scheme
    // replies, so the policy travels inside the document.
    // A nonce of its own for every document served: a book cannot guess it.
    QByteArray nonce;
    if (math) {
        quint32 random[5];
        QRandomGenerator::system()->fillRange(random);
        nonce = QByteArray(reinterpret_cast<const char *>(random), sizeof random)
                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }
    QByteArray meta = policyMeta(policyFor(nonce));
    if (!nonce.isEmpty())
        meta += mathJaxPreloads(nonce);
    // The engine reads a document 64 KB at a time as the reply comes and
    // lays out what it has read before it reads on, though nothing of a
    // section shows before the engine's script has laid it out. A section
    // longer than that first block keeps its body out of the layout until it
    // is read whole: every frame's script takes the rule away as the
    // document is ready, before anything reads or counts the document.
    const QString type = normalisedMediaType(mediaType);
    if (document.size() > readingBlock && (type == u"application/xhtml+xml" || type == u"text/html"))
        meta += readingRule;
    if (held)
        meta += pictureHoldRule;
    switch (servedAs(type)) {
    case Served::html:
        return policyInHtml(document, meta);
    case Served::xml:
        return policyInXml(document, meta, wellFormed);
    case Served::passive:
        break;
    }
    return document;
}

QString BookSchemeHandler::normalisedMediaType(const QString &type)
{
    return type.section(u';', 0, 0).trimmed().toLower();
}

QString BookSchemeHandler::guessMediaType(const QString &path)
{
    static const QHash<QString, QString> types = {
        { "xhtml", "application/xhtml+xml" },
        { "xht", "application/xhtml+xml" },
        { "html", "application/xhtml+xml" },
        { "htm", "application/xhtml+xml" },
        { "css", "text/css" },
        { "js", "text/javascript" },
        { "svg", "image/svg+xml" },
        { "png", "image/png" },
        { "jpg", "image/jpeg" },
        { "jpeg", "image/jpeg" },
        { "gif", "image/gif" },
        { "webp", "image/webp" },
        { "ttf", "font/ttf" },
        { "otf", "font/otf" },
        { "woff", "font/woff" },
        { "woff2", "font/woff2" },
        { "mp3", "audio/mpeg" },
        { "mp4", "video/mp4" },
        { "json", "application/json" },
        { "xml", "application/xml" },
        { "ncx", "application/x-dtbncx+xml" },
        { "otf", "font/otf" },
        { "smil", "application/smil+xml" },
        { "txt", "text/plain" },
    };
    return types.value(QFileInfo(path).suffix().toLower(),
                       QStringLiteral("application/octet-stream"));
}

} // namespace tessellor
