// Printing a reflowable book: the pictures of 50 printed pages, the way a
// print job asks for them (the framework lays them out in the web engine
// section by section and draws each sheet), and the print service's whole
// answer with the pictures written as files. The book is written in code:
// 10 sections of 5 pages of text each; it lives in a folder of its own.
//
//   render 50 pages   the pictures of pages 1 to 50; target < 5 s
//   print data        the same range as files (rendering, PNG writing)
#include "BookViewBench.h"
#include "support/EpubWriter.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/PrintPages.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace tessellor;

namespace {

QString writeBook(const QTemporaryDir &dir)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Long Shore")).addSections(10, 25).setPageCount(50);
    const QString path = dir.filePath(QStringLiteral("shore.epub"));
    return writer.write(path) ? path : QString();
}

std::shared_ptr<Book> bookAt(const QString &path)
{
    BookRecord record;
    record.id = QStringLiteral("long-shore");
    record.contentKind = QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    return Book::get(record);
}

void BM_RenderFiftyPages(benchmark::State &state)
{
    QTemporaryDir dir;
    auto book = bookAt(writeBook(dir));
    auto source = std::make_shared<BookContentSource>(book->id(), book->openContent());
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<QImage> images;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            images = co_await PrintPageRenderer::render(source, QStringLiteral("1"), QStringLiteral("50"));
        }());
        const double s = timer.nsecsElapsed() / 1e9;
        if (images.size() != 50) {
            state.SkipWithError("not 50 pages");
            return;
        }
        times.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["render_50_ms"] = benchsupport::median(times) * 1e3;
}

void BM_PrintDataFiftyPages(benchmark::State &state)
{
    QTemporaryDir dir;
    auto book = bookAt(writeBook(dir));
    auto database = StorageDatabase::open(dir.filePath(QStringLiteral("store.db")), StorageDatabase::UpgradePolicy::perform);
    PrintService service(dir.filePath(QStringLiteral("pages")), database->root()->getOrCreateChild(QStringLiteral("h")));
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<QNPrintPageRecord> pages;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            pages = co_await service.getPrintData(book, QStringLiteral("1"), QStringLiteral("50"));
        }());
        const double s = timer.nsecsElapsed() / 1e9;
        if (pages.size() != 50) {
            state.SkipWithError("not 50 pages");
            return;
        }
        times.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["print_data_50_ms"] = benchsupport::median(times) * 1e3;
}

} // namespace

BENCHMARK(BM_RenderFiftyPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PrintDataFiftyPages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return benchsupport::runWithWebEngine(argc, argv);
}
