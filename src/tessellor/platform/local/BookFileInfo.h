#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace tessellor {

// What the platform reads from a book file before it lists it: title, author,
// publisher and format. Book files are untrusted; a file that is not a book
// gives none.
struct BookFileInfo
{
    QString title;
    QString author;
    QString publisher;
    QString identifier;
    int contentKind = 1; // raw value of QNContentKind: 0 PDF, 1 EPUB

    static std::optional<BookFileInfo> read(const QString &path);
};

// SHA-256 of a file in lower-case hex, or none when it cannot be read or
// `cancelled` turns true.
std::optional<QString> sha256OfFile(const QString &path, const std::atomic<bool> *cancelled = nullptr);

} // namespace tessellor
