#include "base/HeapGiveBack.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace base {

bool HeapGiveBackPolicy::take(const HeapCount &count)
{
    const bool moved = !m_last || std::llabs(count.used - m_last->used) > m_options.quietWithin
        || std::llabs(count.free - m_last->free) > m_options.quietWithin;
    m_last = count;
    m_lowestFree = std::min(m_lowestFree, count.free);
    if (moved)
        return false;
    // Freed memory taken again and freed back to where it stood (a page
    // turn's own buffers) is the work's own, and stays: only what the freed
    // memory rose by since its lowest point goes.
    if (count.free - m_lowestFree < m_options.minimumFree)
        return false;
    m_lowestFree = count.free;
    return true;
}

HeapGiveBack::HeapGiveBack(int intervalMs, HeapGiveBackPolicy policy, QObject *parent)
    : QObject(parent), m_policy(policy)
{
    // One thread of its own, so that a giving back never waits behind other
    // work, nor holds it up.
    m_pool.setMaxThreadCount(1);
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::CoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &HeapGiveBack::look);
    m_timer.start();
}

HeapGiveBack::~HeapGiveBack()
{
    // A giving back under way reports to this object: it ends first.
    m_pool.waitForDone();
}

HeapCount HeapGiveBack::count()
{
    const struct mallinfo2 info = ::mallinfo2();
    return { qint64(info.uordblks), qint64(info.fordblks) };
}

qint64 HeapGiveBack::residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

void HeapGiveBack::look()
{
    if (m_running)
        return;
    QElapsedTimer countClock;
    countClock.start();
    const HeapCount now = count();
    const double countMs = double(countClock.nsecsElapsed()) / 1e6;
    if (!m_policy.take(now))
        return;
    m_running = true;
    m_pool.start([this, countMs] {
        const qint64 before = residentBytes();
        QElapsedTimer clock;
        clock.start();
        ::malloc_trim(0);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        const qint64 after = residentBytes();
        QMetaObject::invokeMethod(
            this,
            [this, before, after, ms, countMs] {
                m_running = false;
                emit gaveBack(before, after, ms, countMs);
            },
            Qt::QueuedConnection);
    });
}

} // namespace base
