#include "base/CancellableSet.h"

#include <utility>

namespace base {

CancellableSet &CancellableSet::operator=(CancellableSet &&other) noexcept
{
    if (this != &other) {
        clear();
        m_items = std::exchange(other.m_items, {});
    }
    return *this;
}

CancellableSet::~CancellableSet()
{
    clear();
}

void CancellableSet::store(Cancellable &&cancellable)
{
    if (cancellable.isActive())
        m_items.push_back(std::move(cancellable));
}

void CancellableSet::clear() noexcept
{
    // A cancellation may run a subscriber's clean-up, which may store into or
    // clear this very set; work on a detached list (what is stored meanwhile stays).
    auto items = std::exchange(m_items, {});
    for (auto &item : items)
        item.cancel();
}

} // namespace base
