#pragma once

// Operators that involve the GUI thread's event loop; included by base/PublisherTiming.h.

#include "base/detail/OperatorState.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

#include <chrono>

namespace base {

namespace detail {

// Runs `task` on the GUI thread in a later turn of its event loop. Without an
// application object there is no loop to run it, and it is dropped.
template<class F>
void postToMain(F &&task)
{
    if (auto *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::forward<F>(task), Qt::QueuedConnection);
}

template<class T>
class TimedState : public OperatorState<T>
{
public:
    explicit TimedState(Subscriber<T> down) : OperatorState<T>(std::move(down))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
    }

    // Connected once the state is owned by a shared_ptr.
    void connectTimer()
    {
        std::weak_ptr<TimedState> weak = std::static_pointer_cast<TimedState>(this->shared_from_this());
        QObject::connect(&m_timer, &QTimer::timeout, [weak] {
            if (auto self = weak.lock())
                self->flush();
        });
    }

    void finished(const Completion &completion)
    {
        m_timer.stop();
        // A normal end still delivers the value that was waiting.
        if (completion.isFinished())
            flush();
        this->complete(completion);
    }

protected:
    void flush()
    {
        if (this->isDone() || !m_pending)
            return;
        T value = std::move(*m_pending);
        m_pending.reset();
        m_lastDelivery = std::chrono::steady_clock::now();
        m_hasDelivered = true;
        this->deliver(value);
    }

    void onStop() noexcept override { m_timer.stop(); }

    QTimer m_timer;
    std::optional<T> m_pending;
    std::chrono::steady_clock::time_point m_lastDelivery;
    bool m_hasDelivered = false;
};

template<class T>
class ThrottleState final : public TimedState<T>
{
public:
    ThrottleState(Subscriber<T> down, std::chrono::milliseconds interval, ThrottleKeep keep)
        : TimedState<T>(std::move(down)), m_interval(interval), m_keep(keep)
    {
    }

    void receive(const T &value)
    {
        if (this->isDone())
            return;
        if (this->m_timer.isActive()) {
            if (m_keep == ThrottleKeep::latest || !this->m_pending)
                this->m_pending = value;
            return;
        }
        this->m_pending = value;
        const auto sinceLast = std::chrono::steady_clock::now() - this->m_lastDelivery;
        if (!this->m_hasDelivered || sinceLast >= m_interval) {
            this->flush();
            return;
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_interval - sinceLast);
        this->m_timer.start(wait);
    }

private:
    std::chrono::milliseconds m_interval;
    ThrottleKeep m_keep;
};

template<class T>
class DebounceState final : public TimedState<T>
{
public:
    DebounceState(Subscriber<T> down, std::chrono::milliseconds quiet) : TimedState<T>(std::move(down)), m_quiet(quiet) { }

    void receive(const T &value)
    {
        if (this->isDone())
            return;
        this->m_pending = value;
        this->m_timer.start(m_quiet);
    }

private:
    std::chrono::milliseconds m_quiet;
};

template<class State, class T, class... Args>
Cancellable subscribeTimed(const Publisher<T> &upstream, Subscriber<T> down, Args... args)
{
    auto state = std::make_shared<State>(std::move(down), args...);
    state->connectTimer();
    state->adopt(upstream.subscribe({[state](const T &value) { state->receive(value); },
                                     [state](const Completion &c) { state->finished(c); }}));
    return state->cancellable();
}

} // namespace detail

template<class T>
Publisher<T> Publisher<T>::throttle(std::chrono::milliseconds interval, ThrottleKeep keep) const
{
    return create([upstream = *this, interval, keep](Subscriber<T> down) {
        return detail::subscribeTimed<detail::ThrottleState<T>>(upstream, std::move(down), interval, keep);
    });
}

template<class T>
Publisher<T> Publisher<T>::debounce(std::chrono::milliseconds quiet) const
{
    return create([upstream = *this, quiet](Subscriber<T> down) {
        return detail::subscribeTimed<detail::DebounceState<T>>(upstream, std::move(down), quiet);
    });
}

template<class T>
Publisher<T> Publisher<T>::receiveOnMain() const
{
    return create([upstream = *this](Subscriber<T> down) {
        auto state = std::make_shared<detail::OperatorState<T>>(std::move(down));
        // The upstream handlers may run on any thread: they only post. The
        // posted tasks keep the state alive so that nothing already sent is
        // lost; a cancellation in the meantime makes them do nothing.
        state->adopt(upstream.subscribe({[state](const T &value) {
                                             detail::postToMain([state, value] { state->deliver(value); });
                                         },
                                         [state](const Completion &c) {
                                             detail::postToMain([state, c] { state->complete(c); });
                                         }}));
        return state->cancellable();
    });
}

} // namespace base
