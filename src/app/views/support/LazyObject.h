#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace pagemoor {

// Makes its object with the stored factory the first time it is asked for,
// and keeps it from then on. Owners whose factory refers back to them
// capture a weak reference (QPointer), so the holder never keeps its owner.
template <typename T>
class LazyObject
{
public:
    explicit LazyObject(std::function<T()> factory) : m_factory(std::move(factory)) {}
    LazyObject(const LazyObject &) = delete;
    LazyObject &operator=(const LazyObject &) = delete;

    // The object, made on first read; the factory runs at most once.
    T &value()
    {
        if (!m_cachedValue)
            m_cachedValue.emplace(m_factory());
        return *m_cachedValue;
    }

    // The object if it was ever made, without making it.
    const std::optional<T> &cachedValue() const { return m_cachedValue; }

private:
    std::function<T()> m_factory;
    std::optional<T> m_cachedValue;
};

} // namespace pagemoor
