/*
 * Checks a bare file name by its characters first, then by what the disk holds under the folder.
 */
#include "tessellor/platform/SafePath.h"

#include <QDir>
#include <QFileInfo>

namespace tessellor {

bool isSafeFileName(const QString &fileName)
{
    // The leading-dot test also covers "." and "..".
    if (fileName.isEmpty() || fileName.size() > 255 || fileName.startsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : fileName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

std::optional<QString> resolveInside(const QString &dir, const QString &fileName)
{
    if (!isSafeFileName(fileName))
        return std::nullopt;
    const QString path = QDir(dir).filePath(fileName);
    const QFileInfo info(path);
    if (info.isSymLink())
        return std::nullopt;
    // Comparing canonical paths lets `dir` itself be reached through a link. A file that doesn't
    // exist yet skips this test and gets its path.
    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    if (info.exists() && !canonicalDir.isEmpty()
        && QFileInfo(info.canonicalFilePath()).absolutePath() != canonicalDir)
        return std::nullopt;
    return path;
}

} // namespace tessellor
