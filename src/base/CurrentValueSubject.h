#pragma once

#include "base/Publisher.h"
#include "base/detail/SubjectCore.h"

namespace base {

// Holds a value; a new subscriber receives it at once, then every later send.
// The value changes before the subscribers are told. Otherwise like
// PassthroughSubject.
template<class T>
class CurrentValueSubject
{
public:
    explicit CurrentValueSubject(T initial) : m_core(std::make_shared<detail::SubjectCore<T>>(std::move(initial))) { }
    CurrentValueSubject()
        requires std::default_initializable<T>
        : CurrentValueSubject(T {})
    {
    }
    CurrentValueSubject(const CurrentValueSubject &) = delete;
    CurrentValueSubject &operator=(const CurrentValueSubject &) = delete;

    T value() const { return *m_core->current(); }
    void send(const T &value) { m_core->send(value); }
    // After a completion the value stays readable but nothing more is delivered.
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
