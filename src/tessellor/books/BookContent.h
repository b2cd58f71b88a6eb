// A book's content, parsed once: metadata, contents, page labels, landmarks,
// cover and figures, for EPUB (through EpubArchive and EpubPackage) and PDF
// (through QtPdf). Immutable after parsing except for the caches behind
// figures() and resolve(), which are guarded; safe to share between threads.
//
//   auto content = BookContent::open(path);          // throws BookOpenError
//   content->pageLabelAt(location);                  // O(log n)
#pragma once

#include "tessellor/books/BookOpenError.h"
#include "tessellor/books/EpubLandmark.h"
#include "tessellor/books/Figure.h"
#include "tessellor/books/PageLabel.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/books/QNImageData.h"
#include "tessellor/books/QNContentKind.h"
#include "tessellor/books/TableOfContentsItem.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace tessellor {

class EpubArchive;
class PdfDocument;
class EpubPackage;

class BookContent
{
public:
    // By the file's first bytes: "%PDF" is PDF, a zip is EPUB; anything else is
    // formatNoLongerSupported. All throw BookOpenError.
    static std::shared_ptr<const BookContent> open(const QString &path);
    static std::shared_ptr<const BookContent> openEpub(const QString &path);
    static std::shared_ptr<const BookContent> openEpubData(const QByteArray &data);
    static std::shared_ptr<const BookContent> openPdf(const QString &path);

    ~BookContent();

    QNContentKind kind() const { return m_kind; }
    const QString &path() const { return m_path; }
    const QNBookMetadata &metadata() const { return m_metadata; }
    // A PDF's outline is read on first use, not while the book opens; the
    // first call (on any thread) reads it, later ones wait for that reading.
    const QList<TableOfContentsItem> &tableOfContents() const;
    // In book order, each with its chapter title.
    const QList<PageLabel> &pageLabels() const;
    bool containsPageLabels() const { return !m_pageLabels.isEmpty(); }
    const QList<EpubLandmark> &landmarks() const { return m_landmarks; }
    int pageCount() const { return m_pageCount; }     // PDF pages; EPUB spine items

    // The label of the printed page a location lies on (the last page that
    // begins at or before it); empty before the first page or without labels.
    QString pageLabelAt(const QNBookLocation &location) const;
    int pageLabelIndexAt(const QNBookLocation &location) const;   // -1 when none
    // The title of the last contents entry that begins at or before the location.
    QString chapterTitleAt(const QNBookLocation &location) const;

    // A place under a repeated reference of the reading order (a file the
    // spine names again, see EpubPackage::firstReference) as the same place
    // under the file's first reference, where the book has it; any other
    // place as it is. Places of the book compare and label by this form.
    QNBookLocation atFirstReference(const QNBookLocation &location) const;

    // A link inside the book to a location: a container path with an optional
    // fragment ("OEBPS/text/c1.xhtml#fig2"), or an href relative to `base`.
    // Empty for links that leave the book or name no spine document.
    std::optional<QNBookLocation> resolve(const QString &href, const QString &base = {}) const;

    // The cover image (EPUB), or a rendering of the first page (PDF), fitted to
    // `maxSize`; null when it is missing, damaged or larger than images may be.
    QImage cover(QSize maxSize = QSize(1024, 1024)) const;
    // Figures in book order; EPUB content documents are scanned on first call.
    QList<Figure> figures() const;
    // An image file of the book by container path: raster images as PNG, SVG as
    // text. Throws BookOpenError for paths that are not image files of the book.
    std::shared_ptr<QNImageData> image(const QString &path) const;
    // The same image decoded to fit `maxSize` (a drawing rendered); any
    // thread. Throws BookOpenError like image().
    QImage decodedImage(const QString &path, QSize maxSize) const;

    // PDF only (null for EPUB): the document, opened once when the book was
    // parsed and shared by the cover and the book view; its own thread
    // serves every caller.
    std::shared_ptr<PdfDocument> pdfDocument() const { return m_pdf; }
    // PDF only: whether the first page stands alone when pages face each other.
    bool pdfFirstPageStandsAlone() const { return m_pdfFirstPageAlone; }

    // EPUB only (null for PDF): the container, for serving the book's own files.
    const EpubArchive *archive() const { return m_archive.get(); }
    const EpubPackage *package() const { return m_package.get(); }

private:
    BookContent();
    void finish() const;
    void parseEpub();
    void parsePdf();
    // The contents, the chapter starts and the labels' chapter titles.
    void buildOutline() const;
    void readPdfOutline() const;
    int labelIndexAt(const QNBookLocation &location) const;
    // An SVG file of the book at `path` with its pictures inlined and nothing else referred to.
    QByteArray selfContainedSvg(const QByteArray &svg, const QString &path) const;

    QNContentKind m_kind = QNContentKind::undetermined;
    QString m_path;
    QNBookMetadata m_metadata;
    // Written once, by buildOutline (under the cache's once flag).
    mutable QList<TableOfContentsItem> m_toc;
    mutable QList<PageLabel> m_pageLabels;
    QList<EpubLandmark> m_landmarks;
    mutable QList<QPair<QNBookLocation, QString>> m_chapterStarts;   // sorted
    std::shared_ptr<PdfDocument> m_pdf;
    bool m_pdfFirstPageAlone = true;
    int m_pageCount = 0;
    std::unique_ptr<EpubArchive> m_archive;
    std::unique_ptr<EpubPackage> m_package;

    struct Cache;
    std::unique_ptr<Cache> m_cache;
};

} // namespace tessellor
