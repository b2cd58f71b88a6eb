#include "support/EpubWriter.h"
#include "support/QtPrinters.h"
#include "support/RepeatedSpineBook.h"
#include "support/Waits.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/books/EpubArchive.h"
#include "tessellor/books/EpubContentScanner.h"
#include "tessellor/books/EpubFileCheck.h"
#include "tessellor/books/EpubObfuscation.h"
#include "tessellor/books/EpubPackage.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::EpubFigure;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

// A book with nesting, page labels (roman front matter), a figure, MathML, a
// scripted section, links and a cover.
EpubWriter richBook(EpubWriter::Version version)
{
    // The order of the five sections fixes the locations expected in the tests: intro is /6/2,
    // part1 /6/4, ch1 /6/6, ch2 /6/8 and end /6/10. Sections of level 2 nest under the level 1
    // section before them, so both chapters become children of Part One. Adding or moving a
    // section here shifts those numbers.
    EpubWriter w;
    w.setVersion(version).setTitle(QStringLiteral("Physics, 3rd Edition")).setAuthor(QStringLiteral("Ada Lovelace"))
        .setPublisher(QStringLiteral("Test Press")).setDate(QStringLiteral("2021-05-06")).setEdition(3)
        .setCover(true, 80, 120).addAccessibilityMetadata();
    w.addSection({QStringLiteral("intro"), QStringLiteral("Introduction"), 1});
    w.addSection({QStringLiteral("part1"), QStringLiteral("Part One"), 1});
    EpubSection a{QStringLiteral("ch1"), QStringLiteral("Chapter 1"), 2};
    a.mathml = true;
    w.addSection(a);
    EpubSection b{QStringLiteral("ch2"), QStringLiteral("Chapter 2"), 2};
    b.scripted = true;
    b.body = EpubWriter::paragraph(QStringLiteral("See"), QStringLiteral("see"))
        + EpubWriter::link(QStringLiteral("ch1.xhtml#ch1-p2"), QStringLiteral("inside"))
        + EpubWriter::link(QStringLiteral("https://example.org/"), QStringLiteral("outside"));
    w.addSection(b);
    w.addSection({QStringLiteral("end"), QStringLiteral("Afterword"), 1});
    w.addFigure({QStringLiteral("fig1"), QStringLiteral("ch1"), QStringLiteral("A falling apple"), QStringLiteral("An apple in mid-air")});
    // The 12 pages include the two roman ones, so the labels run i, ii, 1 to 10.
    w.setRomanFrontMatter(2).setPageCount(12);
    return w;
}

// Flattens the contents tree depth first, a parent before its children, with one dash per level
// before the title. A chapter at level 2 becomes "--Chapter 1", so one list comparison checks
// titles, order and nesting together.
QStringList titles(const QList<TableOfContentsItem> &items)
{
    QStringList out;
    for (const TableOfContentsItem &item : items) {
        out << QString(item.level, u'-') + item.title;
        out += titles(item.children);
    }
    return out;
}

} // namespace

// Carries the EPUB version as test parameter. The instantiation below applies to the later TEST_P
// cases of this suite as well, so a new case runs for both versions without being registered
// again.
class EpubVersions : public ::testing::TestWithParam<EpubWriter::Version> {};

TEST_P(EpubVersions, ReadsMetadataContentsPageLabelsCoverAndFigures)
{
    const EpubWriter writer = richBook(GetParam());
    const auto content = BookContent::openEpubData(writer.toByteArray());
    const bool v3 = GetParam() == EpubWriter::Version::epub3;

    const QNBookMetadata &meta = content->metadata();
    EXPECT_EQ(content->kind(), QNContentKind::epub);
    EXPECT_EQ(meta.getTitle(), QStringLiteral("Physics, 3rd Edition"));
    EXPECT_EQ(meta.getTitleNoEdition(), QStringLiteral("Physics"));
    EXPECT_EQ(meta.getEditionNumber(), 3);
    EXPECT_EQ(meta.getAuthor(), QStringLiteral("Ada Lovelace"));
    EXPECT_EQ(meta.getPublisher(), QStringLiteral("Test Press"));
    EXPECT_EQ(meta.getPublicationDate(), QStringLiteral("2021-05-06"));
    EXPECT_EQ(meta.getLanguage(), QStringLiteral("en"));
    EXPECT_EQ(meta.accessibilityValues(QStringLiteral("schema:accessibilityFeature")),
              QStringList({QStringLiteral("structuralNavigation"), QStringLiteral("alternativeText"),
                           QStringLiteral("printPageNumbers")}));
    EXPECT_EQ(content->package()->majorVersion, v3 ? 3 : 2);
    // Five sections make five spine items. The spine is the third child element of the package,
    // after metadata and manifest, which gives step 2 * 3 = 6, the /6 that opens the locations
    // here.
    EXPECT_EQ(content->package()->spine.size(), 5);
    EXPECT_EQ(content->package()->spineStep, 6);

    EXPECT_EQ(titles(content->tableOfContents()),
              QStringList({QStringLiteral("-Introduction"), QStringLiteral("-Part One"), QStringLiteral("--Chapter 1"),
                           QStringLiteral("--Chapter 2"), QStringLiteral("-Afterword")}));
    // Entry 1 is Part One and its second child is Chapter 2, the fourth file in reading order: 2 *
    // (3 + 1) = 8. An entry for a whole file points at its body, /4.
    const TableOfContentsItem &chapter2 = content->tableOfContents()[1].children[1];
    ASSERT_TRUE(chapter2.location.has_value());
    EXPECT_EQ(chapter2.location->getCFI(), QStringLiteral("epubcfi(/6/8!/4)"));

    // Twelve labels: i, ii, then 1..10, located at their page-break spans.
    const QList<PageLabel> &labels = content->pageLabels();
    ASSERT_EQ(labels.size(), 12);
    EXPECT_EQ(labels[0].label, QStringLiteral("i"));
    EXPECT_EQ(labels[1].label, QStringLiteral("ii"));
    EXPECT_EQ(labels[2].label, QStringLiteral("1"));
    EXPECT_EQ(labels[11].label, QStringLiteral("10"));
    // The first page break is the first element inside the section's wrapper, so the path runs
    // through /2[intro-body] to /2[page-1].
    EXPECT_EQ(labels[0].location.getCFI(), QStringLiteral("epubcfi(/6/2!/4/2[intro-body]/2[page-1])"));
    // The labels must rise strictly in document order. Two breaks at one place would compare as 0
    // and fail as well.
    for (qsizetype i = 1; i < labels.size(); ++i)
        EXPECT_LT(labels[i - 1].location.order(labels[i].location), 0) << i;
    EXPECT_EQ(labels[5].chapterTitle, content->chapterTitleAt(labels[5].location));

    // Lookup: a place inside a page gives that page; before the first break, nothing.
    const auto inside = QNBookLocation::fromText(labels[3].location.getCFI().chopped(1) + QStringLiteral("/1:2)"));
    // The place was made by dropping the closing bracket of a label's CFI and adding a text step,
    // /1:2, so it lies just inside the page break element and belongs to that page.
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(content->pageLabelAt(*inside), labels[3].label);
    EXPECT_EQ(content->pageLabelAt(labels[3].location), labels[3].label);
    // The body of the first section starts before its first page break, so no page holds it and
    // the label is empty. A place behind the last spine item, as in the next check, falls to the
    // last page.
    EXPECT_EQ(content->pageLabelAt(*QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4)"))), QString());
    EXPECT_EQ(content->pageLabelAt(*QNBookLocation::fromText(QStringLiteral("epubcfi(/6/99!/4)"))), QStringLiteral("10"));
    EXPECT_EQ(content->chapterTitleAt(*QNBookLocation::fromText(QStringLiteral("epubcfi(/6/6!/4/8/1:3)"))),
              QStringLiteral("Chapter 1"));

    const QImage cover = content->cover();
    EXPECT_EQ(cover.size(), QSize(80, 120));

    const QList<Figure> figures = content->figures();
    ASSERT_EQ(figures.size(), 1);
    EXPECT_EQ(figures[0].id, QStringLiteral("fig1"));
    EXPECT_EQ(figures[0].caption, QStringLiteral("A falling apple"));
    EXPECT_EQ(figures[0].altText, QStringLiteral("An apple in mid-air"));
    // Image paths are given from the root of the container, the form that the archive reads, and
    // not relative to the chapter that shows the figure.
    EXPECT_EQ(figures[0].imageHref, QStringLiteral("OEBPS/images/fig1.png"));
    EXPECT_EQ(figures[0].chapterTitle, QStringLiteral("Chapter 1"));
    ASSERT_TRUE(figures[0].location.has_value());
    EXPECT_TRUE(figures[0].location->getCFI().startsWith(QStringLiteral("epubcfi(/6/6!/4/2[ch1-body]/")));

    // Links inside the book resolve; links out of it do not.
    const auto link = content->resolve(QStringLiteral("ch1.xhtml#ch1-p2"), QStringLiteral("OEBPS/text/ch2.xhtml"));
    ASSERT_TRUE(link.has_value());
    // The link was resolved against the folder of ch2.xhtml, the file that holds it. It leads to
    // ch1, the third spine item, and down to the element with the fragment's id.
    EXPECT_EQ(link->getCFI(), QStringLiteral("epubcfi(/6/6!/4/2[ch1-body]/10[ch1-p2])"));
    // The three refusals differ in kind: an address on the web, a path that climbs out of the
    // container, and a file that is in the book but is an image instead of a place to read.
    EXPECT_FALSE(content->resolve(QStringLiteral("https://example.org/"), QStringLiteral("OEBPS/text/ch2.xhtml")));
    EXPECT_FALSE(content->resolve(QStringLiteral("../../../etc/passwd"), QStringLiteral("OEBPS/text/ch2.xhtml")));
    EXPECT_FALSE(content->resolve(QStringLiteral("OEBPS/images/cover.png")));
}

INSTANTIATE_TEST_SUITE_P(Books, EpubVersions,
                         ::testing::Values(EpubWriter::Version::epub3, EpubWriter::Version::epub2),
                         [](const auto &info) { return info.param == EpubWriter::Version::epub3 ? "Epub3" : "Epub2"; });

TEST(EpubParse, BadBooksGiveTheirErrors)
{
    using Defect = EpubWriter::Defect;
    using Kind = BookOpenError::Kind;
    // One row per way of damaging a book, with the error kind it must give. The name goes into
    // failure messages, since the defect itself would print as a bare number at best.
    struct Case { Defect defect; Kind kind; const char *name; };
    const Case cases[] = {
        {Defect::noContainer, Kind::corruptContent, "no container"},
        {Defect::malformedContainer, Kind::corruptContent, "malformed container"},
        {Defect::missingPackage, Kind::corruptContent, "missing package"},
        {Defect::malformedPackage, Kind::corruptContent, "malformed package"},
        {Defect::noSpine, Kind::corruptContent, "no spine"},
        {Defect::missingSpineItem, Kind::corruptContent, "missing spine item"},
        {Defect::missingContentFile, Kind::corruptContent, "missing content file"},
        {Defect::pathTraversal, Kind::corruptContent, "path traversal"},
        {Defect::absolutePath, Kind::corruptContent, "absolute path"},
        {Defect::compressionBomb, Kind::corruptContent, "compression bomb"},
        {Defect::encrypted, Kind::other, "encrypted"},
        {Defect::truncated, Kind::corruptContent, "truncated"},
        {Defect::notZip, Kind::corruptContent, "not a zip"},
    };
    for (const Case &c : cases) {
        EpubWriter writer;
        writer.addSections(3).setPageCount(5).setDefect(c.defect);
        try {
            BookContent::openEpubData(writer.toByteArray());
            // Reached when the damaged book opened without an exception, which counts as a failure
            // in this table.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const BookOpenError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
            // The kind other says nothing about the cause, so such an error has to carry a text of
            // its own. In this table that is the encrypted book.
            if (c.kind == Kind::other) {
                EXPECT_FALSE(error.text().isEmpty()) << c.name;
            }
        }
    }
}

TEST(EpubParse, LenientWhereReadersAreLenient)
{
    // A missing or misplaced mimetype and an external entity do not stop a book;
    // the entity is never resolved.
    for (auto defect : {EpubWriter::Defect::noMimetype, EpubWriter::Defect::mimetypeNotFirst, EpubWriter::Defect::externalEntity}) {
        EpubWriter writer;
        writer.addSections(2).setDefect(defect);
        std::shared_ptr<const BookContent> content;
        try {
            content = BookContent::openEpubData(writer.toByteArray());
        } catch (const BookOpenError &error) {
            // The two mimetype defects must not stop the book. For the external entity either
            // outcome is accepted, a refusal or an opened book, as long as the title check below
            // holds for the opened one.
            if (defect != EpubWriter::Defect::externalEntity)
                ADD_FAILURE() << error.what();
            continue;
        }
        // The text root: would show that the entity had been replaced by the contents of a file on
        // the system.
        EXPECT_FALSE(content->metadata().getTitle().contains(QStringLiteral("root:"))) << int(defect);
        EXPECT_EQ(content->tableOfContents().size(), 2);
    }

    // An EPUB 3 without an NCX, and a package of a later major version.
    EpubWriter noNcx;
    // Without the NCX the contents can come just from the navigation document, and both the two
    // entries and the three page labels have to be found there.
    noNcx.addSections(2).setIncludeNcx(false).setPageCount(3);
    const auto content = BookContent::openEpubData(noNcx.toByteArray());
    EXPECT_EQ(content->tableOfContents().size(), 2);
    EXPECT_EQ(content->pageLabels().size(), 3);
}

TEST(EpubParse, PackageDocumentEdgeCases)
{
    // The spine is empty too, yet the error expected is appTooOld. The version therefore has to be
    // judged before the contents of the package, or the reader would be told that the book is
    // damaged.
    const QByteArray future = R"(<?xml version="1.0"?>
<package xmlns="http://www.idpf.org/2007/opf" version="4.0"><metadata/><manifest/><spine/></package>)";
    try {
        EpubPackage::parse(future, QStringLiteral("content.opf"));
        ADD_FAILURE() << "opened a newer major version";
    } catch (const BookOpenError &error) {
        EXPECT_EQ(error.kind(), BookOpenError::Kind::appTooOld);
    }

    // Nested entities that would expand to gigabytes stop at the expansion limit.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE package [<!ENTITY l0 \"ha\">";
    // Each entity names the one before it ten times. From the 2 characters of l0, l9 would grow to
    // 2 * 10^9 characters, out of a document of less than a few kilobytes.
    for (int i = 1; i <= 9; ++i)
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + QByteArray("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    laughs += "]>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
              "<dc:title>&l9;</dc:title></metadata><manifest><item id=\"c\" href=\"c.xhtml\" media-type=\"application/xhtml+xml\"/>"
              "</manifest><spine><itemref idref=\"c\"/></spine></package>";
    try {
        // Two outcomes pass: the parser stops early with a short title, or it rejects the document
        // as corrupt. What must not happen is the full expansion.
        const EpubPackage expanded = EpubPackage::parse(laughs, QStringLiteral("content.opf"));
        EXPECT_LT(expanded.metadata.getTitle().size(), 100000);
    } catch (const BookOpenError &error) {
        EXPECT_EQ(error.kind(), BookOpenError::Kind::corruptContent);
    }

    // Titles typed main/subtitle, creators by role, unique identifier, cover by meta, a guide.
    const QByteArray opf = R"(<?xml version="1.0"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="uid">
 <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
  <dc:identifier id="isbn">978-0</dc:identifier><dc:identifier id="uid">urn:x</dc:identifier>
  <dc:title id="t2">A Subtitle</dc:title><meta refines="#t2" property="title-type">subtitle</meta>
  <dc:title id="t1">  The   Main Title </dc:title><meta refines="#t1" property="title-type">main</meta>
  <dc:creator id="c1">An Editor</dc:creator><meta refines="#c1" property="role">edt</meta>
  <dc:creator id="c2">The Author</dc:creator>
  <meta name="cover" content="img"/>
 </metadata>
 <manifest>
  <item id="c" href="text/c%201.xhtml" media-type="application/xhtml+xml"/>
  <item id="img" href="img/cover.jpg" media-type="image/jpeg"/>
  <item id="remote" href="https://example.org/font.woff" media-type="font/woff"/>
 </manifest>
 <spine><itemref idref="c" id="ref1" linear="no"/></spine>
</package>)";
    const EpubPackage package = EpubPackage::parse(opf, QStringLiteral("OPS/book.opf"));
    // The title marked main wins although the subtitle comes first in the document, and its runs
    // of spaces are reduced to single ones.
    EXPECT_EQ(package.metadata.getTitle(), QStringLiteral("The Main Title"));
    EXPECT_EQ(package.metadata.getSubtitle(), QStringLiteral("A Subtitle"));
    // The first creator has the role edt and is passed over, so the author is the second one, who
    // has no role at all.
    EXPECT_EQ(package.metadata.getAuthor(), QStringLiteral("The Author"));
    // The identifier is the one that unique-identifier names by id, uid, and not the first in the
    // document.
    EXPECT_EQ(package.metadata.getIdentifier(), QStringLiteral("urn:x"));
    // Manifest paths are relative to the package document, here in OPS/, and come back relative to
    // the container. Percent escapes are decoded as well, so c%201.xhtml becomes "c 1.xhtml".
    EXPECT_EQ(package.coverImagePath, QStringLiteral("OPS/img/cover.jpg"));
    EXPECT_EQ(package.spinePath(0), QStringLiteral("OPS/text/c 1.xhtml"));
    EXPECT_FALSE(package.spine[0].linear);
    EXPECT_EQ(package.spine[0].id, QStringLiteral("ref1"));
    // An item that lives on the web is left out of the manifest, so looking it up gives null.
    // Callers of item have to expect that also for an id that is listed in the document.
    EXPECT_EQ(package.item(QStringLiteral("remote")), nullptr);
}

TEST(EpubParse, ContentScanFindsIdsPastNamedEntities)
{
    // EPUB 2 documents use the entities of the XHTML DTD, which is never fetched.
    const QByteArray xhtml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">
<html xmlns="http://www.w3.org/1999/xhtml"><head><title>t</title></head>
<body><p id="a">one&nbsp;two&mdash;three</p><div><span id="b"/></div></body></html>)";
    const EpubContentScan scan = EpubContentScan::scan(xhtml, false);
    ASSERT_TRUE(scan.idPath(QStringLiteral("a")).has_value());
    ASSERT_TRUE(scan.idPath(QStringLiteral("b")).has_value());
    // A path holds a position among element children, counted from 0, and the element's id. From
    // html it goes to the body (1, after head), the div (1, after p) and the span (0). Elements
    // without an id carry an empty text.
    const EpubContentScan::DomPath expected{{1, QString()}, {1, QString()}, {0, QStringLiteral("b")}};
    // Both ids matter: b stands after the entities, so it is found just when the scan gets past
    // &nbsp; and &mdash; although the DTD that declares them is not loaded.
    EXPECT_EQ(scan.idPath(QStringLiteral("b")), expected);
}

TEST(EpubArchive, NamesAreNormalisedAndKeptInside)
{
    struct Case { const char *input; const char *expected; };   // expected null: refused
    const Case paths[] = {
        {"OEBPS/text/c1.xhtml", "OEBPS/text/c1.xhtml"},
        {"OEBPS/./text/../c1.xhtml", "OEBPS/c1.xhtml"},
        {"OEBPS//c1.xhtml", "OEBPS/c1.xhtml"},
        {"../evil", nullptr},
        {"OEBPS/../../evil", nullptr},
        {"/etc/passwd", nullptr},
        {"C:/evil", nullptr},
        {"OEBPS\\..\\evil", nullptr},
        {"", nullptr},
    };
    // A path may contain .. as long as it stays inside: OEBPS/./text/../c1.xhtml is
    // OEBPS/c1.xhtml, while OEBPS/../../evil climbs one folder too far. Absolute paths, drive
    // letters, backslashes and the empty path are refused.
    for (const Case &c : paths) {
        const auto result = EpubArchive::normalisePath(QString::fromUtf8(c.input));
        // The placeholder in value_or makes an unexpected refusal show up in the message as a
        // readable mismatch, instead of reading an empty optional.
        if (c.expected)
            EXPECT_EQ(result.value_or(QStringLiteral("<refused>")), QString::fromUtf8(c.expected)) << c.input;
        else
            EXPECT_FALSE(result.has_value()) << c.input;
    }
    // These are relative to OEBPS/text/c1.xhtml. The fragment is dropped and percent escapes are
    // decoded; a bare #local means the file itself. Two steps up reach the root of the container,
    // so ../../../x leaves it and is refused, like addresses with a scheme, a host or a leading
    // slash.
    const Case hrefs[] = {
        {"c2.xhtml#x", "OEBPS/text/c2.xhtml"},
        {"../images/a%20b.png", "OEBPS/images/a b.png"},
        {"#local", "OEBPS/text/c1.xhtml"},
        {"../../../x", nullptr},
        {"https://example.org/a", nullptr},
        {"file:///etc/passwd", nullptr},
        {"/abs.xhtml", nullptr},
        {"//host/x", nullptr},
        {"../images/a.png", "OEBPS/images/a.png"},
        {"sub/./c3.xhtml", "OEBPS/text/sub/c3.xhtml"},
    };
    for (const Case &c : hrefs) {
        const auto result = EpubArchive::resolveHref(QStringLiteral("OEBPS/text/c1.xhtml"), QString::fromUtf8(c.input));
        if (c.expected)
            EXPECT_EQ(result.value_or(QStringLiteral("<refused>")), QString::fromUtf8(c.expected)) << c.input;
        else
            EXPECT_FALSE(result.has_value()) << c.input;
    }
}

TEST(EpubArchive, LimitsHoldAgainstLyingAndOversizedEntries)
{
    EpubWriter writer;
    writer.addSections(1);
    const QByteArray bytes = writer.toByteArray();

    // A tight limit refuses the container up front.
    EpubArchive::Limits tight;
    // The limit is 64 bytes per entry, which the files of even a one-section book exceed. The
    // error has to come from fromData, before an entry is asked for.
    tight.maxEntrySize = 64;
    try {
        EpubArchive::fromData(bytes, tight);
        ADD_FAILURE() << "oversized entry accepted";
    } catch (const BookOpenError &error) {
        EXPECT_EQ(error.kind(), BookOpenError::Kind::corruptContent);
    }

    const EpubArchive archive = EpubArchive::fromData(bytes);
    EXPECT_TRUE(archive.contains(QStringLiteral("OEBPS/content.opf")));
    EXPECT_EQ(archive.read(QStringLiteral("mimetype")), QByteArray("application/epub+zip"));
    // The two ways of reading differ for an absent name: tryRead returns an empty optional, read
    // throws BookOpenError. Use the first where a file may rightly be lacking.
    EXPECT_FALSE(archive.tryRead(QStringLiteral("nothing")).has_value());
    EXPECT_THROW(archive.read(QStringLiteral("nothing")), BookOpenError);
}

TEST(EpubParse, ManyBooksParsedAtOnceOnAFullPoolAllFinish)
{
    // Every worker of a small pool parses a book whose page list points into
    // its sections: a parse that waited for other pool work would wait for good.
    QThreadPool *pool = QThreadPool::globalInstance();
    // The global pool is shared with the other tests of the process, so its size is remembered and
    // put back.
    const int threads = pool->maxThreadCount();
    pool->setMaxThreadCount(2);
    // Eight parses compete for two threads, so both workers are busy while more parses wait in the
    // queue. A parse that handed part of its work to the same pool and waited for it would find no
    // free thread.
    const QByteArray book = EpubWriter().addSections(6).setPageCount(30).toByteArray();
    QList<QFuture<int>> parses;
    for (int i = 0; i < 8; ++i)
        parses.append(QtConcurrent::run([book] { return int(BookContent::openEpubData(book)->pageLabels().size()); }));
    // The wait is limited to 60 seconds, so a deadlock ends as a failed test and not as a hanging
    // run. Asking for the results directly would block without a limit.
    const bool finished = testsupport::waitFor(
        [&] { return std::all_of(parses.cbegin(), parses.cend(), [](const QFuture<int> &f) { return f.isFinished(); }); },
        60000);
    // This comes before the assertion, because a failed ASSERT leaves the test body and the pool
    // would stay at two threads.
    pool->setMaxThreadCount(threads);
    ASSERT_TRUE(finished);
    for (QFuture<int> &parse : parses)
        EXPECT_EQ(parse.result(), 30);
}

TEST(EpubFileCheck, PublishedContainersOutsideTheRuleAreStillEpubs)
{
    // Debian's own live manual stores its mimetype entry after the others,
    // with a line break: such books open, so they are EPUB files too.
    QTemporaryDir dir;
    // Pairs a defect with the answer the quick file check must give. It is stricter than opening:
    // a book without a mimetype entry still opens in the lenient test above, but it is not
    // recognised as an EPUB file here.
    struct Case
    {
        EpubWriter::Defect defect;
        bool epub;
    };
    for (const Case &c : { Case { EpubWriter::Defect::none, true }, Case { EpubWriter::Defect::mimetypeNotFirst, true },
                           Case { EpubWriter::Defect::noMimetype, false }, Case { EpubWriter::Defect::notZip, false } }) {
        // The number of the defect becomes part of the name, so each case has a file of its own
        // and none is overwritten.
        const QString path = dir.filePath(QStringLiteral("book-%1.epub").arg(int(c.defect)));
        ASSERT_TRUE(EpubWriter().addSections(1).setDefect(c.defect).write(path));
        EXPECT_EQ(EpubFileCheck::isEpubFile(path), c.epub) << int(c.defect);
    }
    const QString liveManual = QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.en.epub");
    // The published book is checked where its package is installed. Elsewhere this part is passed
    // over and the generated files above still cover the rule.
    if (QFileInfo::exists(liveManual)) {
        EXPECT_TRUE(EpubFileCheck::isEpubFile(liveManual));
    }
}

TEST(EpubParse, RealBooksFromDebianPackages)
{
    QProcess dpkg;
    // Asks the package manager which files the two packages installed and keeps the EPUB files
    // that exist on disk. The exit code is not looked at, so the books of one package are tested
    // even when the other is absent.
    dpkg.start(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("live-manual-epub"),
                                        QStringLiteral("ubuntu-packaging-guide-epub")});
    ASSERT_TRUE(dpkg.waitForFinished(30000)) << "dpkg did not answer";
    QStringList files;
    for (const QString &line : QString::fromUtf8(dpkg.readAllStandardOutput()).split(u'\n')) {
        if (line.endsWith(QLatin1String(".epub")) && QFileInfo(line).isFile())
            files << line;
    }
    // Without a single book the test fails instead of being skipped, so a machine has to be set up
    // with these packages.
    ASSERT_FALSE(files.isEmpty()) << "no EPUB packages: scripts/setup.sh installs live-manual-epub and "
                                     "ubuntu-packaging-guide-epub";
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        std::shared_ptr<const BookContent> content;
        try {
            content = BookContent::open(file);
        } catch (const BookOpenError &error) {
            // A book that does not open is reported, and the loop goes on to the next one, so a
            // single run shows the state of them all.
            ADD_FAILURE() << error.what();
            continue;
        }
        EXPECT_FALSE(content->metadata().getTitle().isEmpty());
        EXPECT_FALSE(content->tableOfContents().isEmpty());
        EXPECT_GT(content->package()->spine.size(), 0);
        // Every contents entry leads somewhere, also where the contents leave
        // out the folder of their files (the packaging guide's do).
        int located = 0;
        int entries = 0;
        // A std::function is used because the lambda calls itself: it captures the variable count
        // by reference, which a lambda stored in auto could not do in its own initialiser.
        std::function<void(const QList<TableOfContentsItem> &)> count = [&](const QList<TableOfContentsItem> &items) {
            for (const TableOfContentsItem &item : items) {
                ++entries;
                located += item.location.has_value();
                EXPECT_TRUE(item.location.has_value()) << item.title.toStdString() << " " << item.href.toStdString();
                count(item.children);
            }
        };
        count(content->tableOfContents());
        // Guards the comparison after it, which would also hold as 0 == 0 if the walk had visited
        // nothing.
        EXPECT_GT(located, 0);
        EXPECT_EQ(located, entries);
        // The result is not examined. The call shows that collecting the figures of a real book
        // comes to an end without throwing.
        content->figures();
    }
}

TEST(EpubObfuscation, KeysAndLengthsFollowEachMethod)
{
    // The identifier serves both methods: one hashes its text with SHA-1, which gives 20 bytes,
    // the other takes the 32 hex digits of the UUID as 16 bytes.
    const QString id = QStringLiteral("urn:uuid:0d6e1c8a-5b2f-4c3e-9a71-2f8d3b6c4e51");
    // White space in the identifier is no part of the key.
    EXPECT_EQ(EpubObfuscation::key(EpubObfuscation::Method::idpf, QStringLiteral(" urn:uuid:0d6e1c8a-5b2f-\n4c3e-9a71-2f8d3b6c4e51\t")),
              QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1));
    const QByteArray adobe = EpubObfuscation::key(EpubObfuscation::Method::adobe, id);
    EXPECT_EQ(adobe.toHex(), "0d6e1c8a5b2f4c3e9a712f8d3b6c4e51");
    // The older method takes the first identifier that is a UUID.
    EXPECT_EQ(EpubObfuscation::key(EpubObfuscation::Method::adobe, QStringLiteral("isbn:978"), { QStringLiteral("isbn:978"), id }),
              adobe);
    // Without a UUID in sight the older method has no key and returns an empty one, which callers
    // have to check for.
    EXPECT_TRUE(EpubObfuscation::key(EpubObfuscation::Method::adobe, QStringLiteral("isbn:978")).isEmpty());

    const QByteArray data(4000, 'a');
    for (const auto &[method, length] : { std::pair { EpubObfuscation::Method::idpf, 1040 },
                                          std::pair { EpubObfuscation::Method::adobe, 1024 } }) {
        const QByteArray key = EpubObfuscation::key(method, id);
        const QByteArray hidden = EpubObfuscation::apply(data, method, key);
        EXPECT_NE(hidden.left(length), data.left(length));
        EXPECT_EQ(hidden.mid(length), data.mid(length)) << "only the leading bytes change";
        // The operation is its own inverse: the same call with the same key hides and reveals, so
        // no separate function is needed for reading.
        EXPECT_EQ(EpubObfuscation::apply(hidden, method, key), data);
    }
    EXPECT_FALSE(EpubObfuscation::methodFor(u"http://www.w3.org/2001/04/xmlenc#aes128-cbc"));
}

TEST(EpubObfuscation, OnlyListedFontsAreRevealed)
{
    const QByteArray font = QByteArray(3000, 'F') + "tail";
    EpubWriter writer;
    writer.addSections(1);
    writer.addObfuscatedFont("fonts/a.ttf", font, "idpf").addObfuscatedFont("fonts/b.ttf", font, "adobe");
    writer.addObfuscatedFont("fonts/c.ttf", font, "idpf", false);
    const auto content = BookContent::openEpubData(writer.toByteArray());
    const EpubPackage &package = *content->package();
    EXPECT_EQ(package.obfuscated.size(), 2);
    for (const char *path : { "OEBPS/fonts/a.ttf", "OEBPS/fonts/b.ttf" })
        EXPECT_EQ(package.reveal(path, content->archive()->read(path)), font) << path;
    const QString unlisted = QStringLiteral("OEBPS/fonts/c.ttf");
    EXPECT_EQ(package.reveal(unlisted, content->archive()->read(unlisted)), writer.obfuscated(font, "idpf"));
}

namespace {

// Two editions of one guide in folders of their own ("guide/", "de/guide/"),
// a chapter of its own name elsewhere ("solo/only.xhtml"), and a file outside
// the reading order ("notes.xhtml") beside one inside it ("solo/notes.xhtml").
// The contents, beside the folders, name `hrefs` as they are written.
EpubWriter editionsBook(EpubWriter::Version version, const QStringList &hrefs)
{
    EpubWriter writer;
    writer.setVersion(version).setTitle(QStringLiteral("Two Editions"));
    // The files in the spine get the indexes 0 to 6 in this order, with notes.xhtml left out:
    // guide/kde.xhtml is 2, de/guide/kde.xhtml 4 and solo/notes.xhtml 6. The names setup.xhtml and
    // kde.xhtml occur in both editions on purpose, as that makes a bare name ambiguous.
    const struct
    {
        const char *id;
        const char *href;
        bool inSpine;
    } files[] = {
        { "index", "guide/index.xhtml", true },    { "setup", "guide/setup.xhtml", true },
        { "kde", "guide/kde.xhtml", true },        { "de-setup", "de/guide/setup.xhtml", true },
        { "de-kde", "de/guide/kde.xhtml", true },  { "only", "solo/only.xhtml", true },
        { "notes", "notes.xhtml", false },         { "solo-notes", "solo/notes.xhtml", true },
    };
    for (const auto &file : files) {
        EpubSection section(QString::fromLatin1(file.id), QString::fromLatin1(file.id));
        section.href = QString::fromLatin1(file.href);
        section.inSpine = file.inSpine;
        // The id symbols is on the second paragraph, so a link to it ends deeper in the file than
        // a link to the file itself.
        section.body = EpubWriter::paragraph(QStringLiteral("Opening words."))
            + EpubWriter::paragraph(QStringLiteral("Library symbols."), QStringLiteral("symbols"));
        writer.addSection(section);
    }
    QString nav;
    QString ncx;
    // Both forms of the contents are built from the same links, and the version decides below
    // which one is used. The first arg puts the link at %1, the second puts the running number,
    // from 1, at each %2.
    for (int i = 0; i < hrefs.size(); ++i) {
        nav += QStringLiteral("<li><a href=\"%1\">Entry %2</a></li>").arg(hrefs[i]).arg(i + 1);
        ncx += QStringLiteral("<navPoint id=\"n%2\" playOrder=\"%2\"><navLabel><text>Entry %2</text></navLabel>"
                              "<content src=\"%1\"/></navPoint>")
                   .arg(hrefs[i])
                   .arg(i + 1);
    }
    if (version == EpubWriter::Version::epub3)
        writer.setNavDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                             "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title>"
                                             "</head><body><nav epub:type=\"toc\"><ol>%1</ol></nav></body></html>")
                                  .arg(nav));
    else
        writer.setNcxDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                             "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">"
                                             "<head/><docTitle><text>Two Editions</text></docTitle><navMap>%1</navMap>"
                                             "</ncx>")
                                  .arg(ncx));
    return writer;
}

} // namespace

// Contents entries that leave out the folder of their files (the navigation
// document sits above the folders) lead to the one reading-order file whose
// path ends with what they name, or, of several, to the one in the folder the
// entry before leads into; entries that name their file rightly keep it, and
// the others lead nowhere, never out of the book.
TEST_P(EpubVersions, ContentsEntriesWithoutTheirFolderLeadToTheOneFileTheyName)
{
    // In the third case kde.xhtml fits both editions and follows the German entry, so it goes to
    // de/guide. In the fourth it comes first, with no entry before it to decide, and leads
    // nowhere. The file notes.xhtml exists where the entry says but is not in the spine;
    // solo/notes.xhtml must not be taken in its place.
    const struct
    {
        const char *name;
        QStringList hrefs;
        QStringList wanted;   // container path each entry leads to; empty: nowhere
    } cases[] = {
        { "named rightly", { "guide/index.xhtml", "guide/kde.xhtml#symbols", "de/guide/kde.xhtml" },
          { "OEBPS/guide/index.xhtml", "OEBPS/guide/kde.xhtml#symbols", "OEBPS/de/guide/kde.xhtml" } },
        { "the folder of the entry before", { "guide/index.xhtml", "setup.xhtml", "kde.xhtml#symbols" },
          { "OEBPS/guide/index.xhtml", "OEBPS/guide/setup.xhtml", "OEBPS/guide/kde.xhtml#symbols" } },
        { "another edition's folder", { "de/guide/setup.xhtml", "kde.xhtml#symbols" },
          { "OEBPS/de/guide/setup.xhtml", "OEBPS/de/guide/kde.xhtml#symbols" } },
        { "several and none before", { "kde.xhtml", "guide/index.xhtml", "setup.xhtml" },
          { "", "OEBPS/guide/index.xhtml", "OEBPS/guide/setup.xhtml" } },
        { "one in the book", { "only.xhtml", "guide/setup.xhtml" }, { "OEBPS/solo/only.xhtml", "OEBPS/guide/setup.xhtml" } },
        { "a file outside the reading order", { "guide/index.xhtml", "notes.xhtml" }, { "OEBPS/guide/index.xhtml", "" } },
        { "no such file", { "guide/index.xhtml", "missing.xhtml" }, { "OEBPS/guide/index.xhtml", "" } },
        { "above the contents", { "guide/index.xhtml", "../guide/kde.xhtml", "../../../kde.xhtml" },
          { "OEBPS/guide/index.xhtml", "", "" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto content = BookContent::openEpubData(editionsBook(GetParam(), c.hrefs).toByteArray());
        const QList<TableOfContentsItem> &toc = content->tableOfContents();
        // Entries that lead nowhere keep their place and title in the contents; they merely have
        // no location. The sizes therefore match, and the index pairs each entry with its expected
        // path.
        ASSERT_EQ(toc.size(), c.wanted.size());
        for (qsizetype i = 0; i < toc.size(); ++i) {
            SCOPED_TRACE(toc[i].title.toStdString());
            const QString wanted = c.wanted[i];
            if (wanted.isEmpty()) {
                EXPECT_FALSE(toc[i].location.has_value()) << toc[i].href.toStdString();
                continue;
            }
            EXPECT_EQ(toc[i].href, wanted);
            ASSERT_TRUE(toc[i].location.has_value()) << toc[i].href.toStdString();
            // The fragment is cut off first, since the spine knows files and not places in them.
            // For guide/kde.xhtml#symbols this gives index 2, and so a location that starts with
            // /6/6!.
            const int spineIndex = content->package()->spineIndexOf(wanted.section(u'#', 0, 0));
            ASSERT_GE(spineIndex, 0);
            // A link to a whole file gives a text like epubcfi(/6/6!/4) with three slashes. One
            // with a fragment goes on below the body, so it has more than three, which is what the
            // last check counts.
            const QString cfi = toc[i].location->getCFI();
            EXPECT_TRUE(cfi.startsWith(QStringLiteral("epubcfi(/6/%1!").arg(2 * (spineIndex + 1)))) << cfi.toStdString();
            // An entry into the middle of its file lies beyond the file's start.
            EXPECT_EQ(wanted.contains(u'#'), cfi.count(u'/') > 3) << cfi.toStdString();
        }
    }
}

// Three landmarks into one file (its cover, its text, its index) mark the
// file's entries from where each points on, not the whole file as the last.
TEST_P(EpubVersions, LandmarksIntoOneFileMarkItFromWhereEachPointsOn)
{
    const bool v3 = GetParam() == EpubWriter::Version::epub3;
    EpubWriter writer;
    writer.setVersion(GetParam()).setTitle(QStringLiteral("One File"));
    EpubSection book(QStringLiteral("book"), QString());
    // One document holds the cover, four chapters and the index, one after another. Their position
    // in the file is therefore the one thing that can separate the landmarks.
    book.body = QStringLiteral("<div id=\"cover\"><p>A cover.</p></div>");
    const QStringList chapters = { "ch1", "ch2", "ch3", "ch4" };
    for (const QString &id : chapters)
        book.body += QStringLiteral("<section id=\"%1\"><h2>%1</h2><p>Text of %1.</p></section>").arg(id);
    book.body += QStringLiteral("<section id=\"index\"><h2>Index</h2><p>moor, 1</p></section>");
    writer.addSection(book);
    // Contents entries into the file (no reading order of their own).
    const auto entry = [&](const QString &fragment, const QString &title) {
        // A section outside the spine whose href carries a fragment adds an entry to the contents
        // that points into the existing file, without adding to the reading order.
        EpubSection place(QStringLiteral("book-") + fragment, title);
        place.href = QStringLiteral("text/book.xhtml#") + fragment;
        place.inSpine = false;
        writer.addSection(place);
    };
    entry(QStringLiteral("cover"), QStringLiteral("Cover"));
    for (const QString &id : chapters)
        entry(id, QStringLiteral("Chapter ") + id.mid(2));
    entry(QStringLiteral("index"), QStringLiteral("Index"));
    writer.addLandmark({ QStringLiteral("cover"), QStringLiteral("text/book.xhtml#cover"), QStringLiteral("Cover") });
    // The landmark for the start of the text has a different type name in each version, bodymatter
    // in EPUB 3 and text in the guide of EPUB 2. Both have to end up as the same kind.
    writer.addLandmark({ v3 ? QStringLiteral("bodymatter") : QStringLiteral("text"), QStringLiteral("text/book.xhtml#ch1"),
                         QStringLiteral("Start") });
    writer.addLandmark({ QStringLiteral("index"), QStringLiteral("text/book.xhtml#index"), QStringLiteral("Index") });

    const auto content = BookContent::openEpubData(writer.toByteArray());
    using Kind = TableOfContentsItem::Kind;
    QList<std::pair<QString, Kind>> kinds;
    for (const TableOfContentsItem &item : content->tableOfContents())
        kinds.append({ item.title, item.kind });
    // Chapters 2 to 4 have no landmark of their own. They keep the kind set at ch1, which holds
    // until the landmark at the index takes over.
    const QList<std::pair<QString, Kind>> expected = {
        { "Cover", Kind::cover },       { "Chapter 1", Kind::chapter }, { "Chapter 2", Kind::chapter },
        { "Chapter 3", Kind::chapter }, { "Chapter 4", Kind::chapter }, { "Index", Kind::backMatter },
    };
    EXPECT_EQ(kinds, expected);
}

// A file the reading order names several times (through fragments) is one
// document, at its first reference: its figures are found once, and a place
// under a later reference is the same place under the first, with the
// chapter title of the text that is there.
TEST_P(EpubVersions, AFileTheSpineNamesSeveralTimesIsOneDocumentAtItsFirstReference)
{
    const auto content = BookContent::openEpubData(testsupport::repeatedFileManual(GetParam()).toByteArray());
    const EpubPackage &package = *content->package();
    const int repeats = int(testsupport::repeatedFileSectionTitles().size());
    // The spine is the introduction at 0, the shared file at 1, its repeats from 2 to 1 + repeats,
    // and the afterword last. The repeats stay in the package, because removing them would
    // renumber the locations behind them.
    ASSERT_EQ(package.spine.size(), 3 + repeats) << "the package as written";
    for (int i = 0; i < package.spine.size(); ++i)
        EXPECT_EQ(package.firstReference(i), i >= 2 && i < 2 + repeats ? 1 : i) << i;
    // An index just past the end gives -1 and is not read from the list.
    EXPECT_EQ(package.firstReference(int(package.spine.size())), -1);

    EXPECT_EQ(titles(content->tableOfContents()),
              QStringList({ "-Introduction", "-4.1 Sources", "-4.2 Paths", "-4.3 Gates",
                            "-4.9.2 Booting webboot images", "-5 Afterword" }));
    for (const TableOfContentsItem &item : content->tableOfContents()) {
        ASSERT_TRUE(item.location) << item.title.toStdString();
        // The entries of chapter 4 come from different spine references, yet their locations have
        // to start with /6/4!, the file's first reference at index 1.
        if (item.title.startsWith(u'4'))
            EXPECT_TRUE(item.location->getCFI().startsWith(QLatin1String("epubcfi(/6/4!"))) << item.title.toStdString();
    }
    // The shared file is named by several spine items. Scanning it once per reference would report
    // its figure as many times.
    EXPECT_EQ(content->figures().size(), 1);

    // The words of 4.1 as a reader under the last reference reports them.
    const QString inSources = QStringLiteral("!/4/2[basics-body]/4[sources]/1:4)");
    // Builds the same inner place under a chosen spine item: index 1 gives /6/4, and the index 1 +
    // repeats is the last reference to the shared file.
    const auto under = [&](int index) {
        return *QNBookLocation::fromText(QStringLiteral("epubcfi(/6/%1").arg(2 * (index + 1)) + inSources);
    };
    const QNBookLocation repeated = under(1 + repeats);
    // Just the spine step is exchanged; the path inside the document stays. The title then follows
    // from the text at that place, 4.1, and not from the section for which the last reference was
    // written.
    EXPECT_EQ(content->atFirstReference(repeated).getCFI(), under(1).getCFI());
    EXPECT_EQ(content->chapterTitleAt(repeated), QStringLiteral("4.1 Sources"));
    // Places of other documents stay as they are.
    for (const QNBookLocation &place : { under(0), under(2 + repeats), QNBookLocation(3) })
        EXPECT_EQ(content->atFirstReference(place).getCFI(), place.getCFI());
}
