#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tessellor {

class PdfDocument;

// When a fixed-layout page may stand beside another as a spread: never, in
// a view wider than tall, always, or as the reader chooses.
enum class BookSpread { none, landscape, both, automatic };
// The side of a spread a fixed-layout page asks for; centre: alone.
enum class BookPageSide { any, left, right, center };
// How the publisher wants a reflowable section to flow: in pages, scrolled
// one document at a time, or scrolled on through the book; automatic leaves
// it to the reader.
enum class BookFlow { automatic, paginated, scrolledDoc, scrolledContinuous };

// One entry of the reading order.
struct BookSpineItem
{
    QString itemrefId; // the itemref's own id, the assertion of its CFI step; may be empty
    QString path; // inside the container, no leading slash
    QString mediaType;
    bool scripted = false; // the package declares the item "scripted" (no book script runs all the same)
    bool linear = true;
    // Laid out by its publisher as one page of a fixed size, shown scaled to
    // fit (the package's own choice for the book, or this item's).
    bool fixedLayout = false;
    BookSpread spread = BookSpread::automatic;
    BookPageSide pageSide = BookPageSide::any;
    BookFlow flow = BookFlow::automatic;
    bool mathml = false; // the package declares that it holds MathML formulas
};

// A target inside the book given by a page list or an outline.
struct BookTarget
{
    QString text; // the page label or the contents title
    QString path; // content document inside the container
    QString fragment; // element id, may be empty
    int depth = 0;
};

// What the book view reads of a book: its files and the parsed package. The
// books layer provides it for EPUB and PDF files; tests build one in memory.
class BookViewSource
{
public:
    enum class Kind { pdf = 0, epub = 1 };

    virtual ~BookViewSource() = default;

    virtual QString bookId() const = 0;
    virtual Kind kind() const = 0;

    // A file of the container by its path; none when the book has no such file.
    virtual std::optional<QByteArray> readFile(const QString &path) const = 0;
    // The file as a stream, for a file that is not needed whole (a picture
    // for the page, a document to scan); null when the book has no such
    // file. By default its bytes, read whole.
    virtual std::unique_ptr<QIODevice> openFile(const QString &path) const;
    // The file's size in bytes; -1 when unknown or missing.
    virtual qint64 fileSize(const QString &path) const = 0;
    virtual QString mediaType(const QString &path) const = 0;

    virtual QList<BookSpineItem> spine() const = 0;
    // The pages of the book turn from right to left.
    virtual bool rightToLeft() const { return false; }
    virtual QList<BookTarget> pageList() const { return {}; }
    virtual QList<BookTarget> contents() const { return {}; }

    // The document of a PDF book, opened once and shared by whatever shows
    // it; null for other books and for a document that cannot be read.
    virtual std::shared_ptr<PdfDocument> pdfDocument() const { return nullptr; }
    // Whether, when pages face each other, the first stands alone: as the
    // document's own layout asks, else as a printed book opens, on its cover.
    virtual bool pdfFirstPageStandsAlone() const { return true; }
};

} // namespace tessellor
