// Published EPUB 3 books as they come: right-to-left and vertical writing,
// page breaks hidden by the book's style, pages that grow after layout,
// image-only and short sections, obfuscated fonts, page lists written as
// CFIs, the publisher's flow and what the view says is visible. Books are
// written by the EPUB writer and read by the books layer, as a library book
// would be; screenshots of each page go to the build folder's test-artifacts.
#include "EpubReader.h"

#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookSchemeHandler.h"
#include "tessellor/bookview/QNBookContentControls.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <utility>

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

const QString latin = QStringLiteral("Words of the meadow run along the page.");
const QString hebrew = QStringLiteral("מילים של האחו רצות לאורך הדף.");
const QString japanese = QStringLiteral("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。");

// What the view shows once the page has settled: two pictures with the page's
// frames drawn between them alike. Saved for eyes under the build folder; the
// engine's frame of a new layout may come later still, so a check of the
// screen awaits what it looks for (Reader::screenShows).
void shoot(Reader &r, const QString &name)
{
    QImage image;
    const bool settled = testsupport::waitFor(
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
        section.body = EpubWriter::paragraphs(QStringLiteral("s%1p").arg(s), 30, hebrew);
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
    QImage shot;
    EXPECT_TRUE(r.screenShows("rtl-contents-entry.png", [](const QImage &screen) { return inkShare(screen) > 0.01; },
                              &shot)) << "the share of ink: " << inkShare(shot);
}

TEST(PublishedBooks, PageBreakHiddenByTheBookStillMovesTheView)
{
    EpubWriter writer;
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
    section.style = QStringLiteral("span.pagebreak { display: none; }");
    section.body = EpubWriter::paragraphs(QStringLiteral("a"), 40, latin)
        + QStringLiteral("<span class=\"pagebreak\" epub:type=\"pagebreak\" id=\"pg7\" title=\"7\">7</span>"
                         "<p id=\"after7\">Page seven begins here.</p>")
        + EpubWriter::paragraphs(QStringLiteral("b"), 10, latin);
    writer.addSection(section);
    writer.addPageListEntry("7", "text/s0.xhtml#pg7");
    const WrittenBook book = bookOf(writer);

    for (const bool paginated : { true, false }) {
        SCOPED_TRACE(paginated ? "paginated" : "scrolled");
        Reader r(book.source, QSize(800, 600));
        ASSERT_TRUE(r.open());
        if (paginated) {
            ASSERT_TRUE(paginate(r));
        }
        const auto page = r.epub->locationOfPageLabel("7");
        ASSERT_TRUE(page);
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*page); }));
        const QVariantMap after = r.probe(placeOf(book, "text/s0.xhtml#after7"));
        EXPECT_TRUE(after.value("visible").toBool()) << "the page after the break shows";
        EXPECT_FALSE(r.probe(placeOf(book, "text/s0.xhtml#a0")).value("visible").toBool());
        if (paginated) {
            EXPECT_GT(r.epub->pageInSection(), 0);
        }
        shoot(r, paginated ? "hidden-page-break-paginated" : "hidden-page-break-scrolled");
    }
}

TEST(PublishedBooks, PagesThatGrowAfterLayoutAreCountedAndReached)
{
    EpubWriter writer;
    writer.addFile("images/tall.png", EpubWriter::pngImage(300, 500, "darkorange"), "image/png");
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
    section.body = QStringLiteral("<div id=\"grow\"></div>") + EpubWriter::paragraphs(QStringLiteral("p"), 20, latin)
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
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->pagesInSection() >= before + 4; }, engineWait))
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
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return r.runInPage("document.getElementById('cover-image').complete").toBool(); },
            engineWait));
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(placeOf(book, "text/cover.xhtml")); }));
        EXPECT_EQ(r.epub->pagesInSection(), 1);
        EXPECT_TRUE(r.probe(placeOf(book, "text/cover.xhtml#cover-image")).value("visible").toBool());
        // The picture's red shows where the page says the picture is (it
        // is drawn after the page reported: on a loaded machine a settled
        // frame may still be without it).
        const QVariantList centre = r.runInPage(
            "(function(){var b=document.getElementById('cover-image').getBoundingClientRect();"
            "return [b.left+b.width/2, b.top+b.height/2, b.height];})()").toList();
        ASSERT_EQ(centre.size(), 3);
        EXPECT_GT(centre[2].toDouble(), 300) << "the picture is shown large";
        const QPoint at(int(centre[0].toDouble()), int(centre[1].toDouble()));
        QColor middle;
        EXPECT_TRUE(r.screenShows(facing ? "image-only-section-facing.png" : "image-only-section.png",
                                  [&](const QImage &shot) {
                                      middle = shot.rect().contains(at) ? QColor(shot.pixel(at)) : QColor();
                                      return middle.red() > 100 && middle.green() < 60;
                                  }))
            << middle.name().toStdString() << " at " << at.x() << "," << at.y();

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

// A title page whose style makes the root and the body as tall as the view,
// to stand its title in the middle: the page is the view's height, scrolled
// with the room the reader keeps at a section's ends and in pages. It has
// nothing to scroll, its end is at once in view, and its title shows.
TEST(PublishedBooks, ATitlePageAsTallAsTheViewFitsIt)
{
    EpubWriter writer;
    EpubSection title(QStringLiteral("title"), QString());
    title.style = QStringLiteral("html, body, body > section { height: 100%; margin: 0; padding: 0; }"
                                 " .title { display: flex; height: 100%; align-items: center; justify-content: center; }");
    title.body = QStringLiteral("<div class=\"title\"><h1 id=\"name\">The Quiet Harbour</h1></div>");
    writer.addSection(title);
    writer.addSections(1);
    const WrittenBook book = bookOf(writer);

    const struct
    {
        const char *name;
        bool paged;
        int endRoom;
    } cases[] = { { "scrolled", false, 48 }, { "scrolled without room", false, 0 }, { "paginated", true, 48 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(book.source, QSize(800, 600));
        r.epub->setSectionEndRoom(c.endRoom);
        ASSERT_TRUE(c.paged ? openPaged(r, false) : r.open());
        EXPECT_EQ(r.epub->currentSectionIndex(), 0);
        const QVariantList extent = r.runInPage(
            "(function(){var s=document.scrollingElement;return [s.scrollHeight,innerHeight,"
            "s.scrollWidth,innerWidth];})()").toList();
        ASSERT_EQ(extent.size(), 4);
        EXPECT_LE(extent[0].toInt(), extent[1].toInt()) << "the page scrolls down";
        EXPECT_LE(extent[2].toInt(), extent[3].toInt()) << "the page scrolls across";
        EXPECT_EQ(r.epub->pagesInSection(), 1);
        EXPECT_TRUE(r.delegate.atEnd) << "the title page's end is not in view";
        EXPECT_TRUE(r.probe(placeOf(book, "text/title.xhtml#name")).value("visible").toBool());
        shoot(r, QStringLiteral("title-page-%1").arg(QString::fromLatin1(c.name).replace(u' ', u'-')));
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
    for (const QString &family : { QStringLiteral("BookIdpf"), QStringLiteral("BookAdobe") }) {
        const QString status = QStringLiteral(
            "(function(){document.fonts.load('28px %1');var s=[];document.fonts.forEach(function(f){"
            "if(f.family.replace(/\"/g,'')==='%1')s.push(f.status);});return s.join();})()").arg(family);
        ASSERT_TRUE(testsupport::waitFor([&] {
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

TEST(PublishedBooks, ASectionShowsWithItsFontsAndImagesInFromItsFirstFrame)
{
    // The engine asks for a book's font only as it lays the section out, and
    // for its images only after the engine's script laid it out: without a
    // wait the page shows in the fallback font with no room for the images,
    // and flows anew a moment later, its place and page counts with it.
    QFile mono(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    if (!mono.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the set-up's DejaVu fonts are not installed";
    const QByteArray font = mono.readAll();
    enum class In { none, book, missing };
    const struct {
        const char *name;
        int paragraphs; // past 64 KB the section is also kept out of the layout while it is read
        In font;
        In images;
        const char *status;
    } cases[] = {
        { "a short section in its font", 3, In::book, In::none, "loaded" },
        { "a long section in its font", 600, In::book, In::none, "loaded" },
        { "a font the book does not have", 3, In::missing, In::none, "error" },
        { "images of no given size", 3, In::none, In::book, "" },
        { "a long section's images and font", 600, In::book, In::book, "loaded" },
        { "images the book does not have", 3, In::none, In::missing, "" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EpubWriter writer;
        if (c.font == In::book)
            writer.addFile("fonts/mono.ttf", font, "font/ttf");
        if (c.images == In::book) {
            for (int i = 0; i < 3; ++i)
                writer.addFile(QStringLiteral("images/i%1.png").arg(i), EpubWriter::pngImage(600, 200 + 10 * i), "image/png");
        }
        EpubSection section(QStringLiteral("s0"), QStringLiteral("Late content"));
        section.style = c.font == In::none
            ? QStringLiteral("p { font: 20px serif; }")
            : QStringLiteral("@font-face { font-family: BookMono; src: url(../fonts/mono.ttf); }"
                             "p { font-family: BookMono, serif; font-size: 20px; }");
        QString body = QStringLiteral("<p><span id=\"book\">iiiiiiiiii</span></p>"
                                      "<div style=\"font: 20px serif\"><span id=\"plain\">iiiiiiiiii</span></div>");
        if (c.images != In::none) {
            for (int i = 0; i < 3; ++i)
                body += QStringLiteral("<div><img src=\"../images/i%1.png\" alt=\"\"/></div>").arg(i);
        }
        section.body = body + QStringLiteral("<p id=\"after\">After them.</p>")
            + EpubWriter::paragraphs(QStringLiteral("p"), c.paragraphs, latin);
        writer.addSection(section);
        const WrittenBook book = bookOf(writer);
        Reader r(book.source, QSize(800, 600));
        ASSERT_TRUE(r.open());
        // As the view tells the section shown, before anything else runs in it.
        const QString read = QStringLiteral(
            "(function(){var s=[];document.fonts.forEach(function(f){s.push(f.status);});"
            "var images=Array.prototype.every.call(document.images,function(i){return i.complete;});"
            "return [s.join(),document.getElementById('book').getBoundingClientRect().width,"
            "document.getElementById('plain').getBoundingClientRect().width,images,"
            "document.getElementById('after').getBoundingClientRect().top];})()");
        const QVariantList shown = r.runInPage(read).toList();
        ASSERT_EQ(shown.size(), 5);
        EXPECT_EQ(shown[0].toString().toStdString(), c.status);
        if (c.font == In::book)
            EXPECT_GT(shown[1].toDouble(), shown[2].toDouble() * 1.5) << "monospaced, the i's are as wide as any letter";
        else
            EXPECT_NEAR(shown[1].toDouble(), shown[2].toDouble(), 0.5);
        EXPECT_TRUE(shown[3].toBool()) << "every image in";
        // Nothing moves once all has come.
        ASSERT_TRUE(testsupport::waitFor([&] {
            return r.runInPage("document.readyState === 'complete' && document.fonts.status === 'loaded'").toBool();
        }, engineWait));
        EXPECT_EQ(r.runInPage(read).toList().value(4).toDouble(), shown[4].toDouble());
        shoot(r, QStringLiteral("late-content-%1").arg(QString::fromLatin1(c.name).replace(u' ', u'-')));
    }
}

TEST(PublishedBooks, PageListWrittenAsCfisIsKept)
{
    EpubWriter writer;
    for (int s = 0; s < 2; ++s) {
        EpubSection section(QStringLiteral("s%1").arg(s), QString());
        section.body = EpubWriter::paragraphs(QStringLiteral("s%1p").arg(s), 30, latin);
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

// A Japanese book in vertical writing: the writing mode in each section's
// own style, or, as published books have it, in a style sheet of the book
// that the sections link, with the book's own measure and margins.
WrittenBook verticalBook(bool linkedStyleSheet = false)
{
    EpubWriter writer;
    writer.setLanguage("ja").setPageProgressionDirection("rtl");
    if (linkedStyleSheet)
        writer.addFile("css/vertical.css",
                       "@charset \"utf-8\";\n"
                       "html { -epub-writing-mode: vertical-rl; writing-mode: vertical-rl; font-size: 14pt;"
                       " margin: 1em auto; padding: 0 1em; max-height: 28em; background-color: #fff4e7; }\n"
                       "body { margin: 0; }\n"
                       "p { margin: 0; line-height: 1.75; text-indent: 1em; }\n",
                       "text/css");
    for (int s = 0; s < 2; ++s) {
        EpubSection section(QStringLiteral("s%1").arg(s), QStringLiteral("第%1章").arg(s + 1));
        if (linkedStyleSheet)
            section.styleSheets = QStringList { QStringLiteral("../css/vertical.css") };
        else
            section.style = QStringLiteral("html { writing-mode: vertical-rl; -epub-writing-mode: vertical-rl; }"
                                           "p { margin: 0 0 0 1em; }");
        section.body = EpubWriter::paragraphs(QStringLiteral("s%1p").arg(s), 24, japanese);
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

namespace {

// Lines of vertical text the page cuts at its top or foot: a line box that
// lies partly on the page and partly above or below it. A page that holds
// whole lines has none.
int linesCutAcross(Reader &r)
{
    return r.runInPage(QStringLiteral(
        "(function(){var h=innerHeight,cut=0;"
        "var walker=document.createTreeWalker(document.body,NodeFilter.SHOW_TEXT);"
        "for(var n=walker.nextNode();n;n=walker.nextNode()){if(!/\\S/.test(n.data))continue;"
        "var range=document.createRange();range.selectNodeContents(n);"
        "for(var rc of range.getClientRects()){if(rc.width<=0||rc.height<=0||rc.right<0||rc.left>innerWidth)continue;"
        "if((rc.top<h-1&&rc.bottom>h+1)||(rc.top<-1&&rc.bottom>1))++cut;}}return cut;})()")).toInt();
}

} // namespace

TEST(PublishedBooks, VerticalWritingWithItsOwnStyleSheetHoldsWholeLinesOnEachPage)
{
    // The book's own style sheet limits its lines: each page still begins
    // where the last ended, one page at a time or two side by side as the
    // reader asks, and scrolled the lines stand whole between the margins.
    const WrittenBook book = verticalBook(true);
    const struct
    {
        const char *name;
        QSize size;
        bool paginated;
        bool facing;
    } layouts[] = {
        { "paginated", QSize(800, 600), true, false },
        { "paginated-wide", QSize(1200, 700), true, false },
        { "two-pages", QSize(1200, 700), true, true },
        { "scrolled", QSize(1200, 700), false, false },
    };
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.name);
        Reader r(book.source, l.size);
        if (l.paginated)
            ASSERT_TRUE(openPaged(r, l.facing));
        else
            ASSERT_TRUE(r.open());
        EXPECT_EQ(r.epub->columnsShown(), l.facing ? 2 : 1);
        if (l.facing) {
            ASSERT_TRUE(r.facingPageShown());
        }
        if (l.paginated) {
            EXPECT_GT(r.epub->pagesInSection(), 2);
        }
        for (int page = 0; page < 3; ++page) {
            shoot(r, QStringLiteral("vertical-published-%1-%2").arg(QLatin1String(l.name)).arg(page));
            EXPECT_EQ(linesCutAcross(r), 0) << "page " << page;
            // Each page shows where the last one ended.
            const auto end = r.epub->currentPageEnd();
            ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
            if (l.paginated && end) {
                EXPECT_EQ(r.epub->currentLocation()->compare(*end), BookViewLocation::Comparison::same)
                    << "page " << page + 1;
            }
        }
    }
}

namespace {

// The characters of the section that show on the screen, in the order of
// the text, and which page of the two each stands on: the section's page
// (its layout's own screen) and the facing page (the frame that shows the
// layout's next page beside it). `all` is every character the section lays
// out; `next` those of the section's layout a page under the view, which
// the facing page must show.
QVariantMap charactersShown(Reader &r)
{
    return r.runInPage(QStringLiteral(
                           "(function(){var W=innerWidth,H=innerHeight;"
                           "function chars(doc,keep){var out='',wrong=0,g=doc.createRange();"
                           "var walker=doc.createTreeWalker(doc.body,NodeFilter.SHOW_TEXT);"
                           "for(var n=walker.nextNode();n;n=walker.nextNode()){for(var i=0;i<n.length;++i){"
                           "g.setStart(n,i);g.setEnd(n,i+1);var rc=g.getClientRects()[0];"
                           "if(!rc||rc.width<=0||rc.height<=0)continue;var k=keep(rc.left+rc.width/2,rc.top+rc.height/2);"
                           "if(k)out+=n.data[i];if(k===2)++wrong;}}return [out,wrong];}"
                           "var f=document.querySelector('iframe[data-pagemoor-added]');"
                           "var shift=f?f.getBoundingClientRect().left:0;"
                           "var own=chars(document,function(x,y){return y>=0&&y<H&&x>=0&&x<W?(x<W/2?2:1):0;});"
                           "var next=chars(document,function(x,y){return y>=H&&y<2*H?1:0;});"
                           "var all=chars(document,function(){return 1;});"
                           "var facing=f&&f.contentDocument?chars(f.contentDocument,function(x,y){x+=shift;"
                           "return y>=0&&y<H&&x>=0&&x<W?(x>=W/2?2:1):0;}):['',0];"
                           "return {own:own[0],ownOnTheLeft:own[1],next:next[0],all:all[0],"
                           "facing:facing[0],facingOnTheRight:facing[1],frame:!!f};})()"))
        .toMap();
}

} // namespace

// Two pages of vertical text side by side, the first on the right: the
// section's page on the right half, the next on the left, and a turn moves
// on by both. Page after page, the two halves show the section's text once,
// in its order, none of it cut, doubled or left out; a place on either page
// is on the screen, and the search's hits are marked on both.
TEST(PublishedBooks, VerticalWritingShowsTwoPagesSideBySideRightPageFirst)
{
    const WrittenBook book = verticalBook();
    {
        Reader one(book.source, QSize(1200, 700));
        ASSERT_TRUE(openPaged(one, false));
        EXPECT_EQ(one.epub->columnsShown(), 1);
        EXPECT_FALSE(charactersShown(one).value("frame").toBool()) << "a facing page with one page asked for";
    }
    Reader r(book.source, QSize(1200, 700));
    ASSERT_TRUE(openPaged(r, true));
    EXPECT_EQ(r.epub->columnsShown(), 2);
    ASSERT_TRUE(r.facingPageShown());
    const int spreads = r.epub->pagesInSection();
    ASSERT_GT(spreads, 2);
    QString read;
    QString all;
    for (int spread = 0; spread < spreads; ++spread) {
        SCOPED_TRACE(spread);
        EXPECT_EQ(r.epub->pageInSection(), spread);
        shoot(r, QStringLiteral("vertical-two-pages-%1").arg(spread));
        const QVariantMap shown = charactersShown(r);
        all = shown.value("all").toString();
        const QString own = shown.value("own").toString();
        const QString facing = shown.value("facing").toString();
        EXPECT_FALSE(own.isEmpty());
        EXPECT_EQ(facing, shown.value("next").toString()) << "the facing page is not the section's next page";
        EXPECT_EQ(shown.value("ownOnTheLeft").toInt(), 0) << "the section's page reaches the left half";
        EXPECT_EQ(shown.value("facingOnTheRight").toInt(), 0) << "the facing page reaches the right half";
        read += own + facing;
        if (spread + 1 < spreads) {
            EXPECT_FALSE(facing.isEmpty()) << "an empty left page before the last spread";
            const auto end = r.epub->currentPageEnd();
            ASSERT_TRUE(end);
            EXPECT_FALSE(r.probe(end).value("visible").toBool()) << "the next spread's start counts as shown";
            ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
            EXPECT_EQ(r.epub->currentLocation()->compare(*end), BookViewLocation::Comparison::same);
        }
    }
    EXPECT_EQ(read, all) << "the spreads did not show the section's text once, in order";

    // On into the next section: its first two pages, side by side.
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    ASSERT_TRUE(r.facingPageShown());
    {
        const QVariantMap shown = charactersShown(r);
        EXPECT_FALSE(shown.value("facing").toString().isEmpty());
        EXPECT_EQ(shown.value("facing").toString(), shown.value("next").toString());
        EXPECT_TRUE(shown.value("all").toString().startsWith(shown.value("own").toString() + shown.value("facing").toString()));
        shoot(r, "vertical-two-pages-next-section");
    }
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);
    EXPECT_EQ(r.epub->pageInSection(), spreads - 1) << "back at the section's last spread";

    // A far place shows on whichever page it lies, and the turn back moves
    // by two pages.
    const auto far = placeOf(book, "text/s0.xhtml#s0p20");
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(far); }));
    EXPECT_TRUE(r.probe(far).value("visible").toBool());
    const int at = r.epub->pageInSection();
    ASSERT_GT(at, 0);
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->pageInSection(), at - 1);

    // The search's hits, on both pages.
    r.epub->search(QStringLiteral("猫"));
    const auto marksShown = [&] {
        return r.runInPage(QStringLiteral(
                               "(function(){var f=document.querySelector('iframe[data-pagemoor-added]');"
                               "function shown(doc){return Array.from(doc.querySelectorAll('[data-pagemoor-mark]'))"
                               ".filter(function(m){var b=m.getBoundingClientRect();return b.top>=0&&b.bottom<=innerHeight"
                               "&&b.width>0;}).length;}return [shown(document),f?shown(f.contentDocument):0];})()"))
            .toList();
    };
    EXPECT_TRUE(testsupport::waitFor([&] {
        const QVariantList counts = marksShown();
        return counts.size() == 2 && counts[0].toInt() > 0 && counts[1].toInt() > 0;
    }, engineWait)) << "hits not marked on both pages";
    shoot(r, "vertical-two-pages-search");

    // A view too narrow for two pages shows one, and two again once it is
    // wide enough; back to one page, the facing page goes.
    // The reader's place (the page's start) stays on the screen.
    const auto wide = *r.epub->currentLocation();
    r.controller->view()->resize(440, 700);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->columnsShown() == 1; }, engineWait));
    EXPECT_FALSE(charactersShown(r).value("frame").toBool());
    EXPECT_TRUE(r.probe(wide).value("visible").toBool());
    const auto narrow = *r.epub->currentLocation();
    r.controller->view()->resize(1200, 700);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->columnsShown() == 2; }, engineWait));
    ASSERT_TRUE(r.facingPageShown());
    EXPECT_TRUE(r.probe(narrow).value("visible").toBool());
    ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(false); }));
    EXPECT_EQ(r.epub->columnsShown(), 1);
    EXPECT_FALSE(charactersShown(r).value("frame").toBool());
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
    scrolled.body = EpubWriter::paragraphs(QStringLiteral("q"), 20, latin);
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
        + EpubWriter::paragraphs(QStringLiteral("p"), 30, latin);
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

namespace {

// The most characters one line of the paragraph holds, and where its lines
// begin and end on the page (as shares of the page's width).
struct Lines
{
    int longest = 0;
    double left = 0;
    double right = 0;
};

Lines linesOf(Reader &r, const QString &id)
{
    // A line ends where the next character stands above it or before it.
    const QVariantList answer = r.runInPage(QStringLiteral(
        "(function(){var p=document.getElementById('%1');var most=0,count=0,top=null,last=null;"
        "var left=1e9,right=-1e9;var walker=document.createTreeWalker(p,NodeFilter.SHOW_TEXT);"
        "for(var n=walker.nextNode();n;n=walker.nextNode()){for(var i=0;i<n.length;++i){"
        "var range=document.createRange();range.setStart(n,i);range.setEnd(n,i+1);var b=range.getClientRects()[0];"
        "if(!b||b.width<=0)continue;"
        "if(last!==null&&(Math.abs(b.top-top)>b.height/2||b.left<last-1))count=0;"
        "top=b.top;last=b.left;most=Math.max(most,++count);"
        "left=Math.min(left,b.left);right=Math.max(right,b.right);}}"
        "return [most,left/innerWidth,right/innerWidth];})()").arg(id)).toList();
    if (answer.size() != 3)
        return {};
    return { answer[0].toInt(), answer[1].toDouble(), answer[2].toDouble() };
}

} // namespace

TEST(PublishedBooks, LinesKeepAReadableLengthInWideWindowsUnlessTheBookSetsItsOwn)
{
    // The book's own measure: none, a narrow one on its body (one whose body
    // lays out its own way too: the page reads the measure off the body
    // without laying out its content, and the body keeps its own display),
    // a wide one on its root.
    const struct
    {
        const char *name;
        QString style;
        int shortest; // characters the longest line of a paragraph holds at least
        int longest;  // and at most
        const char *display = "block"; // the body's, as shown
    } books[] = {
        { "own measure none", QString(), 50, 80 },
        { "own measure narrow", QStringLiteral("body { max-width: 18em; }"), 25, 40 },
        { "own measure narrow-flex", QStringLiteral("body { max-width: 18em; display: flex; flex-direction: column; }"),
          25, 40, "flex" },
        { "own measure wide", QStringLiteral("html { max-width: 60em; margin: 0 auto; }"), 100, 130 },
    };
    const struct
    {
        const char *name;
        int width;
        bool paginated;
        bool facing;
        int columns;
    } layouts[] = {
        { "scrolled", 1600, false, false, 1 },
        { "paginated", 1600, true, false, 1 },
        { "two pages", 1600, true, true, 2 },
        { "two pages too narrow", 640, true, true, 1 },
    };
    for (const auto &b : books) {
        EpubWriter writer;
        EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
        section.style = b.style;
        section.body = EpubWriter::paragraphs(QStringLiteral("p"), 30, latin);
        writer.addSection(section);
        const WrittenBook book = bookOf(writer);
        for (const auto &l : layouts) {
            SCOPED_TRACE(std::string(b.name) + ", " + l.name);
            Reader r(book.source, QSize(l.width, 800));
            ASSERT_TRUE(r.open());
            if (l.paginated) {
                ASSERT_TRUE(openPaged(r, l.facing));
            }
            EXPECT_EQ(r.epub->columnsShown(), l.columns);
            EXPECT_EQ(r.runInPage(QStringLiteral("getComputedStyle(document.body).display")).toString(),
                      QString::fromLatin1(b.display));
            const Lines lines = linesOf(r, "p1");
            // In a wide window the lines are as long as the measure; two
            // pages side by side hold shorter ones.
            if (l.width > 1000 && l.columns == 1) {
                EXPECT_GE(lines.longest, b.shortest);
            }
            EXPECT_LE(lines.longest, b.longest);
            if (l.columns == 1) { // one page: its lines stand in the middle
                EXPECT_NEAR(lines.left, 1 - lines.right, 0.03);
            }
            shoot(r, QStringLiteral("measure-%1-%2").arg(QString::fromLatin1(b.name).section(u' ', 2),
                                                         QString::fromLatin1(l.name).replace(u' ', u'-')));
        }
    }
}

TEST(PublishedBooks, TheMarginSettingIsTheLeastRoomBesideTheLines)
{
    EpubWriter writer;
    EpubSection section(QStringLiteral("s0"), QStringLiteral("Chapter"));
    section.body = EpubWriter::paragraphs(QStringLiteral("p"), 10, latin);
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);
    // A narrow window: the lines are shorter than the measure, and the
    // margin beside them is the reader's (1.0, 2.5 and 5.0: 2, 5 and 10 % a side).
    for (const float margin : { 1.0f, 2.5f, 5.0f }) {
        SCOPED_TRACE(margin);
        Reader r(book.source, QSize(500, 600));
        ASSERT_TRUE(r.open());
        if (margin != r.epub->contentControls()->getPageMargin()) {
            ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setPageMargin(margin); }));
        }
        const Lines lines = linesOf(r, "p1");
        EXPECT_NEAR(lines.left, margin * 2 / 100, 0.02);
    }
}

namespace {

// The smallest rectangle that holds every pixel of a colour other than the
// page's white or grey (the view's own scroller).
QRect colouredArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.saturation() > 80)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

// Pictures placed in the spine as they are: raster images, each with the
// content document it falls back to as EPUB 3.3 asks of foreign resources,
// and an SVG document that gives its size without a view box; a section of
// text before and after them.
const struct SpinePicture
{
    const char *id;
    int width;
    int height;
    const char *colour;
    bool svg;
} spinePictures[] = { { "tall", 900, 1600, "darkred", false },
                      { "wide", 2000, 700, "darkblue", false },
                      { "drawing", 1200, 1800, "darkgreen", true } };

bool near(const QColor &a, const QColor &b, int within)
{
    return std::abs(a.red() - b.red()) <= within && std::abs(a.green() - b.green()) <= within
        && std::abs(a.blue() - b.blue()) <= within;
}

WrittenBook pictureBook()
{
    EpubWriter writer;
    writer.addSections(1);
    for (const auto &p : spinePictures) {
        EpubSection picture(QString::fromLatin1(p.id), QString());
        if (p.svg) {
            picture.href = QStringLiteral("images/%1.svg").arg(p.id);
            picture.mediaType = QStringLiteral("image/svg+xml");
            picture.bytes = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                                           "<rect width=\"%1\" height=\"%2\" fill=\"%3\"/></svg>")
                                .arg(p.width).arg(p.height).arg(QLatin1String(p.colour)).toUtf8();
        } else {
            EpubSection fallback(QStringLiteral("%1-page").arg(p.id), QString());
            fallback.inSpine = false;
            fallback.body = QStringLiteral("<img src=\"../images/%1.png\" alt=\"A picture\"/>").arg(p.id);
            writer.addSection(fallback);
            picture.href = QStringLiteral("images/%1.png").arg(p.id);
            picture.mediaType = QStringLiteral("image/png");
            picture.bytes = EpubWriter::pngImage(p.width, p.height, p.colour);
            picture.fallback = fallback.id;
        }
        writer.addSection(picture);
    }
    writer.addSections(1);
    return bookOf(writer);
}

} // namespace

TEST(PublishedBooks, ImagesInTheReadingOrderAreFittedToThePage)
{
    const auto &pictures = spinePictures;
    const WrittenBook book = pictureBook();

    for (const bool paged : { false, true }) {
        Reader r(book.source, QSize(800, 600));
        ASSERT_TRUE(r.open());
        if (paged) {
            ASSERT_TRUE(paginate(r));
        }
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(paged ? "paginated " : "scrolled ") + pictures[i].id);
            ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
            ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->currentSectionIndex() == i + 1 && !r.epub->isLoading(); },
                                        engineWait));
            // The picture is decoded and drawn after the page reported: on
            // a loaded machine a settled frame may still be without it, or
            // still show the section before (what every frame has around the
            // picture is checked below, in a test of its own). Its own colour
            // on the page's tells it is there.
            const QColor colour(QLatin1String(pictures[i].colour));
            QImage shot;
            const QString name = QStringLiteral("spine-image-%1-%2.png").arg(paged ? "paginated" : "scrolled",
                                                                            QLatin1String(pictures[i].id));
            ASSERT_TRUE(r.screenShows(name, [&](const QImage &screen) {
                const QRect shown = colouredArea(screen);
                const QColor middle(shown.isEmpty() ? QRgb(0) : screen.pixel(shown.center()));
                return !shown.isEmpty() && near(middle, colour, 8) && QColor(screen.pixel(1, 1)) == QColor(Qt::white);
            }, &shot)) << "the picture was never drawn on the page's own colour";
            // The picture's colour: whole, as large as the page allows
            // along one side, its shape kept, in the middle.
            const QRect shown = colouredArea(shot);
            const QRect view = shot.rect();
            EXPECT_TRUE(shown.width() >= view.width() - 2 || shown.height() >= view.height() - 2)
                << shown.width() << " x " << shown.height();
            EXPECT_NEAR(double(shown.width()) / shown.height(), double(pictures[i].width) / pictures[i].height, 0.02);
            EXPECT_NEAR(shown.center().x(), view.center().x(), 2);
            EXPECT_NEAR(shown.center().y(), view.center().y(), 2);
            EXPECT_TRUE(r.delegate.shorter) << "one page";
        }
    }
}



namespace {

// What the screen shows of a window now.
QImage onScreen(QWidget *window)
{
    const QPoint at = window->mapToGlobal(QPoint(0, 0));
    return window->screen()->grabWindow(0, at.x(), at.y(), window->width(), window->height()).toImage();
}

// What the screen shows of a window at each of its frames: each time the
// window draws itself, the screen's picture of it once it has.
class ScreenFrames : public QObject
{
public:
    explicit ScreenFrames(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~ScreenFrames() override { qApp->removeEventFilter(this); }

    std::function<void(const QImage &)> seen;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_drawing || event->type() != QEvent::UpdateRequest
            || (watched != m_window && watched != m_window->windowHandle()))
            return false;
        // Sent on from here, so that the window has drawn when it is looked at.
        m_drawing = true;
        QCoreApplication::sendEvent(watched, event);
        m_drawing = false;
        if (seen)
            seen(onScreen(m_window));
        return true;
    }

private:
    QWidget *m_window;
    bool m_drawing = false;
};

// The share of a picture in the web engine's own ground for a picture shown
// alone (#0e0e0e), which no page of the book's is drawn on.
double engineGroundShare(const QImage &image)
{
    // Counted on every second pixel of every second line, within 6.
    const int sampled = ((image.width() + 1) / 2) * ((image.height() + 1) / 2);
    return sampled ? double(testsupport::pixelsOfColour(image, QColor(0x0e, 0x0e, 0x0e), 7)) / sampled : 0;
}

} // namespace

TEST(PublishedBooks, APictureInTheReadingOrderShowsOnThePagesOwnGroundFromItsFirstFrame)
{
    // Every frame the window shows from the turn to a picture on, until the
    // picture stands on the page: none has the engine's own dark ground of a
    // picture shown alone, and from the section's report on every one has
    // the page's colour around the picture (or the picture still to come).
    // Turned to from the section before (made ahead under the page shown)
    // and back from the one after (loaded), scrolled and in pages, on a
    // light page and a dark one, the view's ground the page's colour as the
    // application gives it.
    const WrittenBook book = pictureBook();
    const struct
    {
        const char *name;
        bool paged;
        int mode;
    } cases[] = { { "scrolled", false, 0 }, { "paginated", true, 0 }, { "scrolled dark", false, 1 },
                  { "paginated dark", true, 1 } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor ground(QLatin1String(QNBookContentControls::pageColor(c.mode)));
        Reader r(book.source, QSize(800, 600));
        r.delegate.placeholder = ground;
        ASSERT_TRUE(r.open());
        if (c.paged) {
            ASSERT_TRUE(paginate(r));
        }
        if (c.mode != r.epub->contentControls()->getMode()) {
            ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setMode(c.mode); }));
        }
        // Forward through the pictures to the section after them, and back.
        const struct
        {
            bool forward;
            int section;
        } moves[] = { { true, 1 }, { true, 2 }, { true, 3 }, { true, 4 }, { false, 3 }, { false, 2 }, { false, 1 } };
        for (const auto &move : moves) {
            const bool picture = move.section >= 1 && move.section <= 3;
            const QColor colour(QLatin1String(picture ? spinePictures[move.section - 1].colour : "white"));
            SCOPED_TRACE(std::string(move.forward ? "on to " : "back to ")
                         + (picture ? spinePictures[move.section - 1].id : "the text after"));
            struct Frame
            {
                bool engineGround;
                bool pageGround;
                bool reported;
            };
            QList<Frame> frames;
            QImage firstWrong;
            bool pictureShown = false;
            const int reportsBefore = r.delegate.count("complete");
            ScreenFrames screen(r.controller->view()->window());
            screen.seen = [&](const QImage &shot) {
                const Frame frame { engineGroundShare(shot) > 0.05, near(QColor(shot.pixel(1, 1)), ground, 2),
                                    r.delegate.count("complete") > reportsBefore };
                if ((frame.engineGround || (frame.reported && !frame.pageGround)) && firstWrong.isNull())
                    firstWrong = shot;
                frames.append(frame);
                const QRect shown = colouredArea(shot);
                pictureShown = pictureShown
                    || (!shown.isEmpty() && near(QColor(shot.pixel(shown.center())), colour, 8) && frame.pageGround);
            };
            if (move.forward)
                r.epub->nextPage();
            else
                r.epub->previousPage();
            ASSERT_TRUE(testsupport::waitFor(
                [&] { return r.epub->currentSectionIndex() == move.section && !r.epub->isLoading(); }, engineWait));
            if (!picture)
                continue;
            ASSERT_TRUE(testsupport::waitFor([&] { return pictureShown; }, engineWait))
                << "the picture never showed on the page's ground";
            // And the page's next frames.
            ASSERT_TRUE(r.framesDrawn());
            if (!firstWrong.isNull()) {
                firstWrong.save(testsupport::artifactPath(
                    QStringLiteral("picture-ground-%1-%2.png")
                        .arg(QString::fromLatin1(c.name).replace(u' ', u'-'), QString::number(move.section))));
            }
            for (qsizetype i = 0; i < frames.size(); ++i) {
                SCOPED_TRACE(QStringLiteral("frame %1 of %2, %3 the section's report")
                                 .arg(i + 1)
                                 .arg(frames.size())
                                 .arg(frames[i].reported ? "after" : "before")
                                 .toStdString());
                EXPECT_FALSE(frames[i].engineGround) << "the engine's dark ground";
                if (frames[i].reported) {
                    EXPECT_TRUE(frames[i].pageGround) << "not the page's colour around the picture";
                }
            }
        }
    }
}

namespace {

// What a frame of a text section shows, sampled every other pixel away from
// the view's edges (where scroll bars stand).
struct TextFrame
{
    bool pageGround = false; // the page's colour in its corner
    double paper = 0;        // the share in the engine's own white page
    double darkInk = 0;      // the share of ink darker than the page's ground
    double unlike = 0;       // the share unlike the section's settled picture
    bool reported = false;
};

bool inside(const QImage &image, int x, int y)
{
    return x < image.width() - 24 && y < image.height() - 24;
}

TextFrame textFrame(const QImage &shot, const QColor &ground, const QImage &settled)
{
    TextFrame frame;
    frame.pageGround = near(QColor(shot.pixel(1, 1)), ground, 2);
    int all = 0;
    int paper = 0;
    int dark = 0;
    int unlike = 0;
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2) {
            if (!inside(shot, x, y))
                continue;
            const QColor c(shot.pixel(x, y));
            ++all;
            paper += c.lightness() > 240;
            dark += c.red() < ground.red() - 24 && c.green() < ground.green() - 24 && c.blue() < ground.blue() - 24;
            if (!settled.isNull() && settled.size() == shot.size())
                unlike += !near(c, QColor(settled.pixel(x, y)), 48);
        }
    }
    frame.paper = all ? double(paper) / all : 0;
    frame.darkInk = all ? double(dark) / all : 0;
    frame.unlike = all ? double(unlike) / all : 0;
    return frame;
}

} // namespace

TEST(PublishedBooks, ATextSectionTurnedToShowsStyledFromItsFirstFrameOnTheScreen)
{
    // Every frame the window shows from a turn to a text section made ahead
    // on, on a dark page, the turn coming as soon as that section is laid
    // out or once its view holds its frame (as a person's turn comes, well
    // after: the turn raises it at once): none is the engine's own white
    // page or text in the engine's black, and from the section's report on
    // every one is the section as it settles (never an earlier frame of the
    // page made ahead: of this section before its style, in the engine's own
    // margins, or with its body still hidden while it is read). Short
    // sections and a long one (served with its body hidden while it is
    // read), scrolled and in pages.
    EpubWriter writer;
    const int longParagraphs = 1000; // some 100 KB
    int count = 0;
    for (const int paragraphs : { 3, 3, longParagraphs, 3 }) {
        EpubSection section(QStringLiteral("s%1").arg(count++), QStringLiteral("Chapter"));
        section.paragraphs = paragraphs;
        writer.addSection(section);
    }
    const WrittenBook book = bookOf(writer);
    const int mode = 1;
    const QColor ground(QLatin1String(QNBookContentControls::pageColor(mode)));
    const struct
    {
        bool paged;
        bool framed; // the turn waits for the view's frame of the section made ahead
        const char *name;
    } cases[] = { { false, false, "scrolled, as soon as laid out" },
                  { true, false, "paginated, as soon as laid out" },
                  { false, true, "scrolled, once framed" },
                  { true, true, "paginated, once framed" } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool paged = c.paged;
        Reader r(book.source, QSize(800, 600));
        r.delegate.placeholder = ground;
        ASSERT_TRUE(r.open());
        if (paged) {
            ASSERT_TRUE(paginate(r));
        }
        ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setMode(mode); }));
        // The loads on the way (a jump, a turn back to a section's end) get
        // the reader to the long section's end, where the next is made ahead;
        // their frames are looked at too (before the report the section left
        // or the placeholder shows, after it the section as it settles).
        enum class Move { on, back, jump };
        const struct
        {
            Move move;
            int section;
            const char *name;
        } moves[] = { { Move::on, 1, "on to a short section" },
                      { Move::on, 2, "on to a long section" },
                      { Move::jump, 3, "a jump on" },
                      { Move::back, 2, "back to the long section's end" },
                      { Move::on, 3, "on to a short section after a long one" } };
        for (const auto &move : moves) {
            SCOPED_TRACE(move.name);
            if (move.move == Move::on) {
                ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->isNextSectionAhead(); }, engineWait));
            }
            if (move.move == Move::on && c.framed) {
                // A page that changes no more after its layout draws no new
                // frame: its view's frame of it is still known to be there.
                ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->isNextSectionFramed(); }, engineWait));
            }
            QList<QImage> shots;
            QList<bool> reported;
            const int reportsBefore = r.delegate.count("complete");
            {
                ScreenFrames screen(r.controller->view()->window());
                screen.seen = [&](const QImage &shot) {
                    shots.append(shot);
                    reported.append(r.delegate.count("complete") > reportsBefore);
                };
                if (move.move == Move::on)
                    r.epub->nextPage();
                else if (move.move == Move::back)
                    r.epub->previousPage();
                else
                    r.epub->navigate(placeOf(book, QStringLiteral("text/s%1.xhtml").arg(move.section)));
                ASSERT_TRUE(testsupport::waitFor(
                    [&] { return r.epub->currentSectionIndex() == move.section && !r.epub->isLoading(); },
                    engineWait));
                ASSERT_TRUE(r.framesDrawn());
            }
            // The section as it settled, on the screen.
            QImage settled;
            ASSERT_TRUE(testsupport::waitFor(
                [&] {
                    const QImage before = settled;
                    if (!r.framesDrawn())
                        return false;
                    settled = onScreen(r.controller->view()->window());
                    return settled == before;
                },
                engineWait));
            int saved = 0;
            for (qsizetype i = 0; i < shots.size(); ++i) {
                TextFrame frame = textFrame(shots[i], ground, settled);
                frame.reported = reported[i];
                SCOPED_TRACE(QStringLiteral("frame %1 of %2, %3 the section's report")
                                 .arg(i + 1)
                                 .arg(shots.size())
                                 .arg(frame.reported ? "after" : "before")
                                 .toStdString());
                const bool unstyled = frame.paper > 0.2 || frame.darkInk > 0.001;
                EXPECT_FALSE(unstyled) << "unstyled: the share of white " << frame.paper << ", of dark ink "
                                       << frame.darkInk;
                const bool unsettled = frame.reported && (!frame.pageGround || frame.unlike > 0.002);
                EXPECT_FALSE(unsettled) << "not the section as it settled: unlike it " << frame.unlike;
                if ((unstyled || unsettled) && saved++ < 3) {
                    shots[i].save(testsupport::artifactPath(QStringLiteral("text-frame-%1%2-%3-%4.png")
                                                                .arg(paged ? "paginated" : "scrolled")
                                                                .arg(c.framed ? "-framed" : "")
                                                                .arg(move.section)
                                                                .arg(i + 1)));
                }
            }
        }
    }
}

TEST(PublishedBooks, AWiderViewIsReportedWhileTheLinesKeepTheirLength)
{
    // The lines are at their longest already: the view's new size still
    // reaches the reader, scrolled and in pages.
    EpubWriter writer;
    writer.addSections(2, 30);
    const WrittenBook book = bookOf(writer);
    for (const bool paged : { false, true }) {
        SCOPED_TRACE(paged ? "paginated" : "scrolled");
        Reader r(book.source, QSize(1200, 600));
        ASSERT_TRUE(r.open());
        if (paged) {
            ASSERT_TRUE(paginate(r));
        }
        r.controller->view()->resize(1500, 600);
        EXPECT_TRUE(testsupport::waitFor([&] { return r.epub->pageSize().width() == 1500; }, engineWait))
            << r.epub->pageSize().width();
    }
}

// A book of one section of `count` formulas, f1 on, one a paragraph.
// A section of `count` formulas, after `sectionsBefore` of text.
WrittenBook formulaBook(int count = 600, int sectionsBefore = 0)
{
    EpubWriter writer;
    writer.addSections(sectionsBefore);
    EpubSection section(QStringLiteral("algebra"), QStringLiteral("Algebra"));
    section.mathml = true;
    for (int n = 1; n <= count; ++n)
        section.body += QStringLiteral("<p id=\"f%1\">Formula %1: <math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                                       "<mfrac><mi>a</mi><mn>%1</mn></mfrac></math></p>")
                            .arg(n);
    writer.addSection(section);
    return bookOf(writer);
}

bool formulaTypeset(Reader &r, int n)
{
    return r.runInPage(QStringLiteral("!!document.querySelector('#f%1 .MathJax_CHTML')").arg(n)).toBool();
}

// The formulas still as written within `screens` of the view, either way (the
// view's height down or up, its width across), with those on their way in
// (MathJax takes a formula out of the page a few steps before its output).
int formulasWaitingNear(QWebEnginePage *page, double screens)
{
    bool answered = false;
    const QVariant count = testsupport::runInPage(
        page,
        QStringLiteral("(function(k){var n=document.querySelectorAll('.MJXc-processing,.MJXc-processed').length;"
                       "for(const m of document.getElementsByTagNameNS('http://www.w3.org/1998/Math/MathML','math')){"
                       "const b=(m.parentNode||m).getBoundingClientRect();"
                       "const d=Math.max(Math.max(0,b.top-innerHeight,-b.bottom)/innerHeight,"
                       "Math.max(0,b.left-innerWidth,-b.right)/innerWidth);if(d<=k)++n;}return n;})(%1)")
            .arg(screens),
        &answered, engineWait);
    EXPECT_TRUE(answered) << "no answer from the page";
    return count.toInt();
}

int formulasWaitingNear(Reader &r, double screens)
{
    return formulasWaitingNear(r.epub->webView()->page(), screens);
}

// How many times the page had the formulas near its place in and went idle.
int formulasIdle(QWebEnginePage *page)
{
    bool answered = false;
    const QVariant count = testsupport::runInPage(
        page, QStringLiteral("window.__pagemoorEngineParts.mathIdle||0"), &answered, engineWait);
    EXPECT_TRUE(answered) << "no answer from the page";
    return count.toInt();
}

int formulasIdle(Reader &r)
{
    return formulasIdle(r.epub->webView()->page());
}

// The page idle since `idleBefore` with the formulas within two screens of
// its place typeset (its reach goes farther: those at its edge may still come).
bool formulasNearTypeset(Reader &r, int idleBefore = 0)
{
    return formulasIdle(r) > idleBefore && formulasWaitingNear(r, 2) == 0;
}

// The typeset formula nearest above the view and wholly off it, 0 for none;
// or the nearest, typeset or not, that lies a screen's height or more above.
int justAbove(Reader &r, bool typeset, int screens)
{
    return r.runInPage(QStringLiteral("(function(){var n=0;for(const p of document.querySelectorAll('p[id^=f]')){"
                                      "if(p.getBoundingClientRect().bottom>-%2*innerHeight)break;"
                                      "if(%1||p.querySelector('.MathJax_CHTML'))n=Number(p.id.substr(1));}return n;})()")
                           .arg(typeset ? QStringLiteral("false") : QStringLiteral("true"))
                           .arg(screens))
        .toInt();
}

int typesetJustAbove(Reader &r)
{
    return justAbove(r, true, 0);
}

// Holds MathJax's queue from the first navigation's report (once the
// formulas on the opened page are in) until `release`: a move made meanwhile
// comes while the rest of the section waits, as a person's would on a busy
// machine.
struct TypesetHold
{
    explicit TypesetHold(Reader &r) : r(r)
    {
        r.delegate.onNavigate = [this, held = held] {
            if (std::exchange(asked, true))
                return;
            this->r.epub->webView()->page()->runJavaScript(
                QStringLiteral("(function(){window.__typesetHeld=MathJax.Callback(function(){});"
                               "MathJax.Hub.Queue(function(){return window.__typesetHeld;});"
                               "return document.getElementsByClassName('MathJax_CHTML').length;})()"),
                QWebEngineScript::MainWorld, [held](const QVariant &value) { *held = value; });
        };
    }
    [[nodiscard]] bool holding()
    {
        r.delegate.onNavigate = nullptr;
        return testsupport::waitFor([&] { return held->isValid(); }, engineWait);
    }
    [[nodiscard]] bool release()
    {
        bool released = false;
        testsupport::runInPage(r.epub->webView()->page(), QStringLiteral("window.__typesetHeld();true"), &released,
                               engineWait, QWebEngineScript::MainWorld);
        return released;
    }
    Reader &r;
    std::shared_ptr<QVariant> held = std::make_shared<QVariant>();
    bool asked = false;
};

// Notes from now on the order in which the section's formulas are typeset:
// those typeset already come first, in one step. The order is read off the
// page afterwards, whatever the test's own pace was meanwhile.
void watchTypesetOrder(Reader &r)
{
    r.runInPage(QStringLiteral(
        "(function(){var order=window.__typesetOrder=[];"
        "var note=function(p){if(p&&p.id&&order.indexOf(p.id)<0)order.push(p.id);};"
        "var first=[];document.querySelectorAll('p[id] .MathJax_CHTML').forEach(function(m){"
        "var p=m.closest('p[id]');if(p&&first.indexOf(p.id)<0)first.push(p.id);});"
        "window.__typesetFirst=first;first.forEach(function(id){order.push(id);});"
        "new MutationObserver(function(records){records.forEach(function(rec){rec.addedNodes.forEach(function(n){"
        "if(n.nodeType!==1)return;if(n.classList.contains('MathJax_CHTML'))note(n.closest('p[id]'));"
        "n.querySelectorAll('.MathJax_CHTML').forEach(function(m){note(m.closest('p[id]'));});});});})"
        ".observe(document.body,{childList:true,subtree:true});"
        "return true;})()"));
}

// Whether formula `a` was typeset before formula `b`; false when both were
// typeset before the watch began (the order is not known then).
bool typesetBefore(Reader &r, int a, int b)
{
    return r.runInPage(QStringLiteral("(function(){var o=window.__typesetOrder||[],f=window.__typesetFirst||[];"
                                      "var a='f%1',b='f%2';if(f.indexOf(b)>=0)return false;"
                                      "var i=o.indexOf(a),j=o.indexOf(b);return i>=0&&j>=0&&i<j;})()")
                           .arg(a)
                           .arg(b))
        .toBool();
}

TEST(EpubBookView3, TheFormulasOnTheShownPageAndNearItAreTypesetAndTheFarOnesWait)
{
    // A section of 600 formulas, opened at its last one: those on the screen
    // and those above it, near, come in; the far ones wait.
    const WrittenBook book = formulaBook();
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/algebra.xhtml#f600"))));
    ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r); }, engineWait));
    EXPECT_TRUE(formulaTypeset(r, 600));
    EXPECT_GT(typesetJustAbove(r), 0) << "none typeset above the page";
    EXPECT_FALSE(formulaTypeset(r, 300));
    EXPECT_FALSE(formulaTypeset(r, 1));
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-math-shown-first.png"));
}

TEST(EpubBookView3, EndsPlaceMadeAheadHoldsItsFirstScreensFormulasOnlyAndTheNearOnesComeOnceItShows)
{
    // A page made ahead for a jump that may never come costs the least it
    // can: of a chapter of formulas, the first screen's. Raised by the jump,
    // it typesets those near its place, as a load of it does.
    EpubWriter writer;
    writer.addSections(1, 40);
    EpubSection section(QStringLiteral("algebra"), QStringLiteral("Algebra"));
    section.mathml = true;
    for (int n = 1; n <= 600; ++n)
        section.body += QStringLiteral("<p id=\"f%1\">Formula %1: <math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                                       "<mfrac><mi>a</mi><mn>%1</mn></mfrac></math></p>")
                            .arg(n);
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);
    const BookViewLocation end = placeOf(book, QStringLiteral("text/algebra.xhtml#f300"));
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    ASSERT_FALSE(r.delegate.atEnd) << "the first page is not the section's last";
    r.epub->setEndTarget(end);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->isEndFramed(); }, engineWait));
    QWebEngineView *ahead = nullptr;
    for (QWebEngineView *view : r.controller->view()->findChildren<QWebEngineView *>()) {
        if (view != r.epub->webView() && view->isVisible())
            ahead = view;
    }
    ASSERT_NE(ahead, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return formulasIdle(ahead->page()) > 0; }, engineWait));
    EXPECT_EQ(formulasWaitingNear(ahead->page(), 0), 0) << "its first screen is typeset";
    EXPECT_GT(formulasWaitingNear(ahead->page(), 1), 0) << "those near it wait";

    const int idle = formulasIdle(ahead->page());
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(end); }));
    ASSERT_EQ(r.epub->webView(), ahead) << "raised, not loaded";
    ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r, idle); }, engineWait));
    EXPECT_TRUE(formulaTypeset(r, 300));
    EXPECT_FALSE(formulaTypeset(r, 1));
    EXPECT_TRUE(r.probe(end).value("visible").toBool());
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-math-end-raised.png"));
}

TEST(EpubBookView3, ThePagesTextIsGatheredOnceTheFormulasNearThePlaceAreInNotWhileTheyAreTypeset)
{
    // MathJax's start and its batches change the document while it waits
    // for its files and between its steps: a walk of the text in one of
    // those idle moments would hold the section's first page up. None comes
    // before the formulas near the place are in; after them the page holds
    // its text, gathered in an idle moment or by a report that came first.
    const WrittenBook book = formulaBook();
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/algebra.xhtml#f300"))));
    ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r); }, engineWait));
    EXPECT_EQ(r.runInPage(QStringLiteral("String(window.__pagemoorEngineParts.gatheredByMathIdle)"))
                  .toString()
                  .toStdString(),
              "0");
    EXPECT_TRUE(testsupport::waitFor(
        [&] { return r.runInPage(QStringLiteral("window.__pagemoorEngineParts.textHeld()")).toBool(); },
        engineWait))
        << "the text was not gathered once the page went idle";
}

TEST(EpubBookView3, ASectionOfManyFormulasJumpedToShowsWithTheViewsFrameOfItsPage)
{
    // A jump from a short section to the end of one of 600 formulas, scrolled
    // and in pages: the section shows once the view holds the frame of its
    // page as laid out, with the formulas on it typeset. MathJax's batches
    // of the rest start only once the page has told it drew that frame:
    // started before, a batch's work held the telling up until the wait for
    // it ran out, and the section showed with whatever frame the view had.
    const WrittenBook book = formulaBook(600, 1);
    for (const bool paged : { false, true }) {
        SCOPED_TRACE(paged ? "paginated" : "scrolled");
        Reader r(book.source, QSize(800, 600));
        ASSERT_TRUE(paged ? openPaged(r, false) : r.open());
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(placeOf(book, QStringLiteral("text/algebra.xhtml#f600"))); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 1);
        EXPECT_TRUE(r.epub->shownWithItsFrame());
        EXPECT_TRUE(formulaTypeset(r, 600));
    }
}

TEST(EpubBookView3, AJumpWhileASectionIsTypesetBringsTheFormulasOfItsPlaceNext)
{
    // The section is typeset from its start, where it opened; a jump to its
    // end meanwhile: the formulas shown there come first, then those near
    // them, and the hundreds in between wait. MathJax typesets a batch in tens of
    // milliseconds, faster than a busy machine brings the jump: its queue is
    // held from the open's report until the jump has landed, so that the
    // jump comes while the section is still far from its end, as a person's
    // would on a long chapter.
    const WrittenBook book = formulaBook();
    Reader r(book.source, QSize(800, 600));
    TypesetHold hold(r);
    ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/algebra.xhtml#f1"))));
    ASSERT_TRUE(hold.holding());
    ASSERT_TRUE(formulaTypeset(r, 1));
    watchTypesetOrder(r);
    const int idle = formulasIdle(r);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(placeOf(book, QStringLiteral("text/algebra.xhtml#f600"))); }));
    ASSERT_FALSE(formulaTypeset(r, 600)) << "typeset before the jump: the jump would prove nothing";
    // No room is held past the section's end for the formulas above it,
    // from the jump on.
    const QString past = QStringLiteral(
        "(function(){var root=document.scrollingElement||document.documentElement;"
        "var b=document.getElementById('f600').getBoundingClientRect().bottom;"
        "return Math.round(root.scrollHeight-root.scrollTop-b);})()");
    EXPECT_LT(r.runInPage(past).toInt(), 300) << "room past the last formula at the jump";
    // The formulas on the screen come first, in one batch, those next to it
    // after them. At the section's end the view's place moves with the room
    // held for the formulas still to come, by less than a screen: the
    // formula a screen above the view as the jump landed comes after the
    // last one.
    const int aboveAtJump = justAbove(r, false, 1);
    ASSERT_TRUE(hold.release());
    ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r, idle) && formulaTypeset(r, 600); }, engineWait));
    ASSERT_GT(typesetJustAbove(r), 0) << "none typeset above the page";
    EXPECT_TRUE(typesetBefore(r, 600, aboveAtJump)) << aboveAtJump;
    EXPECT_FALSE(formulaTypeset(r, 300)) << "the hundreds in between are far from both places";
    EXPECT_LT(r.runInPage(past).toInt(), 300) << "room past the last formula once those near are in";
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-math-jumped-to.png"));
}

TEST(EpubBookView3, AScrolledSectionKeepsItsScrollBarAndThePlaceWhileTheRestOfItsFormulasAreTypeset)
{
    // Opened in the middle of 600 formulas: those typeset after the page
    // shows, above and below it, change nothing on the screen (the scroll
    // bar's knob shrank and moved with each batch, the text moved when those
    // above came in), nor does the page's going idle with the far ones to come.
    const WrittenBook book = formulaBook();
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/algebra.xhtml#f300"))));
    ASSERT_TRUE(r.framesDrawn());
    const auto finished = [&] { return formulasNearTypeset(r); };
    const QImage shown = r.controller->view()->grab().toImage();
    shown.save(testsupport::artifactPath("bookview-math-room-shown.png"));
    // The screen is grabbed before the page is asked: a picture taken while
    // formulas were still to come.
    int changed = 0;
    QImage last;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            last = r.controller->view()->grab().toImage();
            if (finished())
                return true;
            if (last != shown && changed++ == 0)
                last.save(testsupport::artifactPath("bookview-math-room-changed.png"));
            return false;
        },
        engineWait));
    EXPECT_EQ(changed, 0) << "pictures of the screen unlike the page as shown, while the formulas came";
    ASSERT_TRUE(r.framesDrawn());
    const QImage after = r.controller->view()->grab().toImage();
    after.save(testsupport::artifactPath("bookview-math-room-given-back.png"));
    // The text where it was; the scroll bar along the right edge aside.
    const QRect text(0, 0, shown.width() - 20, shown.height());
    EXPECT_EQ(after.copy(text), shown.copy(text)) << "the text moved as the formulas near it came";
}

// What a script's expression gives on the page as its next frame draws it:
// read once that frame's own work is done and its layout made. In a task of
// its own the expression may run between a step of MathJax and the frame
// that takes its room back, on a layout no frame shows.
QString asDrawn(Reader &r, const QString &expression)
{
    r.runInPage(QStringLiteral("window.__asDrawn=undefined;requestAnimationFrame(function(){"
                               "var o=new ResizeObserver(function(){o.disconnect();window.__asDrawn=String(%1);});"
                               "o.observe(document.documentElement);});true")
                    .arg(expression));
    QVariant value;
    if (!testsupport::waitFor([&] { return (value = r.runInPage(QStringLiteral("window.__asDrawn"))).isValid(); },
                         engineWait)) {
        ADD_FAILURE() << "no frame drawn for " << expression.left(80).toStdString();
        return {};
    }
    return value.toString();
}

TEST(EpubBookView3, ATurnWhileTheRestOfASectionsFormulasAreTypesetLandsOnTheNextPageAndStaysThere)
{
    // Scrolled, opened in the middle of the formulas and turned at once,
    // while those above and below are still to be typeset batch by batch:
    // the paragraph at the old page's foot (the line a scrolled turn keeps in
    // view) heads the new page, and stays where it is as those near it come
    // in. MathJax's queue is held from the open until the turn has landed.
    const WrittenBook book = formulaBook(1200);
    Reader r(book.source, QSize(800, 600));
    TypesetHold hold(r);
    ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/algebra.xhtml#f600"))));
    ASSERT_TRUE(hold.holding());
    const QString waiting = QStringLiteral(
        "(function(){var n=document.querySelectorAll('.MJXc-processing,.MJXc-processed').length;"
        "for(const m of document.getElementsByTagNameNS('http://www.w3.org/1998/Math/MathML','math'))"
        "if(Math.abs((m.parentNode||m).getBoundingClientRect().top)<2*innerHeight)++n;return n;})()");
    // The first paragraph whose foot lies below a line of the view (a
    // script's expression), its top on the view, and the formulas still to
    // come, as drawn.
    const auto firstBelow = [&](const QString &line) {
        return asDrawn(r, QStringLiteral("(function(){var line=%1;"
                                         "for(const p of document.querySelectorAll('p[id^=f]')){"
                                         "const b=p.getBoundingClientRect();"
                                         "if(b.bottom>line+1)return p.id+' '+Math.round(b.top)+' '+%2;}return '';})()")
                              .arg(line, waiting))
            .split(u' ');
    };
    const QStringList foot = firstBelow(QStringLiteral("innerHeight-40"));
    ASSERT_EQ(foot.size(), 3);
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    const QStringList landed = firstBelow(QStringLiteral("0"));
    ASSERT_EQ(landed.size(), 3);
    ASSERT_GT(landed[2].toInt(), 0) << "the formulas near were typeset as the turn landed: the turn would prove nothing";
    EXPECT_EQ(landed[0].toStdString(), foot[0].toStdString()) << landed.join(u' ').toStdString();
    const int idle = formulasIdle(r);
    ASSERT_TRUE(hold.release());
    ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r, idle); }, engineWait));
    const QStringList settled = firstBelow(QStringLiteral("0"));
    ASSERT_EQ(settled.size(), 3);
    EXPECT_EQ(settled[2].toInt(), 0);
    EXPECT_EQ(settled.mid(0, 2).join(u' ').toStdString(), landed.mid(0, 2).join(u' ').toStdString())
        << "the page moved as the formulas near it came";
}

TEST(EpubBookView3, ALongSectionTypesetsTheFormulasNearThePlaceAndTheFarOnesOnlyOnceThePlaceComesNearThem)
{
    // 600 formulas, scrolled and in pages, opened at the first: those of the
    // first screens come in and the page goes idle with the hundreds past
    // them as written. A jump to the middle brings that place's own, the
    // section's end still waits; a turn from there finds its page's
    // formulas typeset as it is reported.
    const WrittenBook book = formulaBook();
    const auto place = [&](int n) { return placeOf(book, QStringLiteral("text/algebra.xhtml#f%1").arg(n)); };
    const QString typesetAndWaiting = QStringLiteral(
        "document.getElementsByClassName('MathJax_CHTML').length+' '"
        "+document.getElementsByTagNameNS('http://www.w3.org/1998/Math/MathML','math').length");
    for (const bool paged : { false, true }) {
        SCOPED_TRACE(paged ? "paginated" : "scrolled");
        Reader r(book.source, QSize(800, 600));
        if (paged) {
            ASSERT_TRUE(openPaged(r, false));
        } else {
            ASSERT_TRUE(r.open(place(1)));
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r); }, engineWait));
        const QStringList counts = r.runInPage(typesetAndWaiting).toString().split(u' ');
        ASSERT_EQ(counts.size(), 2);
        EXPECT_TRUE(formulaTypeset(r, 1));
        EXPECT_GT(counts[0].toInt(), 20) << "the screens after the first typeset too";
        EXPECT_GT(counts[1].toInt(), 400) << "the far formulas waiting";
        EXPECT_FALSE(formulaTypeset(r, 300));
        EXPECT_FALSE(formulaTypeset(r, 600));

        int idle = formulasIdle(r);
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(place(300)); }));
        ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r, idle); }, engineWait));
        EXPECT_TRUE(formulaTypeset(r, 300));
        EXPECT_TRUE(formulaTypeset(r, 1)) << "the formulas typeset stay";
        EXPECT_FALSE(formulaTypeset(r, 600));

        // The question goes to the page with the turn's report, before the
        // formulas that came near with it are typeset.
        auto waitingOnPage = std::make_shared<QVariant>();
        bool asked = false;
        r.delegate.onNavigate = [&, waitingOnPage] {
            if (std::exchange(asked, true))
                return;
            r.epub->webView()->page()->runJavaScript(
                QStringLiteral("(function(){var n=0;for(const m of document.getElementsByTagNameNS("
                               "'http://www.w3.org/1998/Math/MathML','math')){const b=(m.parentNode||m)."
                               "getBoundingClientRect();if(b.bottom>0&&b.right>0&&b.top<innerHeight&&b.left<innerWidth)"
                               "++n;}return n;})()"),
                QWebEngineScript::ApplicationWorld, [waitingOnPage](const QVariant &value) { *waitingOnPage = value; });
        };
        idle = formulasIdle(r);
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        r.delegate.onNavigate = nullptr;
        ASSERT_TRUE(testsupport::waitFor([&] { return waitingOnPage->isValid(); }, engineWait));
        EXPECT_EQ(waitingOnPage->toInt(), 0) << "formulas as written on the page turned to";
        ASSERT_TRUE(testsupport::waitFor([&] { return formulasNearTypeset(r, idle); }, engineWait));
        EXPECT_FALSE(formulaTypeset(r, 600));
        r.controller->view()->grab().save(
            testsupport::artifactPath(QStringLiteral("bookview-math-near-%1.png").arg(paged ? "paginated" : "scrolled")));
    }
}

// The rows of a picture that hold a run of dark pixels at least `length`
// long: the bars of typeset fractions, which no line of text draws.
int rowsWithBars(const QImage &picture, int length)
{
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y) {
        int run = 0;
        int longest = 0;
        for (int x = 0; x < picture.width(); ++x) {
            run = qGray(picture.pixel(x, y)) < 110 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= length)
            ++rows;
    }
    return rows;
}

TEST(EpubBookView3, ASectionOpensOnItsPageWithThePagesFormulasTypeset)
{
    // A section of formulas opened at its end, scrolled, or turned to from
    // the section before it in pages: the page the navigation reports is the one the screen
    // shows, its fractions drawn with their bars, not the formulas' source
    // text that MathJax replaces a moment later.
    EpubWriter writer;
    writer.addSections(1);
    EpubSection section(QStringLiteral("fractions"), QStringLiteral("Fractions"));
    section.mathml = true;
    for (int n = 1; n <= 300; ++n)
        section.body += QStringLiteral("<p id=\"f%1\">Fraction %1: <math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                                       "<mfrac><mrow><mi>a</mi><mo>+</mo><mi>b</mi><mo>+</mo><mi>c</mi><mo>+</mo>"
                                       "<mi>d</mi></mrow><mn>%1</mn></mfrac></math></p>")
                            .arg(n);
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);
    for (const bool paged : { false, true }) {
        SCOPED_TRACE(paged ? "paginated" : "scrolled");
        Reader r(book.source, QSize(800, 600));
        if (paged) {
            ASSERT_TRUE(openPaged(r, false));
        }
        // What the screen and the page hold as the navigation is reported:
        // the question goes to the page at once, before MathJax's next step.
        QImage reported;
        auto typesetThen = std::make_shared<QVariant>();
        r.delegate.onNavigate = [&, typesetThen] {
            if (!reported.isNull())
                return;
            reported = r.controller->view()->grab().toImage();
            r.epub->webView()->page()->runJavaScript(
                QStringLiteral("!!document.querySelector('#f300 .MathJax_CHTML')"), QWebEngineScript::ApplicationWorld,
                [typesetThen](const QVariant &value) { *typesetThen = value; });
        };
        const auto place = placeOf(book, QStringLiteral("text/fractions.xhtml#f300"));
        if (paged) {
            ASSERT_TRUE(r.navigation([&] { r.epub->navigate(place); }));
        } else {
            ASSERT_TRUE(r.open(place));
        }
        r.delegate.onNavigate = nullptr;
        ASSERT_FALSE(reported.isNull());
        reported.save(testsupport::artifactPath(
            QStringLiteral("bookview-formulas-as-reported-%1.png").arg(paged ? "paginated" : "scrolled")));
        ASSERT_TRUE(testsupport::waitFor([&] { return typesetThen->isValid(); }, engineWait));
        EXPECT_TRUE(typesetThen->toBool()) << "the formulas of the page typeset as it was reported";
        EXPECT_GE(rowsWithBars(reported, 40), 1) << "the formulas' bars on the page as it was reported";
    }
}

// A MathJax of the test's own making, in place of the system's while it lives.
struct StandInMathJax
{
    explicit StandInMathJax(const std::optional<QByteArray> &script)
        : root(BookSchemeHandler::mathJaxRoot())
    {
        if (script) {
            QFile file(folder.filePath(QStringLiteral("MathJax.js")));
            written = file.open(QIODevice::WriteOnly) && file.write(*script) == script->size();
        }
        BookSchemeHandler::setMathJaxRoot(folder.path());
    }
    ~StandInMathJax() { BookSchemeHandler::setMathJaxRoot(root); }
    QTemporaryDir folder;
    QString root;
    bool written = true;
};

TEST(EpubBookView3, ASectionWaitsForAMathJaxAtWorkAndShowsWithoutOneThatFailsOrStops)
{
    // The page waits for its formulas as long as MathJax takes steps (a busy
    // machine takes seconds over them), and shows the formulas as written
    // when MathJax's file is missing or MathJax goes quiet. The stand-in at
    // work runs the engine's settings and takes a step every 300 ms for six
    // seconds, longer than the page waits on a quiet MathJax, before it
    // "typesets" (marks the document) and says so.
    const QByteArray atWork = R"(
(function () {
  var listeners = [];
  function signal() {
    return { Interest: function (f) { listeners.push(f); return f; },
             NoInterest: function (f) { listeners = listeners.filter(function (g) { return g !== f; }); } };
  }
  window.MathJax = { Ajax: { loader: { JS: function () {} }, config: {} },
    Hub: { config: {}, Config: function () {}, Register: { StartupHook: function () {} },
           Startup: { signal: signal() }, signal: signal() } };
  var settings = document.currentScript.textContent;
  setTimeout(function () {
    (0, eval)(settings);
    var steps = 0;
    var timer = setInterval(function () {
      listeners.slice().forEach(function (f) { f(["New Math", steps]); });
      if (++steps !== 20) return;
      clearInterval(timer);
      document.documentElement.setAttribute("data-stand-in-typeset", "");
      document.dispatchEvent(new Event("pagemoor-formulas-shown"));
    }, 300);
  }, 0);
})();
)";
    const struct
    {
        const char *name;
        std::optional<QByteArray> script;
        bool typeset;
    } cases[] = { { "no MathJax", std::nullopt, false },
                  { "a MathJax that stops", QByteArray("window.MathJax = {};"), false },
                  { "a MathJax at work", atWork, true } };
    EpubWriter writer;
    EpubSection section(QStringLiteral("fractions"), QStringLiteral("Fractions"));
    section.mathml = true;
    for (int n = 1; n <= 3; ++n)
        section.body += QStringLiteral("<p id=\"f%1\">Fraction %1: <math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                                       "<mfrac><mi>a</mi><mn>%1</mn></mfrac></math></p>")
                            .arg(n);
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StandInMathJax mathJax(c.script);
        ASSERT_TRUE(mathJax.written);
        Reader r(book.source, QSize(800, 600));
        // What the page holds as the navigation is reported.
        auto reported = std::make_shared<QVariant>();
        r.delegate.onNavigate = [&, reported] {
            r.epub->webView()->page()->runJavaScript(
                QStringLiteral("document.documentElement.hasAttribute('data-stand-in-typeset')"),
                QWebEngineScript::ApplicationWorld, [reported](const QVariant &value) { *reported = value; });
            r.delegate.onNavigate = nullptr;
        };
        ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/fractions.xhtml#f2"))));
        ASSERT_TRUE(testsupport::waitFor([&] { return reported->isValid(); }, engineWait));
        EXPECT_EQ(reported->toBool(), c.typeset) << "the stand-in's formulas in as the page was reported";
        EXPECT_EQ(r.runInPage(QStringLiteral("Array.from(document.querySelectorAll('p[id^=f]')).filter(p=>"
                                             "p.getElementsByTagNameNS('http://www.w3.org/1998/Math/MathML',"
                                             "'math').length).length"))
                      .toInt(),
                  3)
            << "the formulas as written";
        EXPECT_TRUE(r.probe(placeOf(book, QStringLiteral("text/fractions.xhtml#f2"))).value("visible").toBool());
    }
}

TEST(EpubBookView3, AFractionsNumeratorStandsAboveItsBarAndTheDenominatorBelowWhateverTheTextSettings)
{
    // The reader's line height and font are forced on the book's text; the
    // typeset formulas keep the line boxes and fonts their layout is built on.
    EpubWriter writer;
    EpubSection section(QStringLiteral("fraction"), QStringLiteral("Fraction"));
    section.mathml = true;
    section.body = QStringLiteral("<p id=\"text\">Mean: <math xmlns=\"http://www.w3.org/1998/Math/MathML\">"
                                  "<mfrac><mi>a</mi><mi>n</mi></mfrac></math> of the parts.</p>");
    writer.addSection(section);
    const WrittenBook book = bookOf(writer);
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open());
    const QString measure = QStringLiteral(
        "(function(){var f=document.querySelector('.mjx-mfrac');"
        "if(!f||document.querySelector('.MJXc-processing,.MJXc-processed'))return null;"
        "var box=function(s){var b=f.querySelector(s).getBoundingClientRect();return [b.top,b.bottom,b.height];};"
        "var p=document.getElementById('text'),cs=getComputedStyle(p);"
        "return {num:box('.mjx-numerator'),bar:box('.mjx-line'),den:box('.mjx-denominator'),"
        "lineHeight:parseFloat(cs.lineHeight)/parseFloat(cs.fontSize),font:cs.fontFamily};})()");
    const std::vector<std::pair<const char *, std::function<void()>>> settings = {
        {"as opened", nullptr},
        {"line height 2", [&] { r.epub->contentControls()->setLineHeight(2.0f); }},
        {"a chosen font", [&] { r.epub->contentControls()->setFont(1); }},
    };
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const auto &[name, apply] = settings[i];
        SCOPED_TRACE(name);
        if (apply) {
            ASSERT_TRUE(r.navigation(apply));
        }
        QVariantMap m;
        ASSERT_TRUE(testsupport::waitFor([&] { m = r.runInPage(measure).toMap(); return !m.isEmpty(); }, engineWait));
        const QVariantList num = m.value("num").toList(), bar = m.value("bar").toList(),
                           den = m.value("den").toList();
        ASSERT_EQ(num.size(), 3);
        ASSERT_EQ(den.size(), 3);
        r.controller->view()->grab().save(
            testsupport::artifactPath(QStringLiteral("bookview-fraction-%1.png").arg(i)));
        EXPECT_GT(num[2].toDouble(), 5);
        EXPECT_GT(den[2].toDouble(), 5);
        EXPECT_LE(num[1].toDouble(), bar[0].toDouble() + 0.5); // the numerator ends above the bar
        EXPECT_GE(den[0].toDouble(), bar[1].toDouble() - 0.5); // the denominator starts below it
    }
    // The book's text still follows the reader's settings.
    const QVariantMap m = r.runInPage(measure).toMap();
    EXPECT_NEAR(m.value("lineHeight").toDouble(), 2.0, 0.05);
    EXPECT_TRUE(m.value("font").toString().contains("Noto Sans")) << m.value("font").toString().toStdString();
}

TEST(EpubBookView3, ATypesetSectionLetsGoOfMathJaxsRecordsAndKeepsEachFormulaOnceThroughTheTextSettings)
{
    // Once the formulas near the place are typeset, MathJax keeps no record
    // of them (the page can have its garbage collected, and asks for it once
    // a section of this many is complete); the formulas stay, each typeset
    // once, through the settings that lay the section out anew.
    const WrittenBook book = formulaBook();
    Reader r(book.source, QSize(800, 600));
    ASSERT_TRUE(r.open(placeOf(book, QStringLiteral("text/algebra.xhtml#f1"))));
    const auto inMathJaxsWorld = [&](const QString &code) {
        bool answered = false;
        const QVariant value = testsupport::runInPage(r.epub->webView()->page(), code, &answered, engineWait,
                                                      QWebEngineScript::MainWorld);
        EXPECT_TRUE(answered) << code.toStdString();
        return value;
    };
    const QString recordsKept = QStringLiteral("window.MathJax&&MathJax.isReady?MathJax.Hub.getAllJax().length:-1");
    const QString typesetOnce = QStringLiteral(
        "(function(){var ps=document.querySelectorAll('p[id]');"
        "return ps.length===600&&Array.prototype.every.call(ps,function(p){"
        "return p.querySelectorAll('.MathJax_CHTML').length+p.getElementsByTagNameNS("
        "'http://www.w3.org/1998/Math/MathML','math').length===1;});})()");
    const auto settled = [&](int idleBefore) {
        return testsupport::waitFor(
            [&] { return formulasNearTypeset(r, idleBefore) && inMathJaxsWorld(recordsKept).toInt() == 0; },
            engineWait);
    };
    ASSERT_TRUE(settled(0)) << inMathJaxsWorld(recordsKept).toInt();
    EXPECT_TRUE(formulaTypeset(r, 1));
    EXPECT_TRUE(r.runInPage(typesetOnce).toBool());
    EXPECT_EQ(inMathJaxsWorld(QStringLiteral("typeof __pagemoorCollectGarbage")).toString(), QStringLiteral("function"));
    const std::vector<std::pair<const char *, std::function<void()>>> settings = {
        {"line height 2", [&] { r.epub->contentControls()->setLineHeight(2.0f); }},
        {"a chosen font", [&] { r.epub->contentControls()->setFont(1); }},
        {"in pages", [&] { r.epub->contentControls()->setPaginatedView(true); }},
    };
    for (const auto &[name, apply] : settings) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(r.navigation(apply));
        EXPECT_TRUE(r.runInPage(typesetOnce).toBool());
        // A layout may bring formulas near the place, or none.
        EXPECT_TRUE(settled(-1)) << inMathJaxsWorld(recordsKept).toInt();
        EXPECT_TRUE(r.runInPage(typesetOnce).toBool());
    }
}
