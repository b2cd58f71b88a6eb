#pragma once

#include <functional>
#include <memory>

namespace base {

class CancellableSet;

namespace detail {
// What a cancellable stops. Implementations must tolerate cancel() being called
// more than once and from inside their own deliveries.
class Subscription
{
public:
    virtual ~Subscription() = default;
    virtual void cancel() noexcept = 0;
};
} // namespace detail

// Owns one subscription: cancelling it, or destroying it, stops delivery at
// once, also in the middle of a send (subscribers that have not been reached
// yet are skipped). An empty Cancellable owns nothing.
class Cancellable
{
public:
    Cancellable() noexcept = default;
    explicit Cancellable(std::shared_ptr<detail::Subscription> subscription) noexcept;
    // Runs `onCancel` once, on the first cancel() or on destruction.
    static Cancellable fromFunction(std::function<void()> onCancel);

    Cancellable(Cancellable &&other) noexcept;
    Cancellable &operator=(Cancellable &&other) noexcept;
    Cancellable(const Cancellable &) = delete;
    Cancellable &operator=(const Cancellable &) = delete;
    ~Cancellable();

    void cancel() noexcept;
    // True while it still owns a subscription that was not cancelled through it.
    bool isActive() const noexcept { return bool(m_subscription); }
    // Moves this subscription into `set`, which keeps it alive.
    void store(CancellableSet &set);

private:
    std::shared_ptr<detail::Subscription> m_subscription;
};

} // namespace base
