// What the benchmarks share. Those of widgets in this process: a wait that
// keeps the event loop turning and the measure of the GUI thread's absences
// from it. Those of the application's start, timed from outside: the
// environment of a home of its own, the process started in a group of its own
// and ended with its helpers, the library's default cover on the screen and
// the median of the runs.
#pragma once

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

namespace benchsupport {

// Turns the event loop until `done`, at most 5 ms at a time; false when a
// minute passed first.
inline bool spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// How long the GUI thread stays away from its event loop: stall_ms, the
// longest absence (on a loaded machine it holds the machine's share too), and
// busy_ms, the most processor time the thread used within one absence. Its
// timer ticks every `intervalMs`.
class Stalls
{
public:
    explicit Stalls(int intervalMs = 1)
    {
        m_since.start();
        m_busyAtTick = threadTime();
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_stall = std::max(m_stall, m_since.restart());
            const qint64 busy = threadTime();
            m_busy = std::max(m_busy, busy - m_busyAtTick);
            m_busyAtTick = busy;
        });
        m_tick.start(intervalMs);
    }
    qint64 stallMs() const { return m_stall; }
    double busyMs() const { return double(m_busy) / 1e6; }
    void report(benchmark::State &state) const
    {
        state.counters["stall_ms"] = double(m_stall);
        state.counters["busy_ms"] = double(m_busy) / 1e6;
    }

private:
    static qint64 threadTime()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    QTimer m_tick;
    QElapsedTimer m_since;
    qint64 m_stall = 0;
    qint64 m_busyAtTick = 0;
    qint64 m_busy = 0;
};

// One of each of `Services`, made in their order.
template<class... Services> struct Held {};
template<class First, class... Rest> struct Held<First, Rest...>
{
    First first;
    Held<Rest...> rest;
};

// Runs the program's benchmarks on the offscreen platform, in an application
// that holds one of each of `Services` (what the widgets read) while they run.
template<class... Services> int runOffscreen(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Held<Services...> services;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A program's environment with its home, settings, data, cache and runtime
// folders under `root`, on the X display.
inline QProcessEnvironment homeEnvironment(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", root);
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    QDir().mkpath(root + "/runtime");
    QFile::setPermissions(root + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert("XDG_RUNTIME_DIR", root + "/runtime");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

// The process, once started, leads a group of its own, which
// endProcessGroup() ends.
inline void startsOwnGroup(QProcess &process)
{
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

// Ends the group of a process started with startsOwnGroup(): the program is
// asked to quit, and what is left of the group then (its helper processes
// too) is killed.
inline void endProcessGroup(QProcess &process)
{
    const qint64 pid = process.processId();
    if (pid <= 1)
        return;
    ::kill(-pid_t(pid), SIGTERM);
    if (!process.waitForFinished(5000))
        process.waitForFinished(2000);
    ::kill(-pid_t(pid), SIGKILL);
    process.waitForFinished(5000);
}

// The library's default cover (a book without a picture of its own): a
// deep blue.
inline bool isDefaultCover(const QColor &color)
{
    return color.red() < 60 && color.blue() > 80 && color.blue() > color.red() + 60 && color.green() > 40
        && color.green() < color.blue();
}

// The median of the runs that gave a time (those of -1 did not); -1 when none did.
inline double medianOfRuns(QList<double> values)
{
    values.removeIf([](double v) { return v < 0; });
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace benchsupport
