#pragma once

#include "tessellor/platform/local/CatalogueEntry.h"

#include <QString>

#include <optional>
#include <vector>

namespace tessellor {

class PlatformDatabase;

// The platform's catalogue: entries in the database, files in the store folder.
class Catalogue
{
public:
    Catalogue(PlatformDatabase &db, QString storeDir);

    QString storeDir() const { return m_storeDir; }
    bool isEmpty() const;
    std::vector<CatalogueEntry> entries() const;
    std::optional<CatalogueEntry> find(const QString &id) const;
    // Entries whose title, author or publisher hold words that every word of
    // `text` begins (case and accents do not count), title matches first.
    std::vector<CatalogueEntry> search(const QString &text) const;
    // One page of them: at most `limit` (a negative limit: all) from the
    // `offset`-th on.
    std::vector<CatalogueEntry> search(const QString &text, int offset, int limit) const;
    // How many entries search() finds for `text`.
    int countMatches(const QString &text) const;
    // Adds or replaces the entry with its id.
    void upsert(const CatalogueEntry &entry);
    void remove(const QString &id);

    // The store file of `entry`, or nothing when its name is not a plain name inside the store.
    std::optional<QString> filePath(const CatalogueEntry &entry) const;

private:
    PlatformDatabase &m_db;
    QString m_storeDir;
};

} // namespace tessellor
