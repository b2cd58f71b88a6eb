// The view-model base and the command object: publication order and
// lifetime of their subscriptions.
#include "app/views/support/Action.h"
#include "app/views/support/CombineViewModel.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace pagemoor;

namespace {

// The second pass gives work that was posted by handlers during the first one its turn, so that
// checks made afterwards see settled streams.
void drainEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST(CombineViewModel, ActivationStreamsDeliverTheCurrentStateThenChanges)
{
    CombineViewModel model;
    // Declared before the set that holds the subscriptions, so it is destroyed after them: the
    // handlers write to it by reference.
    QStringList log;
    base::CancellableSet keep;
    keep.store(model.objectWillChange().sink([&](const base::Unit &) { log << "willChange"; }));
    // Subscribing here logs at once, while the willChange subscription above it stays silent until
    // a real change.
    keep.store(model.didBecomeInactive().sink([&](const base::Unit &) { log << "inactive"; }));
    EXPECT_EQ(log, QStringList{"inactive"}) << "a fresh model is inactive at once";

    model.setActive(false);
    EXPECT_EQ(log, QStringList{"inactive"}) << "an equal value does nothing";

    // Starts as true, so the check for false below also fails if the handler never runs.
    bool seenInHandler = true;
    keep.store(model.didBecomeActive().sink([&](const base::Unit &) {
        log << "active";
        seenInHandler = model.active();
    }));
    model.setActive(true);
    // The repeated call must add nothing to the log: one willChange followed by one active is all
    // that the two calls may leave.
    model.setActive(true);
    EXPECT_EQ(log, (QStringList{"inactive", "willChange", "active"}));
    EXPECT_FALSE(seenInHandler) << "handlers run before the value is stored";
    EXPECT_TRUE(model.active());

    // A late subscriber hears the current state at once.
    int late = 0;
    auto c = model.didBecomeActive().sink([&](const base::Unit &) { ++late; });
    EXPECT_EQ(late, 1);
    // The accessor hands out one lasting stream, not a new one for each call.
    EXPECT_EQ(&model.didBecomeActive(), &model.didBecomeActive());
}

TEST(CombineViewModel, SubscriptionsEndWithTheModel)
{
    base::PassthroughSubject<int> source;
    int received = 0;
    // Made on the heap so that the test decides when it ends, between the two sends.
    auto *model = new CombineViewModel;
    model->cancellables().store(source.sink([&](const int &) { ++received; }));
    source.send(1);
    delete model;
    source.send(2);
    EXPECT_EQ(received, 1);
    // Goes further than the count of values: the subscription is gone from the source, not merely
    // silent.
    EXPECT_EQ(source.subscriberCount(), 0u);
}

namespace {

// A work whose values and end the test sends by hand.
struct ManualWork {
    std::shared_ptr<base::PassthroughSubject<int>> subject;
    QList<int> inputs;
    // Notes the input and makes a fresh subject for each run, so `inputs` lists the runs that
    // really started, not the requests made. A test that needs an earlier run's subject has to
    // copy the pointer before the next start replaces it.
    base::Publisher<int> start(int input)
    {
        inputs << input;
        subject = std::make_shared<base::PassthroughSubject<int>>();
        return subject->publisher();
    }
};

// Merges the four streams of a command into one log, so a test can compare their order relative to
// each other. `log` comes before `keep` and so outlives the subscriptions writing to it. Watching
// an idle command logs "executing 0" right away.
struct Recorder {
    QStringList log;
    base::CancellableSet keep;
    template<class A>
    void watch(A &action)
    {
        keep.store(action.elements().sink([this](const int &v) { log << QString("value %1").arg(v); }));
        keep.store(action.executing().sink([this](const bool &v) { log << QString("executing %1").arg(v); }));
        keep.store(action.executionFinished().sink([this](const base::Unit &) { log << "finished"; }));
        keep.store(action.errors().sink([this](const ActionError &e) {
            try {
                // An exception_ptr can't be read directly; rethrowing is the way to get at its
                // text.
                std::rethrow_exception(e.error);
            } catch (const std::exception &ex) {
                log << QString("error %1").arg(ex.what());
            }
        }));
    }
};

} // namespace

TEST(Action, RunsOneAtATimeAndReportsInOrder)
{
    ManualWork work;
    Action<int, int> action([&](const int &input) { return work.start(input); });
    Recorder rec;
    rec.watch(action);
    EXPECT_EQ(rec.log, QStringList{"executing 0"}) << "an idle command says so at once";

    action.execute(1);
    action.execute(2); // dropped: a run is under way
    work.subject->send(10);
    work.subject->send(11);
    work.subject->sendCompletion(base::Completion::finished());
    // Deliveries from the work go through the event queue, so the log is complete only after
    // draining.
    drainEvents();
    EXPECT_EQ(work.inputs, QList<int>{1});
    // The command reports that it is idle before it reports "finished", so a "finished" handler
    // may start the next run without being dropped.
    EXPECT_EQ(rec.log, (QStringList{"executing 0", "executing 1", "value 10", "value 11", "executing 0", "finished"}));

    rec.log.clear();
    action.execute(3);
    work.subject->sendCompletion(base::Completion::failure(std::make_exception_ptr(std::runtime_error("boom"))));
    drainEvents();
    // A failed run also reports "finished", and the error comes last, after the command is idle
    // again.
    EXPECT_EQ(rec.log, (QStringList{"executing 1", "executing 0", "finished", "error boom"}));
    EXPECT_FALSE(action.isExecuting());
}

TEST(Action, HeldInputsRunOnceWhenEnabled)
{
    ManualWork work;
    base::CurrentValueSubject<bool> enabled(false);
    Action<int, int> action([&](const int &input) { return work.start(input); }, enabled.publisher());

    action.execute(1);
    // Replaces the held 1: one input is kept, not a queue, so 1 never runs.
    action.execute(2);
    EXPECT_TRUE(work.inputs.isEmpty()) << "disabled: held, not run";
    enabled.send(true);
    // Checked without draining: the held input starts inside the send itself.
    EXPECT_EQ(work.inputs, QList<int>{2}) << "the latest held input runs";
    // The run must end here. Otherwise the inputs further down would be dropped as coming during a
    // run, and the checks would say nothing about holding.
    work.subject->sendCompletion(base::Completion::finished());
    drainEvents();

    enabled.send(false);
    enabled.send(true);
    enabled.send(true);
    EXPECT_EQ(work.inputs, QList<int>{2}) << "an input is consumed once";

    action.execute(3);
    EXPECT_EQ(work.inputs, (QList<int>{2, 3}));
}

TEST(Action, RestartingFromTheRunningStateDoesNotDeadlock)
{
    ManualWork work;
    Action<int, int> action([&](const int &input) { return work.start(input); });
    // Called once with false on subscribing, then with true from inside execute(1), so execute(99)
    // is nested in the call that started the run. A non-recursive lock held while publishing would
    // hang here.
    auto c = action.executing().sink([&](const bool &running) {
        if (running)
            action.execute(99); // dropped, and must not wait on itself
    });
    action.execute(1);
    EXPECT_EQ(work.inputs, QList<int>{1});
    work.subject->sendCompletion(base::Completion::finished());
    drainEvents();
    EXPECT_FALSE(action.isExecuting());
}

TEST(Action, ReleasedCommandIgnoresWorkStillQueued)
{
    // The command lives in a slot where the next command takes its place at
    // the same address: a delivery queued for the released one that still
    // ran would reach the new command and show in its streams.
    ManualWork work;
    std::optional<Action<int, int>> slot;
    slot.emplace([&](const int &input) { return work.start(input); });
    slot->execute(1);
    // Keeps the first run's subject alive, so that the test can go on sending after the command is
    // gone.
    const auto released = work.subject;
    released->send(5);
    slot.reset(); // released before the queued delivery runs
    EXPECT_EQ(released->subscriberCount(), 0u) << "the released command still listens to its work";
    released->send(7);
    released->sendCompletion(base::Completion::finished());

    ManualWork next;
    slot.emplace([&](const int &input) { return next.start(input); });
    Recorder rec;
    rec.watch(*slot);
    // The delivery of 5 was queued before the reset and gets its turn here, with the successor
    // already in place and being recorded.
    drainEvents();
    EXPECT_EQ(rec.log, QStringList{"executing 0"}) << "the released command's work reached its successor";
    EXPECT_TRUE(next.inputs.isEmpty());

    // The successor runs its own work as usual.
    slot->execute(2);
    next.subject->send(6);
    drainEvents();
    EXPECT_EQ(rec.log, (QStringList{"executing 0", "executing 1", "value 6"}));
}
