#pragma once

#include "base/Publisher.h"
#include "base/detail/OperatorState.h"

namespace base {

// The receiving end of one run of a future: the work started for a
// subscription fulfils it once, at any later time. After the subscription was
// cancelled, or after the first result, fulfilling does nothing. It may be
// fulfilled from another thread only when the future is followed by
// receiveOnMain().
template<class T>
class Promise
{
public:
    explicit Promise(std::shared_ptr<detail::OperatorState<T>> state) : m_state(std::move(state)) { }

    // Delivers `value`, then finishes.
    void succeed(const T &value) const
    {
        if (m_state->isDone())
            return;
        m_state->deliver(value);
        m_state->complete(Completion::finished());
    }
    void fail(std::exception_ptr error) const { m_state->complete(Completion::failure(std::move(error))); }
    // True once the subscriber no longer wants the result (or it was given).
    bool isCancelled() const { return m_state->isDone(); }

private:
    std::shared_ptr<detail::OperatorState<T>> m_state;
};

// A publisher of one value, or one failure, from work that `start` begins
// anew for each subscription (a deferred future). `start` runs during
// subscription; the promise it gets keeps the subscription's state alive
// until it is fulfilled or dropped.
template<class T>
Publisher<T> future(std::function<void(Promise<T>)> start)
{
    return Publisher<T>::create([start = std::move(start)](Subscriber<T> down) {
        auto state = std::make_shared<detail::OperatorState<T>>(std::move(down));
        start(Promise<T>(state));
        return state->cancellable();
    });
}

} // namespace base
