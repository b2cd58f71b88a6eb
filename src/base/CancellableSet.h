#pragma once

#include "base/Cancellable.h"

#include <vector>

namespace base {

// Keeps subscriptions alive for as long as their owner lives; destroying or
// clearing the set cancels them all.
class CancellableSet
{
public:
    CancellableSet() = default;
    CancellableSet(CancellableSet &&) noexcept = default;
    CancellableSet &operator=(CancellableSet &&other) noexcept;
    CancellableSet(const CancellableSet &) = delete;
    CancellableSet &operator=(const CancellableSet &) = delete;
    ~CancellableSet();

    void store(Cancellable &&cancellable);
    void clear() noexcept;
    bool isEmpty() const noexcept { return m_items.empty(); }
    std::size_t size() const noexcept { return m_items.size(); }

private:
    std::vector<Cancellable> m_items;
};

} // namespace base
