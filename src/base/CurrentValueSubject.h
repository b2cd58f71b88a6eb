#pragma once

#include "base/detail/SubjectBase.h"

namespace base {

// Holds a value; a new subscriber receives it at once, then every later send.
// The value changes before the subscribers are told. After a completion the
// value stays readable. Otherwise like PassthroughSubject.
template<class T> class CurrentValueSubject : public detail::SubjectBase<T>
{
public:
    explicit CurrentValueSubject(T initial)
        : detail::SubjectBase<T>(std::make_shared<detail::SubjectCore<T>>(std::move(initial)))
    {
    }
    CurrentValueSubject() requires std::default_initializable<T> : CurrentValueSubject(T {}) { }

    T value() const { return *this->core().current(); }
    void send(const T &value) { this->core().send(value); }
};

} // namespace base
