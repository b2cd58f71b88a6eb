// Published EPUB 3 books as they come: right-to-left and vertical writing,
// page breaks hidden by the book's style, pages that grow after layout,
// image-only and short sections, obfuscated fonts, page lists written as
// CFIs, the publisher's flow and what the view says is visible. Books are
// written by the EPUB writer and read by the books layer, as a library book
// would be; screenshots of each page go to the build folder's test-artifacts.
#include "EpubReader.h"

#include "support/EpubWriter.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>

using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

struct WrittenBook
{
    std::shared_ptr<const BookContent> content;
    std::shared_ptr<BookContentSource> source;
};

WrittenBook bookOf(const EpubWriter &writer)
{
    WrittenBook book;
    book.content = BookContent::openEpubData(writer.toByteArray());
    book.source = std::make_shared<BookContentSource>(QStringLiteral("epub3-book"), book.content);
    return book;
}

// The place of an element of a section, as the books layer resolves a link.
BookViewLocation placeOf(const WrittenBook &book, const QString &href)
{
    const auto location = book.content->resolve(QStringLiteral("OEBPS/") + href);
    EXPECT_TRUE(location) << href.toStdString();
    return *BookViewLocation::fromCfi(location ? location->cfi().toString() : QString());
}

QString paragraphs(const QString &prefix, int count, const QString &words)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        out += QStringLiteral("<p id=\"%1%2\">%1 %2. ").arg(prefix).arg(i);
        for (int w = 0; w < 10; ++w)
            out += words + u' ';
        out += QStringLiteral("</p>");
    }
    return out;
}

const QString latin = QStringLiteral("Words of the meadow run along the page.");
const QString hebrew = QStringLiteral("מילים של האחו רצות לאורך הדף.");
const QString japanese = QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。");

// What the view shows once the page has settled: two pictures with the page's
// frames drawn between them alike. Saved for eyes under the build folder.
QImage shoot(Reader &r, const QString &name)
{
    QImage image;
    const bool settled = QTest::qWaitFor(
        [&] {
            if (!r.framesDrawn())
                return false;
            const QImage before = r.controller->view()->grab().toImage();
            if (!r.framesDrawn())
                return false;
            image = r.controller->view()->grab().toImage();
            return image == before;
        },
        engineWait);
    EXPECT_TRUE(settled) << name.toStdString() << ": the page keeps changing";
    image.save(testsupport::artifactPath(name + QStringLiteral(".png")));
    return image;
}

// The share of pixels of an image that are not the page's white.
double inkShare(const QImage &image)
{
    int ink = 0;
    int all = 0;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            ++all;
            if (QColor(image.pixel(x, y)).lightness() < 200)
                ++ink;
        }
    }
    return all ? double(ink) / all : 0;
}

bool paginate(Reader &r)
{
    return r.navigation([&] { r.epub->contentControls()->setPaginatedView(true); });
}

// Opens the book in pages, one column or two side by side.
::testing::AssertionResult openPaged(Reader &r, bool facing)
{
    if (!r.open() || !paginate(r))
        return ::testing::AssertionFailure() << "the book did not open in pages";
    if (facing && !r.navigation([&] { r.epub->setPreferFacingPages(true); }))
        return ::testing::AssertionFailure() << "no facing pages";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(PublishedBooks, RightToLeftContentsEntryOpensTheChapterAtItsStart)
{
    EpubWriter writer;
    writer.setLanguage("he").setPageProgressionDirection("rtl").setContentDirection("rtl");
    for (int s = 0; s < 2; ++s) {
        EpubSection section(QStringLiteral("s%1").arg(s), QStringLiteral("פרק %1").arg(s + 1));
        section.body = paragraphs(QStringLiteral("s%1p").arg(s), 30, hebrew);
        writer.addSection(section);
    }
    const WrittenBook book = bookOf(writer);
    ASSERT_GE(book.content->tableOfContents().size(), 2);
    const auto &entry = book.content->tableOfContents().at(1);
    ASSERT_FALSE(entry.href.contains(u'#')) << "the entry has no fragment";

    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(paginate(r));
    const auto chapter = *BookViewLocation::fromCfi(entry.location->cfi().toString());
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(chapter); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_GT(r.epub->pagesInSection(), 2);
    EXPECT_EQ(r.epub->pageInSection(), 0) << "the chapter opens at its first page";
    EXPECT_TRUE(r.probe(placeOf(book, "text/s1.xhtml#s1-title")).value("visible").toBool());
    EXPECT_TRUE(r.delegate.atStart);
    const QImage shot = shoot(r, "rtl-contents-entry");
    EXPECT_GT(inkShare(shot), 0.01);
}

TEST(PublishedBooks, PageBreakHiddenByTheBookStillMovesTheView)
{
    EpubWriter writer;
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
    section.style = QStringLiteral("span.pagebreak { display: none; }");
    section.body = paragraphs(QStringLiteral("a"), 40, latin)
        + QStringLiteral("<span class=\"pagebreak\" epub:type=\"pagebreak\" id=\"pg7\" title=\"7\">7</span>"
                         "<p id=\"after7\">Page seven begins here.</p>")
        + paragraphs(QStringLiteral("b"), 10, latin);
    writer.addSection(section);
    writer.addPageListEntry("7", "text/s0.xhtml#pg7");
    const WrittenBook book = bookOf(writer);

    for (const bool paginated : { true, false }) {
        SCOPED_TRACE(paginated ? "paginated" : "scrolled");
        Reader r(book.source, QSize(800, 600));
        ASSERT_TRUE(r.open());
        if (paginated)
            ASSERT_TRUE(paginate(r));
        const auto page = r.epub->locationOfPageLabel("7");
        ASSERT_TRUE(page);
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*page); }));
        const QVariantMap after = r.probe(placeOf(book, "text/s0.xhtml#after7"));
        EXPECT_TRUE(after.value("visible").toBool()) << "the page after the break shows";
        EXPECT_FALSE(r.probe(placeOf(book, "text/s0.xhtml#a0")).value("visible").toBool());
        if (paginated)
            EXPECT_GT(r.epub->pageInSection(), 0);
        shoot(r, paginated ? "hidden-page-break-paginated" : "hidden-page-break-scrolled");
    }
}

TEST(PublishedBooks, PagesThatGrowAfterLayoutAreCountedAndReached)
{
    EpubWriter writer;
    writer.addFile("images/tall.png", EpubWriter::pngImage(300, 500, "darkorange"), "image/png");
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
    section.body = QStringLiteral("<div id=\"grow\"></div>") + paragraphs(QStringLiteral("p"), 20, latin)
        + QStringLiteral("<p id=\"last\">The very last paragraph.</p>");
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);

    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(paginate(r));
    const int before = r.epub->pagesInSection();
    // Images without a size come in late, as they do from a slow file.
    r.runInPage("var g=document.getElementById('grow');"
                "for(var i=0;i<6;++i){var im=document.createElementNS('http://www.w3.org/1999/xhtml','img');"
                "im.setAttribute('src','../images/tall.png');im.style.display='block';g.appendChild(im);} true");
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.epub->pagesInSection() >= before + 4; }, engineWait))
        << "counted " << r.epub->pagesInSection() << " pages, " << before << " before the images";
    EXPECT_EQ(r.epub->pageInSection(), 0);

    const auto last = placeOf(book, "text/s0.xhtml#last");
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(last); }));
    EXPECT_TRUE(r.probe(last).value("visible").toBool());
    EXPECT_EQ(r.epub->pageInSection(), r.epub->pagesInSection() - 1);
    shoot(r, "grown-section-last-page");
}

TEST(PublishedBooks, ImageOnlyAndShortSectionsAreOnePage)
{
    EpubWriter writer;
    writer.addFile("images/cover.png", EpubWriter::pngImage(600, 900, "darkred"), "image/png");
    EpubSection cover(QStringLiteral("cover"), QString());
    cover.body = QStringLiteral("<div><img id=\"cover-image\" src=\"../images/cover.png\" alt=\"Cover\"/></div>");
    writer.addSection(cover);
    EpubSection shortSection(QStringLiteral("short"), QStringLiteral("Short"));
    shortSection.body = QStringLiteral("<p id=\"only\">One short paragraph.</p>");
    writer.addSection(shortSection);
    writer.addSections(1);
    const WrittenBook book = bookOf(writer);

    for (const bool facing : { false, true }) {
        SCOPED_TRACE(facing ? "two columns" : "one column");
        Reader r(book.source, QSize(800, 600));
        ASSERT_TRUE(openPaged(r, facing));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return r.runInPage("document.getElementById('cover-image').complete").toBool(); },
            engineWait));
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(placeOf(book, "text/cover.xhtml")); }));
        EXPECT_EQ(r.epub->pagesInSection(), 1);
        EXPECT_TRUE(r.probe(placeOf(book, "text/cover.xhtml#cover-image")).value("visible").toBool());
        const QImage shot = shoot(r, facing ? "image-only-section-facing" : "image-only-section");
        // The picture's red shows where the page says the picture is.
        const QVariantList centre = r.runInPage(
            "(function(){var b=document.getElementById('cover-image').getBoundingClientRect();"
            "return [b.left+b.width/2, b.top+b.height/2, b.height];})()").toList();
        ASSERT_EQ(centre.size(), 3);
        EXPECT_GT(centre[2].toDouble(), 300) << "the picture is shown large";
        const QPoint at(int(centre[0].toDouble()), int(centre[1].toDouble()));
        ASSERT_TRUE(shot.rect().contains(at));
        const QColor middle(shot.pixel(at));
        EXPECT_GT(middle.red(), 100);
        EXPECT_LT(middle.green(), 60);

        // A short section: one page, at its end, and the next page is the next section's first.
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 1);
        EXPECT_EQ(r.epub->pagesInSection(), 1);
        EXPECT_TRUE(r.delegate.atEnd);
        shoot(r, facing ? "short-section-facing" : "short-section");
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 2);
        EXPECT_EQ(r.epub->pageInSection(), 0);
    }
}

TEST(PublishedBooks, ObfuscatedFontsAreRevealedAndUsed)
{
    QFile mono(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    if (!mono.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the set-up's DejaVu fonts are not installed";
    const QByteArray font = mono.readAll();

    EpubWriter writer;
    writer.setIdentifier("urn:uuid:0d6e1c8a-5b2f-4c3e-9a71-2f8d3b6c4e51");
    writer.addObfuscatedFont("fonts/idpf.ttf", font, "idpf");
    writer.addObfuscatedFont("fonts/adobe.ttf", font, "adobe");
    writer.addObfuscatedFont("fonts/unlisted.ttf", font, "idpf", false);
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Fonts"));
    section.style = QStringLiteral(
        "@font-face { font-family: BookIdpf; src: url(../fonts/idpf.ttf); }"
        "@font-face { font-family: BookAdobe; src: url(../fonts/adobe.ttf); }"
        "p { font-size: 28px; }");
    section.body = QStringLiteral(
        "<p><span id=\"idpf\" style=\"font-family: BookIdpf, serif\">iiiiiiiiii</span></p>"
        "<p><span id=\"adobe\" style=\"font-family: BookAdobe, serif\">iiiiiiiiii</span></p>"
        "<p><span id=\"plain\" style=\"font-family: serif\">iiiiiiiiii</span></p>");
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);

    // Only listed files are revealed, each to the font it was.
    EXPECT_EQ(*book.source->readFile("OEBPS/fonts/idpf.ttf"), font);
    EXPECT_EQ(*book.source->readFile("OEBPS/fonts/adobe.ttf"), font);
    EXPECT_EQ(*book.source->readFile("OEBPS/fonts/unlisted.ttf"), writer.obfuscated(font, "idpf"));

    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    for (const QString family : { QStringLiteral("BookIdpf"), QStringLiteral("BookAdobe") }) {
        const QString status = QStringLiteral(
            "(function(){document.fonts.load('28px %1');var s=[];document.fonts.forEach(function(f){"
            "if(f.family.replace(/\"/g,'')==='%1')s.push(f.status);});return s.join();})()").arg(family);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QString now = r.runInPage(status).toString();
            return now == u"loaded" || now == u"error";
        }, engineWait));
        EXPECT_EQ(r.runInPage(status).toString(), "loaded") << family.toStdString();
    }
    // Monospaced, the i's are as wide as any letter.
    const double idpf = r.runInPage("document.getElementById('idpf').getBoundingClientRect().width").toDouble();
    const double adobe = r.runInPage("document.getElementById('adobe').getBoundingClientRect().width").toDouble();
    const double plain = r.runInPage("document.getElementById('plain').getBoundingClientRect().width").toDouble();
    EXPECT_GT(idpf, plain * 1.5);
    EXPECT_NEAR(idpf, adobe, 0.5);
    shoot(r, "obfuscated-fonts");
}

TEST(PublishedBooks, PageListWrittenAsCfisIsKept)
{
    EpubWriter writer;
    for (int s = 0; s < 2; ++s) {
        EpubSection section(QStringLiteral("s%1").arg(s), QString());
        section.body = paragraphs(QStringLiteral("s%1p").arg(s), 30, latin);
        writer.addSection(section);
    }
    // The second section's body, its section element, its paragraph 20 (the 21st element).
    writer.addPageListEntry("ix", "content.opf#epubcfi(/6/2!/4/2/2)");
    writer.addPageListEntry("42", "content.opf#epubcfi(/6/4!/4/2/42)");
    writer.addPageListEntry("43", "content.opf#epubcfi(/6/4!/4/2/50/1:5)");
    writer.addPageListEntry("bad", "content.opf#epubcfi(/6/40!/4)"); // no such spine item
    const WrittenBook book = bookOf(writer);
    QStringList labels;
    for (const PageLabel &label : book.content->pageLabels())
        labels << label.label;
    EXPECT_EQ(labels, QStringList({ "ix", "42", "43" }));

    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(paginate(r));
    const auto page = r.epub->locationOfPageLabel("42");
    ASSERT_TRUE(page);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*page); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    const QVariantMap shown = r.probe(placeOf(book, "text/s1.xhtml#s1p20"));
    EXPECT_TRUE(shown.value("visible").toBool());
    EXPECT_EQ(r.epub->pageLabel(*page), "42");
    EXPECT_EQ(r.epub->pageLabel(*r.epub->locationOfPageLabel("43")), "43");
    shoot(r, "cfi-page-list");
}

namespace {

WrittenBook verticalBook()
{
    EpubWriter writer;
    writer.setLanguage("ja").setPageProgressionDirection("rtl");
    for (int s = 0; s < 2; ++s) {
        EpubSection section(QStringLiteral("s%1").arg(s), QStringLiteral("第%1章").arg(s + 1));
        section.style = QStringLiteral("html { writing-mode: vertical-rl; -epub-writing-mode: vertical-rl; }"
                                       "p { margin: 0 0 0 1em; }");
        section.body = paragraphs(QStringLiteral("s%1p").arg(s), 24, japanese);
        writer.addSection(section);
    }
    return bookOf(writer);
}

} // namespace

TEST(PublishedBooks, VerticalWritingScrolls)
{
    const WrittenBook book = verticalBook();
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::scrolled);
    EXPECT_FALSE(r.delegate.atEnd) << "the first screen is not the section's end";
    EXPECT_FALSE(r.delegate.shorter);
    EXPECT_TRUE(r.delegate.atStart);
    EXPECT_TRUE(r.probe(placeOf(book, "text/s0.xhtml#s0-title")).value("visible").toBool());
    shoot(r, "vertical-scrolled-first");
    const auto first = *r.epub->currentLocation();

    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 0) << "a turn stays in the section";
    EXPECT_EQ(r.epub->currentLocation()->compare(first), BookViewLocation::Comparison::after);
    EXPECT_FALSE(r.probe(placeOf(book, "text/s0.xhtml#s0-title")).value("visible").toBool());
    shoot(r, "vertical-scrolled-second");

    // A far place comes into view, and back at the start again.
    const auto far = placeOf(book, "text/s0.xhtml#s0p20");
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(far); }));
    EXPECT_TRUE(r.probe(far).value("visible").toBool());
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(first); }));
    EXPECT_TRUE(r.delegate.atStart);
}

TEST(PublishedBooks, VerticalWritingPaginates)
{
    const WrittenBook book = verticalBook();
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(paginate(r));
    const int pages = r.epub->pagesInSection();
    EXPECT_GT(pages, 2);
    EXPECT_FALSE(r.delegate.atEnd);
    shoot(r, "vertical-paginated-first");

    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);
    EXPECT_EQ(r.epub->pageInSection(), 1);
    const auto second = *r.epub->currentLocation();
    EXPECT_TRUE(r.probe(second).value("visible").toBool());
    EXPECT_FALSE(r.probe(placeOf(book, "text/s0.xhtml#s0-title")).value("visible").toBool());
    shoot(r, "vertical-paginated-second");

    const auto far = placeOf(book, "text/s0.xhtml#s0p20");
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(far); }));
    EXPECT_TRUE(r.probe(far).value("visible").toBool());
    EXPECT_GT(r.epub->pageInSection(), 1);

    // Larger text makes more pages; the reader's place stays in view.
    const auto here = *r.epub->currentLocation();
    ASSERT_TRUE(r.navigation([&] { r.epub->setTextSize(9); }));
    EXPECT_GT(r.epub->pagesInSection(), pages);
    EXPECT_TRUE(r.probe(here).value("visible").toBool());
    shoot(r, "vertical-paginated-large-text");
}

TEST(PublishedBooks, CjkTextHasAFont)
{
    const QStringList families = QFontDatabase::families();
    const bool cjk = std::any_of(families.cbegin(), families.cend(),
                                 [](const QString &family) { return family.contains("CJK"); });
    EXPECT_TRUE(cjk) << "no CJK font family is installed";
}

TEST(PublishedBooks, PublisherFlowStandsUntilTheReaderChooses)
{
    EpubWriter writer;
    writer.addMeta("rendition:flow", "paginated");
    writer.addSections(2, 20);
    EpubSection scrolled(QStringLiteral("scrolled"), QStringLiteral("Scrolled"));
    scrolled.itemrefProperties = QStringList { "rendition:flow-scrolled-doc" };
    scrolled.body = paragraphs(QStringLiteral("q"), 20, latin);
    writer.addSection(scrolled);
    const WrittenBook book = bookOf(writer);

    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::paginated);
    EXPECT_GT(r.epub->pagesInSection(), 1);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(placeOf(book, "text/scrolled.xhtml")); }));
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::scrolled);
    EXPECT_EQ(r.epub->pagesInSection(), 1);

    // The reader's choice wins everywhere, even when it is the default.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(placeOf(book, "text/s1.xhtml")); }));
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::paginated);
    ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setPaginatedView(false); }));
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::scrolled);
    EXPECT_EQ(r.epub->pagesInSection(), 1);
}

TEST(PublishedBooks, VisibleMeansOnScreenAndNotHidden)
{
    EpubWriter writer;
    EpubSection section(QStringLiteral("s0"), QStringLiteral("A heading that is on screen"));
    section.style = QStringLiteral("h1 { font-size: 20px; }");
    section.body = QStringLiteral("<p id=\"gone\" style=\"display:none\">Not displayed.</p>"
                                  "<p id=\"ghost\" style=\"visibility:hidden\">Hidden.</p>")
        + paragraphs(QStringLiteral("p"), 30, latin);
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(paginate(r));
    // A heading's text is short: its box's middle lies near the left, its text
    // at the left; the probe asks the boxes.
    const struct
    {
        const char *id;
        bool visible;
    } cases[] = { { "s0-title", true }, { "gone", false }, { "ghost", false }, { "p0", true }, { "p29", false } };
    for (const auto &c : cases) {
        EXPECT_EQ(r.probe(placeOf(book, QStringLiteral("text/s0.xhtml#%1").arg(c.id))).value("visible").toBool(),
                  c.visible)
            << c.id;
    }
}

TEST(EpubBookView3, TheFormulasOnTheShownPageAreTypesetBeforeTheRestOfTheSection)
{
    // A section of 600 formulas, opened at its last one: those on the screen
    // come first, the rest after them in the section's order.
    EpubWriter writer;
    EpubSection section(QStringLiteral("algebra"), QStringLiteral("Algebra"));
    section.mathml = true;
    for (int n = 1; n <= 600; ++n)
        section.body += QStringLiteral("<p id=\"f%1\">Formula %1: <math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                                       "<mfrac><mi>a</mi><mn>%1</mn></mfrac></math></p>")
                            .arg(n);
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/algebra.xhtml#f600"))));
    const auto typeset = [&](int n) {
        return r.runInPage(QStringLiteral("!!document.querySelector('#f%1 .MathJax_CHTML')").arg(n)).toBool();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return typeset(600); }, engineWait));
    EXPECT_FALSE(typeset(300));
    EXPECT_TRUE(QTest::qWaitFor([&] { return typeset(300) && typeset(1); }, engineWait));
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-math-shown-first.png"));
}
