#pragma once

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
    PlatformBackend &m_backend;
};

} // namespace tessellor
