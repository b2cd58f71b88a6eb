// Read-only access to the zip container of an EPUB, with hard limits: entry
// names are normalised and a container with a name that climbs out of it
// ("../", absolute) is refused; expanded sizes and compression ratios are
// capped (compression bombs); every failure is a BookOpenError. An entry is
// read whole only where it is needed whole (a document to show, a file to
// parse, within a bound the caller names); else it is read as a stream.
// Thread-safe: reads are serialised, streams included.
#pragma once

#include "tessellor/books/BookOpenError.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tessellor {

class EpubArchive
{
public:
    struct Limits
    {
        qint64 maxEntrySize = 256LL * 1024 * 1024;       // expanded bytes of one entry
        qint64 maxTotalSize = 4LL * 1024 * 1024 * 1024;  // expanded bytes of all entries
        qint64 ratioCheckFrom = 2LL * 1024 * 1024;       // entries smaller than this skip the ratio check
        double maxRatio = 200.0;                         // expanded / compressed
        int maxEntries = 100000;
    };

    // Throw BookOpenError: fileMissing, corruptContent, other (encrypted zip entries).
    static EpubArchive open(const QString &path);
    static EpubArchive open(const QString &path, const Limits &limits);
    static EpubArchive fromData(const QByteArray &data);
    static EpubArchive fromData(const QByteArray &data, const Limits &limits);

    EpubArchive(EpubArchive &&) noexcept;
    EpubArchive &operator=(EpubArchive &&) noexcept;
    ~EpubArchive();

    QStringList entryNames() const;     // normalised, in container order
    bool contains(const QString &name) const;
    qint64 entrySize(const QString &name) const;   // -1 when absent
    // Throws BookOpenError(corruptContent) for a missing entry, one that fails
    // the limits or, with `maxSize`, one larger than that.
    QByteArray read(const QString &name, qint64 maxSize = -1) const;
    std::optional<QByteArray> tryRead(const QString &name, qint64 maxSize = -1) const;
    // The entry as a sequential stream of its declared size, read a little at
    // a time; it may outlive this object. A damaged entry ends early, with an
    // error string. Throws BookOpenError(corruptContent) for a missing entry.
    std::unique_ptr<QIODevice> openEntry(const QString &name) const;

    // "a/./b/../c" -> "a/c"; empty optional for names that leave the container.
    static std::optional<QString> normalisePath(const QString &path);
    // An href (percent-encoded, maybe with a fragment) relative to the file `base`
    // inside the container; the fragment is dropped. Empty optional when it leaves
    // the container or names another scheme.
    static std::optional<QString> resolveHref(const QString &base, const QString &href);

    // What an archive holds; opaque outside it.
    struct Private;

private:
    explicit EpubArchive(std::unique_ptr<Private> d);
    static std::unique_ptr<Private> init(std::unique_ptr<Private> d, void *zipSource, void *zipError);
    // Shared with the streams of its entries.
    std::shared_ptr<Private> d;
};

} // namespace tessellor
