#include "tessellor/core/PrivateFiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessellor::privatefiles {

namespace {

constexpr mode_t groupAndOthers = S_IRWXG | S_IRWXO;

// Tightens the file or folder open as `fd`; whether it changed.
bool tightenOpen(int fd, const struct stat &info)
{
    if (info.st_uid != ::geteuid() || (info.st_mode & groupAndOthers) == 0)
        return false;
    return ::fchmod(fd, info.st_mode & ~groupAndOthers & 07777) == 0;
}

// Below the folder open as `folder`, opened without following links, so that a
// link planted in the tree never leads the walk or a change outside it.
int tightenBelow(int folder, int depth)
{
    // Deeper than any folder the application makes: a loop of bind mounts or
    // a hostile tree ends here.
    if (depth > 64)
        return 0;
    DIR *dir = ::fdopendir(::dup(folder));
    if (!dir)
        return 0;
    int changed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        // Only folders and plain files are opened (a device is never touched),
        // and without following a link put there since.
        struct stat seen;
        if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0
            || !(S_ISDIR(seen.st_mode) || S_ISREG(seen.st_mode)))
            continue;
        const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat info;
        if (::fstat(fd, &info) == 0 && (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))) {
            changed += tightenOpen(fd, info) ? 1 : 0;
            if (S_ISDIR(info.st_mode))
                changed += tightenBelow(fd, depth + 1);
        }
        ::close(fd);
    }
    ::closedir(dir);
    return changed;
}

// Opens `path` with `flags` (a file it makes is its owner's alone) and
// tightens it; whether it could be opened. Never through a link.
bool tightenPath(const QString &path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) == 0)
        tightenOpen(fd, info);
    ::close(fd);
    return true;
}

} // namespace

void restrictNewFiles()
{
    ::umask(S_IRWXG | S_IRWXO);
}

bool makeFolder(const QString &folder)
{
    // Each missing parent is made for the owner alone too.
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    QString path;
    for (const QString &part : absolute.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        const QByteArray native = QFile::encodeName(path);
        if (::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    return tightenPath(absolute, O_RDONLY | O_DIRECTORY);
}

bool makeFile(const QString &path)
{
    return tightenPath(path, O_RDWR | O_CREAT);
}

int tighten(const QString &root)
{
    const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    int changed = 0;
    struct stat info;
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode))
            changed += tightenOpen(fd, info) ? 1 : 0;
        if (S_ISDIR(info.st_mode))
            changed += tightenBelow(fd, 0);
    }
    ::close(fd);
    return changed;
}

} // namespace tessellor::privatefiles
