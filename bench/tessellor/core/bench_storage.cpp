// Storage entity speed: a read, a write of one attribute, and 10,000 writes
// in one batch, on a store file in a temporary folder.
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessellor;

namespace {

struct Store {
    Store()
        : db(StorageDatabase::open(dir.filePath(QStringLiteral("bench.sqlite")), StorageDatabase::UpgradePolicy::perform))
        , entity(db->root()->getOrCreateChild(QStringLiteral("user"))->getOrCreateChild(QStringLiteral("BookStateEntity_1")))
    {
        // Fills key0 to key49, so the key25 read by the benchmarks below exists and sits among
        // other attributes.
        for (int i = 0; i < 50; ++i)
            entity->setInt(i, QStringLiteral("key%1").arg(i));
        entity->setText(QStringLiteral("The Title"), QStringLiteral("title"));
    }
    // The order of these members matters. They are built as declared, so the folder exists before
    // open() gets a path inside it, and the database before its entity. They go in reverse, so the
    // folder is removed after both references are dropped.
    QTemporaryDir dir;
    std::shared_ptr<StorageDatabase> db;
    std::shared_ptr<StorageEntity> entity;
};

void BM_ReadInt(benchmark::State &state)
{
    Store store;
    const QString key = QStringLiteral("key25");
    // DoNotOptimize keeps the compiler from dropping a read whose result nobody uses.
    for (auto _ : state)
        benchmark::DoNotOptimize(store.entity->getInt(key));
}
BENCHMARK(BM_ReadInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReadText(benchmark::State &state)
{
    Store store;
    const QString key = QStringLiteral("title");
    for (auto _ : state)
        benchmark::DoNotOptimize(store.entity->getText(key));
}
BENCHMARK(BM_ReadText)->Repetitions(5)->ReportAggregatesOnly(true);

// The first read of an entity after its caches were dropped.
void BM_ReadAfterMemoryPressure(benchmark::State &state)
{
    Store store;
    const QString key = QStringLiteral("key25");
    for (auto _ : state) {
        state.PauseTiming();
        store.db->releaseMemory();
        state.ResumeTiming();
        benchmark::DoNotOptimize(store.entity->getInt(key));
    }
}
BENCHMARK(BM_ReadAfterMemoryPressure)->Repetitions(5)->ReportAggregatesOnly(true);

// One write is one transaction of its own; the value changes every time so
// none is skipped as unchanged.
void BM_WriteInt(benchmark::State &state)
{
    Store store;
    const QString key = QStringLiteral("progress");
    std::int64_t value = 0;
    for (auto _ : state) {
        if (!store.entity->setInt(++value, key))
            state.SkipWithError("write refused");
    }
}
BENCHMARK(BM_WriteInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Batch10000Writes(benchmark::State &state)
{
    Store store;
    QStringList keys;
    // The keys are made before the loop so that formatting them isn't timed.
    for (int i = 0; i < 10000; ++i)
        keys << QStringLiteral("k%1").arg(i);
    std::int64_t round = 0;
    for (auto _ : state) {
        ++round;
        StorageBatch batch(*store.db);
        // No key gets the same value twice: k7 takes 10007 in round 1 and 20007 in round 2. A
        // repeated value could be skipped as unchanged.
        for (int i = 0; i < 10000; ++i)
            store.entity->setInt(round * 10000 + i, keys[i]);
        if (!batch.commit())
            state.SkipWithError("batch refused");
    }
    // Reports writes per second, which can be set against the single transactions of BM_WriteInt.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Batch10000Writes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GetOrCreateExistingChild(benchmark::State &state)
{
    Store store;
    auto root = store.db->root();
    // The constructor of Store has already made this child, so the loop times finding it, not
    // creating it.
    const QString name = QStringLiteral("user");
    for (auto _ : state)
        benchmark::DoNotOptimize(root->getOrCreateChild(name));
}
BENCHMARK(BM_GetOrCreateExistingChild)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

// This main() makes no QCoreApplication, so what is measured here has to work without an event
// loop.
BENCHMARK_MAIN();
