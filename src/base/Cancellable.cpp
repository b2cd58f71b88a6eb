/*
 * Holds one subscription and sees that giving it up, by cancel, destruction or assignment, stops
 * it. Ownership is emptied before the subscription is told, so repeated or nested calls find
 * nothing left.
 */
#include "base/Cancellable.h"

#include "base/CancellableSet.h"

#include <utility>

namespace base {

namespace {
class FunctionSubscription final : public detail::Subscription
{
public:
    explicit FunctionSubscription(std::function<void()> onCancel) : m_onCancel(std::move(onCancel)) { }
    void cancel() noexcept override
    {
        // The function is taken out before it runs, so a second cancel, even from inside it, does
        // nothing. It must not throw, as cancel() is noexcept.
        if (auto onCancel = std::exchange(m_onCancel, {}))
            onCancel();
    }

private:
    std::function<void()> m_onCancel;
};
} // namespace

Cancellable::Cancellable(std::shared_ptr<detail::Subscription> subscription) noexcept
    : m_subscription(std::move(subscription))
{
}

Cancellable Cancellable::fromFunction(std::function<void()> onCancel)
{
    return Cancellable(std::make_shared<FunctionSubscription>(std::move(onCancel)));
}

Cancellable::Cancellable(Cancellable &&other) noexcept
    : m_subscription(std::exchange(other.m_subscription, {}))
{
}

Cancellable &Cancellable::operator=(Cancellable &&other) noexcept
{
    if (this != &other) {
        // The old subscription is stopped explicitly; merely dropping the pointer could leave it
        // running while others share it.
        cancel();
        m_subscription = std::exchange(other.m_subscription, {});
    }
    return *this;
}

Cancellable::~Cancellable()
{
    cancel();
}

void Cancellable::cancel() noexcept
{
    // Taken out first: cancelling may run code that touches this object again.
    if (auto subscription = std::exchange(m_subscription, {}))
        subscription->cancel();
}

void Cancellable::store(CancellableSet &set)
{
    set.store(std::move(*this));
}

} // namespace base
