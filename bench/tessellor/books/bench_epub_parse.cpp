// Parsing a large generated EPUB (package, contents, page list resolved to
// CFIs) and looking up page labels by location at several sizes.
#include "support/EpubWriter.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/books/QNBookLocation.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace tessellor;

namespace {

const QByteArray &book(int sections, int pages)
{
    static std::map<std::pair<int, int>, QByteArray> cache;
    auto &bytes = cache[{sections, pages}];
    if (bytes.isEmpty()) {
        testsupport::EpubWriter writer;
        writer.addSections(sections, 3).setPageCount(pages);
        bytes = writer.toByteArray();
    }
    return bytes;
}

void BM_ParseLargeEpub(benchmark::State &state)
{
    const QByteArray &bytes = book(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        auto content = BookContent::openEpubData(bytes);
        benchmark::DoNotOptimize(content->pageLabels().size());
        // Letting the book go is no part of reading it.
        state.PauseTiming();
        content.reset();
        state.ResumeTiming();
    }
    state.SetLabel(QStringLiteral("%1 sections, %2 page labels").arg(state.range(0)).arg(state.range(1)).toStdString());
}
BENCHMARK(BM_ParseLargeEpub)->Args({2000, 5000})->Unit(benchmark::kMillisecond);

void BM_PageLabelLookup(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const auto content = BookContent::openEpubData(book(std::max(pages / 4, 1), pages));
    // Places inside pages spread over the whole book.
    std::vector<QNBookLocation> places;
    for (const PageLabel &label : content->pageLabels())
        places.push_back(*QNBookLocation::fromText(label.location.getCFI().chopped(1) + QStringLiteral("/1:1)")));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(content->pageLabelIndexAt(places[i]));
        i = (i * 7919 + 1) % places.size();
    }
    state.SetComplexityN(pages);
}
BENCHMARK(BM_PageLabelLookup)->RangeMultiplier(4)->Range(256, 65536)->Complexity(benchmark::oLogN);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
