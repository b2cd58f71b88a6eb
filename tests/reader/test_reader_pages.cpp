// How a reader window lays out the pages of published kinds of books:
// fixed-layout spreads fit the window, each centred where the first stood,
// turn with every key press, have no page buttons over them and show their
// first page's number in the page field; Double Page shows two pages side by side where
// the window is wide enough, and lines keep a readable length.
#include "ReaderTesting.h"

#include "app/reader/BookState.h"
#include "app/reader/commands/ReaderMenuAction.h"

#include "support/PageFrames.h"
#include "support/Waits.h"

#include "tessellor/bookview/epub/EpubBookViewController.h"

#include <QApplication>
#include <QLineEdit>
#include <QWebEngineView>

#include <optional>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// Pages of 600 by 800 that the publisher pairs as spreads, with a printed
// page number each.
QByteArray spreadsBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Harbour Pictures"));
    writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    writer.addMeta(QStringLiteral("rendition:spread"), QStringLiteral("landscape"));
    for (int i = 0; i < 8; ++i) {
        EpubSection page(QStringLiteral("p%1").arg(i), i == 0 ? QStringLiteral("Cover") : QString());
        page.viewport = QStringLiteral("width=600, height=800");
        page.style = QStringLiteral("html, body { margin: 0; padding: 0; width: 600px; height: 800px; }");
        page.body = QStringLiteral("<div style=\"width:600px;height:800px;background:#2980b9\">"
                                   "<p style=\"margin:0;font-size:120px;color:#fff\">%1</p></div>")
                        .arg(i + 1);
        writer.addSection(page);
    }
    writer.setPageCount(8);
    return writer.toByteArray();
}

QByteArray proseBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Long Road"));
    for (int i = 1; i <= 2; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        QString body;
        for (int p = 0; p < 30; ++p) {
            QString text = QStringLiteral("Paragraph %1.").arg(p);
            for (int w = 0; w < 12; ++w)
                text += QStringLiteral(" The road ran on past the farms and over the hill.");
            body += EpubWriter::paragraph(text, QStringLiteral("s%1p%2").arg(i).arg(p));
        }
        section.body = body;
        writer.addSection(section);
    }
    return writer.toByteArray();
}

// Vertical writing, as Japanese books have it: the lines run down, and a
// section scrolls across.
QByteArray verticalBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("A Vertical Story")).setLanguage("ja").setPageProgressionDirection("rtl");
    for (int i = 1; i <= 2; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("第%1章").arg(i));
        section.style = QStringLiteral("html { writing-mode: vertical-rl; -epub-writing-mode: vertical-rl; }");
        section.body = EpubWriter::paragraphs(QStringLiteral("s%1p").arg(i), 24,
                                              QStringLiteral("吾輩は猫である。名前はまだ無い。"));
        writer.addSection(section);
    }
    return writer.toByteArray();
}

// A book of the library open in a reader window.
struct OpenBook
{
    OpenBook(const QString &id, const QByteArray &bytes) : model(session.book(id, bytes))
    {
        // The pages have the window's width: no contents panel opens beside them.
        BookState(id).setShowTOCOnOpen(false);
        opened = openAndWait(session, &model, reader);
        epub = opened ? qobject_cast<tessellor::EpubBookViewController *>(reader.engine) : nullptr;
        if (opened && !epub)
            opened = ::testing::AssertionFailure() << "not the view of an EPUB book";
        window = session.windows->readerWindow.get();
    }

    ReaderSession session;
    BookViewModel model;
    OpenReader reader;
    ::testing::AssertionResult opened = ::testing::AssertionFailure();
    tessellor::EpubBookViewController *epub = nullptr;
    QWidget *window = nullptr;
};

QVariant inPage(tessellor::EpubBookViewController *epub, const QString &code)
{
    bool answered = false;
    const QVariant value = testsupport::runInPage(epub->webView()->page(), code, &answered, engineWait);
    EXPECT_TRUE(answered) << qPrintable(code);
    return value;
}

// The pages shown, as they stand in the view, and the room they have.
struct SpreadFrames
{
    QSizeF room;
    QList<QRectF> frames;
};

SpreadFrames spreadFrames(tessellor::EpubBookViewController *epub)
{
    const QVariantList values = inPage(epub, QStringLiteral(
        "(function(){var r=document.documentElement,out=[r.clientWidth,r.clientHeight];"
        "document.querySelectorAll('#pagemoor-pages > iframe').forEach(function(f){"
        "var b=f.getBoundingClientRect();out.push(b.left,b.top,b.width,b.height);});return out;})()")).toList();
    SpreadFrames result;
    if (values.size() < 2)
        return result;
    result.room = QSizeF(values[0].toDouble(), values[1].toDouble());
    for (int i = 2; i + 3 < values.size(); i += 4)
        result.frames.append(QRectF(values[i].toDouble(), values[i + 1].toDouble(), values[i + 2].toDouble(),
                                    values[i + 3].toDouble()));
    return result;
}

// Two pages of 600 by 800 side by side, meeting at the spine, the pair as
// large as the room allows and centred in it; empty when they are so.
QString spreadFault(const SpreadFrames &shown)
{
    const auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 1.0; };
    if (shown.frames.size() != 2)
        return QStringLiteral("%1 pages shown").arg(shown.frames.size());
    const QRectF &left = shown.frames[0];
    const QRectF &right = shown.frames[1];
    const QRectF both = left | right;
    QString fault;
    if (!near(left.right(), right.left()) || !near(left.top(), right.top()) || !near(left.size().width(), right.width())
        || !near(left.height(), right.height()))
        fault += QStringLiteral(" not side by side at one size;");
    if (std::abs(left.width() / left.height() - 0.75) > 0.01)
        fault += QStringLiteral(" not in the pages' shape;");
    if (!near(both.left(), shown.room.width() - both.right()) || !near(both.top(), shown.room.height() - both.bottom()))
        fault += QStringLiteral(" not centred;");
    if (!near(both.width(), shown.room.width()) && !near(both.height(), shown.room.height()))
        fault += QStringLiteral(" not fitted;");
    if (fault.isEmpty())
        return fault;
    return fault + QStringLiteral(" pages at %1,%2 %3x%4 and %5,%6 %7x%8 in %9x%10")
                       .arg(left.x()).arg(left.y()).arg(left.width()).arg(left.height())
                       .arg(right.x()).arg(right.y()).arg(right.width()).arg(right.height())
                       .arg(shown.room.width()).arg(shown.room.height());
}

} // namespace

TEST(ReaderPages, FixedLayoutSpreadsFitTheWindowTurnWithEveryKeyAndHaveNoPageButtons)
{
    OpenBook book(QStringLiteral("harbour"), spreadsBook());
    ASSERT_TRUE(book.opened);
    auto *epub = book.epub;
    QWidget *window = book.window;
    ASSERT_GT(book.reader.container->contentsView()->width(), book.reader.container->contentsView()->height());
    // The book's first opening fits its pages to the window's height: the
    // spread stays within the window's sides, with nothing to scroll.
    ASSERT_TRUE(testsupport::waitFor([&] { return epub->isFitToHeight() && epub->shownPages().size() == 2; }, engineWait));
    const QString overflow = QStringLiteral(
        "(function(){var r=document.scrollingElement||document.documentElement;"
        "return Math.max(r.scrollWidth-r.clientWidth,r.scrollHeight-r.clientHeight);})()");
    ASSERT_TRUE(testsupport::waitFor([&] { return inPage(epub, overflow).toInt() <= 1; }, engineWait))
        << "the spread is larger than the view by " << inPage(epub, overflow).toInt();
    // Every spread sits alike, and the page field names its first page.
    auto *pageField = window->findChild<QLineEdit *>(QStringLiteral("pageLabel"));
    ASSERT_TRUE(pageField);
    SpreadFrames frames;
    EXPECT_TRUE(testsupport::waitFor([&] { return spreadFault(frames = spreadFrames(epub)).isEmpty(); }, engineWait))
        << qPrintable(spreadFault(frames));
    const QList<QRectF> firstFrames = frames.frames;
    EXPECT_TRUE(testsupport::waitFor([&] { return pageField->text() == QStringLiteral("1"); }, engineWait))
        << qPrintable(pageField->text());
    saveScreenshot(window, QStringLiteral("spread-fitted"));

    // Each press of the right arrow shows the next spread, and no page
    // button stands over the pages.
    QList<int> shown = epub->shownPages();
    book.reader.engine->view()->setFocus();
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        pressKey(window, Qt::Key_Right);
        ASSERT_TRUE(testsupport::waitFor([&] { return epub->shownPages() != shown && !epub->isLoading(); }, engineWait))
            << "shows page " << epub->shownPages().value(0);
        EXPECT_EQ(epub->shownPages().value(0), shown.value(0) + 2);
        shown = epub->shownPages();
        EXPECT_TRUE(testsupport::waitFor([&] { return spreadFault(frames = spreadFrames(epub)).isEmpty(); }, engineWait))
            << qPrintable(spreadFault(frames));
        EXPECT_EQ(frames.frames, firstFrames);
        const QString label = QString::number(2 * press + 1);
        EXPECT_TRUE(testsupport::waitFor([&] { return pageField->text() == label; }, engineWait))
            << "pages " << 2 * press + 1 << " and " << 2 * press + 2 << " show as page " << qPrintable(pageField->text());
        EXPECT_FALSE(book.reader.container->backButton()->isVisible());
        EXPECT_FALSE(book.reader.container->forwardButton()->isVisible());
    }
    saveScreenshot(window, QStringLiteral("spread-after-keys"));
}

TEST(ReaderPages, DoublePageShowsTwoPagesWhereTheWindowIsWideAndLinesStayReadable)
{
    OpenBook book(QStringLiteral("road"), proseBook());
    ASSERT_TRUE(book.opened);
    auto *epub = book.epub;
    QWidget *window = book.window;
    window->resize(1500, 800);
    ASSERT_TRUE(testsupport::waitFor([&] { return epub->pageSize().width() > 1100 && !epub->isLoading(); }, engineWait))
        << epub->pageSize().width();
    // Scrolled in a wide window: one column of lines no longer than a
    // readable measure, in the middle of the page.
    const QString lineWidth = QStringLiteral(
        "(function(){var r=document.getElementById('s1p1').getClientRects()[0];"
        "return [r.width/parseFloat(getComputedStyle(document.documentElement).fontSize), r.left, innerWidth-r.right];})()");
    QVariantList line = inPage(epub, lineWidth).toList();
    ASSERT_EQ(line.size(), 3);
    EXPECT_LE(line[0].toDouble(), 35);
    EXPECT_NEAR(line[1].toDouble(), line[2].toDouble(), 24);
    saveScreenshot(window, QStringLiteral("wide-scrolled"));

    // Double Page from the reader's View menu: two pages side by side.
    book.reader.controller->perform(ReaderMenuAction::toggleDoublePage);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return epub->layout() == tessellor::EpubBookViewController::Layout::paginated && epub->columnsShown() == 2; },
        engineWait))
        << "columns " << epub->columnsShown();
    EXPECT_FALSE(book.reader.container->backButton()->isVisible());
    EXPECT_FALSE(book.reader.container->forwardButton()->isVisible());
    saveScreenshot(window, QStringLiteral("wide-double-page"));

    // A narrow window holds one page.
    window->resize(700, 800);
    ASSERT_TRUE(testsupport::waitFor([&] { return epub->columnsShown() == 1; }, engineWait));
    saveScreenshot(window, QStringLiteral("narrow-double-page"));
    window->resize(1500, 800);
    ASSERT_TRUE(testsupport::waitFor([&] { return epub->columnsShown() == 2; }, engineWait));
}

TEST(ReaderPages, PdfPagesStandOnAGroundThatShowsTheirEdges)
{
    testsupport::PdfWriter pdf;
    pdf.setPageCount(3);
    ReaderSession session;
    // The pages have the window's width: no contents panel opens beside them.
    BookState(QStringLiteral("charts")).setShowTOCOnOpen(false);
    BookViewModel model(session.book(QStringLiteral("charts"), pdf.toByteArray(), tessellor::QNContentKind::pdf));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    QWidget *pages = reader.engine->view();
    // The page is white; beside it, the ground is not.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const QImage shot = pages->grab().toImage();
            const QColor page(shot.pixel(shot.width() / 2, shot.height() / 2));
            const QColor ground(shot.pixel(3, shot.height() / 2));
            return page.lightness() > 250 && ground.lightness() < 240;
        },
        engineWait));
    saveScreenshot(session.windows->readerWindow.get(), QStringLiteral("pdf-pages"));
}

// The Next button of a scrolled section stands over the page's foot: in a
// book whose lines run down, above the scroll bar along the bottom, as far
// as it stands above the view's foot where nothing scrolls across.
TEST(ReaderPages, TheNextButtonStandsAboveTheScrollBarOfASectionThatScrollsAcross)
{
    const struct
    {
        const char *name;
        QByteArray (*write)();
        bool scrollsAcross;
    } books[] = { { "road", proseBook, false }, { "story", verticalBook, true } };
    std::optional<int> standsAbove;
    for (const auto &b : books) {
        SCOPED_TRACE(b.name);
        OpenBook book(QString::fromLatin1(b.name), b.write());
        ASSERT_TRUE(book.opened);
        auto *epub = book.epub;
        ASSERT_EQ(epub->layout(), tessellor::EpubBookViewController::Layout::scrolled);
        // Where the page lays out down to: the scroll bar's top, or the foot.
        const auto barTop = [&] {
            const QVariantList room = inPage(epub, QStringLiteral(
                "[innerHeight, document.documentElement.clientHeight]")).toList();
            const int bar = room.size() == 2 ? room[0].toInt() - room[1].toInt() : -1;
            return std::make_pair(bar, epub->webView()->mapTo(book.reader.container->theView(),
                                                              QPoint(0, epub->webView()->height() - bar)).y());
        };
        QWidget *next = book.reader.container->forwardButton();
        std::pair<int, int> bar;
        ASSERT_TRUE(testsupport::waitFor([&] {
            bar = barTop();
            return !epub->isLoading() && (bar.first > 0) == b.scrollsAcross
                && epub->bottomScrollBarHeight() == bar.first;
        }, engineWait)) << "a scroll bar of " << bar.first << " reported as " << epub->bottomScrollBarHeight();
        const int gap = bar.second - next->geometry().bottom();
        EXPECT_GT(gap, 0) << "Next ends at " << next->geometry().bottom() << ", the page's room at " << bar.second;
        if (standsAbove) {
            EXPECT_EQ(gap, *standsAbove);
        }
        standsAbove = gap;
        saveScreenshot(book.window, QStringLiteral("next-button-%1").arg(QLatin1String(b.name)));
    }
}
