// Scrolling a shelf of 10,000 book cards in the widget build: the time of
// one scroll step (one row of cards moved, laid out and painted), on the
// clock and in CPU time of the GUI thread, and the heap in use as the grid
// goes from the first row to the last.
#include "app/bookmodel/BookViewModel.h"
#include "app/library/views/BookCardGrid.h"
#include "app/library/views/CoverImageCache.h"
#include "support/EpubWriter.h"
#include "tessellor/books/Book.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "LibraryBenchMain.h"

#include <malloc.h>
#include <time.h>

using namespace pagemoor;

namespace {

// CPU time of the calling (GUI) thread, in milliseconds.
double threadCpuMs()
{
    // The clock counts only this thread, so work handed to other threads is missing from the
    // result. A reading of 2 s and 500,000,000 ns gives 2000 + 500 = 2500 ms; only the difference
    // between two readings is of use.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Bytes in malloc's allocated chunks. Blocks that glibc maps one by one with mmap are counted in
// another field, hblkhd, and do not show here.
long heapBytesInUse()
{
    return long(mallinfo2().uordblks);
}

// Writes six small books with covers of different colours and shares them among `count` records,
// so the shelf is long without a file per book. `dir` must outlive the books, whose paths point
// into it.
std::vector<std::shared_ptr<BookViewModel>> makeBooks(int count, const QTemporaryDir &dir)
{
    const char *colours[] = {"crimson", "seagreen", "royalblue", "darkorange", "purple", "teal"};
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Cover %1").arg(i)).addSections(1);
        writer.setCoverFile(QStringLiteral("cover.png"), testsupport::EpubWriter::pngImage(600, 900, colours[i]),
                            QStringLiteral("image/png"));
        paths << dir.filePath(QStringLiteral("cover%1.epub").arg(i));
        writer.write(paths.back());
    }
    std::vector<std::shared_ptr<BookViewModel>> books;
    books.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto metadata = std::make_shared<tessellor::QNBookMetadata>();
        metadata->setTitle(QStringLiteral("A Book of the Long Shelf, Number %1").arg(i + 1));
        metadata->setEditionNumber(i % 5);
        tessellor::BookRecord record;
        record.id = QStringLiteral("bench-%1").arg(i);
        record.contentKind = tessellor::QNContentKind::epub;
        // Both remainders follow `i`: book 9 takes cover 3 (9 % 6) and is not downloaded (9 % 3 is
        // 0). Covers 0 and 3 therefore belong only to books that are not downloaded, the other
        // four only to downloaded ones.
        record.contentPath = paths[i % 6];
        record.isDownloaded = i % 3 != 0;
        record.metadata = metadata;
        books.push_back(std::make_shared<BookViewModel>(tessellor::Book::get(record)));
    }
    return books;
}

void scrollCards(benchmark::State &state)
{
    // Declared first so that it is destroyed last, after the grid and the books that use its
    // files.
    QTemporaryDir dir;
    auto books = makeBooks(int(state.range(0)), dir);
    BookCardGrid grid;
    grid.resize(1200, 900);
    grid.show();
    grid.setBooks(books);
    QCoreApplication::processEvents();
    QScrollBar *bar = grid.verticalScrollBar();
    const int step = 456 + 16;
    double slowestMs = 0;
    double totalMs = 0;
    double slowestCpuMs = 0;
    double totalCpuMs = 0;
    long steps = 0;
    long heapAfterFirstScreen = 0;
    long heapGrowth = 0;
    for (auto _ : state) {
        bar->setValue(0);
        QCoreApplication::processEvents();
        // The baseline is taken with the first screen already built, so that the growth below
        // covers scrolling alone.
        heapAfterFirstScreen = heapBytesInUse();
        QElapsedTimer timer;
        // The scroll bar clamps its value to the maximum, so the last step may be shorter than a
        // row and the loop still ends.
        while (bar->value() < bar->maximum()) {
            timer.start();
            const double cpuBefore = threadCpuMs();
            bar->setValue(bar->value() + step);
            // repaint() paints at once, inside the timed span, where update() would only queue the
            // work. The events handled next take in what the scroll posted.
            grid.viewport()->repaint();
            QCoreApplication::processEvents();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            const double cpuMs = threadCpuMs() - cpuBefore;
            slowestCpuMs = std::max(slowestCpuMs, cpuMs);
            totalCpuMs += cpuMs;
            slowestMs = std::max(slowestMs, ms);
            totalMs += ms;
            ++steps;
        }
        // Signed, as the heap may also shrink. Each iteration overwrites it, so the counter shows
        // the last pass.
        heapGrowth = heapBytesInUse() - heapAfterFirstScreen;
        state.SetIterationTime(totalMs / 1000.0);
    }
    state.counters["steps"] = double(steps);
    // With a shelf that fits the window no step is taken, and the mean is 0 instead of a division
    // by zero.
    state.counters["meanStepMs"] = steps ? totalMs / double(steps) : 0;
    state.counters["slowestStepMs"] = slowestMs;
    state.counters["meanStepCpuMs"] = steps ? totalCpuMs / double(steps) : 0;
    state.counters["slowestStepCpuMs"] = slowestCpuMs;
    state.counters["pooledCards"] = grid.pooledCardCount();
    state.counters["heapGrowthKB"] = double(heapGrowth) / 1024.0;
}
BENCHMARK(scrollCards)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return runLibraryBenchmarks(argc, argv);
}
