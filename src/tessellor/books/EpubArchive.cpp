/*
 * Opens a zip container from a file or from memory, checks its whole directory up front, then
 * serves entries by normalised name. Both ways in build a Private and a libzip source and meet in
 * init, which refuses bad containers before an EpubArchive exists. The name and size tables are
 * not changed after that, so lookups take no lock; the libzip handle is shared by reads and
 * streams, and the mutex guards their use of it. Streams share ownership of Private, so the handle
 * closes only when the archive object and its last stream are gone.
 */
#include "tessellor/books/EpubArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>

#include <algorithm>

#include <zip.h>

namespace tessellor {

namespace {

struct ZipCloser
{
    // zip_discard closes the handle without writing anything back.
    void operator()(zip_t *archive) const { zip_discard(archive); }
};

struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

BookOpenError corrupt(const QString &text)
{
    return BookOpenError(BookOpenError::Kind::corruptContent, text);
}

} // namespace

struct EpubArchive::Private
{
    // Must stay declared before `archive`: members are destroyed in reverse order, so the handle
    // goes first, while the bytes it reads from still exist.
    QByteArray data;               // the container for fromData (libzip reads from it)
    std::unique_ptr<zip_t, ZipCloser> archive;
    QStringList names;
    // Maps the normalised name to the entry's position in the zip directory, which can differ from
    // its position in `names` because directories and duplicates are left out there.
    QHash<QString, zip_uint64_t> indexByName;
    QHash<QString, qint64> sizeByName;
    Limits limits;
    mutable QMutex mutex;
};

namespace {

// An entry read a chunk at a time under the archive's lock, never past its
// declared size; more or fewer bytes than declared end it with an error.
class EntryDevice : public QIODevice
{
public:
    EntryDevice(std::shared_ptr<EpubArchive::Private> archive, zip_file_t *file, qint64 size, QString name);
    ~EntryDevice() override;

    bool isSequential() const override { return true; }
    // m_done counts bytes taken from the zip, and some may still wait in QIODevice's own buffer.
    // If a 100-byte entry was buffered whole and the caller took 10, m_size - m_done is 0 and the
    // buffer adds the remaining 90.
    qint64 bytesAvailable() const override { return m_size - m_done + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_done >= m_size && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<EpubArchive::Private> m_archive;
    zip_file_t *m_file;
    qint64 m_size;
    qint64 m_done = 0;
    QString m_name;
};

} // namespace

// The unique_ptr becomes a shared_ptr here, so that openEntry can hand out further owners. A
// moved-from archive has a null `d` and must not be asked for entries.
EpubArchive::EpubArchive(std::unique_ptr<Private> d) : d(std::move(d)) {}
EpubArchive::EpubArchive(EpubArchive &&) noexcept = default;
EpubArchive &EpubArchive::operator=(EpubArchive &&) noexcept = default;
EpubArchive::~EpubArchive() = default;

std::optional<QString> EpubArchive::normalisePath(const QString &path)
{
    // Absolute names, backslashes, NUL characters and drive prefixes such as "C:" are refused
    // outright instead of being repaired.
    if (path.isEmpty() || path.startsWith(u'/') || path.startsWith(u'\\') || path.contains(u'\\')
        || path.contains(QChar(0)) || (path.size() > 1 && path[1] == u':'))
        return std::nullopt;
    // Most paths are already plain: no empty, "." or ".." segment.
    if (!path.endsWith(u'/') && !path.contains(QLatin1String("//")) && !path.startsWith(u'.')
        && !path.contains(QLatin1String("/.")))
        return path;
    QStringList parts;
    for (const QString &part : path.split(u'/')) {
        if (part.isEmpty() || part == u".")
            continue;
        // ".." removes the segment kept before it; with none left the path would climb out.
        // "a/../b" gives "b", while "a/../../b" empties the list at the first ".." and fails at
        // the second.
        if (part == u"..") {
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts << part;
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u'/');
}

std::optional<QString> EpubArchive::resolveHref(const QString &base, const QString &href)
{
    QString target = href;
    const qsizetype hash = target.indexOf(u'#');
    if (hash >= 0)
        target.truncate(hash);
    // A href that is only a fragment, such as "#note1", or is empty points at the base file
    // itself.
    if (target.isEmpty())
        return normalisePath(base);
    // A plain relative path (the usual case) needs no URL parsing.
    const bool plain = std::none_of(target.cbegin(), target.cend(), [](QChar c) {
        return c == u'%' || c == u':' || c == u'?' || c == u'\\' || c.unicode() < 0x21 || c.unicode() > 0x7e;
    });
    if (plain && !target.startsWith(u'/')) {
        // The base's directory is kept with its slash: base "OPS/text/ch1.xhtml" and href
        // "../img/a.png" join to "OPS/text/../img/a.png", which normalises to "OPS/img/a.png".
        const qsizetype slash = base.lastIndexOf(u'/');
        return normalisePath(slash >= 0 ? base.left(slash + 1) + target : target);
    }
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid() || !url.scheme().isEmpty() || !url.host().isEmpty() || target.startsWith(u'/'))
        return std::nullopt;
    // Decoding comes before normalisePath so that an encoded "%2e%2e/" is counted as a climb like
    // a literal one. The path also leaves out any query.
    const QString decoded = url.path(QUrl::FullyDecoded);
    const qsizetype slash = base.lastIndexOf(u'/');
    const QString directory = slash >= 0 ? base.left(slash + 1) : QString();
    return normalisePath(directory + decoded);
}

EpubArchive EpubArchive::open(const QString &path)
{
    return open(path, Limits());
}

EpubArchive EpubArchive::fromData(const QByteArray &data)
{
    return fromData(data, Limits());
}

EpubArchive EpubArchive::open(const QString &path, const Limits &limits)
{
    // A missing file gets its own error kind, so it is tested before readability.
    const QFileInfo info(path);
    if (!info.exists())
        throw BookOpenError(BookOpenError::Kind::fileMissing, info.fileName());
    if (!info.isFile() || !info.isReadable())
        throw BookOpenError(BookOpenError::Kind::other, QStringLiteral("The book file cannot be read."));
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_file_create(QFile::encodeName(path).constData(), 0, -1, &error);
    if (!source) {
        zip_error_fini(&error);
        throw BookOpenError(BookOpenError::Kind::other, QStringLiteral("The book file cannot be read."));
    }
    auto d = std::make_unique<Private>();
    d->limits = limits;
    return EpubArchive(init(std::move(d), source, &error));
}

EpubArchive EpubArchive::fromData(const QByteArray &data, const Limits &limits)
{
    auto d = std::make_unique<Private>();
    // The source is built on d->data, not on the parameter, because libzip keeps the pointer; the
    // 0 passed as its free flag leaves ownership of the bytes with Private.
    d->data = data;
    d->limits = limits;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(d->data.constData(), zip_uint64_t(d->data.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw corrupt(QStringLiteral("The book container cannot be read."));
    }
    return EpubArchive(init(std::move(d), source, &error));
}

// Takes over both pointers: zipSource must be a zip_source_t and zipError an initialised
// zip_error_t, which is finished here on success and failure alike, so callers must not finish it
// again.
std::unique_ptr<EpubArchive::Private> EpubArchive::init(std::unique_ptr<Private> d, void *zipSource, void *zipError)
{
    auto *source = static_cast<zip_source_t *>(zipSource);
    auto &error = *static_cast<zip_error_t *>(zipError);
    const Limits &limits = d->limits;
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        // The message is copied first because its storage belongs to the error object finished
        // below. The source is freed by hand only on this path; a successful open passes it to the
        // archive.
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_source_free(source);
        zip_error_fini(&error);
        throw corrupt(QStringLiteral("The book container is not a valid zip file (%1).").arg(text));
    }
    zip_error_fini(&error);
    // From here Private owns the handle, so each throw below also closes it.
    d->archive.reset(archive);

    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0 || count > limits.maxEntries)
        throw corrupt(QStringLiteral("The book container has too many entries."));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            throw corrupt(QStringLiteral("An entry of the book container cannot be read."));
        const QString raw = QString::fromUtf8(stat.name);
        if (raw.endsWith(u'/'))
            continue;   // directory entry
        const std::optional<QString> name = normalisePath(raw);
        if (!name)
            throw corrupt(QStringLiteral("The book container holds an entry outside itself."));
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            throw BookOpenError(BookOpenError::Kind::other, QStringLiteral("The book is encrypted."));
        // An unknown size becomes -1, and one too big for qint64 turns negative; both are refused
        // by the check below.
        const qint64 size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : -1;
        const qint64 compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(stat.comp_size) : -1;
        if (size < 0 || size > limits.maxEntrySize)
            throw corrupt(QStringLiteral("An entry of the book container is too large."));
        // With the default limits, 10 MiB packed into 40 KiB is a ratio of 256 and is refused,
        // while 10 MiB from 100 KiB is about 102 and passes. Testing for compressed <= 0 first
        // also keeps the division away from zero.
        if (size >= limits.ratioCheckFrom && (compressed <= 0 || double(size) / double(compressed) > limits.maxRatio))
            throw corrupt(QStringLiteral("An entry of the book container expands beyond reason."));
        // Added before the duplicate check, so repeated names count towards the total too.
        total += size;
        if (total > limits.maxTotalSize)
            throw corrupt(QStringLiteral("The book container expands beyond reason."));
        // Names are compared after normalisation, so "a/./b" and "a/b" are duplicates.
        if (d->indexByName.contains(*name))
            continue;   // the first of duplicate names wins
        d->names << *name;
        d->indexByName.insert(*name, zip_uint64_t(i));
        d->sizeByName.insert(*name, size);
    }
    return d;
}

QStringList EpubArchive::entryNames() const
{
    return d->names;
}

bool EpubArchive::contains(const QString &name) const
{
    return d->indexByName.contains(name);
}

qint64 EpubArchive::entrySize(const QString &name) const
{
    return d->sizeByName.value(name, -1);
}

std::optional<QByteArray> EpubArchive::tryRead(const QString &name, qint64 maxSize) const
{
    // Only a missing entry gives an empty optional; a damaged or too large one still throws from
    // read.
    if (!contains(name))
        return std::nullopt;
    return read(name, maxSize);
}

QByteArray EpubArchive::read(const QString &name, qint64 maxSize) const
{
    const auto it = d->indexByName.constFind(name);
    if (it == d->indexByName.constEnd())
        throw corrupt(QStringLiteral("The book lacks the file %1.").arg(name));
    const qint64 declared = d->sizeByName.value(name);
    // A negative maxSize means no bound beyond the limits applied when the container was opened.
    if (maxSize >= 0 && declared > maxSize)
        throw corrupt(QStringLiteral("The file %1 of the book is too large.").arg(name));
    // The lock is declared before `file`, so the entry is closed while the mutex is still held,
    // also when an exception leaves the function.
    QMutexLocker lock(&d->mutex);
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(d->archive.get(), *it, 0));
    if (!file)
        throw corrupt(QStringLiteral("The file %1 of the book cannot be read.").arg(name));
    // The declared size may lie: never read past it, and fail when more comes.
    QByteArray out;
    out.resize(declared);
    qint64 done = 0;
    // zip_fread may return less than asked for, hence the loop; an early end leaves `done` short
    // and fails the check after it.
    while (done < declared) {
        const zip_int64_t n = zip_fread(file.get(), out.data() + done, zip_uint64_t(declared - done));
        if (n < 0)
            throw corrupt(QStringLiteral("The file %1 of the book is damaged.").arg(name));
        if (n == 0)
            break;
        done += n;
    }
    if (done != declared)
        throw corrupt(QStringLiteral("The file %1 of the book is damaged.").arg(name));
    // One byte is asked for past the declared size; getting it means the entry is longer than it
    // claimed.
    char extra = 0;
    if (zip_fread(file.get(), &extra, 1) > 0)
        throw corrupt(QStringLiteral("The file %1 of the book is damaged.").arg(name));
    return out;
}

std::unique_ptr<QIODevice> EpubArchive::openEntry(const QString &name) const
{
    const auto it = d->indexByName.constFind(name);
    if (it == d->indexByName.constEnd())
        throw corrupt(QStringLiteral("The book lacks the file %1.").arg(name));
    QMutexLocker lock(&d->mutex);
    zip_file_t *file = zip_fopen_index(d->archive.get(), *it, 0);
    if (!file)
        throw corrupt(QStringLiteral("The file %1 of the book cannot be read.").arg(name));
    // The device's destructor takes this same non-recursive mutex, so it must be free before a
    // device exists that could be destroyed here.
    lock.unlock();
    auto device = std::make_unique<EntryDevice>(d, file, d->sizeByName.value(name), name);
    device->open(QIODevice::ReadOnly);
    return device;
}

namespace {

EntryDevice::EntryDevice(std::shared_ptr<EpubArchive::Private> archive, zip_file_t *file, qint64 size, QString name)
    : m_archive(std::move(archive)), m_file(file), m_size(size), m_name(std::move(name))
{
}

EntryDevice::~EntryDevice()
{
    // The local lock is released at the end of this body, before m_archive is. That order matters
    // when this stream is the last owner, since the mutex is destroyed along with Private.
    QMutexLocker lock(&m_archive->mutex);
    zip_fclose(m_file);
}

qint64 EntryDevice::readData(char *data, qint64 maxSize)
{
    if (m_done >= m_size)
        return -1;
    if (maxSize <= 0)
        return 0;
    QMutexLocker lock(&m_archive->mutex);
    const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(std::min(maxSize, m_size - m_done)));
    if (n <= 0) {
        setErrorString(QStringLiteral("The file %1 of the book is damaged.").arg(m_name));
        // Marks the stream as finished, so later reads return -1 at the top and atEnd becomes true
        // once the buffer is empty.
        m_done = m_size;
        return -1;
    }
    m_done += n;
    // The probe runs once, when the last declared byte arrives. An overlong entry still returns
    // its bytes normally, so the error string is the only sign a caller gets.
    char extra = 0;
    if (m_done == m_size && zip_fread(m_file, &extra, 1) > 0) {
        // More than declared: what came is given, the rest is not.
        setErrorString(QStringLiteral("The file %1 of the book is damaged.").arg(m_name));
    }
    return n;
}

} // namespace

} // namespace tessellor
