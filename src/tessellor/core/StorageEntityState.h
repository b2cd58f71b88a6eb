#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace tessellor {

// A stored attribute value; the index of the alternative is the kind kept in
// the store (0 Bool, 1 integer, 2 float, 3 text, 4 bytes).
using StorageValue = std::variant<bool, std::int64_t, double, QString, QByteArray>;

// What a live StorageEntity knows of itself. Shared with StorageDatabase,
// which marks entities removed and drops their caches.
struct StorageEntityState {
    std::int64_t id = 0;
    QString name;
    // Gone from the store (itself or an ancestor removed).
    bool removed = false;
    // Loaded on first use, then kept current by every write.
    std::optional<QHash<QString, StorageValue>> attributes;
    std::optional<std::vector<std::pair<std::int64_t, QString>>> children;
    QHash<QString, int> childIndex;

    void dropCaches()
    {
        attributes.reset();
        children.reset();
        childIndex.clear();
    }
};

} // namespace tessellor

#include <QLoggingCategory>
Q_DECLARE_LOGGING_CATEGORY(lcTessellorStorage)
