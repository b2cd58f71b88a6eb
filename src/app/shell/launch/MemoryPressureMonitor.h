#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <optional>

namespace pagemoor {

// How hard the system presses on memory, read from the kernel: the
// pressure stall information of the process's control group (or of the
// whole system), else the control group's memory events. Read every few
// seconds on the thread that made the monitor; a change of level is told
// once, never the level the monitor starts at.
class MemoryPressureMonitor : public QObject
{
    Q_OBJECT

public:
    enum class Level { normal, warning, critical };
    Q_ENUM(Level)

    // Where the kernel tells it: a pressure file ("some avg10=…" and
    // "full avg10=…" lines) and an events file ("high", "max", "oom" counts).
    // Either may be empty or unreadable; with neither, nothing is told.
    struct Sources
    {
        QString pressureFile;
        QString eventsFile;
    };
    // The control group's "memory.pressure" when it can be read, else
    // "/proc/pressure/memory"; the control group's "memory.events".
    static Sources systemSources();

    // Stalls, in per cent of the last ten seconds, from which a level begins.
    static constexpr double warningStall = 10.0;
    static constexpr double criticalStall = 40.0;
    static constexpr double criticalFullStall = 10.0;

    explicit MemoryPressureMonitor(Sources sources = systemSources(),
                                   std::chrono::milliseconds interval = std::chrono::seconds(2),
                                   QObject *parent = nullptr);

    void start();
    bool isStarted() const { return m_timer.isActive(); }
    Level level() const { return m_level; }
    const Sources &sources() const { return m_sources; }

    // The level a pressure file's text stands for; none when it holds no stall figures.
    static std::optional<Level> levelFromPressure(const QByteArray &text);

    // Reads the kernel now (the timer does so on its own).
    void poll();

signals:
    void levelChanged(pagemoor::MemoryPressureMonitor::Level level);

private:
    std::optional<Level> levelFromEvents(const QByteArray &text);

    Sources m_sources;
    QTimer m_timer;
    Level m_level = Level::normal;
    // The counts of the events file at the last reading.
    std::optional<qint64> m_lastHigh;
    std::optional<qint64> m_lastSevere;
};

} // namespace pagemoor
