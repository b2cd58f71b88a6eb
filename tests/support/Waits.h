// Waits that keep the event loop running as the application's own does.
//
// QTest's waits pass over the events already posted, then sleep 10 ms, and
// again. The web engine's side in this process runs its work as a chain of
// posted events, each posted by the one before: such a wait lets one link of
// the chain through per pass. A page's load, its channel's handshake and each
// of its frames take many links, so under QTest's waits a web page ran tens of
// times slower than in the application (a section's bridge 0.6 s instead of
// 5 ms, a frame the book view awaits not there in its 150 ms).
//
// These block in the event loop instead of sleeping: whatever is posted is
// handled at once, the way the running application handles it. Like QTest's,
// they also run objects' deferred deletions, and `waitFor` looks at its state
// at least every 10 ms, so that a state no event of this thread tells of
// (another thread's, another process's) is seen as soon.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace testsupport {

namespace detail {

// Handles events as they come, for a while at a time.
class EventPasses
{
public:
    EventPasses()
    {
        m_wake.setSingleShot(true);
        m_wake.setTimerType(Qt::PreciseTimer);
    }
    // Handles events until one came or `ms` passed.
    void handleFor(int ms)
    {
        m_wake.start(std::max(0, ms));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTimer m_wake;
};

} // namespace detail

// Runs the event loop until `predicate` holds, at most `timeout` ms; tells
// whether it held.
template <typename Predicate>
[[nodiscard]] bool waitFor(Predicate predicate, int timeout = 5000)
{
    if (predicate())
        return true;
    const QDeadlineTimer deadline(timeout, Qt::PreciseTimer);
    detail::EventPasses passes;
    int remaining = timeout;
    do {
        passes.handleFor(std::min(10, remaining));
        if (predicate())
            return true;
        remaining = int(deadline.remainingTime());
    } while (remaining > 0);
    return predicate();
}

// Runs the event loop for `ms` ms: for what is proved by its not happening,
// or a person's pause.
inline void wait(int ms)
{
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    detail::EventPasses passes;
    int remaining = ms;
    do {
        passes.handleFor(remaining);
        remaining = int(deadline.remainingTime());
    } while (remaining > 0);
}

} // namespace testsupport
