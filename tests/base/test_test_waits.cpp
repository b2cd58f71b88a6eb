// The tests' wait for a state runs the thread's event loop as the
// application does: it blocks until something comes, and work of the web
// engine on the GUI thread goes on as soon as it is due, not a step a sleep.
#include "support/Waits.h"

#include <QAbstractEventDispatcher>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(TestWaits, TheLoopBlocksForWhatComesAsTheApplicationsDoes)
{
    // QTest::qWaitFor handles what is pending and sleeps: its loop never
    // blocks, and the dispatcher never says it is about to.
    int blocks = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp,
                     [&] { ++blocks; });
    int steps = 0;
    std::function<void()> step = [&] {
        if (++steps < 20)
            QTimer::singleShot(1, step);
    };
    QTimer::singleShot(1, step);
    EXPECT_TRUE(testsupport::waitFor([&] { return steps == 20; }, 60000));
    EXPECT_GE(blocks, 1);
    QObject::disconnect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp, nullptr);
}

TEST(TestWaits, AStateThatHoldsIsTrueWithoutRunningTheLoop)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_TRUE(testsupport::waitFor([] { return true; }));
    EXPECT_FALSE(ran);
    EXPECT_TRUE(testsupport::waitFor([&] { return ran; }, 60000));
}

TEST(TestWaits, AStateThatNeverComesIsFalseAtTheTimeout)
{
    bool looked = false;
    EXPECT_FALSE(testsupport::waitFor(
        [&] {
            looked = true;
            return false;
        },
        20));
    EXPECT_TRUE(looked);
}

TEST(TestWaits, AStateAnotherThreadBringsIsSeenWithoutAnEventOfThisThread)
{
    std::atomic<bool> done = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { done = true; }));
    worker->start();
    EXPECT_TRUE(testsupport::waitFor([&] { return done.load(); }, 60000));
    worker->wait();
}

TEST(TestWaits, AStateThatWaitsItselfIsNotLookedAtFromInsideItsOwnWait)
{
    // As a state that runs a script in a page and waits for its answer does.
    int depth = 0;
    int deepest = 0;
    int looks = 0;
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            ++depth;
            deepest = std::max(deepest, depth);
            bool answered = false;
            QTimer::singleShot(1, [&] { answered = true; });
            const bool inner = testsupport::waitFor([&] { return answered; }, 60000);
            --depth;
            return inner && ++looks >= 3;
        },
        60000));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(looks, 3);
}

TEST(TestWaits, ObjectsLetGoMeanwhileAreDeleted)
{
    QPointer<QObject> object = new QObject;
    object->deleteLater();
    EXPECT_TRUE(testsupport::waitFor([&] { return object.isNull(); }, 60000));
}

} // namespace
