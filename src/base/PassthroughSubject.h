#pragma once

#include "base/Publisher.h"
#include "base/Unit.h"
#include "base/detail/SubjectCore.h"

#include <concepts>

namespace base {

// Sends each value to the subscribers present at that moment, in the order
// they subscribed; keeps no value. Delivery is synchronous (see SubjectCore
// for sends from inside a handler). Destroying the subject ends delivery
// without a completion; publishers taken from it keep working until then.
template<class T>
class PassthroughSubject
{
public:
    PassthroughSubject() : m_core(std::make_shared<detail::SubjectCore<T>>()) { }
    PassthroughSubject(const PassthroughSubject &) = delete;
    PassthroughSubject &operator=(const PassthroughSubject &) = delete;

    void send(const T &value) { m_core->send(value); }
    void send()
        requires std::same_as<T, Unit>
    {
        m_core->send(Unit {});
    }
    // After a completion nothing more is delivered; later subscribers get the completion at once.
    void sendCompletion(const Completion &completion) { m_core->sendCompletion(completion); }

    Publisher<T> publisher() const
    {
        return Publisher<T>::create([core = m_core](Subscriber<T> s) { return core->subscribe(std::move(s)); });
    }
    operator Publisher<T>() const { return publisher(); }

    [[nodiscard]] Cancellable sink(std::function<void(const T &)> receive) const
    {
        return m_core->subscribe({std::move(receive), {}});
    }
    [[nodiscard]] Cancellable sink(std::function<void(const T &)> receive,
                                   std::function<void(const Completion &)> complete) const
    {
        return m_core->subscribe({std::move(receive), std::move(complete)});
    }

    std::size_t subscriberCount() const { return m_core->subscriberCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core;
};

} // namespace base
