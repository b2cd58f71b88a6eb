/*
 * Turns kernel text about memory stalls and control-group events into one of three levels and
 * signals when that level changes. systemSources picks the files, start takes a baseline, and a
 * timer then calls poll, which reads both files and takes the higher of the two levels. The event
 * counts only accumulate, so their level depends on the previous reading in m_lastHigh and
 * m_lastSevere, while the stall figures are judged on their own.
 */
#include "app/shell/launch/MemoryPressureMonitor.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace pagemoor {

namespace {

// An empty path or a file that cannot be opened gives empty text, which the parsers below turn
// into no level at all.
QByteArray readSmallFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    // The kernel's files report no size: read what is there.
    return file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
}

// The "avg10=" figure of the line that starts with `kind` ("some", "full").
std::optional<double> stall(const QByteArray &text, const QByteArray &kind)
{
    // For kind "some", the line "some avg10=12.50 avg60=3.00" splits into three fields; the first
    // one matches, and mid(6) cuts "avg10=" off the second and leaves 12.50.
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.isEmpty() || fields.first() != kind)
            continue;
        for (const QByteArray &field : fields) {
            if (!field.startsWith("avg10="))
                continue;
            bool ok = false;
            const double value = field.mid(6).toDouble(&ok);
            if (ok)
                return value;
        }
    }
    return std::nullopt;
}

std::optional<qint64> eventCount(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The whole first field is compared, so asking for "oom" does not pick up a line such as
        // "oom_kill 3".
        if (fields.size() == 2 && fields.first() == name) {
            bool ok = false;
            const qint64 value = fields.last().toLongLong(&ok);
            if (ok)
                return value;
        }
    }
    return std::nullopt;
}

// The process's control-group folder (unified hierarchy), or empty.
QString controlGroupFolder()
{
    for (const QByteArray &line : readSmallFile(QStringLiteral("/proc/self/cgroup")).split('\n')) {
        if (!line.startsWith("0::"))
            continue;
        const QString path = QString::fromUtf8(line.mid(3)).trimmed();
        // A path that leaves the hierarchy is not one to read.
        if (path.contains(QLatin1String("..")))
            return {};
        // The root group's path is "/" alone; it is replaced by nothing so that the file names
        // appended later do not follow a double slash.
        return QStringLiteral("/sys/fs/cgroup") + (path == QLatin1String("/") ? QString() : path);
    }
    return {};
}

} // namespace

MemoryPressureMonitor::Sources MemoryPressureMonitor::systemSources()
{
    Sources sources;
    const QString group = controlGroupFolder();
    const QString groupPressure = group.isEmpty() ? QString() : group + QStringLiteral("/memory.pressure");
    sources.pressureFile = !groupPressure.isEmpty() && QFileInfo(groupPressure).isReadable()
        ? groupPressure
        : QStringLiteral("/proc/pressure/memory");
    if (!group.isEmpty() && QFileInfo(group + QStringLiteral("/memory.events")).isReadable())
        sources.eventsFile = group + QStringLiteral("/memory.events");
    return sources;
}

MemoryPressureMonitor::MemoryPressureMonitor(Sources sources, std::chrono::milliseconds interval, QObject *parent)
    : QObject(parent), m_sources(std::move(sources))
{
    m_timer.setInterval(interval);
    connect(&m_timer, &QTimer::timeout, this, &MemoryPressureMonitor::poll);
}

void MemoryPressureMonitor::start()
{
    // The first reading only sets the counts and the level to compare with.
    m_lastHigh.reset();
    // The reset matters when the events file cannot be read now: the next readable one then counts
    // as a first reading and is not compared with counts from an earlier start.
    m_lastSevere.reset();
    const auto pressure = levelFromPressure(readSmallFile(m_sources.pressureFile));
    levelFromEvents(readSmallFile(m_sources.eventsFile));
    m_level = pressure.value_or(Level::normal);
    m_timer.start();
}

std::optional<MemoryPressureMonitor::Level> MemoryPressureMonitor::levelFromPressure(const QByteArray &text)
{
    const auto some = stall(text, "some");
    const auto full = stall(text, "full");
    if (!some && !full)
        return std::nullopt;
    // The limits are inclusive and a missing figure counts as 0. With some at 25 and full at 12
    // the level is critical: 25 is below 40, but 12 reaches the 10 set for full stalls.
    if (some.value_or(0) >= criticalStall || full.value_or(0) >= criticalFullStall)
        return Level::critical;
    if (some.value_or(0) >= warningStall)
        return Level::warning;
    return Level::normal;
}

std::optional<MemoryPressureMonitor::Level> MemoryPressureMonitor::levelFromEvents(const QByteArray &text)
{
    const auto high = eventCount(text, "high");
    const auto max = eventCount(text, "max");
    const auto oom = eventCount(text, "oom");
    if (!high && !max && !oom)
        return std::nullopt;
    const qint64 severe = max.value_or(0) + oom.value_or(0);
    const bool first = !m_lastHigh || !m_lastSevere;
    // With 3 stored, a reading of max 2 and oom 2 sums to 4 and is critical. The same counts at
    // the next reading give normal, so an event level lasts only while the counts keep growing.
    const bool grewSevere = !first && severe > *m_lastSevere;
    const bool grewHigh = !first && high.value_or(0) > *m_lastHigh;
    m_lastHigh = high.value_or(0);
    m_lastSevere = severe;
    if (grewSevere)
        return Level::critical;
    if (grewHigh)
        return Level::warning;
    return Level::normal;
}

void MemoryPressureMonitor::poll()
{
    // The stall figures say how hard it presses now; without them, the
    // group's events say whether it pressed since the last reading.
    std::optional<Level> level = levelFromPressure(readSmallFile(m_sources.pressureFile));
    // Read even when the stall figures gave a level, because the call also stores the counts that
    // the next reading is compared with.
    const auto fromEvents = levelFromEvents(readSmallFile(m_sources.eventsFile));
    if (!level)
        level = fromEvents;
    else if (fromEvents && *fromEvents > *level)
        level = fromEvents;
    // When neither file gives a level, the last known one stays and does not fall back to normal.
    if (!level || *level == m_level)
        return;
    // Stored before the signal, so that a slot calling level() gets the new value.
    m_level = *level;
    emit levelChanged(m_level);
}

} // namespace pagemoor
