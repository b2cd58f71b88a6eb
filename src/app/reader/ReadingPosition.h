#pragma once

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "base/Reactive.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QString>

#include <optional>

namespace pagemoor {

// The reader's place in each book, per signed-in user: kept in the user's
// store (child "ReadingPositionEntity", attribute "BookReadingPosition"
// followed by the book's id) as the location text the book view reports.
// Each change is written at once, then at most once a second while the
// reader keeps moving, the latest place winning; `flush` writes the pending
// one (the window closes). A crash loses at most the last second.
class ReadingPosition
{
public:
    explicit ReadingPosition(QString bookId);

    static inline const QString entityName = QStringLiteral("ReadingPositionEntity");
    static inline const QString keyPrefix = QStringLiteral("BookReadingPosition");

    // The stored place, when there is one and it is a well-formed location.
    std::optional<tessellor::BookViewLocation> stored() const;
    void store(const tessellor::BookViewLocation &location);

    // Follows the reader's places from now on.
    void follow(const base::Publisher<tessellor::BookViewLocation> &locations);
    void flush();

private:
    QString m_bookId;
    Dependency<QuenlowUserStorageEntityClient> m_store;
    std::optional<tessellor::BookViewLocation> m_latest;
    std::optional<QString> m_written;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
