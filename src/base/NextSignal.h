#pragma once

#include "base/NextSignal.h"
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace base {

namespace detail {

template<typename Signal> struct SignalArguments;

template<typename R, typename C, typename... Args> struct SignalArguments<R (C::*)(Args...)>
{
    using type = std::tuple<std::remove_cvref_t<Args>...>;
};

template<typename R, typename C, typename Arg> struct SignalArguments<R (C::*)(Arg)>
{
    using type = std::remove_cvref_t<Arg>;
};

} // namespace detail

// Awaits the next emission of `signal` of `object`, delivered on a later turn
// of the event loop: `co_await base::nextSignal(view, &View::loaded)`. Its
// value holds the signal's arguments (one argument as it stands, several as a
// tuple), or nothing when the object was gone before the wait began or the
// timeout passed first.
//
// The awaiting coroutine is resumed once, whatever comes after: the signal
// emitted again before the first emission was delivered, the timeout passing
// with an emission on its way, or the coroutine ended meanwhile. (A queued
// connection delivers every emission made while it was connected, so a wait
// that resumed at each delivery would resume a coroutine that had already
// gone on, or ended.)
template<typename T, typename Signal> class NextSignal
{
public:
    using Result = std::optional<typename detail::SignalArguments<Signal>::type>;

    NextSignal(T *object, Signal signal, std::chrono::milliseconds timeout)
        : m_state(std::make_shared<State>()), m_signal(signal), m_timeout(timeout)
    {
        m_state->object = object;
    }
    // Moved as the coroutine takes it; the wait's state goes with it.
    NextSignal(NextSignal &&) noexcept = default;
    NextSignal(const NextSignal &) = delete;
    NextSignal &operator=(const NextSignal &) = delete;
    NextSignal &operator=(NextSignal &&) = delete;
    ~NextSignal()
    {
        if (m_state)
            m_state->end();
    }

    bool await_ready() const noexcept { return m_state->object.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_state->waiting = waiting;
        T *object = m_state->object.data();
        m_state->connection = QObject::connect(
            object, m_signal, object,
            [state = m_state](auto &&...arguments) {
                if (state->done)
                    return;
                state->result.emplace(std::forward<decltype(arguments)>(arguments)...);
                state->resume();
            },
            Qt::QueuedConnection);
        if (m_timeout.count() >= 0) {
            QTimer::singleShot(m_timeout, [weak = std::weak_ptr<State>(m_state)] {
                if (const auto state = weak.lock(); state && !state->done)
                    state->resume();
            });
        }
    }

    Result await_resume() { return std::move(m_state->result); }

private:
    struct State
    {
        QPointer<T> object;
        QMetaObject::Connection connection;
        std::coroutine_handle<> waiting;
        Result result;
        bool done = false;

        void end()
        {
            done = true;
            QObject::disconnect(connection);
        }
        void resume()
        {
            end();
            if (const auto handle = std::exchange(waiting, {}))
                handle.resume();
        }
    };

    // Shared with the connection's function and the timeout, which may still
    // be called after the wait has ended: they look at `done` first.
    std::shared_ptr<State> m_state;
    Signal m_signal;
    std::chrono::milliseconds m_timeout;
};

template<typename T, typename Signal>
NextSignal<T, Signal> nextSignal(T *object, Signal signal,
                                 std::chrono::milliseconds timeout = std::chrono::milliseconds(-1))
{
    return NextSignal<T, Signal>(object, signal, timeout);
}

} // namespace base
