#pragma once

#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <optional>

namespace base {

// What the C library's allocator holds, from its own count (all its arenas).
struct HeapCount
{
    qint64 used = 0; // bytes handed out and not freed
    qint64 free = 0; // bytes freed and kept in the heaps for the next allocations
};

// When the freed memory the allocator keeps goes back to the system: once the
// process has been quiet for a look, so that a burst of work (a book's first
// page, a section made ahead, a window closed) is over and nothing gives it
// back in the middle of one, and once the freed memory has risen by much since
// its lowest point after the last giving back. What the work takes and frees
// again (a page turn's buffers) stays the process's, so that the next turn
// finds its pages resident.
class HeapGiveBackPolicy
{
public:
    struct Options
    {
        qint64 minimumFree = 8 << 20; // a rise of the freed memory less than this is left to the allocator
        qint64 quietWithin = 1 << 20; // a look that moved less than this is quiet
    };
    HeapGiveBackPolicy() = default;
    explicit HeapGiveBackPolicy(Options options) : m_options(options) { }

    // Takes a look at the count; true when the freed memory is to go back now.
    bool take(const HeapCount &count);

private:
    Options m_options;
    std::optional<HeapCount> m_last;
    qint64 m_lowestFree = 0; // the freed memory's lowest since the last giving back
};

// Looks at the allocator's count every interval on the thread it lives on and,
// when the policy says so, has the allocator hand its freed pages back to the
// system (on a pool thread: the walk through the heaps takes milliseconds, and
// it holds each heap's lock only while it walks that one). The process's
// resident memory before and after is told with each giving back.
//
// The allocator otherwise gives back only what lies at the top of a heap: what
// a page load or a frame freed in its middle stays resident until the same
// sizes are asked for again, for a reader's application tens of MB.
class HeapGiveBack : public QObject
{
    Q_OBJECT
public:
    explicit HeapGiveBack(int intervalMs = 2000, HeapGiveBackPolicy policy = {}, QObject *parent = nullptr);
    ~HeapGiveBack() override;

    // The allocator's count now.
    static HeapCount count();
    // The process's resident bytes now (the system's count).
    static qint64 residentBytes();

signals:
    // Resident bytes of the process before and after one giving back, the
    // milliseconds it took, and those of the allocator's count that decided it
    // (on this object's thread, as every look's).
    void gaveBack(qint64 residentBefore, qint64 residentAfter, double ms, double countMs);

private:
    void look();

    HeapGiveBackPolicy m_policy;
    QTimer m_timer;
    QThreadPool m_pool;
    bool m_running = false;
};

} // namespace base
