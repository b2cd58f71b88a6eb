/*
 * Presents a parsed book to the book view through the BookViewSource interface. The constructor
 * does the interpreting once: it merges the package's rendition choices into a list of spine items
 * and flattens page labels and the table of contents into path and fragment targets, which the
 * header's getters then hand out. The file methods work on demand, going to the archive on each
 * call and passing what they read through the package where there is one. A PDF ends up with empty
 * page and contents lists here.
 */
#include "tessellor/bookview/BookContentSource.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/books/EpubArchive.h"
#include "tessellor/books/EpubPackage.h"


namespace tessellor {

namespace {

// Splits at the first "#": "ch1.xhtml#p5" gives the path "ch1.xhtml" and the fragment "p5".
// Without a "#" the whole href is the path and the fragment is empty, which means the document's
// start.
BookTarget targetOf(const QString &text, const QString &href, int depth)
{
    const qsizetype hash = href.indexOf(u'#');
    return { text, hash < 0 ? href : href.left(hash), hash < 0 ? QString() : href.mid(hash + 1),
             depth };
}

// A value that is not recognised yields the fallback, so an override with an unknown value leaves
// the choice as it stood.
BookSpread spreadOf(QStringView value, BookSpread fallback)
{
    if (value == u"none")
        return BookSpread::none;
    if (value == u"landscape")
        return BookSpread::landscape;
    // "portrait" is kept by old books only; it asks for spreads whatever the shape.
    if (value == u"both" || value == u"portrait")
        return BookSpread::both;
    if (value == u"auto")
        return BookSpread::automatic;
    return fallback;
}

// The package's rendition choices for one itemref: the book's, unless the
// itemref's properties override them.
BookFlow flowOf(QStringView value, BookFlow fallback)
{
    if (value == u"paginated")
        return BookFlow::paginated;
    if (value == u"scrolled-doc")
        return BookFlow::scrolledDoc;
    if (value == u"scrolled-continuous")
        return BookFlow::scrolledContinuous;
    if (value == u"auto")
        return BookFlow::automatic;
    return fallback;
}

// Starts from the book's choices and lets the itemref's properties replace them in list order, so
// of two properties of the same kind the later one counts. The page side has no book-wide value
// and keeps its default unless a property sets it. The offsets 15 and 17 are the lengths of the
// prefixes just matched: "rendition:spread-none" leaves "none" for spreadOf().
void applyRendition(BookSpineItem &item, const QStringList &properties, bool bookFixed,
                    BookSpread bookSpread, BookFlow bookFlow)
{
    item.fixedLayout = bookFixed;
    item.spread = bookSpread;
    item.flow = bookFlow;
    for (const QString &property : properties) {
        if (property == u"rendition:layout-pre-paginated")
            item.fixedLayout = true;
        else if (property == u"rendition:layout-reflowable")
            item.fixedLayout = false;
        else if (property.startsWith(u"rendition:flow-"))
            item.flow = flowOf(QStringView(property).mid(15), item.flow);
        else if (property.startsWith(u"rendition:spread-"))
            item.spread = spreadOf(QStringView(property).mid(17), item.spread);
        else if (property == u"rendition:page-spread-left" || property == u"page-spread-left")
            item.pageSide = BookPageSide::left;
        else if (property == u"rendition:page-spread-right" || property == u"page-spread-right")
            item.pageSide = BookPageSide::right;
        else if (property == u"rendition:page-spread-center")
            item.pageSide = BookPageSide::center;
    }
}

// Appends parents before their children, so the flat list keeps the order of the tree. An item
// without an href gives no target, but its children are still visited. The depth parameter counts
// only the recursion and bounds it; a target's own depth comes from the item's level, so level 1
// becomes 0.
void flatten(const QList<TableOfContentsItem> &items, QList<BookTarget> &out, int depth = 1)
{
    if (depth > TableOfContentsItem::maxDepth)
        return;
    for (const TableOfContentsItem &item : items) {
        if (!item.href.isEmpty())
            out.append(targetOf(item.title, item.href, item.level - 1));
        flatten(item.children, out, depth + 1);
    }
}

} // namespace

// The content must not be null, since it is dereferenced at once. The body has to use m_content,
// because the parameter has already been moved from.
BookContentSource::BookContentSource(QString bookId, std::shared_ptr<const BookContent> content)
    : m_bookId(std::move(bookId)), m_content(std::move(content))
{
    m_kind = m_content->kind() == QNContentKind::pdf ? Kind::pdf : Kind::epub;
    if (const EpubPackage *package = m_content->package()) {
        bool bookFixed = false;
        BookSpread bookSpread = BookSpread::automatic;
        BookFlow bookFlow = BookFlow::automatic;
        // The book-wide choices must be complete before the spine loop, which hands them to
        // applyRendition() as defaults. An unknown spread or flow value counts as automatic, and a
        // layout other than "pre-paginated" as reflowable.
        for (const auto &[property, value] : package->meta) {
            if (property == u"rendition:layout")
                bookFixed = value.trimmed() == u"pre-paginated";
            else if (property == u"rendition:spread")
                bookSpread = spreadOf(value.trimmed(), BookSpread::automatic);
            else if (property == u"rendition:flow")
                bookFlow = flowOf(value.trimmed(), BookFlow::automatic);
        }
        m_rightToLeft = package->pageProgressionDirection.trimmed() == u"rtl";
        for (const EpubSpineItem &itemref : package->spine) {
            const EpubManifestItem *item = package->item(itemref.idref);
            if (!item)
                continue; // an itemref to nothing is no part of the reading order
            BookSpineItem spineItem { itemref.id, item->href, item->mediaType,
                                      item->hasProperty(QStringLiteral("scripted")),
                                      itemref.linear };
            applyRendition(spineItem, itemref.properties, bookFixed, bookSpread, bookFlow);
            spineItem.mathml = item->hasProperty(QStringLiteral("mathml"));
            m_spine.append(spineItem);
        }
    }
    if (m_kind == Kind::pdf)
        return; // a PDF's pages and outline are its document's; its outline is read later
    for (const PageLabel &label : m_content->pageLabels()) {
        if (label.href.isEmpty())
            continue;
        // A page written as a place in the publication (a CFI into the
        // package document) is given by its CFI.
        const qsizetype hash = label.href.indexOf(u'#');
        // Such a label gets an empty path and the CFI as its fragment, the form
        // BookLocator::locateTargets() recognises. If the CFI is not valid the label is dropped,
        // and it must not reach targetOf(), which would take the CFI for an element id.
        if (hash >= 0 && QStringView(label.href).mid(hash + 1).startsWith(u"epubcfi(")) {
            if (label.location.cfi().isValid())
                m_pageList.append({ label.label, QString(), label.location.cfi().toString(), 0 });
            continue;
        }
        m_pageList.append(targetOf(label.label, label.href, 0));
    }
    flatten(m_content->tableOfContents(), m_contents);
}

// None when the book has no archive or the archive throws BookOpenError; other exceptions pass
// through to the caller.
std::optional<QByteArray> BookContentSource::readFile(const QString &path) const
{
    const EpubArchive *archive = m_content->archive();
    if (!archive)
        return std::nullopt;
    // A damaged file is as good as none.
    std::optional<QByteArray> data;
    try {
        data = archive->tryRead(path);
    } catch (const BookOpenError &) {
        return std::nullopt;
    }
    // The package gets the chance to turn stored bytes into usable ones, so callers receive the
    // same content whether or not the file is stored in altered form.
    if (data && m_content->package())
        data = m_content->package()->reveal(path, std::move(*data));
    return data;
}

// Streams an entry instead of loading it whole, where that is possible. Null stands for no
// archive, a path the archive does not contain, or an entry that cannot be opened, so callers must
// test the result.
std::unique_ptr<QIODevice> BookContentSource::openFile(const QString &path) const
{
    const EpubArchive *archive = m_content->archive();
    if (!archive || !archive->contains(path))
        return nullptr;
    // An obfuscated font is revealed whole.
    if (m_content->package() && m_content->package()->obfuscated.contains(path))
        return BookViewSource::openFile(path);
    try {
        return archive->openEntry(path);
    } catch (const BookOpenError &) {
        return nullptr;
    }
}

// Without an archive the size is -1, which passes an upper limit such as the one in
// BookLocator::locateTargets(); openFile() then returns null there, and nothing is scanned.
qint64 BookContentSource::fileSize(const QString &path) const
{
    const EpubArchive *archive = m_content->archive();
    return archive ? archive->entrySize(path) : -1;
}

// Taken from the manifest, not from the file's content; empty when there is no package or the
// manifest has no item for the path.
QString BookContentSource::mediaType(const QString &path) const
{
    const EpubPackage *package = m_content->package();
    const EpubManifestItem *item = package ? package->itemForPath(path) : nullptr;
    return item ? item->mediaType : QString();
}

std::shared_ptr<PdfDocument> BookContentSource::pdfDocument() const
{
    return m_content->pdfDocument();
}

bool BookContentSource::pdfFirstPageStandsAlone() const
{
    return m_content->pdfFirstPageStandsAlone();
}

} // namespace tessellor
