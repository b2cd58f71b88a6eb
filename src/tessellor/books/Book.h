// One book of the library or a side-loaded file. There is one live Book per id:
// Book::get() hands out the object that is alive for that id, or makes one
// (the registry holds weak references only).
//
// Content (metadata of the file, contents, page labels, cover, figures) is
// parsed once, off the GUI thread by the asynchronous calls, or on the calling
// thread by openContent(); results of the asynchronous calls arrive on the
// thread that awaited them. State (downloaded, side-loaded, file) is set by the
// platform through the setters. Ids never contain ",", ":::" or "|||".
//
// A file the platform gave (a download) is read only while it is the file
// that came: its size and SHA-256 are checked before it is parsed, and a file
// changed since (found by its size, time and inode, before the content parsed
// from it is used again) is checked anew. A file that differs is
// corruptContent, never read as the book.
#pragma once

#include "tessellor/books/BookContent.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/books/Figure.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/books/QNContentKind.h"
#include "tessellor/books/QNFigureCollection.h"
#include "tessellor/books/QNImage.h"
#include "tessellor/books/QNImageData.h"
#include "tessellor/books/QNPageLabelCollection.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QFuture>
#include <QMutex>
#include <QObject>

#include <QCoroTask>

#include <memory>

namespace tessellor {

class Book : public QObject, public std::enable_shared_from_this<Book>
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY metadataChanged)
    Q_PROPERTY(bool isDownloaded READ isDownloaded NOTIFY stateChanged)
    Q_PROPERTY(bool isSideLoaded READ isSideLoaded NOTIFY stateChanged)

public:
    // The live book of `record.id`, or a new one made from the record. An alive
    // book keeps its state (the platform updates it through the setters).
    // Null for an invalid id.
    static std::shared_ptr<Book> get(const BookRecord &record);
    // The live book of an id, or null.
    static std::shared_ptr<Book> find(const QString &id);
    static bool isValidId(const QString &id);

    ~Book() override;

    QString id() const { return m_id; }
    // The full title (with edition): metadata title, else the file name, else the id.
    QString title() const;
    QString titleNoEdition() const;
    std::shared_ptr<const QNBookMetadata> metadata() const;
    QNContentKind contentKind() const;
    bool isDownloaded() const;
    bool isSideLoaded() const;
    QString urlString() const;
    QString contentPath() const;
    // Parses the content when it is on the device and not parsed yet.
    bool containsPageLabels();

    void setDownloaded(bool downloaded);
    void setSideLoaded(bool sideLoaded);
    void setContentPath(const QString &path);
    void setUrlString(const QString &url);
    void setContentKind(QNContentKind kind);
    void setMetadata(std::shared_ptr<const QNBookMetadata> metadata);
    void setExpectedFile(const std::optional<BookFileFacts> &facts);

    // Throws BookOpenError (notOnDevice when the book is not downloaded).
    std::shared_ptr<const BookContent> openContent();
    QCoro::Task<std::shared_ptr<const BookContent>> loadContent();
    // Starts reading the content off the GUI thread when it is on the device
    // and not read yet, so that a loadContent() soon after finds it read or
    // joins the read under way. A failure is left to that call to report.
    void prepareContent();
    // The content if it was parsed already, else null; never parses.
    std::shared_ptr<const BookContent> parsedContent() const;

    // Asynchronous; may throw BookOpenError. loadCover gives null when the book has no cover.
    QCoro::Task<std::shared_ptr<QNImage>> loadCover();
    QCoro::Task<std::shared_ptr<QNPageLabelCollection>> getPageLabels();
    QCoro::Task<std::shared_ptr<QNTableOfContentsCollection>> loadTableOfContents();
    QCoro::Task<QList<Figure>> loadFigures();
    QCoro::Task<std::shared_ptr<QNFigureCollection>> loadFigureCollection();
    // An image file of the book by container path (as figures give it). Only the
    // book's own image files are served; anything else throws BookOpenError.
    QCoro::Task<std::shared_ptr<QNImageData>> getImage(const QString &path);

    // Empty for a null location, an unparsable book or a place without a label.
    QString pageLabel(const QNBookLocation *location);
    QString chapterTitle(const QNBookLocation *location);
    // A location from its text form (a CFI or "pdf:page=…"), or null; with
    // the content parsed, a place under a repeated reference of the reading
    // order comes as the same place at the file's first reference.
    std::shared_ptr<QNBookLocation> createLocation(const QString &text) const;
    // A link inside the book: a location's text form, or a container path with
    // an optional fragment. Null for links that leave the book.
    std::shared_ptr<QNBookLocation> resolve(const QString &link);

signals:
    void stateChanged();
    void metadataChanged();

private:
    explicit Book(const BookRecord &record);
    // What tells a file changed without reading it.
    struct FileStamp
    {
        qint64 size = -1;
        qint64 modified = 0; // nanoseconds
        quint64 inode = 0;
        bool operator==(const FileStamp &) const = default;
    };
    static FileStamp stampOf(const QString &path);
    struct LoadResult
    {
        std::shared_ptr<const BookContent> content;
        FileStamp stamp;
        std::exception_ptr error;
    };
    // Checks the file against `expected` (when given), then parses it; any thread.
    static std::shared_ptr<const BookContent> parseChecked(const QString &path,
                                                           const std::optional<BookFileFacts> &expected,
                                                           FileStamp &stamp);
    QFuture<LoadResult> startLoad();
    void adopt(const std::shared_ptr<const BookContent> &content, const QString &path, const FileStamp &stamp);
    void dropContent();

    const QString m_id;
    mutable QMutex m_mutex;
    BookRecord m_record;
    std::shared_ptr<const BookContent> m_content;
    FileStamp m_contentStamp; // of the file m_content was parsed from
    std::shared_ptr<const QNBookMetadata> m_contentMetadata;
    std::optional<QFuture<LoadResult>> m_pending;
};

} // namespace tessellor
