#pragma once

#include <QHashFunctions>

#include <compare>

namespace pagemoor {

// The place of an item in a sectioned collection.
struct IndexPath {
    int section = 0;
    int item = 0;
    friend auto operator<=>(const IndexPath &, const IndexPath &) = default;
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0) noexcept
{
    return qHashMulti(seed, path.section, path.item);
}

} // namespace pagemoor
