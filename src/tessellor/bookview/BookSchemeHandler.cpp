#include "tessellor/bookview/BookSchemeHandler.h"

#include "tessellor/bookview/BookScheme.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QWebEngineUrlRequestJob>

Q_LOGGING_CATEGORY(lcBookScheme, "tessellor.bookview.scheme")

namespace tessellor {

namespace {
QString &mathJaxRootRef()
{
    static QString root = QStringLiteral("/usr/share/javascript/mathjax");
    return root;
}

bool isMarkup(const QString &type)
{
    return type == QLatin1String("application/xhtml+xml") || type == QLatin1String("text/html");
}
} // namespace

BookSchemeHandler::BookSchemeHandler(std::shared_ptr<const BookViewSource> source, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent), m_source(std::move(source))
{
    for (const BookSpineItem &item : m_source->spine())
        m_scriptedByPath.insert(item.path, item.scripted);
}

QString BookSchemeHandler::mathJaxRoot()
{
    return mathJaxRootRef();
}

void BookSchemeHandler::setMathJaxRoot(const QString &path)
{
    mathJaxRootRef() = path;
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
        serveBook(job, path);
    } else if (url.host() == QLatin1String(BookScheme::appHost)) {
        serveApp(job, BookScheme::normalisedPath(url.path(QUrl::FullyDecoded)));
    } else {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
}

void BookSchemeHandler::serveBook(QWebEngineUrlRequestJob *job, const QString &path)
{
    std::optional<Reply> ready;
    if (m_prepared && m_prepared->path == path)
        ready = std::exchange(m_prepared, std::nullopt);
    else
        ready = replyFor(path);
    if (!ready) {
        qCInfo(lcBookScheme) << "no such file in the book:" << path;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        emit fileMissing(path);
        return;
    }
    reply(job, ready->type, ready->data);
}

std::optional<BookSchemeHandler::Reply> BookSchemeHandler::replyFor(const QString &path) const
{
    const auto data = m_source->readFile(path);
    if (!data)
        return std::nullopt;
    QString type = m_source->mediaType(path);
    if (type.isEmpty())
        type = guessMediaType(path);
    const auto spine = m_scriptedByPath.constFind(path);
    if (spine != m_scriptedByPath.constEnd() && isMarkup(type))
        return Reply { path, type.toUtf8(), withPolicy(*data, *spine, containsMath(*data)) };
    return Reply { path, type.toUtf8(), *data };
}

void BookSchemeHandler::prepare(const QString &path)
{
    if (m_prepared && m_prepared->path == path)
        return;
    m_prepared = replyFor(path);
}

void BookSchemeHandler::servePages(QWebEngineUrlRequestJob *job)
{
    // An empty page: the engine's script puts the pages in, as frames of the
    // book's own documents. Nothing in it may run.
    static const QByteArray page
        = withPolicy("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html "
                     "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title></title>"
                     "</head><body></body></html>",
                     false, false);
    reply(job, "application/xhtml+xml", page);
}

void BookSchemeHandler::serveApp(QWebEngineUrlRequestJob *job, const QString &path)
{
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

QByteArray BookSchemeHandler::withPolicy(const QByteArray &document, bool scripted, bool math)
{
    // The engine of this version cannot add response headers to scheme
    // replies, so the policy travels as the first element of the head.
    QByteArray policy;
    if (scripted) {
        // Book scripts may run, but nothing may leave the book.
        policy = "default-src pagemoor-book: data: blob: 'unsafe-inline' 'unsafe-eval'; "
                 "connect-src pagemoor-book://book/; "
                 "object-src 'none'; base-uri 'none'; form-action 'none'";
    } else if (math) {
        policy = "script-src pagemoor-book://app/mathjax/ 'unsafe-eval'; object-src 'none'; "
                 "connect-src 'none'; "
                 "base-uri 'none'; form-action 'none'";
    } else {
        policy = "script-src 'none'; object-src 'none'; connect-src 'none'; base-uri 'none'; "
                 "form-action 'none'";
    }
    const QByteArray meta
        = "<meta data-pagemoor-added=\"\" http-equiv=\"Content-Security-Policy\" content=\""
        + policy + "\"/>";

    auto tagEnd = [&](qsizetype from) -> qsizetype {
        // The end of the start tag that begins at `from`, minding quotes.
        char quote = 0;
        for (qsizetype i = from; i < document.size(); ++i) {
            const char c = document.at(i);
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                return i;
            }
        }
        return -1;
    };
    auto findTag = [&](const char *name) -> qsizetype {
        const QByteArray open = QByteArray("<") + name;
        qsizetype at = 0;
        while ((at = document.indexOf(open, at)) >= 0) {
            const char next
                = at + open.size() < document.size() ? document.at(at + open.size()) : '\0';
            if (next == '>' || next == ' ' || next == '\t' || next == '\n' || next == '\r'
                || next == '/')
                return at;
            at += open.size();
        }
        return -1;
    };

    QByteArray out = document;
    const qsizetype head = findTag("head");
    if (head >= 0) {
        const qsizetype end = tagEnd(head);
        if (end >= 0) {
            if (document.at(end - 1) == '/') // <head/>
                return out.replace(head, end - head + 1, "<head>" + meta + "</head>");
            return out.insert(end + 1, meta);
        }
    }
    const qsizetype html = findTag("html");
    if (html >= 0) {
        const qsizetype end = tagEnd(html);
        if (end >= 0)
            return out.insert(end + 1, "<head data-pagemoor-added=\"\">" + meta + "</head>");
    }
    // Not a document we can make safe: serve it with nothing that could run.
    return "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" + meta
        + "</head><body></body></html>";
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
