#pragma once

#include "base/Cancellable.h"
#include "base/Subscriber.h"

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace base::detail {

// The state of one subscription to an operator that needs more than a
// stateless handler. The upstream handlers hold it strongly; the Cancellable
// given downstream holds it weakly, so the state lives exactly as long as the
// upstream subscriptions and ends with them.
template<class Out>
class OperatorState : public std::enable_shared_from_this<OperatorState<Out>>
{
public:
    explicit OperatorState(Subscriber<Out> downstream) : m_downstream(std::move(downstream)) { }
    virtual ~OperatorState() = default;

    bool isDone() const noexcept { return m_done.load(std::memory_order_acquire); }

    void deliver(const Out &value)
    {
        if (!isDone())
            m_downstream.receive(value);
    }

    // Ends the subscription: upstreams are cancelled, then the completion goes downstream.
    void complete(const Completion &completion)
    {
        if (m_done.exchange(true))
            return;
        auto self = this->shared_from_this();
        stopUpstreams();
        m_downstream.finish(completion);
    }

    void stop() noexcept
    {
        if (m_done.exchange(true))
            return;
        auto self = this->shared_from_this();
        stopUpstreams();
    }

    // Keeps an upstream subscription; one that arrives after the end is cancelled at once.
    void adopt(Cancellable upstream)
    {
        if (isDone())
            upstream.cancel();
        else
            m_upstreams.push_back(std::move(upstream));
    }

    Cancellable cancellable()
    {
        if (isDone())
            return {};
        return Cancellable(std::make_shared<Handle>(this->weak_from_this()));
    }

protected:
    // Runs once when the subscription ends (timers stop here).
    virtual void onStop() noexcept { }

private:
    struct Handle final : Subscription {
        explicit Handle(std::weak_ptr<OperatorState> s) : state(std::move(s)) { }
        void cancel() noexcept override
        {
            if (auto s = state.lock())
                s->stop();
        }
        std::weak_ptr<OperatorState> state;
    };

    void stopUpstreams() noexcept
    {
        onStop();
        auto upstreams = std::exchange(m_upstreams, {});
        for (auto &upstream : upstreams)
            upstream.cancel();
    }

    Subscriber<Out> m_downstream;
    std::vector<Cancellable> m_upstreams;
    std::atomic<bool> m_done = false;
};

} // namespace base::detail
