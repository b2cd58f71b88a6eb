// Fixed-layout books: each content document one page of the size its
// viewport meta gives, scaled to fit, alone or as spreads; pages that read
// from right to left; the pages read aloud. Books are written by the EPUB
// writer and read by the books layer, as a library book would be.
#include "EpubReader.h"

#include "support/EpubWriter.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/epub/EpubAnnotationLayer.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/speech/QNSpeechTextSource.h"

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QColor>
#include <QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>

using testsupport::EpubSection;
using testsupport::EpubWriter;
using Comparison = BookViewLocation::Comparison;

namespace {

const char *const pageColours[]
    = { "#c0392b", "#2980b9", "#27ae60", "#8e44ad", "#d35400", "#16a085" };

struct FixedBookOptions
{
    int pages = 5;
    QString spread = QStringLiteral("both"); // rendition:spread; empty: not given
    QString progression {}; // page-progression-direction
    QList<QStringList> itemref {}; // itemref properties, page by page
    bool bookFixed = true; // rendition:layout of the package
    int missingPage = -1; // a page whose file is not in the book
    bool words = false; // a line of words on each page
    int longPage = -1; // a page whose file is longer than the engine reads at once
};

// Pages of 600 by 800: a coloured ground, a large number, a link on the
// first page to the last, an image on the second.
std::shared_ptr<BookContentSource> fixedBook(const FixedBookOptions &options)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Fixed pages"));
    if (options.bookFixed)
        writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    if (!options.spread.isEmpty())
        writer.addMeta(QStringLiteral("rendition:spread"), options.spread);
    writer.setPageProgressionDirection(options.progression);
    writer.addFile(QStringLiteral("images/square.png"), EpubWriter::pngImage(80, 80, "gold"),
                   QStringLiteral("image/png"));
    for (int i = 0; i < options.pages; ++i) {
        EpubSection page(QStringLiteral("p%1").arg(i), QString());
        page.viewport = QStringLiteral("width=600, height=800");
        page.style
            = QStringLiteral("html, body { margin: 0; padding: 0; width: 600px; height: 800px; }");
        QString body
            = QStringLiteral("<div id=\"ground\" "
                             "style=\"position:absolute;left:0;top:0;width:600px;height:800px;"
                             "background:%1\"><p id=\"number\" style=\"margin:60px;font-size:96px;"
                             "color:#ffffff\">%2</p>")
                  .arg(QLatin1String(pageColours[i % 6]))
                  .arg(i + 1);
        if (i == 0) {
            body += QStringLiteral("<p style=\"margin:60px;font-size:40px\"><a id=\"to-last\" "
                                   "href=\"p%1.xhtml\" "
                                   "style=\"color:#ffffff\">to the last page</a></p>")
                        .arg(options.pages - 1);
        }
        if (i == 1)
            body += QStringLiteral("<p style=\"margin:60px\"><img id=\"square\" "
                                   "src=\"../images/square.png\" alt=\"A square\"/></p>");
        if (options.words)
            body += QStringLiteral("<p id=\"words\" style=\"margin:60px;font-size:40px;color:#ffffff\">"
                                   "Words written on page %1</p>")
                        .arg(i + 1);
        if (i == options.longPage)
            body += QStringLiteral("<div style=\"height:0;overflow:hidden\">%1</div>")
                        .arg(QStringLiteral("<p>Words out of sight.</p>").repeated(4000));
        page.body = body + QStringLiteral("</div>");
        page.itemrefProperties = options.itemref.value(i);
        writer.addSection(page);
    }
    writer.setPageCount(options.pages);
    QByteArray bytes = writer.toByteArray();
    auto content = BookContent::openEpubData(bytes);
    auto source = std::make_shared<BookContentSource>(QStringLiteral("fixed-book"), content);
    if (options.missingPage < 0)
        return source;
    // The same book with one page's file gone from the container.
    struct Missing : BookContentSource
    {
        using BookContentSource::BookContentSource;
        QString missing;
        std::optional<QByteArray> readFile(const QString &path) const override
        {
            return path == missing ? std::nullopt : BookContentSource::readFile(path);
        }
    };
    auto broken = std::make_shared<Missing>(QStringLiteral("fixed-book"), content);
    broken->missing = broken->spine().at(options.missingPage).path;
    return broken;
}

struct FixedReader : Reader
{
    explicit FixedReader(const FixedBookOptions &options = {}, QSize size = QSize(1000, 700))
        : Reader(fixedBook(options), size)
    {
    }

    // The frames of the shown pages in the view, left to right.
    QList<QRectF> frames()
    {
        QList<QRectF> out;
        const QVariantList list
            = runInPage("Array.from(document.querySelectorAll('iframe')).map(function(f){var "
                        "r=f.getBoundingClientRect();"
                        "return [r.left,r.top,r.width,r.height];}).sort(function(a,b){return "
                        "a[0]-b[0];})")
                  .toList();
        for (const QVariant &v : list) {
            const QVariantList r = v.toList();
            out.append(QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble()));
        }
        return out;
    }
    // The number written on each shown page, left to right.
    QStringList numbers()
    {
        return runInPage("Array.from(document.querySelectorAll('iframe')).sort(function(a,b){"
                         "return "
                         "a.getBoundingClientRect().left-b.getBoundingClientRect().left;}).map("
                         "function(f){"
                         "var d=f.contentDocument;return d&&d.getElementById('number')?"
                         "d.getElementById('number').textContent:'';})")
            .toStringList();
    }
    // Clicks an element of a shown page as a person would.
    void clickInPage(const QString &id)
    {
        const QVariantList r
            = runInPage(
                  QStringLiteral(
                      "(function(){var fs=document.querySelectorAll('iframe');for(var "
                      "i=0;i<fs.length;++i){"
                      "var d=fs[i].contentDocument;var e=d&&d.getElementById('%1');if(!e)continue;"
                      "var f=fs[i].getBoundingClientRect();var s=f.width/fs[i].offsetWidth;var "
                      "r=e.getBoundingClientRect();"
                      "return [f.left+(r.left+Math.min(r.width/2,20))*s, "
                      "f.top+(r.top+r.height/2)*s];}return [];})()")
                      .arg(id))
                  .toList();
        ASSERT_EQ(r.size(), 2) << id.toStdString();
        QWidget *target = epub->webView()->focusProxy();
        const QPoint at(int(r[0].toDouble()), int(r[1].toDouble()));
        QTest::mouseMove(target, at);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
    }
    // The left edge of character `from` and the right edge of `to` of the
    // words on the shown page of spine index `page`, in the view.
    std::pair<QPoint, QPoint> wordSpan(int page, int from, int to)
    {
        const QVariantList r
            = runInPage(
                  QStringLiteral(
                      "(function(){var fs=document.querySelectorAll('iframe');for(var i=0;i<fs.length;++i){"
                      "var d=fs[i].contentDocument;var e=d&&d.getElementById('words');"
                      "if(!e||e.textContent.indexOf('page %1')<0)continue;"
                      "var f=fs[i].getBoundingClientRect();var s=f.width/fs[i].offsetWidth;var t=e.firstChild;"
                      "var g=d.createRange();g.setStart(t,%2);g.setEnd(t,%2+1);var a=g.getClientRects()[0];"
                      "g.setStart(t,%3);g.setEnd(t,%3+1);var b=g.getClientRects()[0];"
                      "return [f.left+a.left*s+1,f.top+(a.top+a.height/2)*s,f.left+b.right*s-1,"
                      "f.top+(b.top+b.height/2)*s];}return [];})()")
                      .arg(page + 1)
                      .arg(from)
                      .arg(to))
                  .toList();
        EXPECT_EQ(r.size(), 4);
        if (r.size() != 4)
            return {};
        return { QPoint(int(r[0].toDouble()), int(r[1].toDouble())),
                 QPoint(int(r[2].toDouble()), int(r[3].toDouble())) };
    }
    QString spine(int index)
    {
        return BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(index, {})).getCFI();
    }
};

} // namespace

TEST(FixedLayoutBookView, PagesShowWholeAndTurnAsSpreads)
{
    FixedReader r;
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::fixed);
    // Text and content controls cannot apply; fitting and zooming can.
    EXPECT_FALSE(r.epub->isBookReflowable());
    EXPECT_FALSE(r.epub->canResizeText());
    EXPECT_EQ(r.epub->textSize(), -1);
    EXPECT_EQ(r.epub->contentControls(), nullptr);
    EXPECT_FALSE(r.epub->canSetContinuousScroll());
    EXPECT_FALSE(r.epub->canSetFacingPages()); // the book asks for spreads itself
    EXPECT_TRUE(r.epub->canFitToWidth());
    EXPECT_TRUE(r.epub->canFitToHeight());
    EXPECT_TRUE(r.epub->canScale());

    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));
    EXPECT_EQ(r.numbers(), (QStringList { "1", "2" }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), r.spine(0));
    EXPECT_EQ(r.epub->pageLabel(*r.epub->currentLocation()), "1");
    EXPECT_FALSE(r.epub->hasPreviousPage());
    EXPECT_EQ(r.epub->shareRead(), 0.0);
    // Two 600 by 800 pages side by side, scaled to fit 1000 by 700 and centred.
    const QList<QRectF> frames = r.frames();
    ASSERT_EQ(frames.size(), 2);
    const double scale = std::min(1000.0 / 1200, 700.0 / 800);
    for (const QRectF &frame : frames) {
        EXPECT_NEAR(frame.width(), 600 * scale, 1);
        EXPECT_NEAR(frame.height(), 800 * scale, 1);
    }
    EXPECT_NEAR(frames[0].right(), frames[1].left(), 1);
    EXPECT_NEAR(frames[0].left(), 1000 - frames[1].right(), 1);
    EXPECT_NEAR(r.epub->scale(), scale, 0.001);
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-fixed-spread.png"));

    // Turning moves a spread at a time, to a lone last page on the left.
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.numbers(), (QStringList { "3", "4" }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), r.spine(2));
    EXPECT_EQ(r.epub->pageLabel(*r.epub->currentLocation()), "3");
    // Two pages of five alike read; all of them once the last shows.
    EXPECT_NEAR(r.epub->shareRead().value_or(-1), 0.4, 0.05);
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 4 }));
    EXPECT_LT(r.frames().value(0).right(), 501);
    EXPECT_FALSE(r.epub->hasNextPage());
    EXPECT_EQ(r.epub->shareRead(), 1.0);
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.delegate.count("pastLast"), 1);
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 4 }));

    // A place inside a page shows its spread, and its start is the spread's.
    const auto inside = BookViewLocation::fromCfi(r.spine(3).chopped(1) + "!/4/2/2/2)");
    ASSERT_TRUE(inside);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*inside); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 2, 3 }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), r.spine(2));
    EXPECT_EQ(inside->compare(*r.epub->currentLocation()), Comparison::after);
    EXPECT_EQ(inside->compare(*r.epub->currentPageEnd()), Comparison::before);
    EXPECT_TRUE(r.probe(inside).value("visible").toBool());
    // The same place again moves nothing and is still reported.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*inside); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 2, 3 }));
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));

    // A page label opens its page; a link on a page goes where it points.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->locationOfPageLabel("4")); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 2, 3 }));
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->locationOfPageLabel("1")); }));
    ASSERT_TRUE(r.navigation([&] { r.clickInPage("to-last"); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 4 }));
    EXPECT_TRUE(r.epub->canGoBack());
}

TEST(FixedLayoutBookView, ALongPageOfASpreadShowsWithNothingOfOursLeftInIt)
{
    // A page's file longer than the engine reads at once comes with a rule
    // that leaves its body out of the layout while it is read; in a spread's
    // frame it goes as the frame's document is ready.
    FixedReader r({.pages = 3, .longPage = 1});
    ASSERT_TRUE(r.open());
    ASSERT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));
    const QVariantList frames
        = r.runInPage("Array.from(document.querySelectorAll('iframe')).map(function(f){var d=f.contentDocument;"
                      "return d&&d.body?[d.documentElement.outerHTML.length,getComputedStyle(d.body).display,"
                      "d.querySelectorAll('[data-pagemoor-reading]').length,d.getElementById('number').offsetHeight]:[];})")
              .toList();
    ASSERT_EQ(frames.size(), 2);
    qsizetype longest = 0;
    for (const QVariant &frame : frames) {
        const QVariantList f = frame.toList();
        ASSERT_EQ(f.size(), 4);
        longest = std::max<qsizetype>(longest, f[0].toInt());
        EXPECT_NE(f[1].toString().toStdString(), "none");
        EXPECT_EQ(f[2].toInt(), 0);
        EXPECT_GT(f[3].toInt(), 0);
    }
    EXPECT_GT(longest, 64 * 1024) << "a page the engine reads in more than one block";
    EXPECT_EQ(r.numbers(), (QStringList { "1", "2" }));
}

TEST(FixedLayoutBookView, TapsImagesAndSearchReachThePages)
{
    FixedReader r;
    ASSERT_TRUE(r.open());
    r.clickInPage("square");
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.events.filter("image:").size() == 1; },
                                engineWait));
    EXPECT_EQ(r.delegate.events.filter("image:").first(), "image:OEBPS/images/square.png:A square");
    r.clickInPage("number");
    EXPECT_TRUE(testsupport::waitFor([&] { return r.delegate.count("tap") == 1; }, engineWait));

    QSignalSpy searched(r.epub, &EpubBookViewController::searchFinished);
    r.epub->search("last page");
    ASSERT_TRUE(searched.wait(engineWait));
    EXPECT_EQ(searched.last().at(0).toInt(), 1);
    // The marks stay when the next pages open, and the text is searched there too.
    r.epub->search("2");
    ASSERT_TRUE(searched.wait(engineWait));
    EXPECT_EQ(searched.last().at(0).toInt(), 1);
}

TEST(FixedLayoutBookView, SpreadsFollowTheBookTheReaderAndTheViewShape)
{
    {
        SCOPED_TRACE("the reader chooses");
        FixedReader r({ .spread = QStringLiteral("auto") });
        ASSERT_TRUE(r.open());
        EXPECT_TRUE(r.epub->canSetFacingPages());
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 0 }));
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 2 }));
        ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(true); }));
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 2, 3 }));
        EXPECT_EQ(r.frames().size(), 2);
        ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(false); }));
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 2 }));
    }
    {
        SCOPED_TRACE("spreads in wide views only");
        FixedReader r({ .spread = QStringLiteral("landscape") }, QSize(1000, 700));
        ASSERT_TRUE(r.open());
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));
        ASSERT_TRUE(r.navigation([&] { r.controller->view()->resize(600, 900); }));
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 0 }));
        const QList<QRectF> frames = r.frames();
        ASSERT_EQ(frames.size(), 1);
        EXPECT_NEAR(frames[0].width(), 600, 1); // fits the width of a tall view
    }
    {
        SCOPED_TRACE("pages that ask for their side, or to stand alone");
        FixedReader r(
            { .itemref
              = { { "rendition:page-spread-right" }, {}, { "rendition:page-spread-center" } } });
        ASSERT_TRUE(r.open());
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 0 }));
        const QList<QRectF> cover = r.frames();
        ASSERT_EQ(cover.size(), 1);
        EXPECT_GT(cover[0].left(), 499); // on the right half
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 1 }));
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 2 }));
        EXPECT_NEAR(r.frames().value(0).center().x(), 500, 1); // in the middle
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->shownPages(), (QList<int> { 3, 4 }));
    }
}

TEST(FixedLayoutBookView, FitAndZoomScaleThePages)
{
    FixedReader r({ .spread = QStringLiteral("none") }, QSize(1000, 700));
    ASSERT_TRUE(r.open());
    EXPECT_NEAR(r.frames().value(0).height(), 700, 1); // whole: as high as the view
    const QString room = "document.documentElement.clientWidth";
    // Each change of scale is laid out, reported and shown.
    auto scaled = [&](const std::function<void()> &change, const std::function<bool()> &shown) {
        const int before = r.delegate.count("scaleChanged");
        change();
        return testsupport::waitFor([&] { return r.delegate.count("scaleChanged") > before && shown(); }, engineWait);
    };

    // As wide as the view less the scroller a page taller than the view brings.
    ASSERT_TRUE(scaled([&] { r.epub->fitToWidth(); }, [&] {
        return qAbs(r.frames().value(0).width() - r.runInPage(room).toInt()) < 1.5;
    }));
    EXPECT_TRUE(r.epub->isFitToWidth());
    EXPECT_LT(r.runInPage(room).toInt(), 1000);
    EXPECT_NEAR(r.epub->scale(), r.runInPage(room).toInt() / 600.0, 0.01);
    EXPECT_TRUE(r.epub->hasNextPage());
    // Another panel may show that scroller: the page takes the room.
    ASSERT_TRUE(scaled([&] { r.epub->setScrollBarVisibility(true, false); }, [&] {
        return r.runInPage(room).toInt() == 1000 && qAbs(r.frames().value(0).width() - 1000) < 1.5;
    }));
    ASSERT_TRUE(scaled([&] { r.epub->fitToHeight(); }, [&] { return qAbs(r.frames().value(0).height() - 700) < 1.5; }));
    EXPECT_TRUE(r.epub->isFitToHeight());
    ASSERT_TRUE(scaled([&] { r.epub->setScale(0.5); }, [&] { return qAbs(r.frames().value(0).width() - 300) < 1.5; }));
    EXPECT_FALSE(r.epub->isFitToHeight());
    EXPECT_DOUBLE_EQ(r.epub->scale(), 0.5);

    // Over a page the wheel turns it while it fits, and zooms with Ctrl.
    QWidget *target = r.epub->webView()->focusProxy();
    const QPoint centre(500, 350);
    auto wheel = [&](int dy, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, dy), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    ASSERT_TRUE(r.navigation([&] { wheel(-120, Qt::NoModifier); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int>{ 1 }));
    EXPECT_EQ(r.delegate.count("swipe"), 1);
    ASSERT_TRUE(scaled([&] { wheel(120, Qt::ControlModifier); },
                       [&] { return qAbs(r.frames().value(0).width() - 330) < 1.5; }));
    EXPECT_EQ(r.delegate.count("zoomEnd"), 1);
    EXPECT_NEAR(r.epub->scale(), 0.55, 0.001);
}

TEST(FixedLayoutBookView, AMissingPageIsReportedAndTheSpreadStillShows)
{
    FixedReader r({ .missingPage = 3 });
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.delegate.count("failed"), 1);
    EXPECT_TRUE(r.delegate.failures.value(0).startsWith(r.spine(3)))
        << r.delegate.failures.value(0).toStdString();
    EXPECT_EQ(r.numbers().value(0), "3");
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.numbers(), (QStringList { "5" }));
    EXPECT_EQ(r.delegate.count("loading"), r.delegate.count("loaded"));
}

TEST(FixedLayoutBookView, FixedPagesAmongReflowableSections)
{
    // A reflowable book with one page laid out by its publisher.
    FixedReader r({ .pages = 3,
                    .spread = QString(),
                    .itemref = { {}, { "rendition:layout-pre-paginated" }, {} },
                    .bookFixed = false });
    EXPECT_TRUE(r.epub->isBookReflowable());
    EXPECT_NE(r.epub->contentControls(), nullptr);
    EXPECT_TRUE(r.epub->canResizeText());
    r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::paginated);
    while (r.epub->currentSectionIndex() == 0 && r.epub->hasNextPage())
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::fixed);
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 1 }));
    EXPECT_EQ(r.numbers(), (QStringList { "2" }));
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::paginated);
    EXPECT_EQ(r.epub->currentSectionIndex(), 2);
    // Back into the fixed page from the reflowable section's first page.
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 1 }));
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);
    EXPECT_EQ(r.epub->pageInSection(), r.epub->pagesInSection() - 1);
}

TEST(RightToLeftBookView, FixedPagesPairFromTheRight)
{
    FixedReader r({ .progression = QStringLiteral("rtl") });
    ASSERT_TRUE(r.open());
    // The first page of a spread stands on the right.
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 1, 0 }));
    EXPECT_EQ(r.numbers(), (QStringList { "2", "1" }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), r.spine(0));
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-fixed-rtl.png"));
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.numbers(), (QStringList { "4", "3" }));
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.numbers(), (QStringList { "5" }));
    EXPECT_GT(r.frames().value(0).left(), 499); // a lone last page on the right
    EXPECT_FALSE(r.epub->hasNextPage());
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.numbers(), (QStringList { "2", "1" }));
    EXPECT_FALSE(r.epub->hasPreviousPage());
}

namespace {

// A reflowable book whose pages turn from right to left: Hebrew text in
// documents marked right to left, or left-to-right text in a book whose
// spine asks for right-to-left pages.
std::shared_ptr<BookContentSource> rightToLeftBook(bool hebrew)
{
    EpubWriter writer;
    writer.setTitle(hebrew ? QStringLiteral("ספר") : QStringLiteral("Pages to the left"));
    writer.setLanguage(hebrew ? QStringLiteral("he") : QStringLiteral("en"));
    writer.setPageProgressionDirection(QStringLiteral("rtl"));
    if (hebrew)
        writer.setContentDirection(QStringLiteral("rtl"));
    for (int s = 0; s < 2; ++s) {
        EpubSection section(QStringLiteral("s%1").arg(s), QString());
        QString body;
        for (int p = 0; p < 24; ++p) {
            QString text = hebrew ? QStringLiteral("פסקה %1 בפרק %2. ").arg(p).arg(s)
                                  : QStringLiteral("Paragraph %1 of part %2. ").arg(p).arg(s);
            for (int w = 0; w < 10; ++w)
                text += hebrew ? QStringLiteral("מילים רבות הולכות לאורך הדף %1. ").arg(w)
                               : QStringLiteral("Words walk along the page %1. ").arg(w);
            body += EpubWriter::paragraph(text, QStringLiteral("s%1p%2").arg(s).arg(p));
        }
        section.body = body;
        writer.addSection(section);
    }
    return std::make_shared<BookContentSource>(QStringLiteral("rtl-book"),
                                               BookContent::openEpubData(writer.toByteArray()));
}

} // namespace

TEST(RightToLeftBookView, ColumnsTurnToTheLeftToBothEnds)
{
    for (const bool hebrew : { true, false }) {
        SCOPED_TRACE(hebrew ? "right-to-left text" : "left-to-right text, pages to the left");
        Reader r(rightToLeftBook(hebrew), QSize(800, 600));
        r.epub->contentControls()->setPaginatedView(true);
        ASSERT_TRUE(r.open());
        ASSERT_GT(r.epub->pagesInSection(), 2);
        EXPECT_FALSE(r.epub->hasPreviousPage());
        EXPECT_EQ(
            r.runInPage("getComputedStyle(document.getElementById('s0p0')).direction").toString(),
            hebrew ? "rtl" : "ltr");
        if (hebrew) { // right-to-left lines start at the right of the page, where its margin ends
            EXPECT_NEAR(r.runInPage("innerWidth - document.getElementById('s0p0').getClientRects()[0].right")
                            .toDouble(),
                        r.runInPage("parseFloat(getComputedStyle(document.documentElement).paddingRight)").toDouble(), 2);
        }
        const QString first = "document.getElementById('s0p0').getClientRects()[0].left";
        EXPECT_GE(r.runInPage(first).toDouble(), 0);
        std::optional<BookViewLocation> last = r.epub->currentLocation();
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->pageInSection(), 1);
        // The next page lies to the left: the first paragraph is off the page on the right.
        EXPECT_LT(r.runInPage("scrollX").toDouble(), 0);
        EXPECT_GE(r.runInPage(first).toDouble(), 800);
        EXPECT_EQ(r.epub->currentLocation()->compare(*last), Comparison::after);
        EXPECT_TRUE(r.probe(r.epub->currentLocation()).value("visible").toBool());
        EXPECT_TRUE(r.epub->hasPreviousPage());
        r.controller->view()->grab().save(testsupport::artifactPath(
            QStringLiteral("bookview-rtl-%1.png").arg(hebrew ? "hebrew" : "pages")));

        while (r.epub->hasNextPage()) {
            last = r.epub->currentLocation();
            ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
            EXPECT_EQ(r.epub->currentLocation()->compare(*last), Comparison::after);
            EXPECT_TRUE(r.probe(r.epub->currentLocation()).value("visible").toBool());
        }
        EXPECT_EQ(r.epub->currentSectionIndex(), 1);
        EXPECT_EQ(r.epub->pageInSection(), r.epub->pagesInSection() - 1);
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.delegate.count("pastLast"), 1);

        // Facing pages: the first column stands on the right; the place stays.
        ASSERT_TRUE(
            r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2)")); }));
        ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(true); }));
        EXPECT_GT(
            r.runInPage("document.getElementById('s0p0').getClientRects()[0].left").toDouble(),
            400);
        r.controller->view()->grab().save(testsupport::artifactPath(
            QStringLiteral("bookview-rtl-%1-facing.png").arg(hebrew ? "hebrew" : "pages")));
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        const BookViewLocation here = *r.epub->currentLocation();
        ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(false); }));
        EXPECT_TRUE(r.probe(here).value("visible").toBool());
    }
}

// A highlight on a fixed-layout page lets the page show through it, as the
// boxes over reflowable text do: its colour blends with the page's ground
// (white words on a blue ground, here), where an opaque mark would cover
// the ground, and the words drawn under it, with its own colour.
TEST(FixedLayoutBookView, AHighlightOnAFixedLayoutPageBlendsWithThePage)
{
    // A reader's store in a folder of the test's own, one yellow highlighter.
    struct Store
    {
        QTemporaryDir dir;
        std::shared_ptr<StorageDatabase> db
            = StorageDatabase::open(dir.filePath("store.sqlite"), StorageDatabase::UpgradePolicy::perform);
        std::shared_ptr<UserAnnotations> user = UserAnnotations::forEntity(
            db->root()->getOrCreateChild("reader"), { "Yellow" }, { QNHighlighterColorEnum::yellow });
    } store;
    FixedReader r({ .words = true });
    r.controller->setAnnotations(store.user->book("fixed-book"));
    ASSERT_TRUE(r.open());
    ASSERT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));
    const auto [from, to] = r.wordSpan(1, 0, 12);
    r.dragInView(from, to);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText == "Words written"; }, engineWait));
    r.epub->highlightSelectedText("menu");
    ASSERT_TRUE(
        testsupport::waitFor([&] { return r.epub->annotationLayer()->drawnHighlightCount() == 1; }, engineWait));
    // The selection goes, so that only the highlight lies over the words.
    r.runInPage("Array.from(document.querySelectorAll('iframe')).forEach(function(f){"
                "if(f.contentDocument)f.contentDocument.getSelection().removeAllRanges();})");
    // The mark's box in the view, its colour and the ground's.
    const QVariantList found = r.runInPage(
        "(function(){var fs=document.querySelectorAll('iframe');for(var i=0;i<fs.length;++i){"
        "var d=fs[i].contentDocument;var e=d&&d.querySelector('[data-pagemoor-highlight]');if(!e)continue;"
        "var f=fs[i].getBoundingClientRect();var s=f.width/fs[i].offsetWidth;var b=e.getBoundingClientRect();"
        "var w=d.defaultView;return [f.left+b.left*s,f.top+b.top*s,b.width*s,b.height*s,"
        "w.getComputedStyle(e).backgroundColor,w.getComputedStyle(d.getElementById('ground')).backgroundColor];}"
        "return [];})()").toList();
    ASSERT_EQ(found.size(), 6);
    const auto colour = [](const QString &css) {
        const QStringList c = QString(css).remove(QRegularExpression("[^0-9,]")).split(',');
        return c.size() >= 3 ? QColor(c[0].toInt(), c[1].toInt(), c[2].toInt()) : QColor();
    };
    const QColor mark = colour(found[4].toString());
    const QColor ground = colour(found[5].toString());
    ASSERT_TRUE(mark.isValid() && ground.isValid());
    const QColor blended((mark.red() * ground.red()) / 255, (mark.green() * ground.green()) / 255,
                         (mark.blue() * ground.blue()) / 255);
    const QRect box = QRectF(found[0].toDouble(), found[1].toDouble(), found[2].toDouble(), found[3].toDouble())
                          .toAlignedRect()
                          .adjusted(3, 3, -3, -3);
    ASSERT_GT(box.width() * box.height(), 100);
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12
            && std::abs(a.blue() - b.blue()) <= 12;
    };
    // The box on the screen: mostly the blend, hardly the mark's own colour.
    int asBlended = 0;
    int asMark = 0;
    int all = 0;
    EXPECT_TRUE(r.screenShows("fixed-highlight-blended.png", [&](const QImage &shot) {
        asBlended = asMark = all = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                ++all;
                asBlended += near(pixel, blended) ? 1 : 0;
                asMark += near(pixel, mark) ? 1 : 0;
            }
        }
        return asBlended > all / 3 && asMark < all / 20;
    })) << "blended " << asBlended << " of " << all << ", the mark's own colour " << asMark;
}

TEST(FixedLayoutBookView, ASelectionOnAPageOfASpreadIsHighlightedStoredAndDrawnAgain)
{
    QTemporaryDir dir;
    auto db = StorageDatabase::open(dir.filePath("store.sqlite"), StorageDatabase::UpgradePolicy::perform);
    auto user = UserAnnotations::forEntity(db->root()->getOrCreateChild("reader"), { "Green" },
                                           { QNHighlighterColorEnum::green });
    FixedBookOptions options;
    options.words = true;
    QString stored;
    {
        FixedReader r(options);
        r.controller->setAnnotations(user->book("fixed-book"));
        ASSERT_TRUE(r.open());
        ASSERT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));
        // "Words written" on the right-hand page.
        const auto [from, to] = r.wordSpan(1, 0, 12);
        r.dragInView(from, to);
        ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText == "Words written"; }, engineWait))
            << r.delegate.selectedText.toStdString();
        EXPECT_TRUE(r.delegate.canBeHighlighted);
        ASSERT_TRUE(r.delegate.selectedRange);
        const auto start = BookViewLocation::fromCfi(r.delegate.selectedRange->startLocation.getCFI());
        ASSERT_TRUE(start && start->cfi());
        EXPECT_EQ(start->cfi()->spineIndex(), 1); // the page it was made on, not the spread's first
        ASSERT_TRUE(r.delegate.menuLocation);
        EXPECT_GT(r.delegate.menuLocation->targetRect.left(), 500); // over the right-hand page

        r.epub->highlightSelectedText("menu");
        ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.highlightsCreated.size() == 1; }, engineWait));
        ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->annotationLayer()->drawnHighlightCount() == 1; },
                                    engineWait));
        const auto highlights = user->book("fixed-book")->highlights();
        ASSERT_EQ(highlights->count(), 1);
        EXPECT_EQ(highlights->getSelectionText(highlights->tokens().first()), "Words written");
        stored = highlights->getTextRange(highlights->tokens().first())->getCFI();
    }
    // Opened again, the page draws it, and a click on it selects it.
    FixedReader r(options);
    r.controller->setAnnotations(user->book("fixed-book"));
    ASSERT_TRUE(r.open());
    ASSERT_TRUE(
        testsupport::waitFor([&] { return r.epub->annotationLayer()->drawnHighlightCount() == 1; }, engineWait));
    const QVariant drawn = r.runInPage(
        "Array.from(document.querySelectorAll('iframe')).map(function(f){var d=f.contentDocument;"
        "return d?Array.from(d.querySelectorAll('[data-pagemoor-highlight]')).map(function(s){return s.textContent;})"
        ".join(''):'';})");
    EXPECT_EQ(drawn.toStringList(), (QStringList { "", "Words written" }));
    ASSERT_TRUE(r.framesDrawn()) << "the drawn highlight is on the screen";
    r.controller->view()->grab().save(testsupport::artifactPath("fixed-highlight-reopened.png"));
    const QVariantList box = r.runInPage(
        "(function(){var fs=document.querySelectorAll('iframe');for(var i=0;i<fs.length;++i){"
        "var d=fs[i].contentDocument;var e=d&&d.querySelector('[data-pagemoor-highlight]');if(!e)continue;"
        "var f=fs[i].getBoundingClientRect();var s=f.width/fs[i].offsetWidth;var b=e.getBoundingClientRect();"
        "return [f.left+(b.left+b.width/2)*s,f.top+(b.top+b.height/2)*s];}return [];})()").toList();
    ASSERT_EQ(box.size(), 2);
    const QPoint middle(int(box[0].toDouble()), int(box[1].toDouble()));
    QWidget *target = r.epub->webView()->focusProxy();
    QTest::mouseMove(target, middle);
    QTest::mouseClick(target, Qt::LeftButton, {}, middle);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.highlightsTapped.size() == 1; }, engineWait));
    EXPECT_EQ(user->book("fixed-book")->highlights()->getTextRange(r.delegate.highlightsTapped.first())->getCFI(),
              stored);
}

namespace {

// The smallest rectangle that holds every strongly coloured pixel.
QRect colouredArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (QColor(image.pixel(x, y)).saturation() > 80)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

TEST(FixedLayoutBookView, PicturesThatDeclareNoSizeFitAndZoomAsPagesDo)
{
    // Pages laid out by their publisher that give no size of their own: a
    // picture in the reading order (with the document it falls back to) and
    // a document that holds one picture alone, larger and smaller than the view.
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Plates"));
    writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    writer.addMeta(QStringLiteral("rendition:spread"), QStringLiteral("none"));
    EpubSection fallback(QStringLiteral("plate-page"), QString());
    fallback.inSpine = false;
    fallback.body = QStringLiteral("<img src=\"../images/plate.png\" alt=\"A plate\"/>");
    writer.addSection(fallback);
    EpubSection plate(QStringLiteral("plate"), QString());
    plate.href = QStringLiteral("images/plate.png");
    plate.mediaType = QStringLiteral("image/png");
    plate.bytes = EpubWriter::pngImage(1200, 1577, "#c0392b");
    plate.fallback = fallback.id;
    writer.addSection(plate);
    writer.addFile(QStringLiteral("images/small.png"), EpubWriter::pngImage(600, 837, "#2980b9"),
                   QStringLiteral("image/png"));
    EpubSection small(QStringLiteral("small"), QString());
    small.body = QStringLiteral("<div><img src=\"../images/small.png\" alt=\"A small plate\"/></div>");
    writer.addSection(small);
    Reader r(std::make_shared<BookContentSource>(QStringLiteral("plates"), BookContent::openEpubData(writer.toByteArray())),
             QSize(915, 940));
    ASSERT_TRUE(r.open());
    auto frame = [&] {
        const QVariantList f = r.runInPage("(function(){var f=document.querySelector('iframe');if(!f)return [];"
                                           "var b=f.getBoundingClientRect();return [b.left,b.top,b.width,b.height];})()")
                                   .toList();
        return f.size() == 4 ? QRectF(f[0].toDouble(), f[1].toDouble(), f[2].toDouble(), f[3].toDouble()) : QRectF();
    };
    const struct
    {
        const char *name;
        QSize size;
    } pictures[] = { { "plate", { 1200, 1577 } }, { "small", { 600, 837 } } };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(pictures[i].name);
        const QSizeF size = pictures[i].size;
        if (i > 0)
            ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        ASSERT_EQ(r.epub->shownPages(), QList<int>({ i }));
        // Whole, as high as the view, in its middle; the picture fills its page.
        const double whole = std::min(915 / size.width(), 940 / size.height());
        const QRectF page = frame();
        EXPECT_NEAR(page.height(), 940, 1.5);
        EXPECT_NEAR(page.width(), size.width() * whole, 1.5);
        EXPECT_NEAR(page.center().x(), 915 / 2.0, 1.5);
        EXPECT_NEAR(r.epub->scale(), whole, 0.01);
        QImage shot;
        ASSERT_TRUE(r.screenShows(QStringLiteral("fixed-picture-%1.png").arg(QLatin1String(pictures[i].name)),
                                  [&](const QImage &screen) {
                                      const QRect shown = colouredArea(screen);
                                      return std::abs(shown.height() - 940) <= 2
                                          && std::abs(shown.width() - page.width()) <= 2;
                                  },
                                  &shot))
            << "coloured " << colouredArea(shot).width() << " x " << colouredArea(shot).height();
        EXPECT_NEAR(colouredArea(shot).center().x(), page.center().x(), 2);

        // Fit Width: as wide as the room, a scroller for the rest.
        const int before = r.delegate.count("scaleChanged");
        r.epub->fitToWidth();
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                const double room = r.runInPage("document.documentElement.clientWidth").toDouble();
                return r.delegate.count("scaleChanged") > before && std::abs(frame().width() - room) < 1.5;
            },
            engineWait));
        EXPECT_GT(r.epub->scale(), whole + 0.01);
        // Fit Height: whole again, as high as the view.
        const int fitted = r.delegate.count("scaleChanged");
        r.epub->fitToHeight();
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return r.delegate.count("scaleChanged") > fitted && std::abs(frame().height() - 940) < 1.5; },
            engineWait));
        EXPECT_NEAR(r.epub->scale(), whole, 0.01);
    }
}

TEST(FixedLayoutBookView, ScrollingOnThroughTheBookCarriesOnThroughFixedLayoutPages)
{
    // A reflowable book with two pages laid out by their publisher in its
    // middle, scrolled on through with the wheel, down to its end and back:
    // whole pages turn with it, pages larger than the view scroll on.
    for (const bool fitWidth : { false, true }) {
        SCOPED_TRACE(fitWidth ? "pages fitted to the width" : "whole pages");
        FixedReader r({ .pages = 4,
                        .spread = QString(),
                        .itemref = { {}, { "rendition:layout-pre-paginated" }, { "rendition:layout-pre-paginated" }, {} },
                        .bookFixed = false },
                      QSize(800, 600));
        r.epub->setContinuousScroll(true);
        if (fitWidth)
            r.epub->fitToWidth();
        ASSERT_TRUE(r.open());
        QList<int> sections { 0 };
        auto scrollOnTo = [&](int section, int dy) {
            QElapsedTimer clock;
            clock.start();
            qint64 next = 0;
            return testsupport::waitFor(
                [&] {
                    const int now = r.epub->currentSectionIndex();
                    if (!r.epub->isLoading() && sections.last() != now)
                        sections.append(now);
                    if (now == section && !r.epub->isLoading())
                        return true;
                    if (clock.elapsed() >= next && !r.epub->isLoading()) {
                        // A wheel's notch at a time, as a person scrolls.
                        next = clock.elapsed() + 80;
                        QWidget *target = r.epub->webView()->focusProxy();
                        const QPoint centre(400, 300);
                        QWheelEvent event(centre, target->mapToGlobal(centre), QPoint(), QPoint(0, dy), Qt::NoButton,
                                          Qt::NoModifier, Qt::NoScrollPhase, false);
                        QApplication::sendEvent(target, &event);
                    }
                    return false;
                },
                engineWait * 2);
        };
        ASSERT_TRUE(scrollOnTo(3, -120)) << "stopped in section " << r.epub->currentSectionIndex();
        EXPECT_EQ(sections, (QList<int> { 0, 1, 2, 3 }));
        ASSERT_TRUE(scrollOnTo(0, 120)) << "stopped in section " << r.epub->currentSectionIndex();
        EXPECT_EQ(sections, (QList<int> { 0, 1, 2, 3, 2, 1, 0 }));
    }
}

TEST(FixedLayoutBookView, ReadAloudSpeaksEachPageOfASpreadInTheBooksOrderAndMarksItsSentenceThere)
{
    FixedReader r({ .pages = 4, .words = true });
    ASSERT_TRUE(r.open());
    ASSERT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));
    const std::shared_ptr<tessellor::QNSpeechTextSource> source = r.epub->speechTextSource();
    ASSERT_TRUE(source) << "a book of fixed-layout pages alone is read aloud too";
    const auto texts = [](const QList<tessellor::QNSpeechTextBlock> &blocks) {
        QStringList out;
        for (const tessellor::QNSpeechTextBlock &block : blocks)
            out.append(block.text);
        return out;
    };
    const auto onPage = [&](const QList<tessellor::QNSpeechTextBlock> &blocks, int page) {
        for (const tessellor::QNSpeechTextBlock &block : blocks) {
            if (block.section != page || !block.location
                || !block.location->getCFI().startsWith(r.spine(page).chopped(1) + QLatin1Char('!')))
                return false;
        }
        return !blocks.isEmpty();
    };

    // From the spread shown: its first page in the book, whole, each block
    // placed on that page.
    const auto first = QCoro::waitFor(source->blocksFromPageStart({}));
    ASSERT_EQ(texts(first), (QStringList { "1", "to the last page", "Words written on page 1" }));
    EXPECT_TRUE(onPage(first, 0));
    // A place on a page starts at it; the filter holds on the pages too.
    ASSERT_TRUE(first.last().location);
    const auto fromPlace = QCoro::waitFor(source->blocksFromLocation(*first.last().location, {}));
    EXPECT_EQ(texts(fromPlace), (QStringList { "Words written on page 1" }));
    tessellor::QNBookSpeechFilterOptions noLinks;
    noLinks.filterHyperlinks = true;
    EXPECT_EQ(texts(QCoro::waitFor(source->blocksFromPageStart(noLinks))),
              (QStringList { "1", "Words written on page 1" }));

    // Then the other page of the spread, which shows already.
    const auto second = QCoro::waitFor(source->blocksAfter(first.last(), {}));
    ASSERT_EQ(texts(second), (QStringList { "2", "A square", "Words written on page 2" }));
    EXPECT_TRUE(onPage(second, 1));
    EXPECT_EQ(r.epub->shownPages(), (QList<int> { 0, 1 }));

    // The sentence spoken is marked on its own page, over its words.
    const auto drawing = [&] {
        return r.runInPage(QStringLiteral("window.__pagemoorEngineParts.speechDrawing()")).toMap();
    };
    source->markSpokenText(second.last(), 6, 7, true);
    ASSERT_TRUE(testsupport::waitFor([&] { return drawing().value("section").toInt() == 1; }, engineWait));
    const QVariantMap drawn = drawing();
    EXPECT_EQ(drawn.value("text").toString(), QStringLiteral("written"));
    EXPECT_TRUE(drawn.value("inSight").toBool());
    const QVariantList rects = drawn.value("rects").toList();
    ASSERT_FALSE(rects.isEmpty());
    const QVariantMap box = rects.first().toMap();
    const QRectF mark(box.value("x").toDouble(), box.value("y").toDouble(), box.value("w").toDouble(),
                      box.value("h").toDouble());
    const QList<QRectF> frames = r.frames();
    ASSERT_EQ(frames.size(), 2);
    EXPECT_TRUE(frames[1].contains(mark)) << "the right page holds the mark";
    // Over the page's ground the mark blends as the page's highlights do
    // (multiplied: the ground and the words keep showing through it).
    const QColor ground = QColor(QLatin1String(pageColours[1]));
    const QColor colour(QStringLiteral("#9cc8ff"));
    const QColor blended((colour.red() * ground.red()) / 255, (colour.green() * ground.green()) / 255,
                         (colour.blue() * ground.blue()) / 255);
    const QRect inside = mark.toAlignedRect().adjusted(2, 2, -2, -2);
    int asBlended = 0;
    int all = 0;
    EXPECT_TRUE(r.screenShows("bookview-fixed-speech-mark.png", [&](const QImage &shot) {
        asBlended = all = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                ++all;
                asBlended += std::abs(pixel.red() - blended.red()) <= 12
                        && std::abs(pixel.green() - blended.green()) <= 12
                        && std::abs(pixel.blue() - blended.blue()) <= 12
                    ? 1
                    : 0;
            }
        }
        return asBlended > all / 3;
    })) << "blended " << asBlended << " of " << all;

    // Past the spread: the next one shows, its first page read.
    const auto third = QCoro::waitFor(source->blocksAfter(second.last(), {}));
    ASSERT_EQ(texts(third), (QStringList { "3", "Words written on page 3" }));
    EXPECT_TRUE(onPage(third, 2));
    EXPECT_TRUE(testsupport::waitFor([&] { return r.epub->shownPages() == QList<int> { 2, 3 }; }, engineWait));
    source->markSpokenText(third.last(), 0, 5, true);
    ASSERT_TRUE(testsupport::waitFor([&] { return drawing().value("section").toInt() == 2; }, engineWait));
    EXPECT_EQ(drawing().value("text").toString(), QStringLiteral("Words"));
    source->clearSpokenText();
    EXPECT_TRUE(testsupport::waitFor([&] { return drawing().isEmpty(); }, engineWait));
    // After the last page, nothing more.
    const auto fourth = QCoro::waitFor(source->blocksAfter(third.last(), {}));
    ASSERT_FALSE(fourth.isEmpty());
    EXPECT_TRUE(QCoro::waitFor(source->blocksAfter(fourth.last(), {})).isEmpty());
}
