#pragma once

#include "base/Unit.h"
#include "base/detail/SubjectBase.h"

#include <concepts>

namespace base {

// Sends each value to the subscribers present at that moment, in the order
// they subscribed; keeps no value. Delivery is synchronous (see SubjectCore
// for sends from inside a handler). Destroying the subject ends delivery
// without a completion; publishers taken from it keep working until then.
template<class T> class PassthroughSubject : public detail::SubjectBase<T>
{
public:
    PassthroughSubject() : detail::SubjectBase<T>(std::make_shared<detail::SubjectCore<T>>()) { }

    void send(const T &value) { this->core().send(value); }
    void send() requires std::same_as<T, Unit> { this->core().send(Unit {}); }
};

} // namespace base
