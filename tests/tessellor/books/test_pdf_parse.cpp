/*
 * Checks what BookContent and PdfDocument get out of PDF files that PdfWriter makes on the spot,
 * so the expected labels, outline entries and text follow from the writer calls in the same test.
 * The PdfParse tests put their files in a QTemporaryDir, open them through BookContent::open and
 * compare. Page indexes passed around are zero-based, while page numbers shown to a reader start
 * at one. The two PdfExit tests are a pair: the first starts this same program again to run only
 * the second, and judges how that process ends.
 */
#include "support/PdfWriter.h"
#include "support/QtPrinters.h"
#include "support/Waits.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/books/PdfDocument.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::PdfWriter;

namespace {

// Flattens the page labels to their text, in page order, so that a whole book can be compared with
// one list and a failure prints both lists.
QStringList labelsOf(const BookContent &content)
{
    QStringList out;
    for (const PageLabel &label : content.pageLabels())
        out << label.label;
    return out;
}

} // namespace

TEST(PdfParse, ReadsMetadataPageLabelsOutlineAndCover)
{
    // Declared before the content, so it is destroyed after it: the directory is removed only once
    // the book object is gone.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    PdfWriter writer;
    // Three label ranges over six pages: roman from index 0, decimal from index 2, and letters
    // with a prefix at index 5. Each range counts from its own start, which gives i, ii, 1, 2, 3,
    // App-A.
    writer.setTitle(QStringLiteral("Calculus, Second Edition")).setAuthor(QStringLiteral("Émilie du Châtelet"))
        .setPageCount(6).setPageSize(300, 400)
        .addPageLabelRange(0, 'r').addPageLabelRange(2, 'D').addPageLabelRange(5, 'A', QStringLiteral("App-"));
    writer.addOutline({QStringLiteral("Front"), 0, 0.0, {}});
    writer.addOutline({QStringLiteral("Body"), 2, 0.0, {{QStringLiteral("Section"), 3, 0.5, {}}}});
    ASSERT_TRUE(writer.write(path));

    const auto content = BookContent::open(path);
    EXPECT_EQ(content->kind(), QNContentKind::pdf);
    EXPECT_EQ(content->pageCount(), 6);
    EXPECT_EQ(content->metadata().getTitle(), QStringLiteral("Calculus, Second Edition"));
    // The edition is split off the title: "Calculus, Second Edition" gives the bare title
    // "Calculus" and the number 2, while getTitle keeps the full text.
    EXPECT_EQ(content->metadata().getTitleNoEdition(), QStringLiteral("Calculus"));
    EXPECT_EQ(content->metadata().getEditionNumber(), 2);
    EXPECT_EQ(content->metadata().getAuthor(), QStringLiteral("Émilie du Châtelet"));
    EXPECT_EQ(content->metadata().getPublicationDate(), QStringLiteral("2020-01-02"));

    EXPECT_EQ(labelsOf(*content), QStringList({QStringLiteral("i"), QStringLiteral("ii"), QStringLiteral("1"),
                                               QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("App-A")}));
    // Index 3 is the second page of the decimal range that starts at index 2, hence "2". The
    // height on the page, 0.7, plays no part in the label.
    EXPECT_EQ(content->pageLabelAt(QNBookLocation(3, 0.7)), QStringLiteral("2"));
    // The location string holds the zero-based index, not the label: entry 4 is the page labelled
    // "3".
    EXPECT_EQ(content->pageLabels()[4].location.getCFI(), QStringLiteral("pdf:page=4"));

    const QList<TableOfContentsItem> &toc = content->tableOfContents();
    ASSERT_EQ(toc.size(), 2);
    EXPECT_EQ(toc[1].title, QStringLiteral("Body"));
    ASSERT_EQ(toc[1].children.size(), 1);
    const TableOfContentsItem &section = toc[1].children[0];
    // Levels count from 1 at the top of the outline, so a child of "Body" is at level 2.
    EXPECT_EQ(section.level, 2);
    ASSERT_TRUE(section.location.has_value());
    EXPECT_EQ(section.location->pdfPage(), 3);
    // Compared with a tolerance because the height goes through page coordinates in the file and
    // comes back as a fraction of the page.
    EXPECT_NEAR(section.location->pdfY(), 0.5, 0.01);
    EXPECT_EQ(section.pageLabel, QStringLiteral("2"));
    // "Section" starts halfway down page 3 and heights grow downwards. At 0.9 the reader is past
    // its start; at 0.1 the same page still belongs to "Body", which began on page 2.
    EXPECT_EQ(content->chapterTitleAt(QNBookLocation(3, 0.9)), QStringLiteral("Section"));
    EXPECT_EQ(content->chapterTitleAt(QNBookLocation(3, 0.1)), QStringLiteral("Body"));

    const QImage cover = content->cover(QSize(150, 150));
    ASSERT_FALSE(cover.isNull());
    EXPECT_EQ(cover.height(), 150);
    // The 300 by 400 page keeps its proportions inside the 150 by 150 box: height is the limit,
    // and the width is 150 * 300 / 400 = 112.5, so either rounding is accepted.
    EXPECT_NEAR(cover.width(), 112, 1);
}

// Each outline entry names the page it starts on: by the document's label,
// else by the page's number.
TEST(PdfParse, OutlineEntriesCarryTheLabelOrNumberOfTheirPage)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        bool labelled;
        // Expected for entries at indexes 0, 2 and 3. Without labels that is index plus one: 1, 3,
        // 4. With roman from 0 and decimal from 2 it is i, 1, 2.
        QStringList labels; // Front, Body, Section
    };
    const Case cases[] = {
        { "numbered pages", false, { "1", "3", "4" } },
        { "labelled pages", true, { "i", "1", "2" } },
    };
    for (const Case &c : cases) {
        // Both cases run through the same checks, so the trace is what tells a failing one apart.
        SCOPED_TRACE(c.name);
        PdfWriter writer;
        writer.setPageCount(5);
        if (c.labelled)
            writer.addPageLabelRange(0, 'r').addPageLabelRange(2, 'D');
        writer.addOutline({QStringLiteral("Front"), 0, 0.0, {}});
        writer.addOutline({QStringLiteral("Body"), 2, 0.0, {{QStringLiteral("Section"), 3, 0.5, {}}}});
        // Each case has a file name of its own, so neither can be answered from the other's file.
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(writer.write(path));
        const auto content = BookContent::open(path);
        EXPECT_EQ(content->containsPageLabels(), c.labelled);
        const QList<TableOfContentsItem> &toc = content->tableOfContents();
        ASSERT_EQ(toc.size(), 2);
        ASSERT_EQ(toc[1].children.size(), 1);
        EXPECT_EQ(QStringList({toc[0].pageLabel, toc[1].pageLabel, toc[1].children[0].pageLabel}), c.labels);
    }
}

TEST(PdfParse, PlainNumbersAreNoLabelsAndBadFilesGiveErrors)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(PdfWriter().setPageCount(3).write(plain));
    const auto content = BookContent::open(plain);
    // A file with no label ranges must report none, although its pages can still be numbered.
    EXPECT_FALSE(content->containsPageLabels());
    EXPECT_TRUE(content->tableOfContents().isEmpty());

    // The contents decide the error kind: bytes that begin with a PDF header but hold no document
    // are corrupt, whereas plain text and an empty file count as an unsupported format, the latter
    // even though its name ends in .pdf.
    struct Case { const char *name; QByteArray bytes; BookOpenError::Kind kind; };
    const QByteArray good = PdfWriter().toByteArray();
    const Case cases[] = {
        {"damaged.pdf", QByteArray("%PDF-1.7\nthis is not a pdf at all"), BookOpenError::Kind::corruptContent},
        {"text.txt", QByteArray("plain text"), BookOpenError::Kind::formatNoLongerSupported},
        {"empty.pdf", QByteArray(), BookOpenError::Kind::formatNoLongerSupported},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        // Closing flushes the buffered bytes, so the open below reads the complete file.
        file.close();
        try {
            BookContent::open(path);
            // Reached only when nothing was thrown, so a bad file that opens is reported instead
            // of passing silently.
            ADD_FAILURE() << c.name << " opened";
        } catch (const BookOpenError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
        }
    }
    try {
        BookContent::open(dir.filePath(QStringLiteral("absent.pdf")));
        ADD_FAILURE() << "absent file opened";
    } catch (const BookOpenError &error) {
        // A missing file is told apart from a damaged one by this query.
        EXPECT_TRUE(error.isNotOnDevice());
    }
}

TEST(PdfParse, BooksParsedOnEveryWorkerWhileAnotherThreadDrawsPages)
{
    // The PDF library is not safe across threads: parses (labels, outline,
    // cover) on every worker and pages drawn and searched here all go to the
    // one thread that owns the documents.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.pdf"));
    PdfWriter writer;
    writer.setPageCount(40).addPageLabelRange(0, 'r').addPageLabelRange(4, 'D');
    writer.addOutline({QStringLiteral("One"), 4, 0.0, {{QStringLiteral("Two"), 10, 0.5, {}}}});
    for (int page = 0; page < 40; ++page)
        writer.setPageLines(page, {QStringLiteral("Line on page %1").arg(page + 1)});
    ASSERT_TRUE(writer.write(path));

    const auto shown = BookContent::open(path);
    const std::shared_ptr<PdfDocument> document = shown->pdfDocument();
    ASSERT_TRUE(document);
    // The callback runs on the PDF thread and its result comes back to the caller; the next line
    // confirms that the test itself is on a different thread.
    EXPECT_TRUE(document->withDocument([](QPdfDocument &) { return PdfDocument::onPdfThread(); }));
    EXPECT_FALSE(PdfDocument::onPdfThread());

    QList<QFuture<QString>> parses;
    // Four tasks for each hardware thread, more than the global pool runs at once by default, so
    // parses keep queueing while pages are drawn.
    for (int i = 0; i < 4 * QThread::idealThreadCount(); ++i) {
        // Workers return a string rather than asserting, so the checks stay on the test thread.
        // The path is captured by value, and each task opens a book of its own.
        parses.append(QtConcurrent::run([path]() -> QString {
            const auto content = BookContent::open(path);
            if (content->cover(QSize(60, 80)).isNull() || content->tableOfContents().size() != 1)
                return QStringLiteral("incomplete");
            const QList<PageLabel> &labels = content->pageLabels();
            // Decimal labels start at index 4 here, so index 5 is "2", the value expected of each
            // future below.
            return labels.size() == 40 ? labels[5].label : QStringLiteral("no labels");
        }));
    }
    int drawn = 0;
    // Draws for as long as any parse is unfinished, going round the 40 pages; the number of rounds
    // depends on the machine.
    while (!std::all_of(parses.cbegin(), parses.cend(), [](const QFuture<QString> &f) { return f.isFinished(); })) {
        const int page = drawn++ % 40;
        EXPECT_FALSE(document->render(page, QSize(150, 200)).isNull());
        EXPECT_TRUE(document->getAllText(page).text().contains(QStringLiteral("page %1").arg(page + 1)));
        QCoreApplication::processEvents();
    }
    for (QFuture<QString> &parse : parses)
        EXPECT_EQ(parse.result(), QStringLiteral("2"));
    EXPECT_EQ(document->pageLabel(1), QStringLiteral("ii"));
}

// A PDF file's outline is read once in the process and kept: every later
// opening of the file gets the same entries, titles, levels, places and page
// labels, and a file written anew in the same place gets its own outline.
TEST(PdfParse, AFilesOutlineIsTheSameAtEveryOpeningAndANewFileGetsItsOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.pdf"));
    // Returns the writer's success so that each call can be asserted where it is made. Only the
    // last title varies, so that entry alone shows which file an outline came from.
    const auto write = [&](const QString &last) {
        PdfWriter writer;
        writer.setPageCount(6).addPageLabelRange(0, 'r').addPageLabelRange(2, 'D');
        writer.addOutline({ QStringLiteral("Front"), 0, 0.0, {} });
        writer.addOutline({ QStringLiteral("Body"), 2, 0.0, { { QStringLiteral("Section"), 3, 0.5, {} } } });
        writer.addOutline({ last, 5, 0.25, {} });
        return writer.write(path);
    };
    // Each entry as a line: level, title, place and page label.
    const auto lines = [](const QList<TableOfContentsItem> &toc) {
        QStringList out;
        // A std::function because the lambda has to call itself by name. It goes depth first,
        // parent before children, so the lines run Front, Body, Section, last entry.
        const std::function<void(const QList<TableOfContentsItem> &)> walk = [&](const QList<TableOfContentsItem> &items) {
            for (const TableOfContentsItem &item : items) {
                // The level is filled in first, then the three strings in a single call, so a
                // percent sign in a title is not taken for a placeholder.
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(item.level)
                           .arg(item.title, item.location ? item.location->getCFI() : QStringLiteral("-"), item.pageLabel);
                walk(item.children);
            }
        };
        walk(toc);
        return out;
    };
    ASSERT_TRUE(write(QStringLiteral("Index")));
    // The opened book is a temporary that lives to the end of this statement; the lines are copies
    // and outlast it.
    const QStringList first = lines(BookContent::open(path)->tableOfContents());
    ASSERT_EQ(first.size(), 4);
    EXPECT_EQ(first[2].section(QLatin1Char(' '), 0, 1), QStringLiteral("2 Section"));
    // Field 3 onwards is the page label: index 5 in a decimal range starting at index 2 gives "4".
    // This relies on the one-word title.
    EXPECT_EQ(first[3].section(QLatin1Char(' '), 3), QStringLiteral("4"));
    // Opened again, on other threads as the library and the readers do.
    QList<QFuture<QStringList>> again;
    for (int i = 0; i < 4; ++i)
        again << QtConcurrent::run([&] { return lines(BookContent::open(path)->tableOfContents()); });
    for (QFuture<QStringList> &future : again)
        EXPECT_EQ(future.result(), first);

    // Written anew in place, longer: its own outline.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(write(QStringLiteral("Index of the second printing")));
    const QStringList second = lines(BookContent::open(path)->tableOfContents());
    ASSERT_EQ(second.size(), 4);
    // The title now has five words, so it fills fields 1 to 5 after the level.
    EXPECT_EQ(second[3].section(QLatin1Char(' '), 1, 5), QStringLiteral("Index of the second printing"));
    EXPECT_EQ(second.mid(0, 3), first.mid(0, 3));
}

// A process that opened PDFs ends cleanly also while documents it let go of
// are still being closed on the PDF thread: the PDF library's own state is
// undone after that thread has done its work, never under it. Run as
// processes of their own (this program, with the case below), as the
// application ends.
TEST(PdfExit, AProcessEndsCleanlyWhileItsDocumentsAreStillClosing)
{
    const int runs = 6;
    // How far the closing has got when the process ends varies, so the run is repeated.
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE(run);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable is what makes the child test do its work; without it the test skips itself.
        environment.insert(QStringLiteral("PAGEMOOR_PDF_EXIT_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The filter spells out the child test's name, so renaming that test means changing this
        // string too.
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--gtest_filter=PdfExit.ChildLetsGoOfItsDocumentsAndEnds") });
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // Qt prints this as a warning, which by itself leaves the exit code at 0, so the text is
        // searched for as well.
        EXPECT_FALSE(output.contains(QLatin1String("destroying locked mutex"))) << output.toStdString();
        // A filter that matches nothing, or a skipped test, also exits with 0; the count of one
        // passed test proves that the child really ran.
        EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    }
}

TEST(PdfExit, ChildLetsGoOfItsDocumentsAndEnds)
{
    // In an ordinary run of the whole suite the variable is unset, and the test is skipped.
    if (qEnvironmentVariableIsEmpty("PAGEMOOR_PDF_EXIT_CHILD"))
        GTEST_SKIP() << "run by AProcessEndsCleanlyWhileItsDocumentsAreStillClosing";
    PdfWriter writer;
    writer.setPageCount(60);
    for (int page = 0; page < 60; ++page)
        writer.setPageLines(page, { QStringLiteral("Line on page %1 of the harbour charts").arg(page + 1) });
    const QByteArray bytes = writer.toByteArray();
    std::vector<std::shared_ptr<PdfDocument>> documents;
    // Eighty documents from the same bytes make a long queue of closings. Reading a page of each
    // puts them to use first; the remainder keeps the index within 60 pages, so document 60 reads
    // page 0 again.
    for (int i = 0; i < 80; ++i) {
        documents.push_back(PdfDocument::fromData(bytes));
        ASSERT_TRUE(documents.back());
        documents.back()->getAllText(i % 60);
    }
    // Let go of all of them at once: their closing is queued, and the
    // process ends while it runs.
    documents.clear();
}
