/*
 * Each operator returns a publisher that holds copies of its upstream and of the caller's
 * functions; nothing runs until someone subscribes, and every subscription then builds its own
 * handlers and counters. Operators that end only when their upstream does wrap the value handler
 * and hand the completion handler upstream unchanged. Those that may end early or own several
 * subscriptions (first, prefixUntilOutputFrom, flatMap) put a shared OperatorState between
 * upstream and subscriber: the handlers hold it, it adopts the upstream subscriptions, and the
 * subscriber gets its cancellable.
 */
#pragma once

// Member operators of base::Publisher that need no timer; included by Publisher.h.

#include "base/detail/OperatorState.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>

namespace base {

template<class T>
void Publisher<T>::sink(QObject *context, std::function<void(const T &)> receive) const
{
    if (!context)
        return;
    // Dropping the Cancellable would end the subscription, so the destroyed() connection below
    // owns it through this shared holder. With a null context nothing is subscribed at all.
    auto holder = std::make_shared<Cancellable>();
    QPointer<QObject> guard(context);
    *holder = sink([guard, receive = std::move(receive)](const T &value) {
        // The QPointer is already null when destroyed() is emitted, so a value sent by another
        // slot of that signal, before the cancel below has run, is not passed on.
        if (guard)
            receive(value);
    });
    QObject::connect(context, &QObject::destroyed, [holder] { holder->cancel(); });
}

template<class T>
template<class O, class M>
Cancellable Publisher<T>::sinkTo(O *object, M member) const
{
    static_assert(std::is_base_of_v<QObject, O>, "sinkTo watches a QObject");
    // The object's destruction only silences the handler; the subscription itself lasts until the
    // caller's Cancellable goes.
    return sink([guard = QPointer<O>(object), member](const T &value) {
        if (!guard)
            return;
        // A member that can take the value gets it, also when it could be called without one; the
        // bare call is the fallback.
        if constexpr (std::is_invocable_v<M, O *, const T &>)
            std::invoke(member, guard.data(), value);
        else
            std::invoke(member, guard.data());
    });
}

template<class T>
template<class F>
auto Publisher<T>::map(F transform) const -> Publisher<std::decay_t<std::invoke_result_t<F &, const T &>>>
{
    using U = std::decay_t<std::invoke_result_t<F &, const T &>>;
    return Publisher<U>::create([upstream = *this, transform = std::move(transform)](Subscriber<U> down) {
        // The inner lambda copies `transform` for each subscription and is mutable, so a function
        // object with state of its own starts afresh for every subscriber.
        return upstream.subscribe({[transform, receive = std::move(down.receive)](const T &value) mutable {
                                       receive(transform(value));
                                   },
                                   std::move(down.complete)});
    });
}

template<class T>
template<class F>
Publisher<T> Publisher<T>::filter(F predicate) const
{
    return create([upstream = *this, predicate = std::move(predicate)](Subscriber<T> down) {
        return upstream.subscribe({[predicate, receive = std::move(down.receive)](const T &value) mutable {
                                       if (predicate(value))
                                           receive(value);
                                   },
                                   std::move(down.complete)});
    });
}

template<class T>
template<class F>
auto Publisher<T>::compactMap(F transform) const
    -> Publisher<typename detail::OptionalValue<std::decay_t<std::invoke_result_t<F &, const T &>>>::type>
{
    using U = typename detail::OptionalValue<std::decay_t<std::invoke_result_t<F &, const T &>>>::type;
    return Publisher<U>::create([upstream = *this, transform = std::move(transform)](Subscriber<U> down) {
        return upstream.subscribe({[transform, receive = std::move(down.receive)](const T &value) mutable {
                                       // This tests whether the optional holds something, not what
                                       // it holds: an optional<int> holding 0 is passed on as 0.
                                       if (auto result = transform(value))
                                           receive(*result);
                                   },
                                   std::move(down.complete)});
    });
}

template<class T>
Publisher<T> Publisher<T>::removeDuplicates() const
{
    return removeDuplicates([](const T &a, const T &b) { return a == b; });
}

template<class T>
template<class F>
Publisher<T> Publisher<T>::removeDuplicates(F isDuplicate) const
{
    return create([upstream = *this, isDuplicate = std::move(isDuplicate)](Subscriber<T> down) {
        return upstream.subscribe(
            {[isDuplicate, previous = std::optional<T>(), receive = std::move(down.receive)](const T &value) mutable {
                 if (previous && isDuplicate(*previous, value))
                     return;
                 // Stored before delivery, so that a value sent from inside the handler is
                 // compared with this one and not with its predecessor. Only neighbours are
                 // compared: 1, 1, 2, 1 gives 1, 2, 1. The first value always passes, as
                 // `previous` is still empty.
                 previous = value;
                 receive(value);
             },
             std::move(down.complete)});
    });
}

template<class T>
Publisher<T> Publisher<T>::dropFirst(int count) const
{
    return create([upstream = *this, count](Subscriber<T> down) {
        // The countdown belongs to one subscription: with count 2, each subscriber misses its own
        // first two values. A count of zero or less drops nothing.
        return upstream.subscribe({[remaining = count, receive = std::move(down.receive)](const T &value) mutable {
                                       if (remaining > 0) {
                                           --remaining;
                                           return;
                                       }
                                       receive(value);
                                   },
                                   std::move(down.complete)});
    });
}

template<class T>
template<class A, class F>
Publisher<A> Publisher<T>::scan(A initial, F accumulate) const
{
    return Publisher<A>::create([upstream = *this, initial = std::move(initial),
                                 accumulate = std::move(accumulate)](Subscriber<A> down) {
        return upstream.subscribe(
            {[accumulate, result = initial, receive = std::move(down.receive)](const T &value) mutable {
                 // The seed itself is never delivered: from 0 with addition, the values 1, 2, 3
                 // give 1, 3, 6.
                 result = accumulate(result, value);
                 receive(result);
             },
             std::move(down.complete)});
    });
}

template<class T>
Publisher<T> Publisher<T>::first() const
{
    return first([](const T &) { return true; });
}

template<class T>
template<class F>
Publisher<T> Publisher<T>::first(F predicate) const
{
    return create([upstream = *this, predicate = std::move(predicate)](Subscriber<T> down) {
        auto state = std::make_shared<detail::OperatorState<T>>(std::move(down));
        state->adopt(upstream.subscribe({[state, predicate](const T &value) mutable {
                                             // isDone() is asked first, so the predicate is not
                                             // called again once a match has ended the stream. If
                                             // nothing matches, the upstream's completion is
                                             // passed on without a value.
                                             if (state->isDone() || !predicate(value))
                                                 return;
                                             state->deliver(value);
                                             state->complete(Completion::finished());
                                         },
                                         [state](const Completion &c) { state->complete(c); }}));
        return state->cancellable();
    });
}

template<class T>
template<class U>
Publisher<T> Publisher<T>::prefixUntilOutputFrom(const Publisher<U> &other) const
{
    return create([upstream = *this, other](Subscriber<T> down) {
        auto state = std::make_shared<detail::OperatorState<T>>(std::move(down));
        // The trigger first, so that one that fires at once ends the stream before any value.
        state->adopt(other.sink([state](const U &) { state->complete(Completion::finished()); }));
        // A trigger that already fired leaves nothing to wait for, so the upstream is not
        // subscribed. A trigger that merely finishes without a value has no effect, since its sink
        // has no completion handler.
        if (!state->isDone())
            state->adopt(upstream.subscribe({[state](const T &value) { state->deliver(value); },
                                             [state](const Completion &c) { state->complete(c); }}));
        return state->cancellable();
    });
}

namespace detail {
// Merges the inner publishers of one flatMap subscription. `m_inners` has an entry for each inner
// that has not finished, and the whole finishes once the outer has finished and the map is empty.
// It must be owned by a shared_ptr, because subscribeInner() calls shared_from_this().
template<class U>
class FlatMapState final : public OperatorState<U>
{
public:
    using OperatorState<U>::OperatorState;

    void subscribeInner(const Publisher<U> &inner)
    {
        const std::uint64_t id = m_nextId++;
        // The entry is made before subscribing because an inner may finish during subscribe().
        // With just(10), the handler delivers 10 and innerCompleted() erases the id before
        // subscribe() returns; the lookup below then finds nothing and the spent subscription is
        // dropped. Added afterwards, the entry would never be erased and the stream could not
        // finish.
        m_inners.emplace(id, Cancellable());
        auto self = std::static_pointer_cast<FlatMapState>(this->shared_from_this());
        Cancellable subscription = inner.subscribe({[self](const U &value) { self->deliver(value); },
                                                    [self, id](const Completion &c) { self->innerCompleted(id, c); }});
        auto it = m_inners.find(id);
        if (it != m_inners.end() && !this->isDone())
            it->second = std::move(subscription);
    }

    void outerCompleted(const Completion &completion)
    {
        m_outerFinished = true;
        // A failure ends everything at once, while a normal finish waits for the inners still
        // open; the last of them then completes the stream in innerCompleted().
        if (completion.isFailure() || m_inners.empty())
            this->complete(completion);
    }

private:
    void innerCompleted(std::uint64_t id, const Completion &completion)
    {
        if (completion.isFailure()) {
            this->complete(completion);
            return;
        }
        m_inners.erase(id);
        if (m_outerFinished && m_inners.empty())
            this->complete(completion);
    }

    void onStop() noexcept override
    {
        // The map is emptied before anything is cancelled, so a call back into this state during
        // the loop cannot change the map being walked.
        auto inners = std::exchange(m_inners, {});
        for (auto &[id, inner] : inners)
            inner.cancel();
    }

    std::map<std::uint64_t, Cancellable> m_inners;
    std::uint64_t m_nextId = 0;
    bool m_outerFinished = false;
};
} // namespace detail

template<class T>
template<class F>
auto Publisher<T>::flatMap(F transform) const
    -> Publisher<typename detail::PublisherValue<std::decay_t<std::invoke_result_t<F &, const T &>>>::type>
{
    using U = typename detail::PublisherValue<std::decay_t<std::invoke_result_t<F &, const T &>>>::type;
    return Publisher<U>::create([upstream = *this, transform = std::move(transform)](Subscriber<U> down) {
        auto state = std::make_shared<detail::FlatMapState<U>>(std::move(down));
        state->adopt(upstream.subscribe({[state, transform](const T &value) mutable {
                                             if (!state->isDone())
                                                 state->subscribeInner(transform(value));
                                         },
                                         [state](const Completion &c) { state->outerCompleted(c); }}));
        return state->cancellable();
    });
}

} // namespace base
