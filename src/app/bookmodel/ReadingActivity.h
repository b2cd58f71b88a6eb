#pragma once

#include "app/config/clients/UserStorageEntityClient.h"

#include <QString>

#include <optional>
#include <vector>

namespace pagemoor {

// When the signed-in person last read each book and how far into it they
// were: kept in the user's store (child "ReadingActivityEntity", attributes
// "LastRead" and "Progress" followed by the book's id). The reader writes it
// as the place moves; Home reads it to show the books read last, with their
// progress. GUI thread only.
class ReadingActivity
{
public:
    static inline const QString entityName = QStringLiteral("ReadingActivityEntity");
    static inline const QString lastReadPrefix = QStringLiteral("LastRead");
    static inline const QString progressPrefix = QStringLiteral("Progress");

    struct Entry
    {
        // Seconds since 1970.
        double lastRead = 0;
        // How far into the book, 0 to 1.
        double progress = 0;
    };

    explicit ReadingActivity(std::optional<QuenlowUserStorageEntityClient> store = std::nullopt);

    // Notes that the book is read now, at `progress` (clamped to 0 to 1;
    // a progress outside it, or not a number, keeps the one stored).
    void record(const QString &bookId, double progress, double now);
    std::optional<Entry> entry(const QString &bookId) const;
    // The ids of `bookIds` that were read, the one read last first; a book
    // never read is left out.
    QStringList lastRead(const QStringList &bookIds) const;

private:
    QuenlowUserStorageEntityClient m_store;
};

} // namespace pagemoor
