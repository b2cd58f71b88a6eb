// The book view over books parsed by the books layer, EPUB 2 and EPUB 3.
#include "RecordingDelegate.h"
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/Waits.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/bookview/PdfBookViewController.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::EpubWriter;

namespace {
// Registers the scheme once for the whole run: gtest calls SetUp of a global environment when
// RUN_ALL_TESTS starts, before the first test, not while statics are being initialised.
class SchemeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerBookScheme(); }
};
// The variable exists so that the registration runs during static initialisation, ahead of
// RUN_ALL_TESTS. gtest takes ownership of the environment and deletes it, so nothing here may.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new SchemeEnvironment);

// Builds the book from a record alone and doesn't look at the file, so a test may pass an empty
// path or one that leads nowhere. The kind is set to epub whatever the path holds; a PDF has to
// change it before opening.
std::shared_ptr<Book> libraryBook(const QString &id, const QString &path, bool downloaded = true)
{
    BookRecord record;
    record.id = id;
    record.contentKind = QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = downloaded;
    return Book::get(record);
}

// Opens as the reader does: awaits the view, then makes itself its delegate.
struct Opened
{
    // A finished openBook fills one of these two: the controller on success, the error when a
    // BookOpenError was thrown. Other exception types are not turned into an error here.
    std::unique_ptr<ViewerBookViewController> controller;
    std::optional<BookOpenError> error;
};
Opened openBook(std::shared_ptr<Book> book, RecordingDelegate *delegate = nullptr)
{
    Opened result;
    // The closure is kept in a named variable because a coroutine lambda reads its captures
    // through the closure object, which must outlive every suspension. Calling a temporary lambda
    // would leave the code after co_await with dangling captures.
    auto task = [&]() -> QCoro::Task<> {
        try {
            result.controller = co_await ViewerBookViewController::open(book);
            if (delegate)
                result.controller->setBookReaderDelegate(delegate);
        } catch (const BookOpenError &error) {
            result.error = error;
        }
    };
    // Runs an event loop until the coroutine has finished, so the callers can stay synchronous and
    // the locals captured by reference are still alive throughout.
    QCoro::waitFor(task());
    return result;
}
} // namespace

TEST(ViewerBookViewController, OpensALibraryBookFromItsOwnFile)
{
    QTemporaryDir dir;
    EpubWriter writer;
    writer.setTitle("Opened from its file").addSections(3, 12).setPageCount(6);
    const QString epubPath = dir.filePath("book.epub");
    ASSERT_TRUE(writer.write(epubPath));
    auto book = libraryBook("open-epub", epubPath);
    ASSERT_FALSE(book->parsedContent()); // nothing read before the view asks

    RecordingDelegate delegate;
    Opened opened = openBook(book, &delegate);
    ASSERT_TRUE(opened.controller) << (opened.error ? opened.error->what() : "");
    EXPECT_EQ(opened.controller->book(), book);
    EXPECT_TRUE(book->parsedContent()); // read through the Book, once, and kept there
    EXPECT_EQ(opened.controller->source().spine().size(), 3);
    // The cast gives null for any other controller class, so this also checks that open chose the
    // EPUB view.
    auto *epub = qobject_cast<EpubBookViewController *>(opened.controller.get());
    ASSERT_TRUE(epub);
    epub->view()->resize(800, 600);
    epub->view()->show();
    // The view began at the book's start; the delegate set after the await hears of it.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return delegate.count("didNavigate") == 1 && !epub->isLoading(); }, 20000));
    EXPECT_EQ(epub->currentSectionIndex(), 0);
    // The list can't be empty here, since the wait above has already seen a didNavigate. Loading
    // must have been reported ahead of it, even to a delegate attached after the await.
    EXPECT_EQ(delegate.events.first(), "loading");

    testsupport::PdfWriter pdf;
    pdf.setPageCount(3);
    const QString pdfPath = dir.filePath("book.pdf");
    ASSERT_TRUE(pdf.write(pdfPath));
    auto pdfBook = libraryBook("open-pdf", pdfPath);
    // libraryBook marked the record as epub, so the kind has to change before openBook for the PDF
    // controller to be chosen.
    pdfBook->setContentKind(QNContentKind::pdf);
    Opened openedPdf = openBook(pdfBook);
    ASSERT_TRUE(openedPdf.controller);
    auto *pdfView = qobject_cast<PdfBookViewController *>(openedPdf.controller.get());
    ASSERT_TRUE(pdfView);
    EXPECT_EQ(pdfView->pageCount(), 3);
    EXPECT_FALSE(pdfView->isBookReflowable());
}

TEST(ViewerBookViewController, BooksThatCannotOpenSayWhy)
{
    QTemporaryDir dir;
    // Returns the full path for use in a record. The QFile closes on return, which flushes the
    // bytes before a book is opened from that path. The check is an EXPECT because ASSERT macros
    // need a function returning void.
    auto writeFile = [&](const QString &name, const QByteArray &data) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    };
    // The defect's number goes into the file name because all the damaged books are written while
    // the table below is built, before the first is opened; a shared name would leave only the
    // last.
    auto broken = [&](EpubWriter::Defect defect) {
        EpubWriter writer;
        writer.addSections(2).setDefect(defect);
        return writeFile(QStringLiteral("defect-%1.epub").arg(int(defect)), writer.toByteArray());
    };
    struct Case
    {
        const char *name;
        std::shared_ptr<Book> book;
        BookOpenError::Kind expected;
    };
    // The rows go from the record to the file to its content. An empty path means notOnDevice when
    // the book isn't downloaded but fileMissing when it is, and plain text is an unsupported
    // format while a damaged EPUB is corrupt.
    const Case cases[] = {
        { "no book", nullptr, BookOpenError::Kind::notOnDevice },
        { "not downloaded", libraryBook("remote", QString(), false),
          BookOpenError::Kind::notOnDevice },
        { "downloaded without a file", libraryBook("no-file", QString()),
          BookOpenError::Kind::fileMissing },
        { "file gone", libraryBook("gone", dir.filePath("gone.epub")),
          BookOpenError::Kind::fileMissing },
        { "not a book", libraryBook("text", writeFile("notes.epub", "just some text")),
          BookOpenError::Kind::formatNoLongerSupported },
        { "truncated", libraryBook("truncated", broken(EpubWriter::Defect::truncated)),
          BookOpenError::Kind::corruptContent },
        { "no package", libraryBook("no-package", broken(EpubWriter::Defect::missingPackage)),
          BookOpenError::Kind::corruptContent },
        { "no reading order", libraryBook("no-spine", broken(EpubWriter::Defect::noSpine)),
          BookOpenError::Kind::corruptContent },
    };
    for (const Case &c : cases) {
        Opened opened = openBook(c.book);
        EXPECT_FALSE(opened.controller) << c.name;
        // Must be an ASSERT, as the next line dereferences the optional. A failure here ends the
        // test and leaves the later cases unrun.
        ASSERT_TRUE(opened.error) << c.name;
        EXPECT_EQ(opened.error->kind(), c.expected) << c.name << ": " << opened.error->what();
    }
}

TEST(BookContentSource, ParsedBooksOpenAtAPageLabelAndTurn)
{
    for (const auto version : { EpubWriter::Version::epub3, EpubWriter::Version::epub2 }) {
        SCOPED_TRACE(version == EpubWriter::Version::epub3 ? "EPUB 3" : "EPUB 2");
        EpubWriter writer;
        writer.setVersion(version);
        writer.addSections(3, 25);
        writer.setPageCount(9);
        // Parsed from memory, with no file or Book involved. The content stays in its own variable
        // so that it can be questioned directly further down.
        auto content = BookContent::openEpubData(writer.toByteArray());
        auto source = std::make_shared<BookContentSource>("parsed", content);
        ASSERT_EQ(source->spine().size(), 3);
        ASSERT_FALSE(source->pageList().isEmpty());

        RecordingDelegate delegate;
        auto controller = ViewerBookViewController::create(source);
        auto *epub = static_cast<EpubBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(800, 600);
        controller->view()->show();

        // Takes a label from the middle, so that opening at the book's start would not pass for
        // opening at the label. With nine entries, 9 / 2 gives index 4, the fifth.
        const QString label = source->pageList().at(source->pageList().size() / 2).text;
        const auto at = epub->locationOfPageLabel(label);
        ASSERT_TRUE(at);
        epub->start(at);
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return delegate.count("didNavigate") == 1 && !epub->isLoading(); }, 20000));
        EXPECT_EQ(epub->pageLabel(*epub->currentLocation()), label);
        // The books layer reads the view's locations.
        const auto theirs = QNBookLocation::fromText(epub->currentLocation()->getCFI());
        ASSERT_TRUE(theirs);
        // The view's location goes out as CFI text, is parsed by the books layer and must resolve
        // to the label the view was opened at, so both layers agree on positions.
        EXPECT_EQ(content->pageLabelAt(*theirs), label);

        // Counted before the turn so that the wait needs a new didNavigate. Waiting on isLoading
        // alone could succeed before the turn had begun.
        const int before = delegate.count("didNavigate");
        epub->nextPage();
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return delegate.count("didNavigate") > before && !epub->isLoading(); }, 20000));
        EXPECT_EQ(epub->currentLocation()->compare(*at), BookViewLocation::Comparison::after);
    }
}

TEST(BookContentSource, RenditionOfThePackageAndItsItems)
{
    EpubWriter writer;
    // These are the package's defaults; an item's own properties override them one by one.
    writer.addMeta("rendition:layout", "pre-paginated").addMeta("rendition:spread", "landscape");
    writer.setPageProgressionDirection("rtl");
    const std::pair<const char *, QStringList> items[] = {
        { "plain", {} },
        { "reflowing", { "rendition:layout-reflowable" } },
        { "left", { "page-spread-left" } },
        { "right", { "rendition:page-spread-right", "rendition:spread-none" } },
        { "centre", { "rendition:page-spread-center", "rendition:spread-portrait" } },
        { "unknown", { "rendition:spread-sideways", "rendition:layout-sideways" } },
    };
    for (const auto &[id, properties] : items) {
        testsupport::EpubSection section(id, QString());
        section.itemrefProperties = properties;
        writer.addSection(section);
    }
    BookContentSource source("rendition", BookContent::openEpubData(writer.toByteArray()));
    EXPECT_TRUE(source.rightToLeft());
    const QList<BookSpineItem> spine = source.spine();
    // Guards the indexing in the loop below, which reads six items.
    ASSERT_EQ(spine.size(), 6);
    struct Expected
    {
        bool fixed;
        BookSpread spread;
        BookPageSide side;
    };
    // Same order as items. "reflowing" loses only the fixed layout and keeps the package's
    // landscape spread; "centre" turns spread-portrait into both; "unknown" has unrecognised
    // values, which are ignored, so it ends up like "plain".
    const Expected expected[] = {
        { true, BookSpread::landscape, BookPageSide::any },
        { false, BookSpread::landscape, BookPageSide::any },
        { true, BookSpread::landscape, BookPageSide::left },
        { true, BookSpread::none, BookPageSide::right },
        { true, BookSpread::both, BookPageSide::center },
        { true, BookSpread::landscape, BookPageSide::any },
    };
    // One index runs through items, spine and expected, so a new item needs a row at the same
    // place in both tables and a higher count here and in the size check.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(spine[i].fixedLayout, expected[i].fixed) << items[i].first;
        EXPECT_EQ(spine[i].spread, expected[i].spread) << items[i].first;
        EXPECT_EQ(spine[i].pageSide, expected[i].side) << items[i].first;
    }

    // A book that says nothing is reflowable, reads left to right and leaves spreads to the reader.
    EpubWriter plain;
    plain.addSections(1);
    BookContentSource reflowable("plain", BookContent::openEpubData(plain.toByteArray()));
    EXPECT_FALSE(reflowable.rightToLeft());
    EXPECT_FALSE(reflowable.spine().value(0).fixedLayout);
    EXPECT_EQ(reflowable.spine().value(0).spread, BookSpread::automatic);
}
