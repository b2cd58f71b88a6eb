#pragma once

#include "tessellor/bookview/BookViewSource.h"

#include <QFuture>
#include <QHash>
#include <QWebEngineUrlSchemeHandler>

#include <memory>
#include <optional>

namespace tessellor {

// Serves the files of one book, and the view's own resources, to one
// profile. Every document of the book (HTML, XHTML, SVG, any XML) gets a
// security policy: no script of the book runs, whatever the package
// declares; sections with math run the application's copy of MathJax, as
// the engine's script starts it; frames show only the book's own documents.
// A document is read and made safe off the GUI thread and answered when it
// is ready; one larger than maxShownSection() is not read at all: its
// request fails and fileTooLarge tells of it.
class BookSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    explicit BookSchemeHandler(std::shared_ptr<const BookViewSource> source,
                               QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

    // The folder of the Debian MathJax package; a setting for other systems.
    static QString mathJaxRoot();
    static void setMathJaxRoot(const QString &path);
    // The largest document of a book that is shown, in bytes: far above any
    // real book's largest chapter; a setting.
    static constexpr qint64 defaultMaxShownSection = 32LL * 1024 * 1024;
    static qint64 maxShownSection();
    static void setMaxShownSection(qint64 bytes);

    // The document with its security policy in place, as the engine will
    // read it for its media type. With `math`, the policy names a fresh nonce
    // that the engine's script gives MathJax. `wellFormed`, when given, is
    // told whether an XML document parsed to its end without a fault. A
    // document `held` shows nothing until the engine's script has styled it
    // (a picture's SVG document shown as a section).
    static QByteArray withPolicy(const QByteArray &document,
                                 const QString &mediaType = QStringLiteral("application/xhtml+xml"),
                                 bool math = false, bool *wellFormed = nullptr, bool held = false);
    // "Text/HTML; charset=x" -> "text/html".
    static QString normalisedMediaType(const QString &type);
    static bool containsMath(const QByteArray &document);
    static QString guessMediaType(const QString &path);

    // Reads a document of the book and readies its reply ahead of its
    // request, off the GUI thread: the next section is prepared before the
    // reader turns to it. One document is held; it is served once.
    void prepare(const QString &path);

signals:
    // A file of the book was asked for that the book does not have.
    void fileMissing(const QString &path);
    // A document of the book was asked for that is too large to show.
    void fileTooLarge(const QString &path, qint64 size);

private:
    void serveBook(QWebEngineUrlRequestJob *job, const QString &path);
    void serveApp(QWebEngineUrlRequestJob *job, const QString &path);
    void servePages(QWebEngineUrlRequestJob *job);
    void servePicturePage(QWebEngineUrlRequestJob *job, const QString &path);
    void reply(QWebEngineUrlRequestJob *job, const QByteArray &type, const QByteArray &data);
    struct Reply
    {
        QString path;
        QByteArray type;
        QByteArray data;
    };
    // The media type a book file is served as.
    QString servedType(const QString &path) const;
    // A document of the book as it is served, or none when the book lacks
    // it: made on a thread of the handlers' own.
    QFuture<std::optional<Reply>> documentReply(const QString &path, const QString &type, bool held = false) const;
    // Answers `job` once the document is ready, unless the engine has let it go by then.
    void answer(QWebEngineUrlRequestJob *job, const QString &path, const QFuture<std::optional<Reply>> &document);
    void answerMissing(QWebEngineUrlRequestJob *job, const QString &path);
    // Whether a document is too large to show; its request is failed then.
    bool refusedAsTooLarge(QWebEngineUrlRequestJob *job, const QString &path);
    struct Prepared
    {
        QString path;
        QFuture<std::optional<Reply>> reply;
    };
    std::optional<Prepared> m_prepared;

    std::shared_ptr<const BookViewSource> m_source;
};

} // namespace tessellor
