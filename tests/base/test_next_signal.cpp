// Awaiting the next emission of a signal: each wait resumes its coroutine
// once, with the signal's arguments, whatever else arrives on its way.
#include "base/NextSignal.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using namespace std::chrono_literals;

namespace {

class Emitter : public QObject
{
    Q_OBJECT
signals:
    void ended();
    void counted(int count);
    void named(const QString &name, int count);
};

// What a waiting coroutine saw: how often it went on, and the value it got.
struct Seen
{
    int resumed = 0;
    bool ended = false;
    std::optional<int> count;
};

// Waits for the emitter's `ended` as long as `more` holds, as callers wait for
// another caller's load to end; it then finishes, and its frame goes.
QCoro::Task<> waitWhile(Emitter *emitter, const bool &more, std::shared_ptr<Seen> seen)
{
    while (more) {
        co_await base::nextSignal(emitter, &Emitter::ended);
        ++seen->resumed;
    }
    seen->ended = true;
}

QCoro::Task<> waitForCount(Emitter *emitter, std::chrono::milliseconds timeout, std::shared_ptr<Seen> seen)
{
    const auto told = co_await base::nextSignal(emitter, &Emitter::counted, timeout);
    ++seen->resumed;
    seen->count = told ? std::optional<int>(*told) : std::nullopt;
    seen->ended = true;
}

void turnEventLoop()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

} // namespace

TEST(NextSignal, EmittedTwiceBeforeItsDeliveryResumesTheWaitOnceAndNotTheEndedCoroutine)
{
    // Two loads end before the waiter hears of the first: it goes on once,
    // finds nothing more to wait for and ends. The second emission's delivery
    // must not resume the coroutine that has ended (it crashed the
    // application as a book that cannot open was asked about).
    Emitter emitter;
    bool more = true;
    auto seen = std::make_shared<Seen>();
    {
        auto task = waitWhile(&emitter, more, seen);
        emit emitter.ended();
        more = false;
        emit emitter.ended();
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return seen->ended; }, 5000));
    turnEventLoop();
    EXPECT_EQ(seen->resumed, 1);
}

TEST(NextSignal, EachWaitHearsOnlyEmissionsMadeWhileItWaits)
{
    Emitter emitter;
    bool more = true;
    auto seen = std::make_shared<Seen>();
    auto task = waitWhile(&emitter, more, seen);
    emit emitter.ended();
    ASSERT_TRUE(testsupport::waitFor([&] { return seen->resumed == 1; }, 5000));
    turnEventLoop();
    EXPECT_EQ(seen->resumed, 1);
    more = false;
    emit emitter.ended();
    ASSERT_TRUE(testsupport::waitFor([&] { return seen->ended; }, 5000));
    EXPECT_EQ(seen->resumed, 2);
}

TEST(NextSignal, GivesTheSignalsArguments)
{
    Emitter emitter;
    auto seen = std::make_shared<Seen>();
    auto task = waitForCount(&emitter, -1ms, seen);
    emit emitter.counted(7);
    emit emitter.counted(8);
    ASSERT_TRUE(testsupport::waitFor([&] { return seen->ended; }, 5000));
    turnEventLoop();
    EXPECT_EQ(seen->resumed, 1);
    EXPECT_EQ(seen->count, 7);

    std::optional<std::tuple<QString, int>> both;
    bool heard = false;
    auto named = [](Emitter *emitter, std::optional<std::tuple<QString, int>> &both, bool &heard) -> QCoro::Task<> {
        both = co_await base::nextSignal(emitter, &Emitter::named);
        heard = true;
    }(&emitter, both, heard);
    emit emitter.named(QStringLiteral("deck"), 3);
    ASSERT_TRUE(testsupport::waitFor([&] { return heard; }, 5000));
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(std::get<0>(*both), QStringLiteral("deck"));
    EXPECT_EQ(std::get<1>(*both), 3);
}

TEST(NextSignal, ATimeoutResumesOnceWithNothingThoughAnEmissionIsOnItsWay)
{
    Emitter emitter;
    auto seen = std::make_shared<Seen>();
    auto task = waitForCount(&emitter, 0ms, seen);
    // The timeout is due first; the emission is delivered after it.
    emit emitter.counted(1);
    ASSERT_TRUE(testsupport::waitFor([&] { return seen->ended; }, 5000));
    turnEventLoop();
    EXPECT_EQ(seen->resumed, 1);
    EXPECT_EQ(seen->count, std::nullopt);

    // And the other way round: the emission first, the timeout after.
    auto second = std::make_shared<Seen>();
    auto task2 = waitForCount(&emitter, 30ms, second);
    emit emitter.counted(2);
    ASSERT_TRUE(testsupport::waitFor([&] { return second->ended; }, 5000));
    QTest::qWait(60);
    EXPECT_EQ(second->resumed, 1);
    EXPECT_EQ(second->count, 2);
}

TEST(NextSignal, AnObjectGoneBeforeTheWaitGoesOnAtOnceWithNothing)
{
    auto emitter = std::make_unique<Emitter>();
    QPointer<Emitter> gone = emitter.get();
    emitter.reset();
    auto seen = std::make_shared<Seen>();
    auto task = waitForCount(gone.data(), -1ms, seen);
    EXPECT_TRUE(seen->ended);
    EXPECT_EQ(seen->count, std::nullopt);
}

#include "test_next_signal.moc"
