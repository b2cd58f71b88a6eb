// Books made to hurt the reader: nesting deep enough to exhaust a stack,
// ids on every level of a deep document, pictures that are huge or that point
// at files outside the book, documents that are not well-formed XML.
#include "support/EpubWriter.h"
#include "support/QtPrinters.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/books/BookImages.h"
#include "tessellor/books/EpubArchive.h"
#include "tessellor/books/EpubContentScanner.h"
#include "tessellor/books/EpubNavigation.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/books/XhtmlRepair.h"

#include <QCoroTask>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

// Ids built from this run from p0 to p19999. The tests below spell out p19999 as a literal, so a
// change of this number has to be carried there too.
constexpr int deep = 20000;

// Writes a contents document in which each list item holds the next list, so entry i sits at level
// i + 1. All the opening tags come from one loop and all the closing tags from another, so
// building the text needs no recursion of its own.
QString deepNav()
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
                                 "<head><title>Contents</title></head><body><nav epub:type=\"toc\">");
    for (int i = 0; i < deep; ++i)
        out += QStringLiteral("<ol><li><a href=\"text/s1.xhtml#p%1\">%1</a>").arg(i);
    for (int i = 0; i < deep; ++i)
        out += QStringLiteral("</li></ol>");
    out += QStringLiteral("</nav></body></html>");
    return out;
}

// Same shape as deepNav, with each navPoint inside the one before it. Labels and targets carry the
// same numbers, which lets one test hold both formats to the same counts.
QString deepNcx()
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>");
    for (int i = 0; i < deep; ++i)
        out += QStringLiteral("<navPoint id=\"n%1\"><navLabel><text>%1</text></navLabel><content src=\"text/s1.xhtml#p%1\"/>")
                   .arg(i);
    for (int i = 0; i < deep; ++i)
        out += QStringLiteral("</navPoint>");
    out += QStringLiteral("</navMap></ncx>");
    return out;
}

// A body of `deep` nested elements, each with an id.
QString deepBody()
{
    QString out;
    for (int i = 0; i < deep; ++i)
        out += QStringLiteral("<div id=\"p%1\">").arg(i);
    // The figure lies inside the innermost element, p19999, so its path is as long as the document
    // is deep.
    out += QStringLiteral("<figure id=\"fig\"><img src=\"../images/f.png\" alt=\"a\"/><figcaption>deep</figcaption></figure>");
    for (int i = 0; i < deep; ++i)
        out += QStringLiteral("</div>");
    return out;
}

// Gives 0 for an empty list and 1 for a flat one. The pending list points into the caller's tree,
// which must stay alive and unchanged while this runs.
int treeDepth(const QList<TableOfContentsItem> &items)
{
    // Iterative on purpose: the tree under test may be deep.
    int deepest = 0;
    QList<QPair<const QList<TableOfContentsItem> *, int>> pending{{&items, 1}};
    while (!pending.isEmpty()) {
        // The pair is taken out by value, so appending below may move the pending list's storage
        // without touching what the loop uses.
        const auto [list, level] = pending.takeLast();
        for (const TableOfContentsItem &item : *list) {
            // The level counts only when the list has an item. The empty child lists of leaves are
            // queued as well, at one level too many, and must not raise the result.
            deepest = std::max(deepest, level);
            pending.append({&item.children, level + 1});
        }
    }
    return deepest;
}

// Counts the entries of all levels together, with the same kind of pending list as treeDepth.
// Taking the last list first changes the order of the visit but not the sum.
qsizetype treeSize(const QList<TableOfContentsItem> &items)
{
    qsizetype count = 0;
    QList<const QList<TableOfContentsItem> *> pending{&items};
    while (!pending.isEmpty()) {
        const QList<TableOfContentsItem> *list = pending.takeLast();
        count += list->size();
        for (const TableOfContentsItem &item : *list)
            pending.append(&item.children);
    }
    return count;
}

// Works bit by bit without a table: the register starts as all ones and is complemented at the
// end.
quint32 crc32(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char byte : data) {
        // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed,
        // which would flip the upper 24 bits of the register too.
        crc ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Lays out a PNG chunk as length, type, data and checksum, numbers big-endian. The length counts
// the data alone, but the checksum covers the type as well. A header with 13 bytes of data thus
// takes 4 + 4 + 13 + 4 = 25 bytes, and an empty end chunk 12.
QByteArray chunk(const char *type, const QByteArray &data)
{
    QByteArray body = QByteArray(type) + data;
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), out.data());
    out += body;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(crc32(body), crc.data());
    return out + crc;
}

// A black-and-white PNG that claims `width` x `height` pixels: a few bytes
// that a decoder would have to expand to hundreds of megabytes.
QByteArray hugePng(int width, int height)
{
    // Bytes not set below stay zero, which is a valid value for the compression, filter and
    // interlace fields.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 1;   // bit depth
    header[9] = 0;   // greyscale
    // Each row is one filter byte and its pixels packed eight to a byte, rounded up. For a width
    // of 30000 that is 1 + 3750 = 3751 bytes. Just 64 rows are stored whatever the height, so the
    // full size is stated in the header alone.
    const QByteArray rows(64 * (1 + (width + 7) / 8), '\0');
    QByteArray zlib = qCompress(rows);
    // What is left is a plain zlib stream, the form IDAT holds. With the length still in front, a
    // decoder would take it for the zlib header.
    zlib.remove(0, 4);   // qCompress puts the length first
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", zlib) + chunk("IEND", {});
}

// Tells whether at least one pixel lies within 15 of the colour in each channel, which leaves room
// for blending at edges. For a red of 255, 240 matches and 239 does not. Alpha is ignored, and a
// null image has no pixels and gives false.
bool hasColour(const QImage &image, QRgb colour)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAbs(qRed(argb.pixel(x, y)) - qRed(colour)) < 16 && qAbs(qGreen(argb.pixel(x, y)) - qGreen(colour)) < 16
                && qAbs(qBlue(argb.pixel(x, y)) - qBlue(colour)) < 16)
                return true;
    return false;
}

// Lets a plain test wait for a coroutine: a small wrapper coroutine awaits the task while a local
// event loop runs here. The wrapper reaches the locals by reference, so this function must not
// return before it has finished.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    std::optional<T> value;
    std::exception_ptr error;
    // Tells a task that finished at once from one still running. A quit sent before exec has no
    // effect, so without this flag the loop would wait for ever.
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        // An exception is kept and thrown again after the loop, on the caller's stack. Left to
        // escape here, it would end up in the wrapper's own task, whose result is not looked at.
        try {
            value = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    // Calling the lambda starts the coroutine at once, and it may run to its end before this line
    // is done. The lambda is a named object because its captures live in it, not in the
    // coroutine's frame.
    auto running = run();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    // The value is set here, since the wrapper finishes with either a value or an error, and an
    // error has been thrown above.
    return std::move(*value);
}

} // namespace

// Runs the same nested contents through both formats, the nav document of EPUB 3 and the NCX of
// EPUB 2, and expects the same tree from each.
TEST(HostileBooks, DeepContentsAreCutAtTheirDepthLimit)
{
    struct Case { const char *name; EpubWriter::Version version; bool nav; };
    for (const Case &c : {Case{"nav", EpubWriter::Version::epub3, true}, Case{"ncx", EpubWriter::Version::epub2, false}}) {
        SCOPED_TRACE(c.name);
        EpubWriter writer;
        writer.setVersion(c.version);
        EpubSection section(QStringLiteral("s1"), QStringLiteral("One"));
        // Of the 20000 targets, the section holds the first and the last. The counts below
        // therefore also require that an entry whose id is not in the text is kept.
        section.body = QStringLiteral("<p id=\"p0\">a</p><p id=\"p19999\">b</p>");
        writer.addSection(section);
        if (c.nav)
            writer.setNavDocument(deepNav());
        else
            writer.setNcxDocument(deepNcx());
        const auto content = BookContent::openEpubData(writer.toByteArray());
        const QList<TableOfContentsItem> toc = content->tableOfContents();
        // Every entry is kept; those below the limit follow one another at it.
        EXPECT_EQ(treeDepth(toc), TableOfContentsItem::maxDepth);
        EXPECT_EQ(treeSize(toc), deep);
        const QNTableOfContentsCollection collection(toc);
        EXPECT_EQ(collection.count(), deep);
        // The input has one entry per level, so the levels above the limit hold maxDepth - 1
        // entries and all the rest share the last level. Were the limit 10, nine would lie above
        // it and 20000 - 9 = 19991 on it.
        EXPECT_EQ(collection.tokens(TableOfContentsItem::maxDepth).size(), deep - TableOfContentsItem::maxDepth + 1);
    }
}

// Takes the deep contents through Book from a file on disk, where the loading is a coroutine,
// instead of opening the bytes directly.
TEST(HostileBooks, DeepContentsLoadOnThePoolThread)
{
    // Deletes the directory when it goes out of scope, so it is declared first and outlives the
    // book that reads from it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EpubWriter writer;
    writer.addSection(EpubSection(QStringLiteral("s1"), QStringLiteral("One"))).setNavDocument(deepNav());
    const QString path = dir.filePath(QStringLiteral("deep.epub"));
    ASSERT_TRUE(writer.write(path));
    BookRecord record;
    record.id = QStringLiteral("deep");
    record.contentKind = QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    const std::shared_ptr<Book> book = Book::get(record);
    const auto contents = await(book->loadTableOfContents());
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->count(), deep);
}

TEST(HostileBooks, DeepDocumentWithIdsOnEveryLevelStaysSmall)
{
    EpubWriter writer;
    EpubSection section(QStringLiteral("s1"), QStringLiteral("One"));
    section.body = deepBody();
    writer.addSection(section);
    // Adds a second figure with the same picture file, outside the deep nesting, so the counts
    // show that an ordinary figure after the deep part is still found.
    writer.addFigure(testsupport::EpubFigure(QStringLiteral("other"), QStringLiteral("s1"), QString(), QString(),
                                             QStringLiteral("f.png")));
    const QByteArray document = writer.sectionDocument(writer.sections().first()).toUtf8();

    const EpubContentScan scan = EpubContentScan::scan(document, true);
    // A lower bound, because the figure inside the nesting has an id as well as the 20000 elements
    // around it.
    EXPECT_GE(scan.idCount(), deep);
    // An id near the top fits within the path limit, so its path still ends in the id itself.
    const auto shallow = scan.idPath(QStringLiteral("p3"));
    ASSERT_TRUE(shallow.has_value());
    EXPECT_EQ(shallow->last().second, QStringLiteral("p3"));
    // The deepest ids are found through their ancestor at the depth a path may have.
    const auto deepest = scan.idPath(QStringLiteral("p19999"));
    ASSERT_TRUE(deepest.has_value());
    // The path is cut at exactly the limit, far short of the 20000 levels above the element.
    EXPECT_EQ(deepest->size(), EpubContentScan::maxPathLength);
    ASSERT_EQ(scan.figures.size(), 2);   // the deep one and the one the writer adds at the end
    for (const auto &figure : scan.figures)
        EXPECT_LE(figure.path.size(), EpubContentScan::maxPathLength);

    const auto content = BookContent::openEpubData(writer.toByteArray());
    const auto location = content->resolve(QStringLiteral("OEBPS/text/s1.xhtml#p19999"));
    ASSERT_TRUE(location.has_value());
    // The location must survive being written out and parsed again, not merely exist.
    EXPECT_TRUE(Cfi::parse(location->getCFI()).has_value());
    // Allows four steps beyond the scanned path's limit, so the bound stays a small constant
    // however deep the document is.
    EXPECT_LE(location->cfi().parent().steps.size(), EpubContentScan::maxPathLength + 4);
    EXPECT_EQ(content->figures().size(), 2);
}

TEST(HostileBooks, HugePicturesAreRefusedAndLargeOnesScaled)
{
    // Too many pixels: no cover and a clean error for the image, without decoding it.
    EpubWriter huge;
    // The picture claims 900 million pixels while its file stays small, so a limit on file size
    // alone would let it through.
    huge.addSections(1).setCoverFile(QStringLiteral("cover.png"), hugePng(30000, 30000), QStringLiteral("image/png"));
    const auto hugeContent = BookContent::openEpubData(huge.toByteArray());
    // The same picture is refused in three ways: the cover comes back null, asking for the image
    // by path throws, and the decoder gives a null image. The last holds even for a 64 x 64
    // target, so the size of the source counts, not that of the result.
    EXPECT_TRUE(hugeContent->cover().isNull());
    EXPECT_THROW(hugeContent->image(QStringLiteral("OEBPS/images/cover.png")), BookOpenError);
    EXPECT_TRUE(bookimages::decodeRaster(hugePng(30000, 30000), QSize(64, 64)).isNull());

    // Within the budget: fitted to the size asked for.
    EpubWriter large;
    large.addSections(1).setCover(true, 3000, 1500);
    const QImage cover = BookContent::openEpubData(large.toByteArray())->cover(QSize(300, 300));
    ASSERT_FALSE(cover.isNull());
    // The proportions are kept: 3000 to 300 is a factor of 0.1, so 1500 becomes 150 and the square
    // asked for is not filled.
    EXPECT_EQ(cover.size(), QSize(300, 150));

    // Bytes of a drawing under a raster image's name are not drawn by the image plugin.
    EpubWriter disguised;
    disguised.addSections(1).setCoverFile(QStringLiteral("cover.png"),
                                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>",
                                          QStringLiteral("image/png"));
    EXPECT_TRUE(bookimages::decodeRaster(disguised.toByteArray(), QSize(64, 64)).isNull());
}

// Draws a cover that refers to one picture on disk and one in the book, and tells them apart by
// colour.
TEST(HostileBooks, DrawnCoverShowsNothingFromOutsideTheBook)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString outside = dir.filePath(QStringLiteral("secret.png"));
    {
        // The picture outside the book is a real, readable one in solid red. If it were missing,
        // the check for red would pass for the wrong reason.
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        ASSERT_TRUE(red.save(outside, "PNG"));
    }
    // Three pictures stand side by side, 40 units wide each: the outside file by its absolute
    // path, the same file as a file URL, and the book's own picture by a relative name. Both %1
    // marks are replaced by the one argument.
    const QString svg = QStringLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"120\" height=\"40\" viewBox=\"0 0 120 40\">"
        "<image x=\"0\" y=\"0\" width=\"40\" height=\"40\" xlink:href=\"%1\"/>"
        "<image x=\"40\" y=\"0\" width=\"40\" height=\"40\" href=\"file://%1\"/>"
        "<image x=\"80\" y=\"0\" width=\"40\" height=\"40\" xlink:href=\"inside.png\"/>"
        "</svg>").arg(outside);
    EpubWriter writer;
    writer.addSections(1)
        .setCoverFile(QStringLiteral("cover.svg"), svg.toUtf8(), QStringLiteral("image/svg+xml"))
        .addFile(QStringLiteral("images/inside.png"), EpubWriter::pngImage(40, 40, "#00ff00"), QStringLiteral("image/png"));
    const auto content = BookContent::openEpubData(writer.toByteArray());
    // The size asked for equals the view box, so each picture gets 40 x 40 pixels, enough that
    // blending at the edges cannot hide its colour.
    const QImage cover = content->cover(QSize(120, 40));
    ASSERT_FALSE(cover.isNull());
    EXPECT_FALSE(hasColour(cover, qRgb(255, 0, 0)));
    // Without this check a blank cover would pass the one above.
    EXPECT_TRUE(hasColour(cover, qRgb(0, 255, 0)));   // the book's own picture is drawn

    const auto image = content->image(QStringLiteral("OEBPS/images/cover.svg"));
    ASSERT_TRUE(image->isSvg());
    // The drawing's source is handed out as well as its pixels, so the outside path must be gone
    // from the data too, or another renderer could follow it.
    EXPECT_FALSE(image->getSvgData().contains(outside.toUtf8()));
}

namespace {

// Letters a zip cannot squeeze much, `size` of them.
QByteArray noise(qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    // Must not be zero: shifts and exclusive-ors keep zero at zero, and the output would be a run
    // of the letter a, which compresses to almost nothing.
    quint32 x = 2463534242u;
    for (char &c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char('a' + x % 26);
    }
    return out;
}

} // namespace

TEST(HostileBooks, LargeEntriesAreReadAsStreamsOrNotAtAll)
{
    // A section past what a scan reads, with its page's id at its end, and a
    // cover of a few pixels followed by more bytes than a picture may have.
    const qsizetype big = EpubContentScan::maxScannedSize + 1024 * 1024;
    EpubWriter writer;
    writer.setCompressed(false).addSections(1);
    EpubSection section(QStringLiteral("big"), QStringLiteral("Big"));
    // The whole document is given instead of a body. The target id comes after all the noise, so a
    // reader that stops at the limit has not seen it.
    section.document = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                                      "<head><title>Big</title></head><body><p>")
        + QString::fromLatin1(noise(big)) + QStringLiteral("</p><p id=\"far\">far</p></body></html>");
    writer.addSection(section);
    writer.addPageListEntry(QStringLiteral("99"), QStringLiteral("text/big.xhtml#far"));
    // The picture at the front is complete and tiny, so neither its pixels nor its format gives
    // cause to refuse it. The noise alone is as long as the limit, and the picture's own bytes
    // take the file past it.
    writer.setCoverFile(QStringLiteral("cover.png"), EpubWriter::pngImage(8, 8, "red") + noise(bookimages::maxFileBytes),
                        QStringLiteral("image/png"));
    const QByteArray bytes = writer.toByteArray();

    const auto content = BookContent::openEpubData(bytes);
    // The page is found at the start of its section's text, not scanned for.
    const auto labels = content->pageLabels();
    const auto far = std::find_if(labels.cbegin(), labels.cend(), [](const PageLabel &l) { return l.label == u"99"; });
    ASSERT_NE(far, labels.cend());
    // In a CFI the nth child element has the step 2n. The 4 before the exclamation mark is the
    // second section in reading order, and the 4 after it is the body, the second child of html.
    // No step leads on to the paragraph.
    EXPECT_EQ(far->location.getCFI(), QStringLiteral("epubcfi(/6/4!/4)")) << far->location.getCFI().toStdString();
    EXPECT_TRUE(content->cover().isNull());
    EXPECT_THROW(content->image(QStringLiteral("OEBPS/images/cover.png")), BookOpenError);

    // Read as a stream, a piece at a time, the entry is the same as read whole,
    // and the stream may outlive the archive.
    const QString path = QStringLiteral("OEBPS/text/big.xhtml");
    std::unique_ptr<QIODevice> stream;
    QByteArray whole;
    {
        // The archive lives in this block alone. The stream is opened here but read after the
        // block, which tests that it does not depend on the archive object.
        const EpubArchive archive = EpubArchive::fromData(bytes);
        whole = archive.read(path);
        // An entry longer than the limit given is an error, not a shortened result.
        EXPECT_THROW(archive.read(path, 1024), BookOpenError);
        stream = archive.openEntry(path);
        EXPECT_TRUE(stream->isSequential());
        EXPECT_THROW(archive.openEntry(QStringLiteral("nothing")), BookOpenError);
    }
    QCryptographicHash streamed(QCryptographicHash::Sha256);
    qint64 total = 0;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    // Stops at the end and on a read error alike. The comparison of total with the whole size
    // tells the two apart.
    for (qint64 n; (n = stream->read(chunk.data(), chunk.size())) > 0;) {
        // Hashes just the n bytes read, as a piece may be shorter than the buffer and the rest
        // would be left from the read before.
        streamed.addData(QByteArrayView(chunk.constData(), n));
        total += n;
    }
    EXPECT_EQ(total, whole.size());
    EXPECT_EQ(streamed.result(), QCryptographicHash::hash(whole, QCryptographicHash::Sha256));
    EXPECT_TRUE(stream->atEnd());
}

namespace {

// The elements below the body and the text of a document, as the XML reader
// reads them; `wellFormed` tells whether it read to the end.
struct Read
{
    QStringList elements;
    QString text;
    bool wellFormed = false;
};

// Stops at the first error and keeps what was read up to there. Names are taken without their
// prefix, so o:p is listed as p.
Read readXml(const QByteArray &document)
{
    Read out;
    QXmlStreamReader reader(document);
    // Counts the open elements from the body down, and zero means outside it. In a body with a
    // paragraph holding a line break it goes 1, 2, 3 and back to 0.
    int inBody = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Tested before the count goes up, so the body itself is not listed, while everything
            // in it is.
            if (inBody)
                out.elements << reader.name().toString();
            if (inBody || reader.name() == u"body")
                ++inBody;
        } else if (token == QXmlStreamReader::EndElement && inBody) {
            --inBody;
        } else if (token == QXmlStreamReader::Characters && inBody) {
            out.text += reader.text();
        }
    }
    // The loop also ends on an error, so reaching this line does not prove the document was read
    // through. Input that stops too early counts as an error.
    out.wellFormed = !reader.hasError();
    return out;
}

} // namespace

// Real books carry documents that are not well-formed XML. Made well-formed
// as the HTML parser reads them, they read to their end with the elements
// and the text the page shows.
TEST(HostileBooks, DocumentsThatAreNotWellFormedAreReadAsThePageShowsThem)
{
    struct Case
    {
        const char *name;
        QString body;
        QStringList elements;
        QString text;
    };
    // Elements are listed in document order, including those the parser adds, such as tbody. Text
    // is joined without separators, so "One", a break and "two" give "Onetwo". Each character XML
    // forbids, raw or as a reference, is expected to become a space.
    const QList<Case> cases = {
        // The page makes an element of the address and shows none of it.
        { "an address in angle brackets", "<p>Write to <notes@lists.example.org> with questions.</p><p>Then.</p>",
          { "p", "p" }, "Write to  with questions.Then." },
        { "an unclosed line break, HTML entities", "<p>One<br>two&nbsp;three &amp; four&hellip; &bogus;</p>",
          { "p", "br" }, QStringLiteral("Onetwo\u00a0three & four\u2026 &bogus;") },
        { "a lone less-than and ampersand", "<p>Depths < 5 & more</p>", { "p" }, "Depths < 5 & more" },
        { "paragraphs and items left open", "<p>a<p>b<ul><li>c<li>d</ul><div>e", { "p", "p", "ul", "li", "li", "div" },
          "abcde" },
        { "end tags of nothing open, the body's end before more", "<p>a</span>b</p></body><p>c</p>", { "p", "p" },
          "abc" },
        { "attributes unquoted, without a value, repeated", "<p class=x id=a id=b hidden data-n='1'>a</p>", { "p" }, "a" },
        { "a script with markup in it", "<script>if (a < b && c) x('<p>')</script><p>a</p>", { "script", "p" },
          "if (a < b && c) x('<p>')a" },
        { "characters XML does not allow", QStringLiteral("<p>a\u000cb\u0001c&#1;</p>"), { "p" }, "a b c " },
        { "prefixes not declared", "<p epub:type=\"note\"><o:p>a</o:p></p>", { "p", "p" }, "a" },
        { "a table's rows", "<table><tr><td>a<br></td></tr></table>", { "table", "tbody", "tr", "td", "br" }, "a" },
        { "a comment with two dashes, a stray declaration", "<!-- a -- b --><?xml version=\"1.0\"?><p>a</p>", { "p" },
          "a" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n"
                                                "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                                                "</head><body>")
            + c.body + QStringLiteral("</body></html>");
        // Makes sure the case is broken to begin with. If the XML reader accepted it, the checks
        // below would say nothing about the repair.
        EXPECT_FALSE(readXml(document.toUtf8()).wellFormed);
        const auto repaired = xhtml::repaired(document.toUtf8());
        ASSERT_TRUE(repaired);
        const Read read = readXml(*repaired);
        EXPECT_TRUE(read.wellFormed) << repaired->toStdString();
        EXPECT_EQ(read.elements, c.elements) << repaired->toStdString();
        EXPECT_EQ(read.text, c.text) << repaired->toStdString();
    }

    // A well-formed document reads as it did.
    const QByteArray fine = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                            "</head><body><p id=\"a\">x &amp; y<br/></p></body></html>";
    // Compares what is read, not the bytes, so the repair may write the same document differently.
    EXPECT_EQ(readXml(*xhtml::repaired(fine)).elements, readXml(fine).elements);
    EXPECT_EQ(readXml(*xhtml::repaired(fine)).text, readXml(fine).text);

    // Nested past any book, never closed, and a block at the end: read in time, whole.
    QString deepDocument = QStringLiteral("<html><body><p>");
    // Each round leaves two elements open, so 40000 are still open when the last paragraph begins.
    for (int i = 0; i < deep; ++i)
        deepDocument += QStringLiteral("<button><div>");
    deepDocument += QStringLiteral("<p>end");
    const Read deepRead = readXml(xhtml::wellFormed(deepDocument));
    EXPECT_TRUE(deepRead.wellFormed);
    // The nested elements hold no text of their own, so the last word, read from the innermost
    // level, is all there is.
    EXPECT_EQ(deepRead.text, QStringLiteral("end"));
}

