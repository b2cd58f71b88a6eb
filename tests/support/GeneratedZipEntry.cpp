/*
 * Feeds libzip an entry's bytes on demand through a function source. addTo() registers the object
 * with the archive, and libzip then drives callback(), which rewinds on open, hands reads to
 * read() and reports the size on stat. read() joins the pieces from next() into the buffers libzip
 * asks for, keeping what is left over in m_pending.
 */
#include "support/GeneratedZipEntry.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace testsupport {

qint64 GeneratedZipEntry::read(char *data, quint64 length)
{
    // A piece need not match the buffer: with 8192 bytes asked and pieces of 4100, the second
    // gives 4092 and its last 8 wait for the next call. An empty piece ends the entry, so a return
    // of 0 tells libzip it is over.
    qint64 written = 0;
    while (written < qint64(length)) {
        if (m_pending.isEmpty()) {
            m_pending = next();
            if (m_pending.isEmpty())
                break;
        }
        const qint64 n = std::min<qint64>(qint64(length) - written, m_pending.size());
        std::memcpy(data + written, m_pending.constData(), size_t(n));
        m_pending.remove(0, n);
        written += n;
    }
    return written;
}

qint64 GeneratedZipEntry::callback(void *self, void *data, quint64 length, int command)
{
    auto *entry = static_cast<GeneratedZipEntry *>(self);
    switch (zip_source_cmd_t(command)) {
    case ZIP_SOURCE_OPEN:
        // Bytes left from an earlier pass would otherwise come before the entry's first byte.
        entry->m_pending.clear();
        entry->restart();
        return 0;
    case ZIP_SOURCE_READ:
        return entry->read(static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *stat = static_cast<zip_stat_t *>(data);
        zip_stat_init(stat);
        stat->size = zip_uint64_t(entry->size());
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return 2 * sizeof(int);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}

bool GeneratedZipEntry::addTo(zip *archive, const char *name, bool deflate)
{
    zip_source_t *source = zip_source_function(
        archive,
        [](void *self, void *data, zip_uint64_t length, zip_source_cmd_t command) -> zip_int64_t {
            return callback(self, data, length, int(command));
        },
        this);
    if (!source)
        return false;
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes over the source only when zip_file_add() succeeds.
        zip_source_free(source);
        return false;
    }
    // Deflated quickly: the writing is no part of what is measured.
    return zip_set_file_compression(archive, index, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, deflate ? 1 : 0) == 0;
}

} // namespace testsupport
