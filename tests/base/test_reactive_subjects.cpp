// Subjects, subscriptions and their lifetimes.
#include "base/Reactive.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace base;

namespace {

// Counts how many copies of a capture are alive, to prove handlers are released.
struct LifeProbe {
    explicit LifeProbe(int *alive) : alive(alive) { ++*alive; }
    // Declaring this suppresses the implicit move, so a moved closure is counted as another copy
    // until its source is destroyed.
    LifeProbe(const LifeProbe &o) : alive(o.alive) { ++*alive; }
    ~LifeProbe() { --*alive; }
    int *alive;
};

} // namespace

TEST(PassthroughSubject, DeliversToSubscribersInSubscriptionOrder)
{
    PassthroughSubject<int> subject;
    std::vector<std::string> log;
    auto a = subject.sink([&](int v) { log.push_back("a" + std::to_string(v)); });
    // Subscribing through publisher() joins the same list as subject.sink, so b keeps its place
    // between a and c.
    auto b = subject.publisher().sink([&](int v) { log.push_back("b" + std::to_string(v)); });
    auto c = subject.sink([&](int v) { log.push_back("c" + std::to_string(v)); });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(log, (std::vector<std::string> {"a1", "b1", "c1", "a2", "b2", "c2"}));
}

TEST(PassthroughSubject, UnitEventsAndNoValueBeforeSubscription)
{
    PassthroughSubject<Unit> events;
    // Nobody is subscribed, so this event is lost and not replayed: count is still 0 after the
    // sink. Later, send() and send(Unit {}) each count as one event.
    events.send();
    int count = 0;
    auto sub = events.sink([&](Unit) { ++count; });
    EXPECT_EQ(count, 0);
    events.send();
    events.send(Unit {});
    EXPECT_EQ(count, 2);
}

TEST(Cancellable, CancelAndDestroyStopDelivery)
{
    PassthroughSubject<int> subject;
    std::vector<int> got;
    {
        auto sub = subject.sink([&](int v) { got.push_back(v); });
        subject.send(1);
    }
    subject.send(2);
    // The factor 10 tells the two subscriptions apart in got: 1 comes from the first, 30 from the
    // second. The 2 was sent between them and reached neither.
    auto sub = subject.sink([&](int v) { got.push_back(10 * v); });
    subject.send(3);
    sub.cancel();
    EXPECT_FALSE(sub.isActive());
    subject.send(4);
    sub.cancel(); // twice is harmless
    EXPECT_EQ(got, (std::vector<int> {1, 30}));
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(Cancellable, MoveTransfersOwnershipAndAssignmentCancelsThePrevious)
{
    PassthroughSubject<int> subject;
    int first = 0, second = 0;
    Cancellable held = subject.sink([&](int) { ++first; });
    // Delivery goes on although held is now empty, so the move must hand over the subscription
    // without cancelling it.
    Cancellable moved = std::move(held);
    subject.send(0);
    EXPECT_EQ(first, 1);
    // The right-hand side subscribes first, then the assignment cancels the old subscription. The
    // next send thus raises only second.
    moved = subject.sink([&](int) { ++second; });
    subject.send(0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(Cancellable, SubscriberCancelledByAnEarlierSubscriberOfTheSameSendIsSkipped)
{
    PassthroughSubject<int> subject;
    std::vector<std::string> log;
    Cancellable second;
    // Refers to second while it is still empty; it is filled before the first send. The subject
    // must check each subscriber just before calling it, or the one cancelled here would still
    // receive the 1. On the 2, cancel runs on an already cancelled subscription.
    auto first = subject.sink([&](int v) {
        log.push_back("first" + std::to_string(v));
        second.cancel();
    });
    second = subject.sink([&](int v) { log.push_back("second" + std::to_string(v)); });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(log, (std::vector<std::string> {"first1", "first2"}));
}

TEST(Cancellable, SubscriberMayCancelItselfAndItsCaptureIsReleasedAfterwards)
{
    PassthroughSubject<int> subject;
    int alive = 0;
    int calls = 0;
    Cancellable self;
    // Cancelling from inside must not destroy the closure that is running. Its release has to wait
    // until the handler returns, so the probe counts at least 1 inside and 0 after the sends,
    // though self still exists.
    self = subject.sink([&, probe = LifeProbe(&alive)](int) {
        ++calls;
        self.cancel();
        // Still inside the handler: its captures must be intact.
        EXPECT_GE(*probe.alive, 1);
    });
    EXPECT_EQ(alive, 1);
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(alive, 0);
}

TEST(PassthroughSubject, SubscribingInsideAHandlerTakesEffectFromTheNextSend)
{
    PassthroughSubject<int> subject;
    std::vector<std::string> log;
    CancellableSet later;
    auto sub = subject.sink([&](int v) {
        log.push_back("outer" + std::to_string(v));
        // Storing is required: a Cancellable that is thrown away cancels at once. Each outer call
        // adds one more inner subscriber. The one added during send(1) hears the 2, while the one
        // added during send(2) would start with a third send, hence a single inner2.
        subject.sink([&](int w) { log.push_back("inner" + std::to_string(w)); }).store(later);
    });
    subject.send(1);
    subject.send(2);
    EXPECT_EQ(log, (std::vector<std::string> {"outer1", "outer2", "inner2"}));
}

TEST(PassthroughSubject, SendFromInsideAHandlerIsDeliveredAtOnceDepthFirst)
{
    PassthroughSubject<int> subject;
    std::vector<std::string> log;
    auto a = subject.sink([&](int v) {
        log.push_back("a" + std::to_string(v));
        // The condition stops the recursion. The nested send runs to its end, a2 then b2, before
        // the send of 1 continues with b1, so b sees the values in reverse order.
        if (v == 1)
            subject.send(2);
    });
    auto b = subject.sink([&](int v) { log.push_back("b" + std::to_string(v)); });
    subject.send(1);
    EXPECT_EQ(log, (std::vector<std::string> {"a1", "a2", "b2", "b1"}));
}

TEST(PassthroughSubject, DestroyedByItsOwnSubscriberFinishesTheSendSafely)
{
    auto subject = std::make_unique<PassthroughSubject<int>>();
    std::vector<std::string> log;
    int alive = 0;
    auto a = subject->sink([&](int) {
        log.push_back("a");
        // Destroys the subject while its own send is on the stack. The send must hold on to what
        // it iterates over, as b is still called afterwards.
        subject.reset();
    });
    auto b = subject->sink([&, probe = LifeProbe(&alive)](int) { log.push_back("b"); });
    subject->send(1);
    EXPECT_EQ(log, (std::vector<std::string> {"a", "b"}));
    // With the subject gone, its handlers are released though the cancellables live on.
    EXPECT_EQ(alive, 0);
    // A Cancellable may outlive its subject, and cancelling it then has to be a harmless no-op.
    a.cancel();
}

TEST(PassthroughSubject, PublisherKeepsWorkingAfterTheSubjectIsGoneButNothingArrives)
{
    Publisher<int> publisher;
    int calls = 0;
    Cancellable sub;
    {
        PassthroughSubject<int> subject;
        // The publisher and the subscription both outlive the subject declared in this block.
        // Subscribing to the publisher later is allowed and simply never delivers.
        publisher = subject.publisher();
        sub = publisher.sink([&](int) { ++calls; });
        subject.send(1);
    }
    auto late = publisher.sink([&](int) { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(PassthroughSubject, CompletionEndsDeliveryAndReachesLateSubscribers)
{
    PassthroughSubject<int> subject;
    std::vector<std::string> log;
    auto sub = subject.sink([&](int v) { log.push_back(std::to_string(v)); },
                            [&](const Completion &c) { log.push_back(c.isFinished() ? "finished" : "failed"); });
    subject.send(1);
    subject.sendCompletion(Completion::finished());
    subject.send(2);
    // The first completion is final: this failure is ignored, just as the 2 sent before it was.
    subject.sendCompletion(Completion::failure(std::make_exception_ptr(std::runtime_error("x"))));
    // The completion is remembered, so a late subscriber gets it during sink, without any value.
    // Neither subscription stays registered afterwards, even though sub and late are still in
    // scope.
    auto late = subject.sink([&](int) { log.push_back("late value"); },
                             [&](const Completion &) { log.push_back("late finished"); });
    EXPECT_EQ(log, (std::vector<std::string> {"1", "finished", "late finished"}));
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(CurrentValueSubject, DeliversCurrentValueOnSubscribeThenChanges)
{
    CurrentValueSubject<std::string> subject("a");
    std::vector<std::string> got;
    // Runs at once with "a", before sink returns. send must store the new value before it tells
    // subscribers, or the check inside would still find the old one.
    auto sub = subject.sink([&](const std::string &v) {
        got.push_back(v);
        // The value is already the new one while subscribers are told.
        EXPECT_EQ(subject.value(), v);
    });
    subject.send("b");
    EXPECT_EQ(subject.value(), "b");
    auto late = subject.publisher().sink([&](const std::string &v) { got.push_back("late " + v); });
    EXPECT_EQ(got, (std::vector<std::string> {"a", "b", "late b"}));
}

TEST(CurrentValueSubject, HandlerThrowingOnTheCurrentValueLeavesNoSubscription)
{
    CurrentValueSubject<int> subject(1);
    // The current value is delivered during sink, so the exception leaves through sink and the
    // caller never gets a Cancellable. The subject itself has to remove the entry, or nobody
    // could.
    EXPECT_THROW((void)subject.sink([](int) { throw std::runtime_error("bad"); }), std::runtime_error);
    EXPECT_EQ(subject.subscriberCount(), 0u);
    int calls = 0;
    auto sub = subject.sink([&](int) { ++calls; });
    subject.send(2);
    // One call for the current 1 on subscribing and one for the 2; the handler that threw adds
    // none.
    EXPECT_EQ(calls, 2);
}

TEST(CurrentValueSubject, NestedSendLeavesTheLatestValue)
{
    CurrentValueSubject<int> subject(0);
    std::vector<int> first, second;
    auto a = subject.sink([&](int v) {
        first.push_back(v);
        // Sends 2 while the 1 is still being delivered. The outer send must not write its value
        // again once delivery ends, so the subject keeps 2 although second hears the 1 last.
        if (v == 1)
            subject.send(2);
    });
    auto b = subject.sink([&](int v) { second.push_back(v); });
    subject.send(1);
    EXPECT_EQ(subject.value(), 2);
    EXPECT_EQ(first, (std::vector<int> {0, 1, 2}));
    // Depth first: the later subscriber hears of 2 before the send of 1 reaches it.
    EXPECT_EQ(second, (std::vector<int> {0, 2, 1}));
}

TEST(Published, SubscribersSeeTheOldValueWhileTheNewOneIsAnnounced)
{
    Published<bool> active(false);
    std::vector<std::string> log;
    // The hook runs before the subscribers, and both run before the new value is stored. This is
    // the reverse of CurrentValueSubject, which stores first. Subscribing delivers the current
    // value without calling the hook.
    active.setWillChange([&] { log.push_back("will change, stored " + std::to_string(active.value())); });
    auto sub = active.sink([&](bool v) {
        log.push_back("got " + std::to_string(v) + ", stored " + std::to_string(active.value()));
    });
    active = true;
    EXPECT_TRUE(active.value());
    // The stored value is already 1 from the assignment before, so this time hook and subscriber
    // both report stored 1.
    active = true; // equal assignments are published too
    auto late = active.publisher().sink([&](bool v) { log.push_back("late " + std::to_string(v)); });
    EXPECT_EQ(log, (std::vector<std::string> {"got 0, stored 0", "will change, stored 0", "got 1, stored 0",
                                              "will change, stored 1", "got 1, stored 1", "late 1"}));
}

TEST(Published, AssignmentFromAHandlerWins)
{
    Published<int> value(0);
    auto sub = value.sink([&](int v) {
        // The nested assignment happens while 1 is announced but not yet stored. It stores 5, and
        // the outer assignment must then notice that it was overtaken, or it would overwrite the 5
        // with its 1.
        if (v == 1)
            value = 5;
    });
    value = 1;
    EXPECT_EQ(value.value(), 5);
}

TEST(CancellableSet, KeepsSubscriptionsUntilClearedOrDestroyed)
{
    PassthroughSubject<int> subject;
    int calls = 0;
    {
        CancellableSet set;
        // Two ways into the set, through the Cancellable or through the set itself. Either one
        // keeps the subscription alive past the end of the statement.
        subject.sink([&](int) { ++calls; }).store(set);
        set.store(subject.sink([&](int) { ++calls; }));
        set.store(Cancellable()); // empty ones are not kept
        EXPECT_EQ(set.size(), 2u);
        subject.send(0);
        EXPECT_EQ(calls, 2);
        set.clear();
        EXPECT_TRUE(set.isEmpty());
        subject.send(0);
        EXPECT_EQ(calls, 2);
        // A cleared set can be used again. This subscription ends with the set at the end of the
        // block, so the last send leaves calls at 2.
        subject.sink([&](int) { ++calls; }).store(set);
    }
    subject.send(0);
    EXPECT_EQ(calls, 2);
}

TEST(Cancellable, FromFunctionRunsOnce)
{
    int runs = 0;
    {
        // Cancelled explicitly and then destroyed, yet it runs the function only once. The second
        // block relies on the destructor alone, which gives 2 runs in total.
        auto c = Cancellable::fromFunction([&] { ++runs; });
        c.cancel();
    }
    { auto c = Cancellable::fromFunction([&] { ++runs; }); }
    EXPECT_EQ(runs, 2);
}
