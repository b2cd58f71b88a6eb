// An entry of a zip being written (with libzip) whose bytes are made as the
// library reads them: a book of gigabytes is written without holding any of
// its entries whole.
//
//   struct Letters : testsupport::GeneratedZipEntry { ... next() ... };
//   Letters letters;                       // lives until zip_close()
//   letters.addTo(archive, "OEBPS/big.xhtml", true);
#pragma once

#include <QByteArray>

struct zip;

namespace testsupport {

class GeneratedZipEntry
{
public:
    virtual ~GeneratedZipEntry() = default;

    // The entry's size in bytes, told to the library ahead.
    virtual qint64 size() const = 0;
    // From the entry's first byte again: the library may read it more than once.
    virtual void restart() = 0;
    // The entry's next bytes; empty at its end.
    virtual QByteArray next() = 0;

    // Adds the entry to `archive`, deflated or stored. It must live until
    // the archive is closed.
    bool addTo(zip *archive, const char *name, bool deflate);

private:
    qint64 read(char *data, quint64 length);
    static qint64 callback(void *self, void *data, quint64 length, int command);

    QByteArray m_pending;
};

} // namespace testsupport
