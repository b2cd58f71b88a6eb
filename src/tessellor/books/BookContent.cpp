/*
 * Opens a book as EPUB or PDF, judged by the file's first bytes, and answers questions about it:
 * contents, page labels, chapter titles, link targets, cover, images and figures. An EPUB is
 * parsed and its outline built before the object is handed out; a PDF gets its outline when a
 * reader first asks for contents, labels or a chapter title. Places are kept in sorted lists, so
 * finding the label or chapter of a place is a binary search for the last start not after it.
 * After opening, methods are const, and what they still fill in goes through the once flag and
 * mutex of the cache.
 */
#include "tessellor/books/BookContent.h"

#include "tessellor/books/BookImages.h"
#include "tessellor/books/EpubArchive.h"
#include "tessellor/books/EpubContentScanner.h"
#include "tessellor/books/EpubNavigation.h"
#include "tessellor/books/EpubPackage.h"
#include "tessellor/books/PdfDocument.h"
#include "tessellor/books/PdfPageLayout.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPdfBookmarkModel>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <mutex>

namespace tessellor {

// State that const methods still fill after the book is handed out. The mutex guards `scans` and
// `figures`; `outline` guards the contents, the chapter starts and the chapter titles of the
// labels. parseEpub() writes `scans` without the lock, because no other thread has the object yet.
struct BookContent::Cache
{
    std::once_flag outline;
    QMutex mutex;
    // Scans made without figures, used to find ids. An empty scan of a damaged or oversized
    // document is kept too, so that it is not tried again for each link into it.
    QHash<QString, EpubContentScan> scans;     // by container path
    // Unset means not collected yet; an empty list is a result, that of a book without figures.
    std::optional<QList<Figure>> figures;
};

namespace {

// The one ordering behind the sorts and the binary searches below. A list sorted by another rule
// than the one it is searched with would give wrong neighbours, so both must keep using this.
bool lessLocation(const QNBookLocation &a, const QNBookLocation &b)
{
    return a.order(b) < 0;
}

// Takes types from EPUB 3 landmarks as well as from the EPUB 2 guide, which is why both
// "titlepage" and "title-page" are listed. The type is compared whole and case-sensitively; one
// that matches nothing counts as a chapter.
TableOfContentsItem::Kind kindForLandmark(const QString &type)
{
    static const QStringList front = {QStringLiteral("frontmatter"), QStringLiteral("titlepage"), QStringLiteral("preface"),
                                      QStringLiteral("foreword"), QStringLiteral("copyright-page"), QStringLiteral("dedication"),
                                      QStringLiteral("acknowledgments"), QStringLiteral("title-page"), QStringLiteral("introduction")};
    static const QStringList back = {QStringLiteral("backmatter"), QStringLiteral("index"), QStringLiteral("glossary"),
                                     QStringLiteral("bibliography"), QStringLiteral("appendix"), QStringLiteral("colophon")};
    if (type == u"cover")
        return TableOfContentsItem::Kind::cover;
    if (type == u"toc")
        return TableOfContentsItem::Kind::contents;
    if (type == u"part")
        return TableOfContentsItem::Kind::part;
    if (front.contains(type))
        return TableOfContentsItem::Kind::frontMatter;
    if (back.contains(type))
        return TableOfContentsItem::Kind::backMatter;
    return TableOfContentsItem::Kind::chapter;
}

// Gives an empty array when the file cannot be opened and fewer than eight bytes for a shorter
// one; open() then finds no known signature and reports the format as unsupported.
QByteArray sniff(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(8);
}

// A navigation document or NCX larger than this is no part of the book.
constexpr qint64 maxNavigationSize = 16LL * 1024 * 1024;

// A content document scanned as a stream; an empty scan when it is too large
// to scan, missing or damaged, so that its targets are found at its start.
EpubContentScan scanDocument(const EpubArchive &archive, const QString &path, bool collectFigures)
{
    if (archive.entrySize(path) > EpubContentScan::maxScannedSize)
        return {};
    try {
        const auto device = archive.openEntry(path);
        // A document that cannot be read again whole keeps what was read of it.
        return EpubContentScan::scanAsShown(device.get(), collectFigures, [&]() -> std::optional<QByteArray> {
            try {
                return archive.read(path);
            } catch (const BookOpenError &) {
                return std::nullopt;
            }
        });
    } catch (const BookOpenError &) {
        return {};
    }
}

// Some books name the files of their contents without the folder the files
// sit in ("kde.xhtml" from a navigation document beside "guide/kde.xhtml"),
// often because the same names exist in a folder per language. An entry whose
// file is not in the book is given the reading-order document whose path ends
// with the path it names; when several do, the one in the folder that the
// nearest entry before it leads into. Entries this cannot settle keep leading
// nowhere, and only the book's own reading order is ever chosen.
class FolderlessTargets
{
public:
    // The folder keeps its final slash: "OEBPS/nav.xhtml" gives "OEBPS/". For a file at the root
    // lastIndexOf() gives -1, so the folder is empty and paths anywhere in the container count as
    // below it. The package and archive are held by reference and must outlive this object.
    FolderlessTargets(const EpubPackage &package, const EpubArchive &archive, const QString &tocPath)
        : m_package(package)
        , m_archive(archive)
        , m_tocFolder(tocPath.left(tocPath.lastIndexOf(u'/') + 1))
    {
    }

    // Goes through the entries in reading order, parent before children, because each settled
    // entry becomes the hint in m_lastPath for the ones after it. Changing the order changes which
    // of several equal names is chosen.
    void mend(QList<TableOfContentsItem> &items, int level = 1)
    {
        if (level > TableOfContentsItem::maxDepth)
            return;
        for (TableOfContentsItem &item : items) {
            mendEntry(item);
            mend(item.children, level + 1);
        }
    }

private:
    // An entry that already leads into the reading order is left alone and only updates the hint.
    // Otherwise, with contents in "OEBPS/", "OEBPS/kde.xhtml#a" is looked up as "kde.xhtml"; if
    // that finds "OEBPS/guide/kde.xhtml", the entry becomes "OEBPS/guide/kde.xhtml#a".
    void mendEntry(TableOfContentsItem &item)
    {
        if (item.href.isEmpty())
            return;
        const qsizetype hash = item.href.indexOf(u'#');
        const QString path = hash >= 0 ? item.href.left(hash) : item.href;
        if (m_package.spineIndexOf(path) >= 0) {
            m_lastPath = path;
            return;
        }
        // Only folders below the contents' own are ever added.
        if (m_archive.contains(path) || !path.startsWith(m_tocFolder))
            return;
        const QString found = documentEndingWith(path.mid(m_tocFolder.size()));
        if (found.isEmpty())
            return;
        item.href = hash >= 0 ? found + item.href.mid(hash) : found;
        m_lastPath = found;
    }

    // Gives the one reading-order path that ends with `named`, or an empty string when none fits
    // or the hint cannot decide between several.
    QString documentEndingWith(const QString &named)
    {
        // The index by file name is built at the first entry that needs mending, so a book with
        // sound contents does not pay for it.
        if (m_byFileName.isEmpty()) {
            for (int i = 0; i < m_package.spine.size(); ++i) {
                const QString path = m_package.spinePath(i);
                m_byFileName.insert(path.mid(path.lastIndexOf(u'/') + 1), path);
            }
        }
        QStringList candidates;
        // The slash before the name makes whole folder names match: "en/a.xhtml" fits
        // "text/en/a.xhtml" but not "text/open/a.xhtml". A file listed twice in the reading order
        // is in the index twice; the duplicate check keeps it a single candidate, so it is still
        // settled below.
        for (const QString &path : m_byFileName.values(named.mid(named.lastIndexOf(u'/') + 1))) {
            if (path.endsWith(u'/' + named) && !candidates.contains(path))
                candidates.append(path);
        }
        if (candidates.size() == 1)
            return candidates.first();
        // Of the folders the candidates add, the deepest that holds the entry before.
        QString best;
        qsizetype bestFolder = -1;
        // With "kde.xhtml" found in "OEBPS/de/" and "OEBPS/en/", and the entry before leading to
        // "OEBPS/en/intro.xhtml", only the second folder begins that path, so its file is taken.
        // Two different candidates cannot tie, since folders of equal length that both begin the
        // same path are the same folder.
        for (const QString &path : std::as_const(candidates)) {
            const QString folder = path.left(path.size() - named.size());
            if (m_lastPath.startsWith(folder) && folder.size() > bestFolder) {
                best = path;
                bestFolder = folder.size();
            }
        }
        return best;
    }

    const EpubPackage &m_package;
    const EpubArchive &m_archive;
    const QString m_tocFolder;
    QString m_lastPath;                           // where the nearest entry before leads
    QMultiHash<QString, QString> m_byFileName;    // reading-order paths by their file's name
};

} // namespace

BookContent::BookContent() : m_cache(std::make_unique<Cache>()) {}
// Defined here because Cache is complete only in this file, and deleting it needs the complete
// type.
BookContent::~BookContent() = default;

// The content decides the format; the file's extension is not looked at. Existence is tested first
// so that a missing file is reported as fileMissing and not as an unsupported format. Errors from
// the parsers pass through to the caller.
std::shared_ptr<const BookContent> BookContent::open(const QString &path)
{
    if (!QFileInfo::exists(path))
        throw BookOpenError(BookOpenError::Kind::fileMissing, QFileInfo(path).fileName());
    const QByteArray head = sniff(path);
    if (head.startsWith("%PDF"))
        return openPdf(path);
    if (head.startsWith("PK"))
        return openEpub(path);
    throw BookOpenError(BookOpenError::Kind::formatNoLongerSupported, QStringLiteral("The file is neither EPUB nor PDF."));
}

std::shared_ptr<const BookContent> BookContent::openEpub(const QString &path)
{
    std::shared_ptr<BookContent> content(new BookContent);
    content->m_path = path;
    content->m_archive = std::make_unique<EpubArchive>(EpubArchive::open(path));
    content->parseEpub();
    return content;
}

// Here m_path stays empty, as there is no file; the EPUB code works from m_archive alone.
std::shared_ptr<const BookContent> BookContent::openEpubData(const QByteArray &data)
{
    std::shared_ptr<BookContent> content(new BookContent);
    content->m_archive = std::make_unique<EpubArchive>(EpubArchive::fromData(data));
    content->parseEpub();
    return content;
}

// The path must be set before parsePdf(), which opens the document from m_path and takes the
// fallback title from it.
std::shared_ptr<const BookContent> BookContent::openPdf(const QString &path)
{
    std::shared_ptr<BookContent> content(new BookContent);
    content->m_path = path;
    content->parsePdf();
    return content;
}

// The steps build on each other: the package gives the reading order, the navigation is mended
// before its targets are scanned, and the landmarks are resolved before the contents take their
// kinds from them. A failure to read the package ends the opening.
void BookContent::parseEpub()
{
    m_kind = QNContentKind::epub;
    m_package = std::make_unique<EpubPackage>(EpubPackage::read(*m_archive));
    m_metadata = m_package->metadata;
    m_pageCount = int(m_package->spine.size());

    // A damaged navigation document costs the contents, not the book.
    EpubNavigation navigation;
    // Nothing comes back for a path that is empty, absent from the archive or unreadable, so the
    // caller can go on to the next source. `nav` picks the parser: the EPUB 3 navigation document
    // or the older NCX.
    auto tryParse = [&](const QString &path, bool nav) -> std::optional<EpubNavigation> {
        if (path.isEmpty() || !m_archive->contains(path))
            return std::nullopt;
        try {
            const QByteArray xml = m_archive->read(path, maxNavigationSize);
            return nav ? EpubNavigation::parseNavDocument(xml, path) : EpubNavigation::parseNcx(xml, path);
        } catch (const BookOpenError &) {
            return std::nullopt;
        }
    };
    QString tocPath;
    if (auto nav = tryParse(m_package->navPath, true)) {
        navigation = *nav;
        tocPath = m_package->navPath;
    }
    // The NCX fills each gap by itself: a navigation document with contents but no page list keeps
    // its contents and takes just the page list. tocPath changes only when the contents come from
    // the NCX, because mending works from the folder of the file that named the entries.
    if (navigation.tableOfContents.isEmpty() || navigation.pageList.isEmpty()) {
        if (auto ncx = tryParse(m_package->ncxPath, false)) {
            if (navigation.tableOfContents.isEmpty()) {
                navigation.tableOfContents = ncx->tableOfContents;
                tocPath = m_package->ncxPath;
            }
            if (navigation.pageList.isEmpty())
                navigation.pageList = ncx->pageList;
        }
    }
    m_landmarks = navigation.landmarks.isEmpty() ? m_package->guide : navigation.landmarks;
    FolderlessTargets(*m_package, *m_archive, tocPath).mend(navigation.tableOfContents);

    // Documents that links point into are scanned once each, as streams, on
    // this thread: the parse itself runs on a worker, and a worker that waited
    // for other pool work could wait for good when every worker parses a book.
    QSet<QString> seen;
    // Links without a fragment are skipped, since resolve() places them at the body without
    // looking into the document. Files outside the reading order are skipped too, as resolve()
    // gives no location for them.
    auto scan = [&](const QString &href) {
        const qsizetype hash = href.indexOf(u'#');
        if (hash < 0)
            return;
        const QString path = href.left(hash);
        if (seen.contains(path) || m_package->spineIndexOf(path) < 0)
            return;
        seen.insert(path);
        m_cache->scans.insert(path, scanDocument(*m_archive, path, false));
    };
    for (const EpubPageListEntry &entry : std::as_const(navigation.pageList))
        scan(entry.href);
    std::function<void(const QList<TableOfContentsItem> &, int)> walk = [&](const QList<TableOfContentsItem> &items,
                                                                            int level) {
        if (level > TableOfContentsItem::maxDepth)
            return;
        for (const TableOfContentsItem &item : items) {
            scan(item.href);
            walk(item.children, level + 1);
        }
    };
    walk(navigation.tableOfContents, 1);

    // Entries that lead nowhere are dropped, so each label kept has a location to sort and search
    // by.
    for (const EpubPageListEntry &entry : std::as_const(navigation.pageList)) {
        if (auto location = resolve(entry.href))
            m_pageLabels.append(PageLabel{entry.label, *location, entry.href, {}});
    }
    // Page lists are in book order by rule, but not always in fact.
    std::stable_sort(m_pageLabels.begin(), m_pageLabels.end(),
                     [](const PageLabel &a, const PageLabel &b) { return lessLocation(a.location, b.location); });

    // A landmark marks its file from where it points on: the whole file
    // without a fragment, else up to the next landmark of the same file (a
    // book may mark its cover, its text and its notes in one file).
    QHash<QString, QList<QPair<QNBookLocation, TableOfContentsItem::Kind>>> landmarksByFile;
    for (const EpubLandmark &landmark : std::as_const(m_landmarks)) {
        if (const auto location = resolve(landmark.href))
            landmarksByFile[landmark.href.section(u'#', 0, 0)].append({*location, kindForLandmark(landmark.type)});
    }
    for (auto &marks : landmarksByFile)
        std::stable_sort(marks.begin(), marks.end(),
                         [](const auto &a, const auto &b) { return lessLocation(a.first, b.first); });
    // Takes the last landmark of the file at or before the place. With a cover at the file's start
    // and an index at "#ix", an entry between them is a cover and one after "#ix" is back matter.
    // An entry before the first mark, without a location or in an unmarked file is a chapter.
    const auto kindAt = [&](const QString &href, const std::optional<QNBookLocation> &location) {
        const auto marks = landmarksByFile.constFind(href.section(u'#', 0, 0));
        if (marks == landmarksByFile.constEnd() || !location)
            return TableOfContentsItem::Kind::chapter;
        const auto after = std::upper_bound(marks->cbegin(), marks->cend(), *location,
                                            [](const QNBookLocation &value, const auto &mark) {
                                                return lessLocation(value, mark.first);
                                            });
        return after == marks->cbegin() ? TableOfContentsItem::Kind::chapter : std::prev(after)->second;
    };
    // Entries nested deeper than maxDepth are removed here, so the finished contents never exceed
    // it. An entry without an href stays as a plain heading: no location, its kind untouched, its
    // children still filled.
    std::function<void(QList<TableOfContentsItem> &, int)> fill = [&](QList<TableOfContentsItem> &items, int level) {
        if (level > TableOfContentsItem::maxDepth) {
            items.clear();
            return;
        }
        for (TableOfContentsItem &item : items) {
            item.level = level;
            if (!item.href.isEmpty()) {
                item.location = resolve(item.href);
                item.kind = kindAt(item.href, item.location);
            }
            fill(item.children, level + 1);
        }
    };
    m_toc = navigation.tableOfContents;
    fill(m_toc, 1);
    // Done now, on the thread that opens the book, so later readers of an EPUB find the once flag
    // already set and do not wait.
    buildOutline();
}

void BookContent::parsePdf()
{
    m_kind = QNContentKind::pdf;
    std::shared_ptr<PdfDocument> document = PdfDocument::open(m_path);
    m_pageCount = document->pageCount();

    using Field = QPdfDocument::MetaDataField;
    // simplified() also turns a title of mere white space into an empty one, which lets the file
    // name below take its place.
    m_metadata.setTitle(document->metaData(Field::Title).toString().simplified());
    const QString author = document->metaData(Field::Author).toString().simplified();
    if (!author.isEmpty())
        m_metadata.setAuthors({author});
    m_metadata.setDescription(document->metaData(Field::Subject).toString().simplified());
    const QDateTime created = document->metaData(Field::CreationDate).toDateTime();
    if (created.isValid())
        m_metadata.setPublicationDate(created.date().toString(Qt::ISODate));
    m_metadata.setKind(QStringLiteral("PDF"));
    if (m_metadata.getTitle().isEmpty())
        m_metadata.setTitle(QFileInfo(m_path).completeBaseName());

    // Labels only count when some page is labelled other than by its number.
    QList<PageLabel> labels;
    bool custom = false;
    // Labels "i", "ii", "1" differ from the numbers 1, 2, 3, so the whole list is kept; labels
    // "1", "2", "3" or none leave m_pageLabels empty. Pages without a label get their number.
    // Going page by page leaves the list sorted, as labelIndexAt() needs.
    for (int page = 0; page < m_pageCount; ++page) {
        const QString label = document->pageLabel(page);
        if (!label.isEmpty() && label != QString::number(page + 1))
            custom = true;
        labels.append(PageLabel{label.isEmpty() ? QString::number(page + 1) : label, QNBookLocation(page), {}, {}});
    }
    if (custom)
        m_pageLabels = labels;

    QFile file(m_path);
    // The file is mapped instead of read into memory, and the mapping must last until the layout
    // has been taken from it, so `file` has to stay alive across the call. When opening or mapping
    // fails, the flag keeps its initial value and the book still opens.
    if (file.open(QIODevice::ReadOnly)) {
        const uchar *bytes = file.map(0, file.size());
        if (bytes)
            m_pdfFirstPageAlone = tessellor::pdfFirstPageStandsAlone(
                pdfPageLayoutOf(QByteArrayView(reinterpret_cast<const char *>(bytes), file.size())));
    }
    m_pdf = std::move(document);
    // The outline waits for its first reader (buildOutline).
}

namespace {

// A PDF file's outline as read once in this process, by the file's path,
// size and time of change. The PDF library's bookmark model keeps about a
// megabyte of every document it is given, even after both are gone, so a
// file is given to it once, not once for every reader that opens it.
struct PdfOutlines
{
    struct Key
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Key &other) const = default;
    };

    // The canonical path lets a file reached through a link or a relative path share one entry.
    // Without a regular file there is no key, and the outline is then read without being kept.
    static std::optional<Key> keyOf(const QString &path)
    {
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile())
            return std::nullopt;
        return Key { info.canonicalFilePath(), info.size(), info.lastModified() };
    }

    // Gives a copy made under the lock, so the caller can change its list without touching the
    // kept one.
    std::optional<QList<TableOfContentsItem>> find(const Key &key)
    {
        QMutexLocker lock(&mutex);
        for (const auto &[known, toc] : std::as_const(outlines))
            if (known == key)
                return toc;
        return std::nullopt;
    }

    // Two readers may both miss in find() and read the same file; the removal by path leaves one
    // entry per path whichever finishes last.
    void keep(const Key &key, const QList<TableOfContentsItem> &toc)
    {
        QMutexLocker lock(&mutex);
        // A file changed in place replaces its old outline.
        outlines.removeIf([&](const auto &entry) { return entry.first.path == key.path; });
        outlines.append({ key, toc });
    }

    QMutex mutex;
    QList<std::pair<Key, QList<TableOfContentsItem>>> outlines;
};

// Created at the first use, which the language makes once even with several threads, and kept
// until the process ends.
PdfOutlines &pdfOutlines()
{
    static PdfOutlines outlines;
    return outlines;
}

} // namespace

// Runs inside buildOutline()'s once call and fills m_toc, from the kept outlines when the same
// file was read before, else from the document itself.
void BookContent::readPdfOutline() const
{
    const std::optional<PdfOutlines::Key> key = PdfOutlines::keyOf(m_path);
    if (key) {
        if (auto known = pdfOutlines().find(*key)) {
            m_toc = std::move(*known);
            return;
        }
    }
    // The bookmark model reads the document as it is asked: all of it on the PDF thread.
    m_toc = m_pdf->withDocument([this](QPdfDocument &document) {
        QList<TableOfContentsItem> toc;
        // The model lives inside the function given to withDocument(), so it is created, asked and
        // destroyed before the document is let go.
        QPdfBookmarkModel model;
        model.setDocument(&document);
        std::function<void(const QModelIndex &, QList<TableOfContentsItem> &, int)> walk =
            [&](const QModelIndex &parent, QList<TableOfContentsItem> &out, int level) {
                if (level > TableOfContentsItem::maxDepth)
                    return;
                for (int row = 0; row < model.rowCount(parent); ++row) {
                    const QModelIndex index = model.index(row, 0, parent);
                    TableOfContentsItem item;
                    item.title = model.data(index, int(QPdfBookmarkModel::Role::Title)).toString().simplified();
                    item.level = level;
                    const int page = model.data(index, int(QPdfBookmarkModel::Role::Page)).toInt();
                    // An entry that points outside the document keeps its title and children but
                    // gets neither location nor page label.
                    if (page >= 0 && page < m_pageCount) {
                        const QPointF point = model.data(index, int(QPdfBookmarkModel::Role::Location)).toPointF();
                        const double height = m_pdf->pagePointSize(page).height();
                        // The height within the page is stored as a fraction: 198 points on a page
                        // 792 points high gives 0.25. A page without height would mean a division
                        // by zero, so its entries point to 0.
                        item.location = QNBookLocation(page, height > 0 ? point.y() / height : 0.0);
                        // The page as the document names it, else its number.
                        const QString label = m_pdf->pageLabel(page);
                        item.pageLabel = label.isEmpty() ? QString::number(page + 1) : label;
                    }
                    // The children come first because append() stores a copy of the item; children
                    // added afterwards would be lost.
                    walk(index, item.children, level + 1);
                    out.append(item);
                }
            };
        walk(QModelIndex(), toc, 1);
        return toc;
    });
    // Kept before finish() changes the page labels in m_toc. QList copies on write, so the kept
    // outline stays as it was read.
    if (key)
        pdfOutlines().keep(*key, m_toc);
}

const QList<TableOfContentsItem> &BookContent::tableOfContents() const
{
    buildOutline();
    return m_toc;
}

// The labels themselves exist since parsing, but their chapter titles are filled in by finish(),
// which for a PDF runs only now.
const QList<PageLabel> &BookContent::pageLabels() const
{
    buildOutline();
    return m_pageLabels;
}

// Threads that arrive together wait until the first has finished. If reading the outline throws,
// the flag stays unset, the error reaches that caller and the next call tries again. finish()
// comes second because it derives its lists from m_toc.
void BookContent::buildOutline() const
{
    std::call_once(m_cache->outline, [this] {
        if (m_kind == QNContentKind::pdf && m_pdf)
            readPdfOutline();
        finish();
    });
}

// Runs inside the once call, so it must not use tableOfContents(), pageLabels() or
// chapterTitleAt(): they enter buildOutline() again and would wait for themselves. Hence its own
// chapterAt below.
void BookContent::finish() const
{
    // Chapter starts, in book order, for chapter lookup; then the derived texts.
    std::function<void(const QList<TableOfContentsItem> &, int)> collect = [&](const QList<TableOfContentsItem> &items,
                                                                               int level) {
        if (level > TableOfContentsItem::maxDepth)
            return;
        for (const TableOfContentsItem &item : items) {
            if (item.location)
                m_chapterStarts.append({*item.location, item.title});
            collect(item.children, level + 1);
        }
    };
    collect(m_toc, 1);
    // The sort must be stable: entries at the same place keep their order in the contents, parent
    // before child, and the search takes the last of them. If "Part I" and "Chapter 1" start
    // together, the place belongs to "Chapter 1".
    std::stable_sort(m_chapterStarts.begin(), m_chapterStarts.end(),
                     [](const auto &a, const auto &b) { return lessLocation(a.first, b.first); });
    const auto chapterAt = [this](const QNBookLocation &location) {
        const auto it = std::upper_bound(m_chapterStarts.cbegin(), m_chapterStarts.cend(), location,
                                         [](const QNBookLocation &value, const auto &start) {
                                             return lessLocation(value, start.first);
                                         });
        return it == m_chapterStarts.cbegin() ? QString() : std::prev(it)->second;
    };
    for (PageLabel &label : m_pageLabels)
        label.chapterTitle = chapterAt(label.location);
    std::function<void(QList<TableOfContentsItem> &, int)> labelItems = [&](QList<TableOfContentsItem> &items, int level) {
        if (level > TableOfContentsItem::maxDepth)
            return;
        for (TableOfContentsItem &item : items) {
            // An entry before the first labelled page keeps what its own
            // format gave it (a PDF page's number).
            if (item.location) {
                if (const int label = labelIndexAt(*item.location); label >= 0)
                    item.pageLabel = m_pageLabels[label].label;
            }
            labelItems(item.children, level + 1);
        }
    };
    labelItems(m_toc, 1);
}

// A file can stand in the reading order more than once, while labels and chapter starts are sought
// at its first reference. A place in a later one is moved there so that the comparison holds. PDF
// places and those that do not name a reading-order item come back unchanged.
QNBookLocation BookContent::atFirstReference(const QNBookLocation &location) const
{
    if (!m_package || location.isPdf())
        return location;
    const QList<Cfi::Step> &steps = location.cfi().parent().steps;
    if (steps.size() < 2 || steps[0].index != m_package->spineStep || steps[1].index % 2)
        return location;
    // Elements have even numbers in a CFI, so step 2 is item 0, 4 is item 1. If items 1 and 5 are
    // the same file, a place with step 12 (12 / 2 - 1 = 5) moves to item 1.
    const int index = steps[1].index / 2 - 1;
    const int first = m_package->firstReference(index);
    if (first < 0 || first == index)
        return location;
    return QNBookLocation(location.cfi().withSpineItem(first, m_package->spine[first].id));
}

// Does not need buildOutline(): labels and their locations are complete after parsing, and only
// their chapter titles come later.
int BookContent::pageLabelIndexAt(const QNBookLocation &location) const
{
    return labelIndexAt(location);
}

// The index of the last label at or before the place, or -1 before the first label and in a book
// without labels. With labels at pages 0, 4 and 9, a place on page 6 makes upper_bound stop at
// index 2, so the result is 1.
int BookContent::labelIndexAt(const QNBookLocation &place) const
{
    const QNBookLocation location = atFirstReference(place);
    const auto it = std::upper_bound(m_pageLabels.cbegin(), m_pageLabels.cend(), location,
                                     [](const QNBookLocation &value, const PageLabel &label) {
                                         return lessLocation(value, label.location);
                                     });
    return it == m_pageLabels.cbegin() ? -1 : int(it - m_pageLabels.cbegin()) - 1;
}

QString BookContent::pageLabelAt(const QNBookLocation &location) const
{
    const int index = pageLabelIndexAt(location);
    return index < 0 ? QString() : m_pageLabels[index].label;
}

// The chapter starts exist only once the outline is built, so that comes first. Empty before the
// first chapter start.
QString BookContent::chapterTitleAt(const QNBookLocation &place) const
{
    buildOutline();
    const QNBookLocation location = atFirstReference(place);
    const auto it = std::upper_bound(m_chapterStarts.cbegin(), m_chapterStarts.cend(), location,
                                     [](const QNBookLocation &value, const auto &start) {
                                         return lessLocation(value, start.first);
                                     });
    return it == m_chapterStarts.cbegin() ? QString() : std::prev(it)->second;
}

// With an empty base, `href` is a container path; otherwise it is taken relative to the document
// `base`. Gives nothing for a PDF, for a link that leaves the book and for a file outside the
// reading order. An unknown fragment still leads to the file's body.
std::optional<QNBookLocation> BookContent::resolve(const QString &href, const QString &base) const
{
    if (!m_package)
        return std::nullopt;
    const qsizetype hash = href.indexOf(u'#');
    const QString fragment = hash >= 0 ? QUrl::fromPercentEncoding(href.mid(hash + 1).toUtf8()) : QString();
    std::optional<QString> path;
    if (base.isEmpty()) {
        const QString target = hash >= 0 ? href.left(hash) : href;
        path = EpubArchive::normalisePath(target);
    } else {
        path = EpubArchive::resolveHref(base, href);
    }
    if (!path)
        return std::nullopt;
    // A CFI into the package document names its place in the publication.
    if (*path == m_package->packagePath && fragment.startsWith(u"epubcfi(")) {
        const auto cfi = Cfi::parse(fragment);
        if (!cfi)
            return std::nullopt;
        const Cfi::Path full = cfi->fullPath();
        // For "/6/8" with a spine step of 6 the item is 8 / 2 - 1 = 3. Paths that are too short or
        // start with another step give -1, and odd steps, which name text and not elements, are
        // refused below.
        const int spineIndex = full.steps.size() >= 2 && full.steps[0].index == m_package->spineStep
            ? full.steps[1].index / 2 - 1
            : -1;
        if (spineIndex < 0 || spineIndex >= m_package->spine.size() || full.steps[1].index % 2)
            return std::nullopt;
        return atFirstReference(QNBookLocation(*cfi));
    }
    const int index = m_package->spineIndexOf(*path);
    if (index < 0)
        return std::nullopt;
    const Cfi item = Cfi::forSpineItem(index, m_package->spine[index].id, m_package->spineStep);
    // The body is the second element of an XHTML document (after head).
    EpubContentScan::DomPath domPath{{1, QString()}};
    if (!fragment.isEmpty()) {
        // Held during the scan as well, so two threads asking for the same document do not both
        // scan it. The mutex is not recursive: callers must not hold it.
        QMutexLocker lock(&m_cache->mutex);
        auto it = m_cache->scans.find(*path);
        if (it == m_cache->scans.end()) {
            EpubContentScan scan = scanDocument(*m_archive, *path, false);
            scan.figures.clear();
            it = m_cache->scans.insert(*path, std::move(scan));
        }
        if (auto found = it->idPath(fragment))
            domPath = std::move(*found);
        else if (!it->bodyPath.isEmpty())
            domPath = it->bodyPath;
    }
    return QNBookLocation(Cfi::fromDomPath(item, domPath));
}

// A null image means there is no cover or it cannot be read; unlike image(), this does not throw
// for an archive entry that fails to read.
QImage BookContent::cover(QSize maxSize) const
{
    QImage image;
    if (m_kind == QNContentKind::pdf) {
        // The document the book was parsed with: the file is not read again.
        if (!m_pdf)
            return {};
        // The first page is fitted into maxSize with its proportions kept: 612 by 792 points in a
        // box of 300 by 300 gives 232 by 300. An empty result, as from an empty maxSize, is not
        // rendered.
        const QSize size = m_pdf->pagePointSize(0).scaled(QSizeF(maxSize), Qt::KeepAspectRatio).toSize();
        if (size.isEmpty())
            return {};
        return m_pdf->render(0, size);
    }
    if (!m_package || m_package->coverImagePath.isEmpty())
        return {};
    QByteArray bytes;
    try {
        bytes = m_archive->read(m_package->coverImagePath, bookimages::maxFileBytes);
    } catch (const BookOpenError &) {
        return {};
    }
    if (bookimages::isSvg(bytes))
        return bookimages::renderSvg(selfContainedSvg(bytes, m_package->coverImagePath), maxSize);
    return bookimages::decodeRaster(bytes, maxSize);
}

QByteArray BookContent::selfContainedSvg(const QByteArray &svg, const QString &path) const
{
    // Pictures the drawing shows come from the book's own raster images only.
    return bookimages::selfContainedSvg(svg, [&](const QString &href) -> std::optional<QByteArray> {
        if (href.startsWith(u"data:", Qt::CaseInsensitive)) {
            const qsizetype comma = href.indexOf(u',');
            if (comma < 0 || !href.left(comma).endsWith(u";base64", Qt::CaseInsensitive))
                return std::nullopt;
            return QByteArray::fromBase64(href.mid(comma + 1).toLatin1());
        }
        const auto target = EpubArchive::resolveHref(path, href);
        // Resolved against the drawing's own path and looked up in the manifest, so a file that is
        // merely in the archive is not served. SVG pictures inside the drawing are refused, which
        // also keeps drawings from including each other without end.
        const EpubManifestItem *item = target && m_package ? m_package->itemForPath(*target) : nullptr;
        if (!item || !item->mediaType.startsWith(u"image/") || item->mediaType == u"image/svg+xml")
            return std::nullopt;
        try {
            return m_archive->tryRead(item->href, bookimages::maxFileBytes);
        } catch (const BookOpenError &) {
            return std::nullopt;
        }
    });
}

// The path must name an image of the manifest, else the error is `other`; data that gives no
// picture is corruptContent. SVG is returned as a drawing with its pictures embedded, marked by
// the `true` given to QNImageData.
std::shared_ptr<QNImageData> BookContent::image(const QString &path) const
{
    const auto normalised = EpubArchive::normalisePath(path);
    const EpubManifestItem *item = normalised && m_package ? m_package->itemForPath(*normalised) : nullptr;
    if (!item || !item->mediaType.startsWith(u"image/"))
        throw BookOpenError(BookOpenError::Kind::other, QStringLiteral("The book has no image %1.").arg(path));
    const QByteArray bytes = m_archive->read(item->href, bookimages::maxFileBytes);
    if (item->mediaType == u"image/svg+xml" || bookimages::isSvg(bytes)) {
        const QByteArray svg = selfContainedSvg(bytes, item->href);
        if (svg.isEmpty())
            throw BookOpenError(BookOpenError::Kind::corruptContent, QStringLiteral("The image %1 is damaged.").arg(path));
        return std::make_shared<QNImageData>(svg, true);
    }
    // The book's own file at its own size when it decodes whole within the
    // budget; else a copy scaled down.
    if (bookimages::decodesWhole(bytes))
        return std::make_shared<QNImageData>(bytes, false);
    // The copy fits a box of 4096 by 4096 and is written as PNG whatever the source format was.
    const QImage picture = bookimages::decodeRaster(bytes, QSize(4096, 4096));
    if (picture.isNull())
        throw BookOpenError(BookOpenError::Kind::corruptContent,
                            QStringLiteral("The image %1 is damaged or too large.").arg(path));
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    picture.save(&out, "PNG");
    return std::make_shared<QNImageData>(png, false);
}

// Same lookup and errors as image(), but gives pixels fitted to maxSize. An SVG that cannot be
// made self-contained leaves the picture null and so ends in the same error as a damaged raster
// image.
QImage BookContent::decodedImage(const QString &path, QSize maxSize) const
{
    const auto normalised = EpubArchive::normalisePath(path);
    const EpubManifestItem *item = normalised && m_package ? m_package->itemForPath(*normalised) : nullptr;
    if (!item || !item->mediaType.startsWith(u"image/"))
        throw BookOpenError(BookOpenError::Kind::other, QStringLiteral("The book has no image %1.").arg(path));
    const QByteArray bytes = m_archive->read(item->href, bookimages::maxFileBytes);
    QImage picture;
    if (item->mediaType == u"image/svg+xml" || bookimages::isSvg(bytes)) {
        const QByteArray svg = selfContainedSvg(bytes, item->href);
        if (!svg.isEmpty())
            picture = bookimages::renderSvg(svg, maxSize);
    } else {
        picture = bookimages::decodeRaster(bytes, maxSize);
    }
    if (picture.isNull())
        throw BookOpenError(BookOpenError::Kind::corruptContent,
                            QStringLiteral("The image %1 is damaged or too large.").arg(path));
    return picture;
}

// Collected at the first call and kept. The lock is held just to look and to store, not during the
// scans, so links can be resolved meanwhile; two first callers may both scan, and the later one
// stores its list over the other's.
QList<Figure> BookContent::figures() const
{
    if (!m_package)
        return {};
    {
        QMutexLocker lock(&m_cache->mutex);
        if (m_cache->figures)
            return *m_cache->figures;
    }
    QList<Figure> out;
    for (int index = 0; index < m_package->spine.size(); ++index) {
        if (m_package->isRepeatedReference(index))
            continue; // its figures are the file's, found at its first reference
        const QString path = m_package->spinePath(index);
        // The scans in the cache were made without figures, so each document is read again here.
        // One that cannot be scanned adds no figures and does not stop the others.
        const EpubContentScan scan = scanDocument(*m_archive, path, true);
        const Cfi item = Cfi::forSpineItem(index, m_package->spine[index].id, m_package->spineStep);
        for (const EpubContentScan::FoundFigure &found : std::as_const(scan.figures)) {
            Figure figure;
            figure.id = found.id;
            figure.caption = found.caption;
            figure.altText = found.altText;
            // A source that resolves to no path in the book leaves the href empty; the figure is
            // still listed with its caption and place.
            figure.imageHref = EpubArchive::resolveHref(path, found.imageSrc).value_or(QString());
            figure.documentHref = found.id.isEmpty() ? path : path + u'#' + found.id;
            figure.location = QNBookLocation(Cfi::fromDomPath(item, found.path));
            figure.chapterTitle = chapterTitleAt(*figure.location);
            out.append(figure);
        }
    }
    QMutexLocker lock(&m_cache->mutex);
    m_cache->figures = out;
    return out;
}

} // namespace tessellor
