#pragma once

#include "tessellor/bookview/BookViewSource.h"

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
    // request: the next section is prepared before the reader turns to it.
    // One document is held; it is served once.
    void prepare(const QString &path);

signals:
    // A file of the book was asked for that the book does not have.
    void fileMissing(const QString &path);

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
    // A document of the book as it is served, or none when the book lacks it.
    std::optional<Reply> documentReply(const QString &path, const QString &type, bool held = false) const;
    std::optional<Reply> m_prepared;

    std::shared_ptr<const BookViewSource> m_source;
};

} // namespace tessellor
