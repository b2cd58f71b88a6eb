// Operators without timing: what they deliver, how they end and what they release.
#include "base/Reactive.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace base;

namespace {

// Records what a publisher delivers, completions included.
template<class T>
struct Recorder {
    // Declared before subscription, so these outlive it: members are destroyed in reverse order,
    // and the subscription is cancelled while the vector and counters its handlers write to still
    // exist.
    std::vector<T> values;
    int finished = 0;
    int failed = 0;
    Cancellable subscription;

    explicit Recorder(const Publisher<T> &publisher)
    {
        // The handlers capture this, so a Recorder has to stay where it was constructed. A
        // publisher that delivers during sink fills values while subscription is still empty, as
        // the assignment happens only after sink returns.
        subscription = publisher.sink([this](const T &v) { values.push_back(v); },
                                      [this](const Completion &c) { ++(c.isFinished() ? finished : failed); });
    }
};

// Only the fact of a failure matters to the tests: Recorder counts it without looking at the
// exception.
std::exception_ptr someError()
{
    return std::make_exception_ptr(std::runtime_error("broken"));
}

// Counts live instances through a counter owned by the test. The user-declared copy constructor
// suppresses the implicit move, so moving a lambda that captures a probe copies it as well, and
// each construction is matched by one decrement. Zero therefore means that no copy of the handler
// is left.
struct LifeProbe {
    explicit LifeProbe(int *alive) : alive(alive) { ++*alive; }
    LifeProbe(const LifeProbe &o) : alive(o.alive) { ++*alive; }
    ~LifeProbe() { --*alive; }
    int *alive;
};

} // namespace

TEST(Operators, ValueOperatorsTransformAndPassTheCompletionOn)
{
    struct Case {
        const char *name;
        // Type-erased, so that one table can hold operators whose lambdas all have different
        // types. Each entry maps an int publisher to an int publisher.
        std::function<Publisher<int>(Publisher<int>)> apply;
        std::vector<int> expected;
    };
    // Has neighbouring repeats (1 1 and 3 3 3) and a 1 that returns later. removeDuplicates
    // compares neighbours only, so the later 1 has to survive: 1 2 3 1 4.
    const std::vector<int> input {1, 1, 2, 3, 3, 3, 1, 4};
    // Two cases need a trace. The predicate treats values of equal parity as duplicates, so the 1
    // after the 3s is dropped (both odd) and 1 2 3 4 remains. scan delivers each running sum but
    // not its seed: 1, 1+1=2, 2+2=4, 4+3=7 and so on up to 18.
    const std::vector<Case> cases {
        {"map", [](Publisher<int> p) { return p.map([](int v) { return v * 10; }); },
         {10, 10, 20, 30, 30, 30, 10, 40}},
        {"filter", [](Publisher<int> p) { return p.filter([](int v) { return v % 2 == 1; }); }, {1, 1, 3, 3, 3, 1}},
        {"compactMap",
         [](Publisher<int> p) {
             // An empty optional drops the value: 1 and 2 vanish, each 3 becomes 103 and 4 becomes
             // 104.
             return p.compactMap([](int v) { return v > 2 ? std::optional<int>(v + 100) : std::nullopt; });
         },
         {103, 103, 103, 104}},
        {"removeDuplicates", [](Publisher<int> p) { return p.removeDuplicates(); }, {1, 2, 3, 1, 4}},
        {"removeDuplicates by predicate",
         [](Publisher<int> p) { return p.removeDuplicates([](int a, int b) { return (a % 2) == (b % 2); }); },
         {1, 2, 3, 4}},
        {"dropFirst", [](Publisher<int> p) { return p.dropFirst(); }, {1, 2, 3, 3, 3, 1, 4}},
        {"dropFirst 3", [](Publisher<int> p) { return p.dropFirst(3); }, {3, 3, 3, 1, 4}},
        {"scan", [](Publisher<int> p) { return p.scan(0, [](int sum, int v) { return sum + v; }); },
         {1, 2, 4, 7, 10, 13, 14, 18}},
        {"chain",
         [](Publisher<int> p) {
             // Stage by stage: dropFirst leaves 1 2 3 3 3 1 4, removeDuplicates 1 2 3 1 4, filter
             // 1 3 1 4, and map negates those.
             return p.dropFirst().removeDuplicates().filter([](int v) { return v != 2; }).map([](int v) {
                 return -v;
             });
         },
         {-1, -3, -1, -4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new subject per case, because a completed one delivers no further values. The recorder
        // must subscribe before the sends, as a PassthroughSubject does not replay.
        PassthroughSubject<int> subject;
        Recorder<int> recorder(c.apply(subject.publisher()));
        for (int v : input)
            subject.send(v);
        subject.sendCompletion(Completion::finished());
        EXPECT_EQ(recorder.values, c.expected);
        EXPECT_EQ(recorder.finished, 1);
        // The recorder still holds its Cancellable here, so it is the completion that removed the
        // subscriber.
        EXPECT_EQ(subject.subscriberCount(), 0u);
    }
}

TEST(Operators, EachSubscriptionHasItsOwnState)
{
    PassthroughSubject<int> subject;
    // One publisher value, subscribed to twice. The remembered last value must belong to the
    // subscription: early drops the second 1 as a repeat, while for late that same 1 is the first
    // value and passes.
    auto distinct = subject.publisher().removeDuplicates();
    Recorder<int> early(distinct);
    subject.send(1);
    Recorder<int> late(distinct);
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(early.values, (std::vector<int> {1, 2}));
    EXPECT_EQ(late.values, (std::vector<int> {1, 2}));
}

TEST(Operators, MapChangesTheType)
{
    CurrentValueSubject<int> subject(7);
    // The 7 is delivered inside the Recorder constructor, since a CurrentValueSubject hands its
    // current value to each new subscriber.
    Recorder<std::string> recorder(subject.publisher().map([](int v) { return std::to_string(v) + "!"; }));
    subject.send(8);
    EXPECT_EQ(recorder.values, (std::vector<std::string> {"7!", "8!"}));
}

TEST(Operators, FirstTakesOneValueFinishesAndLetsGoOfTheUpstream)
{
    PassthroughSubject<int> subject;
    Recorder<int> any(subject.publisher().first());
    // Skips 1, takes 7 and finishes, so the 9 finds neither recorder subscribed.
    Recorder<int> large(subject.publisher().first([](int v) { return v > 5; }));
    subject.send(1);
    subject.send(7);
    subject.send(9);
    EXPECT_EQ(any.values, (std::vector<int> {1}));
    EXPECT_EQ(large.values, (std::vector<int> {7}));
    EXPECT_EQ(any.finished + large.finished, 2);
    EXPECT_EQ(subject.subscriberCount(), 0u);

    // A value delivered during subscription ends it before the caller holds it.
    CurrentValueSubject<int> current(3);
    // The 3 arrives while sink is still running, when there is no Cancellable to cancel yet. The
    // operator itself has to drop the upstream subscription once it has been set up.
    Recorder<int> now(current.publisher().first());
    EXPECT_EQ(now.values, (std::vector<int> {3}));
    EXPECT_EQ(now.finished, 1);
    EXPECT_EQ(current.subscriberCount(), 0u);
}

TEST(CombineLatest, WaitsForEveryInputThenDeliversEachChange)
{
    PassthroughSubject<int> a;
    CurrentValueSubject<std::string> b("x");
    PassthroughSubject<bool> c;
    Recorder<std::tuple<int, std::string>> two(combineLatest(a.publisher(), b.publisher()));
    Recorder<std::tuple<int, std::string, bool>> three(combineLatest<int, std::string, bool>(a, b, c));
    // Only b holds a value from the start, so this completes the pair (1, x) for two, while three
    // still lacks c. By the time c sends, b has moved on to y, which is why three never sees x.
    a.send(1);
    b.send("y");
    c.send(true);
    a.send(2);
    EXPECT_EQ(two.values, (std::vector<std::tuple<int, std::string>> {{1, "x"}, {1, "y"}, {2, "y"}}));
    EXPECT_EQ(three.values, (std::vector<std::tuple<int, std::string, bool>> {{1, "y", true}, {2, "y", true}}));
}

TEST(CombineLatest, FinishesWhenAllHaveFinishedAndFailsAtOnce)
{
    PassthroughSubject<int> a, b;
    Recorder<std::tuple<int, int>> recorder(combineLatest<int, int>(a, b));
    a.send(1);
    b.send(2);
    a.sendCompletion(Completion::finished());
    b.send(3); // the finished side's last value still counts
    EXPECT_EQ(recorder.finished, 0);
    b.sendCompletion(Completion::finished());
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(recorder.values, (std::vector<std::tuple<int, int>> {{1, 2}, {1, 3}}));

    PassthroughSubject<int> c, d;
    Recorder<std::tuple<int, int>> failing(combineLatest<int, int>(c, d));
    // A failure needs neither a value from each input nor the end of the others: it is passed on
    // at once and the subscription to d is dropped.
    c.sendCompletion(Completion::failure(someError()));
    EXPECT_EQ(failing.failed, 1);
    EXPECT_EQ(d.subscriberCount(), 0u);
}

TEST(CombineLatest, CancellingFromTheHandlerStopsEverything)
{
    PassthroughSubject<int> a, b;
    int calls = 0;
    Cancellable subscription;
    // The handler refers to subscription before it is assigned. That works because neither subject
    // has a current value, so no pair can arrive until sink has returned.
    subscription = combineLatest<int, int>(a, b).sink([&](const std::tuple<int, int> &) {
        ++calls;
        subscription.cancel();
    });
    a.send(1);
    // Completes the first pair and runs the handler, which cancels. The following a.send(2)
    // reaches nobody.
    b.send(1);
    a.send(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.subscriberCount() + b.subscriberCount(), 0u);
}

TEST(Merge, InterleavesValuesAndFinishesAfterTheLastInput)
{
    PassthroughSubject<int> a, b, c;
    Recorder<int> recorder(merge<int>(a, b, c));
    // Shares a and b with recorder but not c, so it misses the 2 and finishes as soon as b does,
    // while recorder goes on waiting for c.
    Recorder<int> pair(a.publisher().mergeWith(b));
    a.send(1);
    c.send(2);
    b.send(3);
    a.sendCompletion(Completion::finished());
    b.send(4);
    b.sendCompletion(Completion::finished());
    EXPECT_EQ(recorder.values, (std::vector<int> {1, 2, 3, 4}));
    EXPECT_EQ(pair.values, (std::vector<int> {1, 3, 4}));
    EXPECT_EQ(recorder.finished, 0);
    EXPECT_EQ(pair.finished, 1);
    c.sendCompletion(Completion::finished());
    EXPECT_EQ(recorder.finished, 1);

    // With no inputs there is no last one to wait for, so the merge has to finish on subscription
    // instead of staying open forever.
    Recorder<int> none(merge(std::vector<Publisher<int>> {}));
    EXPECT_EQ(none.finished, 1);
}

TEST(WithLatestFrom, PairsEachValueOnceWithTheLatestOtherValue)
{
    PassthroughSubject<int> receiver;
    PassthroughSubject<std::string> other;
    Recorder<std::tuple<int, std::string>> recorder(receiver.publisher().withLatestFrom(other.publisher()));
    // Both 1 and 2 are dropped, not queued: other has sent nothing to pair them with. A value from
    // other emits nothing by itself, it only replaces the stored one.
    receiver.send(1);
    receiver.send(2);
    other.send("b");
    receiver.send(3);
    other.send("c");
    receiver.send(4);
    EXPECT_EQ(recorder.values, (std::vector<std::tuple<int, std::string>> {{3, "b"}, {4, "c"}}));
}

TEST(WithLatestFrom, ReceiverValueGivenOnSubscriptionComesTooEarly)
{
    CurrentValueSubject<int> receiver(1);
    CurrentValueSubject<std::string> other("a");
    // Both subjects deliver on subscription, but the receiver's 1 comes before "a" has been stored
    // and is lost. Only the later 2 finds a partner.
    Recorder<std::tuple<int, std::string>> recorder(receiver.publisher().withLatestFrom(other.publisher()));
    EXPECT_TRUE(recorder.values.empty());
    receiver.send(2);
    EXPECT_EQ(recorder.values, (std::vector<std::tuple<int, std::string>> {{2, "a"}}));
    // The end of the receiver alone is not passed on here; the completion arrives once other has
    // finished too.
    receiver.sendCompletion(Completion::finished());
    EXPECT_EQ(recorder.finished, 0);
    other.sendCompletion(Completion::finished());
    EXPECT_EQ(recorder.finished, 1);
}

TEST(FlatMap, MergesInnerPublishersAndFinishesAfterAllOfThem)
{
    PassthroughSubject<int> outer;
    std::map<int, std::unique_ptr<PassthroughSubject<std::string>>> inners;
    for (int i : {1, 2})
        inners[i] = std::make_unique<PassthroughSubject<std::string>>();
    // The declared return type gives both branches one common publisher type. Key 0 yields a
    // publisher that delivers and finishes within outer.send(0), which must not end the merged
    // stream.
    Recorder<std::string> recorder(outer.publisher().flatMap([&](int key) -> Publisher<std::string> {
        if (key == 0)
            return just(std::string("at once"));
        return inners.at(key)->publisher();
    }));
    outer.send(1);
    outer.send(0);
    outer.send(2);
    inners[2]->send("two");
    inners[1]->send("one");
    inners[1]->sendCompletion(Completion::finished());
    // The outer publisher and inner 1 are done, but inner 2 is still open, so completion waits and
    // "two again" gets through.
    outer.sendCompletion(Completion::finished());
    EXPECT_EQ(recorder.finished, 0);
    inners[2]->send("two again");
    inners[2]->sendCompletion(Completion::finished());
    EXPECT_EQ(recorder.values, (std::vector<std::string> {"at once", "two", "one", "two again"}));
    EXPECT_EQ(recorder.finished, 1);
}

TEST(FlatMap, CancelEndsTheInnerSubscriptionsAndAFailureEndsAll)
{
    PassthroughSubject<int> outer;
    PassthroughSubject<int> inner;
    {
        Recorder<int> recorder(outer.publisher().flatMap([&](int) { return inner.publisher(); }));
        // Each outer value subscribes anew, even to the same inner publisher, hence the count of 2
        // after two sends.
        outer.send(1);
        outer.send(2);
        EXPECT_EQ(inner.subscriberCount(), 2u);
    }
    EXPECT_EQ(inner.subscriberCount(), 0u);
    EXPECT_EQ(outer.subscriberCount(), 0u);

    Recorder<int> recorder(outer.publisher().flatMap([&](int v) {
        return v < 0 ? fail<int>(someError()) : inner.publisher();
    }));
    outer.send(1);
    // Maps to a publisher that fails on subscription. That one failure ends the outer subscription
    // and the inner one opened by the 1.
    outer.send(-1);
    EXPECT_EQ(recorder.failed, 1);
    EXPECT_EQ(inner.subscriberCount() + outer.subscriberCount(), 0u);
}

TEST(PrefixUntilOutputFrom, PassesValuesUntilTheTriggerFires)
{
    PassthroughSubject<int> values;
    CurrentValueSubject<bool> behaviour(true);
    // Builds a new publisher on each call. The filter lets only false through, so the true that
    // behaviour replays on subscription, and the true sent later, do not count as triggers.
    auto untilOff = [&] { return values.publisher().prefixUntilOutputFrom(behaviour.publisher().filter([](bool b) { return !b; })); };
    Recorder<int> recorder(untilOff());
    values.send(1);
    behaviour.send(true);
    values.send(2);
    behaviour.send(false);
    values.send(3);
    EXPECT_EQ(recorder.values, (std::vector<int> {1, 2}));
    EXPECT_EQ(recorder.finished, 1);
    EXPECT_EQ(values.subscriberCount() + behaviour.subscriberCount(), 0u);

    // A trigger that has already fired ends the stream at once.
    Recorder<int> late(untilOff());
    values.send(4);
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.finished, 1);
}

TEST(Sources, JustEmptyFailAndDeferred)
{
    Recorder<int> one(just(5));
    EXPECT_EQ(one.values, (std::vector<int> {5}));
    EXPECT_EQ(one.finished, 1);
    Recorder<int> none(empty<int>());
    EXPECT_TRUE(none.values.empty());
    EXPECT_EQ(none.finished, 1);
    Recorder<int> broken(fail<int>(someError()));
    EXPECT_EQ(broken.failed, 1);

    int made = 0;
    // The factory runs once per subscription and not when deferred is called: made stays 0 here,
    // then the two recorders get 1 and 2.
    auto lazy = deferred([&] { return just(++made); });
    EXPECT_EQ(made, 0);
    Recorder<int> first(lazy);
    Recorder<int> second(lazy);
    EXPECT_EQ(first.values, (std::vector<int> {1}));
    EXPECT_EQ(second.values, (std::vector<int> {2}));

    // A default-constructed publisher delivers nothing and, unlike empty(), does not finish
    // either. The extra parentheses keep the line from being parsed as a function declaration.
    Recorder<int> nothing((Publisher<int>()));
    EXPECT_TRUE(nothing.values.empty());
    EXPECT_EQ(nothing.finished, 0);
}

TEST(Operators, CancellingAChainReleasesUpstreamSubscriptionsAndCaptures)
{
    PassthroughSubject<int> a;
    CurrentValueSubject<int> b(0);
    int alive = 0;
    {
        // The publisher chain keeps its own copy of the probe in map, so alive can reach zero only
        // after the block, once both chain and subscription are gone.
        auto chain = combineLatest<int, int>(a, b)
                         .map([probe = LifeProbe(&alive)](const std::tuple<int, int> &t) { return std::get<0>(t); })
                         .removeDuplicates()
                         .withLatestFrom(b.publisher())
                         .flatMap([](const std::tuple<int, int> &t) { return just(std::get<1>(t)); })
                         .first();
        int calls = 0;
        auto subscription = chain.sink([&, probe = LifeProbe(&alive)](int) { ++calls; });
        // Checks for more than zero and not for an exact count, since b is used both by
        // combineLatest and by withLatestFrom.
        EXPECT_GT(a.subscriberCount(), 0u);
        EXPECT_GT(b.subscriberCount(), 0u);
        subscription.cancel();
        EXPECT_EQ(a.subscriberCount(), 0u);
        EXPECT_EQ(b.subscriberCount(), 0u);
        a.send(1);
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Operators, DestroyingTheSubjectReleasesOperatorState)
{
    int alive = 0;
    Cancellable subscription;
    {
        PassthroughSubject<int> a;
        PassthroughSubject<int> b;
        // The subscription outlives both subjects and is not cancelled, so a count of zero after
        // the block shows that destroying the subjects released the handler.
        subscription = combineLatest<int, int>(a, b).sink([probe = LifeProbe(&alive)](const std::tuple<int, int> &) {});
        EXPECT_EQ(alive, 1);
    }
    EXPECT_EQ(alive, 0);
}

TEST(Future, EachSubscriptionStartsTheWorkAndGetsOneResult)
{
    std::vector<Promise<int>> pending;
    int starts = 0;
    // Keeps the promises instead of fulfilling them, so the test decides when and in which order
    // results come. The work starts per subscription: three recorders give three promises.
    auto work = future<int>([&](Promise<int> promise) {
        ++starts;
        pending.push_back(promise);
    });
    EXPECT_EQ(starts, 0);
    Recorder<int> first(work);
    Recorder<int> second(work);
    auto cancelled = std::make_unique<Recorder<int>>(work);
    // An assertion that stops the test, because pending is indexed up to 2 below.
    ASSERT_EQ(starts, 3);

    pending[0].succeed(7);
    pending[0].succeed(8); // only the first result counts
    pending[1].fail(someError());
    cancelled->subscription.cancel();
    // The promise shows the cancellation to the work that holds it. A result given afterwards is
    // ignored, and cancelling counts neither as finished nor as failed.
    EXPECT_TRUE(pending[2].isCancelled());
    pending[2].succeed(9);

    EXPECT_EQ(first.values, (std::vector<int> {7}));
    EXPECT_EQ(first.finished, 1);
    EXPECT_TRUE(second.values.empty());
    EXPECT_EQ(second.failed, 1);
    EXPECT_TRUE(cancelled->values.empty());
    EXPECT_EQ(cancelled->finished + cancelled->failed, 0);

    // Fulfilled during subscription, as a synchronous work would.
    Recorder<int> now(future<int>([](Promise<int> promise) { promise.succeed(1); }));
    EXPECT_EQ(now.values, (std::vector<int> {1}));
    EXPECT_EQ(now.finished, 1);
}
