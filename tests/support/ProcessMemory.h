#pragma once

// A process's resident memory, as /proc tells it, for benchmarks that watch
// memory grow.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// The resident memory of a process ("self" for this one) in bytes; 0 when
// /proc cannot tell.
inline qint64 residentBytesOf(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

} // namespace testsupport
