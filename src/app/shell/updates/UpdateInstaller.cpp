/*
 * Decides whether this copy may replace its own executable, carries out the replacement, and
 * starts the new program as the application object goes away. install() asks kindOf() first, then
 * works wholly in the target's folder in a fixed order: copy, permissions, flush, second name for
 * the old program, rename. The relaunch half keeps one path that atExit() writes and the exit
 * routine reads.
 */
#include "app/shell/updates/UpdateInstaller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pagemoor {

namespace UpdateInstaller {

Kind kindOf(const QString &executable)
{
#ifdef PAGEMOOR_PACKAGED
    Q_UNUSED(executable);
    return Kind::packageManager;
#else
    const QFileInfo program(executable.isEmpty() ? QCoreApplication::applicationFilePath() : executable);
    // Links are resolved first, so a link in a home folder to a program in /usr/bin counts as
    // packaged. canonicalFilePath() is empty for a missing file, hence the fallback.
    const QString path = program.canonicalFilePath().isEmpty() ? program.absoluteFilePath() : program.canonicalFilePath();
    if (path.startsWith(QStringLiteral("/usr/")) && !path.startsWith(QStringLiteral("/usr/local/")))
        return Kind::packageManager;
    const QFileInfo folder(program.absolutePath());
    if (!folder.isWritable() || (program.exists() && !program.isWritable()))
        return Kind::packageManager;
    return Kind::selfManaged;
#endif
}

std::optional<QString> install(const QString &downloaded, const QString &executable)
{
    if (kindOf(executable) != Kind::selfManaged)
        return QStringLiteral("this copy is updated by the package manager");
    const QString target = QFileInfo(executable).absoluteFilePath();
    const QString fresh = target + QStringLiteral(".new");
    const QString previous = target + QStringLiteral(".previous");
    // QFile::copy() refuses to overwrite, so a leftover from an interrupted install would block
    // this one.
    QFile::remove(fresh);
    if (!QFile::copy(downloaded, fresh))
        return QStringLiteral("the update could not be written beside the program");
    QFile file(fresh);
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The contents are flushed before the rename, so a crash cannot leave the program's name on a
    // half-written file.
    if (!file.setPermissions(everyone) || !file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0) {
        QFile::remove(fresh);
        return QStringLiteral("the update could not be made a program");
    }
    file.close();
    // The old program stays beside the new one until the next update.
    QFile::remove(previous);
    // A hard link gives the old file a second name without moving it, so the target's name exists
    // throughout.
    if (QFileInfo::exists(target) && ::link(QFile::encodeName(target).constData(), QFile::encodeName(previous).constData()) != 0) {
        QFile::remove(fresh);
        return QStringLiteral("the program could not be kept: ") + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(fresh);
        return QStringLiteral("the update could not take the program's place: ") + reason;
    }
    return std::nullopt;
}

} // namespace UpdateInstaller

namespace Relaunch {

namespace {

QString &scheduled()
{
    static QString path;
    return path;
}

void startScheduled()
{
    if (!scheduled().isEmpty())
        QProcess::startDetached(scheduled(), {});
}

} // namespace

void atExit(const QString &executable)
{
    // The routine is registered on the first request; a later one only changes the path, so one
    // program starts.
    if (scheduled().isEmpty())
        qAddPostRoutine(startScheduled);
    scheduled() = executable;
}

bool isScheduled()
{
    return !scheduled().isEmpty();
}

} // namespace Relaunch

} // namespace pagemoor
