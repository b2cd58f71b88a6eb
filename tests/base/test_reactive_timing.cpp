// Operators that run on the GUI thread's event loop: throttle, debounce,
// delivery on the GUI thread, and subscriptions bound to a QObject.
#include "base/Reactive.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace base;
using namespace std::chrono_literals;

namespace {

constexpr auto interval = 100ms;

// Waits until `done` holds, through the event loop; fails after a generous bound.
template<class F>
[[nodiscard]] bool waitFor(F done)
{
    return testsupport::waitFor(done, 5000);
}

} // namespace

TEST(Throttle, PassesTheFirstValueAtOnceAndOneValuePerInterval)
{
    struct Case {
        ThrottleKeep keep;
        int expectedAtEndOfInterval;
    };
    for (const Case c : {Case {ThrottleKeep::latest, 4}, Case {ThrottleKeep::first, 2}}) {
        SCOPED_TRACE(c.expectedAtEndOfInterval);
        PassthroughSubject<int> subject;
        std::vector<int> got;
        auto sub = subject.publisher().throttle(interval, c.keep).sink([&](int v) { got.push_back(v); });
        subject.send(1);
        EXPECT_EQ(got, (std::vector<int> {1}));
        subject.send(2);
        subject.send(3);
        subject.send(4);
        EXPECT_EQ(got.size(), 1u);
        ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
        EXPECT_EQ(got[1], c.expectedAtEndOfInterval);
        // Quiet for longer than the interval: the next value passes at once again.
        // The quiet time is what is tested, and nothing arrives meanwhile.
        testsupport::wait(int(interval.count()) * 2);
        EXPECT_EQ(got.size(), 2u);
        subject.send(5);
        EXPECT_EQ(got.back(), 5);
    }
}

TEST(Throttle, BurstGivesAtMostOneValuePerInterval)
{
    PassthroughSubject<int> subject;
    std::vector<std::chrono::steady_clock::time_point> times;
    std::vector<int> got;
    auto sub = subject.publisher().throttle(interval, ThrottleKeep::latest).sink([&](int v) {
        got.push_back(v);
        times.push_back(std::chrono::steady_clock::now());
    });
    const auto start = std::chrono::steady_clock::now();
    int next = 0;
    while (std::chrono::steady_clock::now() - start < 3 * interval) {
        subject.send(next++);
        testsupport::wait(5); // a value every few milliseconds: the spacing is the input
    }
    ASSERT_TRUE(waitFor([&] { return got.back() == next - 1; }));
    // Deliveries are spaced by the interval at least (the timer never fires early).
    for (std::size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], interval - 1ms);
    EXPECT_LT(got.size(), std::size_t(next));
}

TEST(Debounce, DeliversTheLatestValueAfterAQuietPeriod)
{
    PassthroughSubject<int> subject;
    std::vector<int> got;
    auto sub = subject.publisher().debounce(interval).sink([&](int v) { got.push_back(v); });
    subject.send(1);
    subject.send(2);
    subject.send(3);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(waitFor([&] { return !got.empty(); }));
    EXPECT_EQ(got, (std::vector<int> {3}));
    subject.send(4);
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<int> {3, 4}));
}

TEST(TimedOperators, CancelBeforeTheTimerFiresDeliversNothing)
{
    PassthroughSubject<int> subject;
    std::vector<int> got;
    auto debounced = subject.publisher().debounce(interval).sink([&](int v) { got.push_back(v); });
    auto throttled = subject.publisher().throttle(interval, ThrottleKeep::latest).sink([&](int v) {
        got.push_back(10 * v);
    });
    subject.send(1);
    subject.send(2);
    debounced.cancel();
    throttled.cancel();
    // Nothing arrives after the cancel: a fixed time, as it proves something does not happen.
    testsupport::wait(int(interval.count()) * 3);
    EXPECT_EQ(got, (std::vector<int> {10}));
}

TEST(TimedOperators, FinishingDeliversTheWaitingValueFirst)
{
    PassthroughSubject<int> subject;
    std::vector<int> got;
    int finished = 0;
    auto sub = subject.publisher().debounce(interval).sink([&](int v) { got.push_back(v); },
                                                           [&](const Completion &) { ++finished; });
    subject.send(1);
    subject.sendCompletion(Completion::finished());
    EXPECT_EQ(got, (std::vector<int> {1}));
    EXPECT_EQ(finished, 1);
    // Nothing arrives after the finish: a fixed time, as it proves something does not happen.
    testsupport::wait(int(interval.count()) * 2);
    EXPECT_EQ(got.size(), 1u);
}

TEST(ReceiveOnMain, DeliversInALaterTurnOfTheEventLoop)
{
    PassthroughSubject<int> subject;
    std::vector<int> got;
    auto sub = subject.publisher().receiveOnMain().sink([&](int v) { got.push_back(v); });
    subject.send(1);
    subject.send(2);
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(waitFor([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<int> {1, 2}));

    // Cancelled before the loop turns: what was already sent is dropped.
    subject.send(3);
    sub.cancel();
    QCoreApplication::processEvents();
    // Nothing arrives later: a fixed time, as it proves something does not happen.
    testsupport::wait(10);
    EXPECT_EQ(got.size(), 2u);
}

TEST(ReceiveOnMain, ValuesSentFromWorkerThreadsArriveOnTheGuiThreadInOrder)
{
    PassthroughSubject<int> subject;
    std::vector<int> got;
    std::atomic<bool> wrongThread = false;
    int finished = 0;
    auto sub = subject.publisher().receiveOnMain().map([](int v) { return v; }).sink(
        [&](int v) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                wrongThread = true;
            got.push_back(v);
        },
        [&](const Completion &) { ++finished; });
    constexpr int count = 2000;
    std::thread worker([&] {
        for (int i = 0; i < count; ++i)
            subject.send(i);
        subject.sendCompletion(Completion::finished());
    });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_FALSE(wrongThread);
    ASSERT_EQ(got.size(), std::size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(got[i], i);
}

TEST(ReceiveOnMain, CancellingWhileAWorkerSendsIsSafe)
{
    PassthroughSubject<int> subject;
    std::atomic<bool> stop = false;
    std::thread worker([&] {
        int i = 0;
        while (!stop) {
            subject.send(i++);
            std::this_thread::sleep_for(20us);
        }
    });
    int received = 0;
    for (int round = 0; round < 50; ++round) {
        int before = received;
        auto sub = subject.publisher().receiveOnMain().sink([&](int) { ++received; });
        testsupport::wait(1); // the loop turns while the worker sends: the race is the input
        sub.cancel();
        const int atCancel = received;
        QCoreApplication::processEvents();
        EXPECT_EQ(received, atCancel);
        EXPECT_GE(received, before);
    }
    stop = true;
    worker.join();
    QCoreApplication::processEvents();
}

TEST(ContextSink, EndsWhenTheContextObjectIsDestroyed)
{
    CurrentValueSubject<int> subject(1);
    std::vector<int> got;
    auto *context = new QObject;
    subject.publisher().sink(context, [&](int v) { got.push_back(v); });
    subject.send(2);
    EXPECT_EQ(subject.subscriberCount(), 1u);
    delete context;
    EXPECT_EQ(subject.subscriberCount(), 0u);
    subject.send(3);
    EXPECT_EQ(got, (std::vector<int> {1, 2}));
}

namespace {
struct Listener : QObject {
    std::vector<int> values;
    int pings = 0;
    void take(int v) { values.push_back(v); }
    void ping() { ++pings; }
};
} // namespace

TEST(SinkTo, CallsTheMemberWithOrWithoutTheValueUntilTheObjectIsDestroyed)
{
    PassthroughSubject<int> numbers;
    PassthroughSubject<Unit> events;
    auto *listener = new Listener;
    auto taking = numbers.publisher().sinkTo(listener, &Listener::take);
    auto pinging = events.publisher().sinkTo(listener, &Listener::ping);
    numbers.send(4);
    events.send({});
    EXPECT_EQ(listener->values, (std::vector<int> {4}));
    EXPECT_EQ(listener->pings, 1);
    // The subscriptions outlive the object: nothing reaches the freed memory.
    delete listener;
    numbers.send(5);
    events.send({});
    pinging.cancel();
    events.send({});
    EXPECT_EQ(events.subscriberCount(), 0u);
}

TEST(TimedOperators, HandlerMayEndItsSubscriptionAndTheSubjectFromTheTimer)
{
    for (const bool throttled : {false, true}) {
        auto subject = std::make_unique<PassthroughSubject<int>>();
        auto source = subject->publisher();
        auto timed = throttled ? source.throttle(interval, ThrottleKeep::latest) : source.debounce(interval);
        std::vector<int> got;
        Cancellable subscription;
        subscription = timed.sink([&](int v) {
            got.push_back(v);
            if (v == 2) {
                // Everything that keeps the operator's state goes while its timer fires.
                subscription.cancel();
                subject.reset();
                source = {};
                timed = {};
            }
        });
        subject->send(1);
        subject->send(2);
        ASSERT_TRUE(waitFor([&] { return !subject; }));
        // Nothing fires on the state that went: a fixed time, as it proves something does not
        // happen.
        testsupport::wait(int(interval.count()) * 2);
        EXPECT_EQ(got.back(), 2);
    }
}
