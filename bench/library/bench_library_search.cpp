// Searching a library of 10,000 books by title: one keystroke of the
// type-ahead (the index brought up to date with the unchanged books, then
// the typed words looked up), a full title search, and a search of a
// catalogue of 10,000 titles in the platform's database; and a content
// search over the text indexes of 500 downloaded books. Goals: under 50 ms a
// keystroke, under 100 ms a title search, under 500 ms a content search.
#include "support/EpubWriter.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/search/BookSearchIndex.h"
#include "tessellor/search/LibraryContentSearch.h"
#include "tessellor/search/TitleSearchIndex.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessellor;

namespace {

const char *const kWords[] = {"Physics", "Cell", "Biology", "Organic", "Chemistry", "History", "Modern", "Europe",
                              "Calculus", "Linear", "Algebra", "Introduction", "Principles", "Economics", "Human",
                              "Anatomy", "Nursing", "Practice", "Psychology", "Sociology", "Statistics", "Data",
                              "Design", "Marketing", "Law", "Ethics", "Philosophy", "World", "Literature", "Art"};
const char *const kNames[] = {"Ana", "Mira", "Jon", "Kai", "Lena", "Omar", "Rosa", "Tariq", "Yuki", "Zoe"};
const char *const kFamilies[] = {"Tolley", "Sol", "Reed", "Okafor", "Lindqvist", "Haddad", "Moreau", "Sato"};

std::vector<TitleSearchEntry> library(int count)
{
    std::vector<TitleSearchEntry> entries;
    entries.reserve(size_t(count));
    const int words = int(std::size(kWords));
    for (int i = 0; i < count; ++i) {
        const QString title = QStringLiteral("%1 %2 %3, Volume %4")
                                  .arg(QLatin1String(kWords[i % words]), QLatin1String(kWords[(i / words) % words]),
                                       QLatin1String(kWords[(i * 7 + 3) % words]))
                                  .arg(i);
        const QString author = QStringLiteral("%1 %2").arg(QLatin1String(kNames[i % 10]),
                                                           QLatin1String(kFamilies[(i / 10) % 8]));
        entries.push_back({QStringLiteral("book-%1").arg(i), title, author, QStringLiteral("Harbor Press"),
                           QStringLiteral("978%1").arg(1000000000 + i)});
    }
    return entries;
}

void BM_TypeAheadKeystroke(benchmark::State &state)
{
    const auto entries = library(int(state.range(0)));
    TitleSearchIndex index;
    index.sync(entries);
    const QStringList keystrokes{QStringLiteral("ph"), QStringLiteral("phy"), QStringLiteral("phys"),
                                 QStringLiteral("physi"), QStringLiteral("physics c"), QStringLiteral("physics ce")};
    size_t hits = 0;
    int i = 0;
    for (auto _ : state) {
        // As the library service does for each keystroke: the books first, then the words.
        index.sync(entries);
        hits += index.search(keystrokes[i++ % keystrokes.size()]).size();
    }
    state.counters["hits"] = benchmark::Counter(double(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypeAheadKeystroke)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TitleSearch(benchmark::State &state)
{
    const auto entries = library(int(state.range(0)));
    TitleSearchIndex index;
    index.sync(entries);
    for (auto _ : state) {
        index.sync(entries);
        benchmark::DoNotOptimize(index.search(QStringLiteral("organic chemistry")));
    }
}
BENCHMARK(BM_TitleSearch)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FirstIndexOfTheLibrary(benchmark::State &state)
{
    const auto entries = library(int(state.range(0)));
    for (auto _ : state) {
        TitleSearchIndex index;
        index.sync(entries);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_FirstIndexOfTheLibrary)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CatalogueSearch(benchmark::State &state)
{
    QTemporaryDir dir;
    PlatformDatabase db(dir.filePath(QStringLiteral("platform.db")));
    Catalogue catalogue(db, dir.filePath(QStringLiteral("store")));
    db.transaction([&] {
        for (const auto &entry : library(int(state.range(0)))) {
            CatalogueEntry record;
            record.id = entry.id;
            record.title = entry.title;
            record.author = entry.author;
            record.publisher = entry.publisher;
            record.fileName = entry.id + QStringLiteral(".epub");
            catalogue.upsert(record);
        }
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(catalogue.search(QStringLiteral("organic chem")));
}
BENCHMARK(BM_CatalogueSearch)->Arg(10000)->Unit(benchmark::kMillisecond);

// 500 books of ten chapters each, indexed once; every tenth book mentions a
// kestrel in one of its chapters.
void BM_ContentSearch(benchmark::State &state)
{
    QTemporaryDir dir;
    QList<LibraryContentSearch::Entry> books;
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Book %1").arg(i));
        for (int c = 0; c < 10; ++c) {
            testsupport::EpubSection section(QStringLiteral("c%1").arg(c), QStringLiteral("Chapter %1").arg(c + 1));
            const QString words = (i % 10 == 0 && c == 5) ? QStringLiteral("A kestrel hovered over the field.")
                                                          : QStringLiteral("The river ran past the mill and the town.");
            section.body = testsupport::EpubWriter::paragraphs(QStringLiteral("p"), 20, words);
            writer.addSection(section);
        }
        const QString path = dir.filePath(QStringLiteral("book-%1.epub").arg(i));
        if (!writer.write(path)) {
            state.SkipWithError("cannot write the books");
            return;
        }
        const QString index = BookSearchIndex::indexPathFor(path, dir.path());
        BookSearchIndex::ensure(*BookContent::open(path), index);
        // As the library's indexer does after building: found current once.
        BookSearchIndex::isCurrent(index, path);
        books.append({QStringLiteral("book-%1").arg(i), path});
    }
    size_t found = 0;
    for (auto _ : state) {
        const auto results = LibraryContentSearch::search(books, QStringLiteral("kestrel"), dir.path());
        found += results ? size_t(results->books.size()) : 0;
    }
    state.counters["books"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
// The books are searched on several threads: the CPU time is the process's.
BENCHMARK(BM_ContentSearch)->Arg(500)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
