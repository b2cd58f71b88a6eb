/*
 * Records the parent of each process whose stat file opens under /proc, then adds up the memory of
 * those whose chain of parents reaches `root`, itself included.
 */
#include "TreeMemory.h"

#include <QDirIterator>
#include <QFile>

#include <map>

TreeMemory treeMemory(qint64 root)
{
    std::map<qint64, qint64> parents;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool ok = false;
        const qint64 pid = it.fileName().toLongLong(&ok);
        if (!ok)
            continue;
        QFile stat(it.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The program's name may hold spaces and parentheses, so the fields start after the last
        // one: "42 (a) b) S 7" leaves "S" and "7", the parent.
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() > 1)
            parents[pid] = fields[1].toLongLong();
    }
    double pssKb = 0, ussKb = 0, rssKb = 0;
    for (const auto &[pid, parent] : parents) {
        qint64 p = pid;
        // A parent missing from the map ends the climb at 0; count() comes first because
        // operator[] would insert into the map being iterated.
        while (p > 1 && p != root)
            p = parents.count(p) ? parents[p] : 0;
        if (p != root)
            continue;
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        // A process that has ended since the scan adds nothing, so the sums can be 0 but not -1.
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon);
            // "Pss:  2048 kB" gives 2048, which ends as 2 MB.
            const double kb = line.mid(colon + 1).trimmed().split(' ').value(0).toDouble();
            if (name == "Pss")
                pssKb += kb;
            else if (name == "Rss")
                rssKb += kb;
            else if (name == "Private_Clean" || name == "Private_Dirty")
                ussKb += kb;
        }
    }
    return { pssKb / 1024.0, ussKb / 1024.0, rssKb / 1024.0 };
}
