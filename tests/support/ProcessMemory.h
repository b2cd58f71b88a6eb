#pragma once

// A process's resident memory, as /proc tells it, for benchmarks that watch
// memory grow.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// A figure of a process's /proc status ("VmRSS", "VmHWM") in bytes; 0 when
// /proc cannot tell.
inline qint64 statusBytesOf(const QByteArray &field, const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The resident memory of a process ("self" for this one) in bytes.
inline qint64 residentBytesOf(const QString &pid = QStringLiteral("self"))
{
    return statusBytesOf("VmRSS", pid);
}

// A process's peak resident memory, from its start or from the last
// resetPeakResident().
inline qint64 peakResidentBytes(const QString &pid = QStringLiteral("self"))
{
    return statusBytesOf("VmHWM", pid);
}

inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace testsupport
