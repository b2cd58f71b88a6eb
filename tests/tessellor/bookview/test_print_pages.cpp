// Printed pages of a book: the page-label range of an EPUB book laid out by
// the web engine one sheet per page, a PDF book's own pages, and the print
// service's files and history.
#include "support/EpubWriter.h"
#include "support/LoopbackHttpServer.h"
#include "support/PdfWriter.h"
#include "support/QtPrinters.h"
#include "support/TestArtifacts.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/PrintPages.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

class SchemeEnvironment : public ::testing::Environment
{
public:
    // Runs once before the first test, so the scheme is registered by the time a test loads a
    // book.
    void SetUp() override { registerBookScheme(); }
};
// The registration happens while globals are initialised, before the tests are run. GoogleTest
// takes ownership of the environment and deletes it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new SchemeEnvironment);

const QSize kSheet(425, 550);

// Which of the page colours a picture shows, by its pixels (sampled).
QStringList coloursIn(const QImage &image)
{
    // The result follows the order of this table and not the place on the sheet. A sheet with
    // black above red gives red, black, so expected lists must be written in table order.
    const struct
    {
        const char *name;
        QColor colour;
    } marks[] = { { "red", QColor(200, 0, 0) }, { "green", QColor(0, 160, 0) }, { "blue", QColor(0, 0, 200) },
                  { "gold", QColor(220, 170, 0) }, { "black", QColor(0, 0, 0) } };
    QStringList seen;
    for (const auto &mark : marks) {
        int hits = 0;
        // Looks at every third pixel of every third row, about one in nine. More than 20 hits
        // therefore stand for an area of roughly 190 pixels or more, which leaves out specks and
        // thin edges.
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3) {
                const QColor c(image.pixel(x, y));
                // Allows each channel to be off by up to 29, for blending at edges and scaling.
                // Any two colours in the table differ by at least 60 in some channel, so no pixel
                // counts for two of them. A new colour has to keep that distance.
                if (std::abs(c.red() - mark.colour.red()) < 30 && std::abs(c.green() - mark.colour.green()) < 30
                    && std::abs(c.blue() - mark.colour.blue()) < 30)
                    ++hits;
            }
        if (hits > 20)
            seen.append(QString::fromLatin1(mark.name));
    }
    return seen;
}

// The block holds no text, whose dark pixels could be counted as black.
QString block(const char *colour, int height = 120)
{
    return QStringLiteral("<div style=\"background:%1;height:%2px\"></div>").arg(QString::fromLatin1(colour)).arg(height);
}

// One arg call fills both places: label 6a gives the id pg6a and the title 6a. The page list below
// points to these ids.
QString pageBreak(const QString &label)
{
    return QStringLiteral("<span epub:type=\"pagebreak\" role=\"doc-pagebreak\" id=\"pg%1\" title=\"%1\"></span>").arg(label);
}

// Pages 1-2 in the first section, 3-4 in the second (a tall page 4), 5 in
// the third; each page a block of its own colour. Labels "6" twice in a row.
QString writeBook(const QTemporaryDir &dir, const QString &extraBody = {})
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Coloured pages"));
    EpubSection one(QStringLiteral("s1"), QString());
    one.body = pageBreak("1") + block("rgb(0,0,0)") + pageBreak("2") + block("rgb(220,170,0)");
    EpubSection two(QStringLiteral("s2"), QString());
    // Blocks of 3000 and 200 pixels make page 4 at least 3200 pixels tall, with blue at its very
    // end. Fitted to a sheet of 550, the blue block is at most about 34 pixels high, which is
    // still enough for the sampling to find it.
    two.body = pageBreak("3") + block("rgb(200,0,0)") + extraBody + pageBreak("4") + block("rgb(0,160,0)", 3000)
        + block("rgb(0,0,200)", 200);
    EpubSection three(QStringLiteral("s3"), QString());
    three.body = pageBreak("5") + block("rgb(220,170,0)") + pageBreak("6a") + block("rgb(0,0,0)") + pageBreak("6b")
        + block("rgb(200,0,0)") + pageBreak("7") + block("rgb(0,160,0)");
    writer.addSection(one).addSection(two).addSection(three);
    // The label comes from the entry and the place from the link. Both 6 entries share a label but
    // point to different breaks, pg6a and pg6b.
    for (const auto &[label, href] : QList<std::pair<QString, QString>> {
             { "1", "text/s1.xhtml#pg1" }, { "2", "text/s1.xhtml#pg2" }, { "3", "text/s2.xhtml#pg3" },
             { "4", "text/s2.xhtml#pg4" }, { "5", "text/s3.xhtml#pg5" }, { "6", "text/s3.xhtml#pg6a" },
             { "6", "text/s3.xhtml#pg6b" }, { "7", "text/s3.xhtml#pg7" } })
        writer.addPageListEntry(label, href);
    const QString path = dir.filePath(QStringLiteral("coloured.epub"));
    return writer.write(path) ? path : QString();
}

std::shared_ptr<Book> bookAt(const QString &id, const QString &path, QNContentKind kind = QNContentKind::epub)
{
    BookRecord record;
    record.id = id;
    record.contentKind = kind;
    record.contentPath = path;
    record.isDownloaded = true;
    return Book::get(record);
}

// Holds either the pictures or the error of one rendering, so tests can check a refusal without
// catching anything themselves.
struct Rendered
{
    QList<QImage> images;
    std::optional<TessellorError> error;
};

Rendered render(const std::shared_ptr<Book> &book, const QString &from, const QString &to)
{
    Rendered result;
    // The lambda is a coroutine that reaches the locals through its closure, so the closure needs
    // a name and must live until waitFor returns. Only a TessellorError is stored; other
    // exceptions pass on to the test.
    auto task = [&]() -> QCoro::Task<> {
        try {
            auto source = std::make_shared<BookContentSource>(book->id(), co_await book->loadContent());
            result.images = co_await PrintPageRenderer::render(source, from, to, kSheet);
        } catch (const TessellorError &error) {
            result.error = error;
        }
    };
    QCoro::waitFor(task());
    return result;
}

} // namespace

TEST(PrintPages, EachPageOfTheRangeIsOneSheetHoldingOnlyItsOwnContent)
{
    QTemporaryDir dir;
    const QString path = writeBook(dir);
    ASSERT_FALSE(path.isEmpty());
    auto book = bookAt(QStringLiteral("print-coloured"), path);
    // From 2 to 5 gives four sheets: gold for page 2, red for 3, green and blue for 4, gold for 5.
    // From 6 to 7 gives two, since both breaks labelled 6 share a sheet.
    const struct
    {
        const char *from;
        const char *to;
        QList<QStringList> colours; // of each sheet
    } cases[] = {
        // Across sections: page 2 ends with its section, page 5 starts the next.
        { "2", "5", { { "gold" }, { "red" }, { "green", "blue" }, { "gold" } } },
        { "3", "3", { { "red" } } },
        // Two entries of one label are one page.
        { "6", "7", { { "red", "black" }, { "green" } } },
        { "1", "1", { { "black" } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + "-" + c.to);
        const Rendered rendered = render(book, QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        ASSERT_FALSE(rendered.error) << rendered.error->what();
        // Stops the case when the count is wrong, as the loop below uses the same index for the
        // expected colours.
        ASSERT_EQ(rendered.images.size(), c.colours.size());
        for (qsizetype i = 0; i < rendered.images.size(); ++i) {
            EXPECT_EQ(rendered.images[i].size(), kSheet);
            rendered.images[i].save(testsupport::artifactPath(QStringLiteral("print-%1-%2-sheet%3.png")
                                                                  .arg(QString::fromLatin1(c.from), QString::fromLatin1(c.to))
                                                                  .arg(i)));
            // The tall page 4 is scaled to the sheet: its last block shows too.
            EXPECT_EQ(coloursIn(rendered.images[i]), c.colours[i]) << "sheet " << i;
        }
    }
}

TEST(PrintPages, ALabelTheBookLacksOrARangeBackwardsIsRefused)
{
    QTemporaryDir dir;
    auto book = bookAt(QStringLiteral("print-refused"), writeBook(dir));
    // Covers an unknown first label, an unknown last label, two known labels in the wrong order,
    // and an empty label. Each must end in an error without any picture.
    for (const auto &[from, to] : QList<std::pair<QString, QString>> { { "9", "3" }, { "3", "9" }, { "5", "3" }, { "", "3" } }) {
        SCOPED_TRACE((from + "-" + to).toStdString());
        const Rendered rendered = render(book, from, to);
        ASSERT_TRUE(rendered.error);
        EXPECT_EQ(rendered.error->kind(), TessellorError::Kind::invalidArgument);
        EXPECT_TRUE(rendered.images.isEmpty());
    }
}

TEST(PrintPages, ThePrintedPageReachesNothingButTheBook)
{
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.isListening());
    QTemporaryDir dir;
    // The picture and the style sheet point to the local server, which records what is asked of
    // it. The script would turn the ground blue if it ran, and blue is one of the colours the
    // sampling knows.
    const QString extra = QStringLiteral("<img src=\"%1\" alt=\"\"/><link rel=\"stylesheet\" href=\"%2\"/>"
                                         "<script>document.body.style.background='rgb(0,0,200)';</script>")
                              .arg(server.url(QStringLiteral("/picture.png")).toString(),
                                   server.url(QStringLiteral("/style.css")).toString());
    auto book = bookAt(QStringLiteral("print-closed"), writeBook(dir, extra));
    const Rendered rendered = render(book, QStringLiteral("3"), QStringLiteral("3"));
    ASSERT_FALSE(rendered.error) << rendered.error->what();
    ASSERT_EQ(rendered.images.size(), 1);
    // The book's script did not run (no blue ground), and nothing was asked of the network.
    EXPECT_EQ(coloursIn(rendered.images.first()), QStringList { QStringLiteral("red") });
    EXPECT_TRUE(server.requests().isEmpty()) << server.requests().join(u' ').toStdString();
}

TEST(PrintPages, APdfBookPrintsItsOwnPagesByTheirLabels)
{
    QTemporaryDir dir;
    testsupport::PdfWriter writer;
    // Page indexes count from 0. Roman numerals start at index 0 and decimal ones at index 2, so
    // the five pages are labelled i, ii, 1, 2 and 3. The coloured pages at indexes 1, 2 and 3 are
    // then ii, 1 and 2, the range asked for below.
    writer.setPageCount(5).setPageSize(300, 400).addPageLabelRange(0, 'r').addPageLabelRange(2, 'D');
    writer.setPageColor(1, QColor(220, 170, 0)).setPageColor(2, QColor(200, 0, 0)).setPageColor(3, QColor(0, 160, 0));
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    ASSERT_TRUE(writer.write(path));
    auto book = bookAt(QStringLiteral("print-pdf"), path, QNContentKind::pdf);
    const Rendered rendered = render(book, QStringLiteral("ii"), QStringLiteral("2"));
    ASSERT_FALSE(rendered.error) << rendered.error->what();
    ASSERT_EQ(rendered.images.size(), 3);
    const QStringList expected[] = { { "gold" }, { "red" }, { "green" } };
    // The height limits the scale: 550 / 400 = 1.375 is less than 425 / 300. A page of 300 by 400
    // becomes 412.5 by 550, rounded to 413 by 550, so the picture is narrower than the sheet. The
    // colour only has to be among those seen.
    for (int i = 0; i < 3; ++i) {
        // A page keeps its own proportions inside the sheet.
        EXPECT_EQ(rendered.images[i].size(), QSizeF(300, 400).scaled(QSizeF(kSheet), Qt::KeepAspectRatio).toSize());
        EXPECT_TRUE(coloursIn(rendered.images[i]).contains(expected[i].first())) << i;
    }
}

TEST(PrintService, HandsOutThePagesAsFilesAndKeepsTheRangesPrinted)
{
    QTemporaryDir dir;
    auto database = StorageDatabase::open(dir.filePath(QStringLiteral("store.db")), StorageDatabase::UpgradePolicy::perform);
    ASSERT_TRUE(database);
    auto store = database->root()->getOrCreateChild(QStringLiteral("PrintHistory"));
    const QString folder = dir.filePath(QStringLiteral("print"));
    // Held by a unique_ptr so that the test can destroy the service halfway and look at what
    // remains.
    auto service = std::make_unique<PrintService>(folder, store);

    auto book = bookAt(QStringLiteral("print-service"), writeBook(dir));
    QList<QNPrintPageRecord> pages;
    QList<QNPrintRangeHistoryRecord> history;
    std::optional<TessellorError> refused;
    auto task = [&]() -> QCoro::Task<> {
        pages = co_await service->getPrintData(book, QStringLiteral("3"), QStringLiteral("5"));
        // The refusal is caught inside the coroutine, so the later calls still run and the history
        // can be read after a failed range.
        try {
            co_await service->getPrintData(book, QStringLiteral("5"), QStringLiteral("3"));
        } catch (const TessellorError &error) {
            refused = error;
        }
        co_await service->getPrintData(book, QStringLiteral("1"), QStringLiteral("1"));
        history = co_await service->getPrintHistory(book);
    };
    QCoro::waitFor(task());
    ASSERT_EQ(pages.size(), 3);
    for (const QNPrintPageRecord &page : pages) {
        const QUrl url(page.url);
        ASSERT_TRUE(url.isLocalFile()) << page.url.toStdString();
        EXPECT_TRUE(url.toLocalFile().startsWith(folder));
        EXPECT_FALSE(QImage(url.toLocalFile()).isNull());
    }
    // Asking for 5 to 3 must have thrown. Without this check, a missing history entry could also
    // mean that the range was passed over in silence.
    EXPECT_TRUE(refused);
    // The refused range is not part of the history; the others are, oldest first.
    const QList<QNPrintRangeHistoryRecord> expected { { "3", "5" }, { "1", "1" } };
    EXPECT_EQ(history, expected);
    // The pictures go with the service; the history stays in the store.
    service.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // A new service on the same store has printed nothing itself, so what it reports can only come
    // from the store.
    PrintService again(folder, store);
    QList<QNPrintRangeHistoryRecord> kept;
    // The closure is a temporary here. It lives until the end of the full expression, which
    // includes waitFor, so the captured locals can be reached throughout.
    QCoro::waitFor([&]() -> QCoro::Task<> { kept = co_await again.getPrintHistory(book); }());
    EXPECT_EQ(kept, expected);
}
