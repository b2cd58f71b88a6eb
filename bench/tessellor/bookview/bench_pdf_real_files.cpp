// Real PDF files opened, paged and closed many times, the way the application
// uses them at once: on every worker the file is parsed as a library card and a
// reader window do (metadata and labels, cover, outline, chapter titles), while
// the GUI thread shows it in a book view and pages through it, drawing pages,
// the text of each page read as a selection does. A crash ends the program; a
// run that gets through prints its rounds and times.
//
//   bench_pdf_real_files --rounds 50 /usr/share/doc/valgrind/valgrind_manual.pdf.gz ...
//
// Files ending in .gz are expanded into a folder of the program's own first.
#include "tessellor/books/BookContent.h"
#include "tessellor/books/PdfDocument.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/PdfBookViewController.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent>

#include <cstdio>

using namespace tessellor;

namespace {

struct Reports : QNBookReaderDelegate
{
    int navigations = 0;
    void didNavigate(const std::optional<BookViewLocation> &) override { ++navigations; }
};

bool spinUntil(const std::function<bool()> &done, int limitMs = 60000)
{
    QElapsedTimer limit;
    limit.start();
    while (!done()) {
        if (limit.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QString expanded(const QString &path, const QTemporaryDir &dir)
{
    if (!path.endsWith(QLatin1String(".gz")))
        return path;
    const QString target = dir.filePath(QFileInfo(path).completeBaseName());
    QProcess gunzip;
    gunzip.setStandardOutputFile(target);
    gunzip.start(QStringLiteral("gunzip"), { QStringLiteral("-c"), path });
    gunzip.waitForFinished(60000);
    return target;
}

// What a library card and the reader's panels read of a book, off the GUI thread.
int parseAsTheApplicationDoes(const QString &path)
{
    const auto content = BookContent::open(path);
    const QImage cover = content->cover(QSize(300, 450));
    const qsizetype entries = content->tableOfContents().size();
    const QString chapter = content->chapterTitleAt(QNBookLocation(content->pageCount() / 2, 0.5));
    return int(content->pageLabels().size() + entries + chapter.size() + (cover.isNull() ? 0 : 1));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "rounds", "Rounds per file.", "n", "50" });
    parser.addOption({ "pages", "Pages turned in each round.", "n", "30" });
    parser.addPositionalArgument("files", "PDF files (.pdf or .pdf.gz).");
    parser.process(app);
    const int rounds = parser.value("rounds").toInt();
    const int pages = parser.value("pages").toInt();
    QTemporaryDir dir;
    const int workers = QThread::idealThreadCount();
    std::printf("%d workers, %d rounds per file, %d page turns per round\n", workers, rounds, pages);

    for (const QString &file : parser.positionalArguments()) {
        const QString path = expanded(file, dir);
        QElapsedTimer clock;
        clock.start();
        int turned = 0;
        for (int round = 0; round < rounds; ++round) {
            QList<QFuture<int>> parses;
            for (int i = 0; i < workers; ++i)
                parses.append(QtConcurrent::run([path] { return parseAsTheApplicationDoes(path); }));
            auto content = BookContent::open(path);
            auto source = std::make_shared<BookContentSource>(QStringLiteral("real-pdf"), content);
            Reports reports;
            std::unique_ptr<ViewerBookViewController> view = ViewerBookViewController::create(source);
            auto *pdf = static_cast<PdfBookViewController *>(view.get());
            view->setBookReaderDelegate(&reports);
            view->view()->resize(900, 1100);
            view->view()->show();
            view->start();
            if (!spinUntil([&] { return reports.navigations > 0; })) {
                std::fprintf(stderr, "%s: no first page in round %d\n", qPrintable(file), round);
                return 1;
            }
            for (int turn = 0; turn < pages && pdf->hasNextPage(); ++turn) {
                const int before = reports.navigations;
                view->nextPage();
                spinUntil([&] { return reports.navigations > before; }, 10000);
                pdf->pagesWidget()->grab();
                content->pdfDocument()->getAllText(pdf->currentPage());
                ++turned;
            }
            if (!spinUntil([&] {
                    return std::all_of(parses.cbegin(), parses.cend(), [](const QFuture<int> &f) { return f.isFinished(); });
                })) {
                std::fprintf(stderr, "%s: the parses did not finish in round %d\n", qPrintable(file), round);
                return 1;
            }
            view.reset();
        }
        std::printf("%s: %d rounds, %d pages turned, %d parses beside them, no crash, %.1f s\n",
                    qPrintable(QFileInfo(file).fileName()), rounds, turned, rounds * workers,
                    clock.elapsed() / 1000.0);
        std::fflush(stdout);
    }
    return 0;
}
