#pragma once

#include "base/Completion.h"

#include <functional>

namespace base {

// The receiving end of a subscription: a value handler and an optional
// completion handler.
template<class T>
struct Subscriber {
    std::function<void(const T &)> receive;
    std::function<void(const Completion &)> complete;

    void finish(const Completion &completion) const
    {
        if (complete)
            complete(completion);
    }
};

} // namespace base
