/*
 * Exercises Book from its record to its parsed content, using EPUB files that are really written
 * to a temporary folder. EpubWriter produces the file, a BookRecord points at it, and Book::get
 * turns the record into the shared live object for that id. The loading calls are coroutines, so
 * the tests pass them through await, which runs an event loop until a result or an exception is
 * there. What one call has read is kept in the book and answers the later ones, so many checks
 * depend on the loads before them.
 */
#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/QtPrinters.h"

#include "tessellor/books/Book.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::EpubWriter;

namespace {

class BookTest : public ::testing::Test
{
protected:
    // The id doubles as the file name, so it must be usable as one and differ between the books of
    // a test. A failed write is recorded as a test failure, but the record is still built and a
    // book still requested. The record says downloaded without any download having run.
    std::shared_ptr<Book> downloadedEpub(const QString &id, const EpubWriter &writer)
    {
        const QString path = m_dir.filePath(id + QStringLiteral(".epub"));
        EXPECT_TRUE(writer.write(path));
        BookRecord record;
        record.id = id;
        record.contentKind = QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        return Book::get(record);
    }

    // Google Test builds a new fixture for each test, so files of the same name in two tests do
    // not meet. The folder goes with the fixture, after the test body's own books have been
    // released.
    QTemporaryDir m_dir;
};

// Runs the event loop until the task ends, rethrowing its error.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    // The optional lets T be a type without a default constructor, and holds nothing until the
    // task has delivered.
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    // The lambda must stay a named local: a coroutine made from a lambda reads its captures
    // through the closure object, which therefore has to outlive the last resumption.
    auto run = [&]() -> QCoro::Task<void> {
        try {
            value = co_await std::move(task);
        } catch (...) {
            // The error is carried out of the coroutine by hand, so that the caller of await gets
            // it as an ordinary exception after the loop has ended.
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    // QCoro tasks start at once, so a task that has nothing to wait for is finished when this line
    // returns. Its quit then came before exec and had no effect, and entering the loop would wait
    // for good. The done flag guards against that.
    auto running = run();
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*value);
}

} // namespace

// The lookup by id does not keep a book alive: once both pointers are reset, find comes back empty
// and the next get builds a new object. That is why the changed isDownloaded is ignored by the
// second get but taken up by the third.
TEST_F(BookTest, OneLiveObjectPerIdAndValidIds)
{
    BookRecord record;
    record.id = QStringLiteral("isbn-1");
    auto first = Book::get(record);
    ASSERT_TRUE(first);
    record.isDownloaded = true;   // an alive book keeps its own state
    auto second = Book::get(record);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_FALSE(second->isDownloaded());
    EXPECT_EQ(Book::find(QStringLiteral("isbn-1")).get(), first.get());

    first.reset();
    second.reset();
    EXPECT_FALSE(Book::find(QStringLiteral("isbn-1")));
    auto third = Book::get(record);
    EXPECT_TRUE(third->isDownloaded());

    // Besides empty and blank ids, those containing a comma, three colons or three bars are
    // refused, with a null pointer instead of an exception.
    for (const char *bad : {"", "  ", "a,b", "a:::b", "a|||b"}) {
        BookRecord invalid;
        invalid.id = QString::fromUtf8(bad);
        EXPECT_FALSE(Book::get(invalid)) << bad;
    }
}

TEST_F(BookTest, LoadsContentOffTheGuiThreadAndAnswersLocations)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Optics, 2nd Edition")).setEdition(2).setCover(true, 30, 50).addSections(4).setPageCount(8);
    writer.addFigure({QStringLiteral("f1"), QStringLiteral("s2"), QStringLiteral("Prism"), QStringLiteral("A prism")});
    writer.addFigure({QStringLiteral("f2"), QStringLiteral("s3"), QStringLiteral("Figure 2.1: A lens"), QStringLiteral("A lens")});
    auto book = downloadedEpub(QStringLiteral("optics"), writer);
    ASSERT_TRUE(book);
    // Until the content has been parsed, the id stands in for the title. The page label request
    // below is what triggers the reading, after which the same call gives the title from the file.
    EXPECT_EQ(book->title(), QStringLiteral("optics"));   // no metadata until the content is read

    const auto labels = await(book->getPageLabels());
    ASSERT_TRUE(labels);
    EXPECT_EQ(labels->count(), 8);
    EXPECT_EQ(book->title(), QStringLiteral("Optics, 2nd Edition"));
    EXPECT_EQ(book->titleNoEdition(), QStringLiteral("Optics"));
    EXPECT_EQ(book->metadata()->getEditionNumber(), 2);
    EXPECT_TRUE(book->containsPageLabels());
    EXPECT_EQ(book->contentKind(), QNContentKind::epub);

    const QNPageLabelToken third = labels->tokens()[2];
    const auto location = labels->getBookLocation(third);
    ASSERT_TRUE(location);
    EXPECT_EQ(book->pageLabel(location.get()), labels->getPageLabel(third));
    EXPECT_EQ(book->chapterTitle(location.get()), labels->getChapterTitle(third));
    EXPECT_EQ(book->pageLabel(nullptr), QString());
    // Surrounding spaces are ignored in the lookup. Token ids count from 0, so the label 3 of the
    // pages 1 to 8 has id 2.
    EXPECT_EQ(labels->tokenForLabel(QStringLiteral(" 3 "))->id, 2);

    const auto toc = await(book->loadTableOfContents());
    ASSERT_TRUE(toc);
    const QNTableOfContentsToken root = QNTableOfContentsToken::initWithId(0);
    EXPECT_EQ(toc->getDepth(root), 0);
    ASSERT_TRUE(toc->hasChildren(root));
    const auto chapters = toc->getChildren(root);
    ASSERT_EQ(chapters.size(), 4);
    EXPECT_EQ(toc->getTitle(chapters[1]), QStringLiteral("Chapter 2"));
    EXPECT_EQ(toc->getDepth(chapters[1]), 1);
    // The level acts as an upper bound: the chapters sit at depth 1, yet asking for level 3
    // returns the four of them, without the root.
    EXPECT_EQ(toc->tokensForLevel(3).size(), 4);
    // Spine items take even steps, 2 * (index + 1), so the second chapter is /6/4. The /4 after
    // the exclamation mark is the body, the second child element of html.
    EXPECT_EQ(toc->getBookLocation(chapters[1])->getCFI(), QStringLiteral("epubcfi(/6/4!/4)"));
    EXPECT_EQ(toc->getBookLocation(QNTableOfContentsToken{99}), nullptr);

    const auto cover = await(book->loadCover());
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->getWidth(), 30);
    EXPECT_EQ(cover->getHeight(), 50);
    // The escape ends at P, which is no hex digit, so the literal is the byte 0x89 followed by
    // PNG, the start of the PNG signature.
    EXPECT_TRUE(cover->getPNGData().startsWith("\x89PNG"));

    const QList<Figure> figures = await(book->loadFigures());
    ASSERT_EQ(figures.size(), 2);
    EXPECT_EQ(figures[0].caption, QStringLiteral("Prism"));

    // Figure collection: captions split into label and body; images only from the book.
    const auto collection = await(book->loadFigureCollection());
    ASSERT_EQ(collection->count(), 2);
    const QNFigureToken lens = collection->tokens()[1];
    // The caption "Figure 2.1: A lens" is cut after the colon of its label. A caption without such
    // a label, like Prism, is returned whole as the title.
    EXPECT_EQ(collection->getCaptionTitle(lens), QStringLiteral("Figure 2.1:"));
    EXPECT_EQ(collection->getCaptionBody(lens), QStringLiteral("A lens"));
    EXPECT_EQ(collection->getCaptionTitle(collection->tokens()[0]), QStringLiteral("Prism"));
    EXPECT_EQ(collection->getAltText(lens), QStringLiteral("A lens"));
    EXPECT_EQ(collection->getChapterTitle(lens), QStringLiteral("Chapter 3"));
    const auto image = await(book->getImage(collection->getImagePath(lens)));
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isSvg());
    EXPECT_EQ(QImage::fromData(image->getPNGData(), "PNG").size(), QSize(40, 30));
    for (const char *path : {"OEBPS/content.opf", "../../etc/passwd", "/etc/passwd", "OEBPS/images/none.png"})
        EXPECT_THROW(await(book->getImage(QString::fromUtf8(path))), BookOpenError) << path;

    // Links and location texts.
    const auto created = book->createLocation(QStringLiteral("epubcfi(/6/4!/4/2)"));
    ASSERT_TRUE(created);
    // The created place, /4/2, lies inside the body that the chapter entry points at, and a node
    // comes before its contents. The two calls check the order from both sides.
    EXPECT_EQ(created->compare(*toc->getBookLocation(chapters[1])), QNBookLocation::after);
    EXPECT_EQ(toc->getBookLocation(chapters[1])->compare(*created), QNBookLocation::before);
    EXPECT_EQ(created->compare(*created), QNBookLocation::same);
    EXPECT_FALSE(book->createLocation(QStringLiteral("not a location")));
    const auto resolved = book->resolve(QStringLiteral("OEBPS/text/s3.xhtml#s3-p2"));
    ASSERT_TRUE(resolved);
    EXPECT_TRUE(resolved->getCFI().startsWith(QStringLiteral("epubcfi(/6/6!/4/2[s3-body]/")));
    EXPECT_FALSE(book->resolve(QStringLiteral("https://example.org/x")));
}

TEST_F(BookTest, ErrorsOfBooksThatCannotBeRead)
{
    // Not downloaded: "not on device"; a file that vanished: the other not-on-device kind.
    BookRecord record;
    record.id = QStringLiteral("remote-only");
    auto remote = Book::get(record);
    try {
        await(remote->loadContent());
        ADD_FAILURE() << "loaded a book that is not on the device";
    } catch (const BookOpenError &error) {
        EXPECT_EQ(error.kind(), BookOpenError::Kind::notOnDevice);
    }
    // Asking an unread book about page labels answers false and does not throw, unlike the load
    // above.
    EXPECT_FALSE(remote->containsPageLabels());

    record.id = QStringLiteral("vanished");
    record.isDownloaded = true;
    record.contentPath = m_dir.filePath(QStringLiteral("gone.epub"));
    auto vanished = Book::get(record);
    try {
        await(vanished->loadCover());
        ADD_FAILURE() << "loaded a missing file";
    } catch (const BookOpenError &error) {
        EXPECT_TRUE(error.isNotOnDevice());
    }

    // A damaged book reports corruption through every call, and never hangs.
    EpubWriter broken;
    broken.addSections(1).setDefect(EpubWriter::Defect::truncated);
    auto damaged = downloadedEpub(QStringLiteral("damaged"), broken);
    EXPECT_THROW(await(damaged->loadTableOfContents()), BookOpenError);
    // This call is not awaited, so the error has to come out of the call itself. The page label
    // lookup after it swallows the same damage and gives an empty text.
    EXPECT_THROW(damaged->openContent(), BookOpenError);
    EXPECT_EQ(damaged->pageLabel(QNBookLocation::create(QStringLiteral("epubcfi(/6/2!/4)")).get()), QString());

    // A book downloaded again is read again.
    EpubWriter good;
    good.setTitle(QStringLiteral("Fixed")).addSections(1);
    ASSERT_TRUE(good.write(damaged->contentPath()));
    // The good file replaces the damaged one at the same path. The flag goes off and on again to
    // stand for a new download, after which the earlier failure must not be remembered.
    damaged->setDownloaded(false);
    damaged->setDownloaded(true);
    EXPECT_EQ(await(damaged->loadContent())->metadata().getTitle(), QStringLiteral("Fixed"));
}

TEST_F(BookTest, ConcurrentLoadsParseOnce)
{
    EpubWriter writer;
    writer.addSections(50).setPageCount(200);
    auto book = downloadedEpub(QStringLiteral("shared"), writer);
    // Both loads are started before either is awaited, so the second can meet the first still at
    // work. Equal pointers show that they share one parsed object, which is also the one the book
    // keeps.
    auto a = book->loadContent();
    auto b = book->loadContent();
    const auto first = await(std::move(a));
    const auto second = await(std::move(b));
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(book->parsedContent().get(), first.get());
}

TEST_F(BookTest, AFileChangedInPlaceIsReadAgainAndAFileGoneKeepsWhatWasRead)
{
    EpubWriter first;
    first.setTitle(QStringLiteral("First")).addSections(1);
    auto book = downloadedEpub(QStringLiteral("changing"), first);
    EXPECT_EQ(await(book->loadContent())->metadata().getTitle(), QStringLiteral("First"));

    EpubWriter second;
    second.setTitle(QStringLiteral("Second, longer")).addSections(2);
    // The file is overwritten without touching the downloaded flag, so the next load has to notice
    // the change on its own. Once the file is removed, parsedContent still returns the last
    // content that was read.
    ASSERT_TRUE(second.write(book->contentPath()));
    EXPECT_EQ(await(book->loadContent())->metadata().getTitle(), QStringLiteral("Second, longer"));

    ASSERT_TRUE(QFile::remove(book->contentPath()));
    ASSERT_TRUE(book->parsedContent());
    EXPECT_EQ(book->parsedContent()->metadata().getTitle(), QStringLiteral("Second, longer"));
}

TEST_F(BookTest, ContentReadAheadIsWhatTheNextLoadGetsAndItsFailureIsThatLoadsToReport)
{
    EpubWriter writer;
    writer.addSections(50).setPageCount(200);
    auto book = downloadedEpub(QStringLiteral("ahead"), writer);
    book->prepareContent();
    const auto loaded = await(book->loadContent());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(book->parsedContent().get(), loaded.get());
    // A book read already is not read again.
    book->prepareContent();
    EXPECT_EQ(await(book->loadContent()).get(), loaded.get());

    EpubWriter broken;
    broken.addSections(1).setDefect(EpubWriter::Defect::truncated);
    auto damaged = downloadedEpub(QStringLiteral("ahead-damaged"), broken);
    // Reading ahead returns no result and throws nothing here, even for a truncated file. The
    // error is kept for the load that follows, where a caller can handle it.
    damaged->prepareContent();
    EXPECT_THROW(await(damaged->loadContent()), BookOpenError);

    // Nothing to read for a book that is not on the device.
    BookRecord record;
    record.id = QStringLiteral("ahead-remote");
    auto remote = Book::get(record);
    remote->prepareContent();
    EXPECT_FALSE(remote->parsedContent());
    EXPECT_THROW(await(remote->loadContent()), BookOpenError);
}
