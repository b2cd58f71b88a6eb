// Cost of sending through subjects and operator chains, and of subscribing.
// The allocs/op counter counts heap allocations per operation.
#include "base/Reactive.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Raised by the replaced operator new below, so it counts allocations made anywhere in the process
// while a benchmark runs, those of the benchmark library included.
std::atomic<long> allocations = 0;
}

// Replaces the global operator new of the whole program. The standard array form calls this one,
// so it is counted too; the forms for over-aligned types are not replaced and stay uncounted.
void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may answer null, which would look like a failed allocation, so a request for no
    // bytes asks for one.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
// Both forms of delete must end in free, since the memory came from malloc; the compiler may pick
// either.
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

using namespace base;

namespace {

// Call it after the loop, with a count read after the set-up and before the loop: 3,000
// allocations over 1,000 iterations give 3.
void countAllocations(benchmark::State &state, long before)
{
    state.counters["allocs/op"] = benchmark::Counter(double(allocations.load() - before) / double(state.iterations()));
}

void sendToSubscribers(benchmark::State &state)
{
    PassthroughSubject<int> subject;
    CancellableSet subscriptions;
    long sum = 0;
    for (int i = 0; i < state.range(0); ++i)
        subject.sink([&sum](int v) { sum += v; }).store(subscriptions);
    const long before = allocations.load();
    int v = 0;
    for (auto _ : state)
        subject.send(++v);
    countAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(sendToSubscribers)->Arg(1)->Arg(10)->Arg(100);

void sendThroughChain(benchmark::State &state)
{
    PassthroughSubject<int> subject;
    long sum = 0;
    // A sent 3 becomes 6 and stops at the filter, as every third value does; 1 becomes 2, passes,
    // and is the one dropFirst takes. Successive doubled values differ, so removeDuplicates
    // compares but drops nothing.
    auto subscription = subject.publisher()
                            .map([](int v) { return v * 2; })
                            .filter([](int v) { return v % 3 != 0; })
                            .removeDuplicates()
                            .dropFirst()
                            .sink([&sum](int v) { sum += v; });
    const long before = allocations.load();
    int v = 0;
    for (auto _ : state)
        subject.send(++v);
    countAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(sendThroughChain);

void sendThroughCombineLatest(benchmark::State &state)
{
    PassthroughSubject<int> a;
    CurrentValueSubject<int> b(1);
    long sum = 0;
    // b holds 1 from the start and is not sent to again, so only the sends through a drive the
    // sink in the loop.
    auto subscription = combineLatest<int, int>(a, b).sink([&sum](const std::tuple<int, int> &t) {
        sum += std::get<0>(t) + std::get<1>(t);
    });
    const long before = allocations.load();
    int v = 0;
    for (auto _ : state)
        a.send(++v);
    countAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(sendThroughCombineLatest);

void assignPublished(benchmark::State &state)
{
    Published<int> property(0);
    long sum = 0;
    auto subscription = property.sink([&sum](int v) { sum += v; });
    const long before = allocations.load();
    int v = 0;
    for (auto _ : state)
        property = ++v;
    countAllocations(state, before);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(assignPublished);

void subscribeAndCancel(benchmark::State &state)
{
    PassthroughSubject<int> subject;
    CancellableSet others;
    // Ten subscribers stay for the whole run, so the timed one joins and leaves a subject already
    // in use.
    for (int i = 0; i < 10; ++i)
        subject.sink([](int) {}).store(others);
    const long before = allocations.load();
    for (auto _ : state) {
        // The subscription goes out of scope at the end of each pass, so its destruction is timed
        // along with its making.
        auto subscription = subject.publisher().map([](int v) { return v + 1; }).sink([](int) {});
        benchmark::DoNotOptimize(subscription);
    }
    countAllocations(state, before);
}
BENCHMARK(subscribeAndCancel);

} // namespace

BENCHMARK_MAIN();
