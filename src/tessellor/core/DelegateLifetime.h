#pragma once

#include <memory>

namespace tessellor {

// Lets the framework hold a delegate weakly. A delegate class derives from
// this; whoever answers it later keeps `lifetime()` and calls the delegate
// only while that has not expired, so a delegate that went away in the
// meantime is simply not called.
class DelegateLifetime
{
public:
    DelegateLifetime() = default;
    DelegateLifetime(const DelegateLifetime &) = delete;
    DelegateLifetime &operator=(const DelegateLifetime &) = delete;
    virtual ~DelegateLifetime() = default;

    std::weak_ptr<const void> lifetime() const { return m_lifetime; }

private:
    std::shared_ptr<const int> m_lifetime = std::make_shared<const int>(0);
};

// A delegate pointer that reads as null once its delegate is destroyed.
template<class Delegate> class WeakDelegate
{
public:
    WeakDelegate() = default;
    explicit WeakDelegate(Delegate *delegate)
        : m_delegate(delegate),
          m_lifetime(delegate ? delegate->lifetime() : std::weak_ptr<const void>())
    {
    }

    Delegate *get() const { return m_lifetime.expired() ? nullptr : m_delegate; }
    explicit operator bool() const { return get() != nullptr; }

private:
    Delegate *m_delegate = nullptr;
    std::weak_ptr<const void> m_lifetime;
};

} // namespace tessellor
