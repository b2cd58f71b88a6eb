#pragma once

#include "tessellor/platform/local/BookFileInfo.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

namespace tessellor {

class PlatformBackend;

// Fills the platform's catalogue: the EPUB manuals that Debian installs under
// /usr/share/doc, and the platform's generated sample books. Files are copied
// into the store folder; their size and SHA-256 go into the catalogue, against
// which every download is verified.
class CatalogueSeeder
{
public:
    struct Source
    {
        QString path;
        QString id;
        bool starter = false;
    };

    explicit CatalogueSeeder(PlatformBackend &backend);

    // The system's book files that exist on this machine.
    static QList<Source> systemBooks();

    // Adds the system books and the generated ones; returns how many entries were added or updated.
    QCoro::Task<int> seed();
    // Adds one file under `id`; returns whether it was a readable book.
    QCoro::Task<bool> addFile(QString path, QString id, bool starter);

private:
    // A book file read, copied into the store folder and summed.
    struct Prepared
    {
        bool ok = false;
        BookFileInfo info;
        qint64 size = 0;
        QString sha256;
        QString fileName;
    };
    // Off the GUI thread.
    static Prepared prepare(const Source &source, const QString &storeDir);
    // Into the catalogue; whether it was a readable book.
    bool enter(const Source &source, const Prepared &prepared);

    PlatformBackend &m_backend;
};

} // namespace tessellor
