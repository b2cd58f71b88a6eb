#pragma once

#include "base/Cancellable.h"
#include "base/Completion.h"
#include "base/Subscriber.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace base {

template<class T>
class Publisher;

namespace detail {
template<class P>
struct PublisherValue;
template<class U>
struct PublisherValue<Publisher<U>> {
    using type = U;
};
template<class T>
struct OptionalValue;
template<class U>
struct OptionalValue<std::optional<U>> {
    using type = U;
};
} // namespace detail

// Which value a throttle passes at the end of an interval.
enum class ThrottleKeep {
    first, // the first value that arrived during the interval
    latest, // the last value that arrived during the interval
};

// A copyable, type-erased stream of values of T that may end with a
// Completion. Subscribing (sink) starts a subscription that lasts as long as
// the returned Cancellable. A default-constructed publisher never delivers.
//
// Operators (map, filter, ...) return new publishers; each subscription to
// them subscribes anew upstream. Operators run on the thread that delivers;
// only subjects and receiveOnMain() may be used across threads, so stateful
// operators belong after receiveOnMain() when values come from a worker.
template<class T>
class Publisher
{
public:
    using Output = T;
    using SubscribeFunction = std::function<Cancellable(Subscriber<T>)>;

    Publisher() = default;
    // A publisher from a function that starts one subscription.
    static Publisher create(SubscribeFunction subscribe)
    {
        Publisher publisher;
        publisher.m_subscribe = std::make_shared<const SubscribeFunction>(std::move(subscribe));
        return publisher;
    }

    [[nodiscard]] Cancellable subscribe(Subscriber<T> subscriber) const
    {
        if (!m_subscribe || !subscriber.receive)
            return {};
        return (*m_subscribe)(std::move(subscriber));
    }
    [[nodiscard]] Cancellable sink(std::function<void(const T &)> receive) const
    {
        return subscribe({std::move(receive), {}});
    }
    [[nodiscard]] Cancellable sink(std::function<void(const T &)> receive,
                                   std::function<void(const Completion &)> complete) const
    {
        return subscribe({std::move(receive), std::move(complete)});
    }
    // A subscription that lasts as long as `context` (ended by its destroyed()
    // signal), like a Qt connection with a context object. `context` must live
    // in the calling thread.
    void sink(QObject *context, std::function<void(const T &)> receive) const;
    // Calls `member` of `object` with each value (or with nothing, for a
    // member that takes no argument) while the subscription lasts; once
    // `object` is destroyed nothing is called.
    template<class O, class M>
    [[nodiscard]] Cancellable sinkTo(O *object, M member) const;

    // Operators without timing.
    template<class F>
    auto map(F transform) const -> Publisher<std::decay_t<std::invoke_result_t<F &, const T &>>>;
    template<class F>
    Publisher filter(F predicate) const;
    // Keeps the values for which `transform` gives a value (std::optional).
    template<class F>
    auto compactMap(F transform) const
        -> Publisher<typename detail::OptionalValue<std::decay_t<std::invoke_result_t<F &, const T &>>>::type>;
    // Drops a value equal to the one delivered just before it.
    Publisher removeDuplicates() const;
    template<class F>
    Publisher removeDuplicates(F isDuplicate) const;
    Publisher dropFirst(int count = 1) const;
    // The first value (or the first that satisfies `predicate`), then finished.
    Publisher first() const;
    template<class F>
    Publisher first(F predicate) const;
    template<class A, class F>
    Publisher<A> scan(A initial, F accumulate) const;
    // Maps each value to a publisher and merges the values of all of them; it
    // finishes when this publisher and every inner one have finished.
    template<class F>
    auto flatMap(F transform) const
        -> Publisher<typename detail::PublisherValue<std::decay_t<std::invoke_result_t<F &, const T &>>>::type>;
    // Passes values until `other` delivers its first value, then finishes.
    template<class U>
    Publisher prefixUntilOutputFrom(const Publisher<U> &other) const;
    // Each value paired with the latest value of `other`; values that arrive
    // before `other` has delivered anything are dropped, and new values of
    // `other` alone deliver nothing.
    template<class U>
    Publisher<std::tuple<T, U>> withLatestFrom(const Publisher<U> &other) const;
    Publisher mergeWith(const Publisher &other) const;
    // (withLatestFrom and mergeWith: include base/PublisherCombining.h.)

    // Operators with timing (include base/PublisherTiming.h); they run on
    // QTimer and must be subscribed on the GUI thread.
    // At most one value per interval: the first value after a quiet interval
    // at once, later ones at the end of the interval (the first or the latest
    // of them, by `keep`).
    Publisher throttle(std::chrono::milliseconds interval, ThrottleKeep keep) const;
    // The latest value once `quiet` has passed without a new one.
    Publisher debounce(std::chrono::milliseconds quiet) const;
    // Delivers on the GUI thread in a later turn of its event loop, in order;
    // the upstream may send from any thread.
    Publisher receiveOnMain() const;

private:
    std::shared_ptr<const SubscribeFunction> m_subscribe;
};

// A publisher that delivers `value` and finishes, for every subscriber.
template<class T>
Publisher<std::decay_t<T>> just(T &&value)
{
    return Publisher<std::decay_t<T>>::create([value = std::forward<T>(value)](Subscriber<std::decay_t<T>> s) {
        s.receive(value);
        s.finish(Completion::finished());
        return Cancellable();
    });
}

// A publisher that finishes at once without a value.
template<class T>
Publisher<T> empty()
{
    return Publisher<T>::create([](Subscriber<T> s) {
        s.finish(Completion::finished());
        return Cancellable();
    });
}

// A publisher that fails at once with `error`.
template<class T>
Publisher<T> fail(std::exception_ptr error)
{
    return Publisher<T>::create([error = std::move(error)](Subscriber<T> s) {
        s.finish(Completion::failure(error));
        return Cancellable();
    });
}

// A publisher made anew by `factory` for each subscription.
template<class F>
auto deferred(F factory) -> std::decay_t<std::invoke_result_t<F &>>
{
    using P = std::decay_t<std::invoke_result_t<F &>>;
    using T = typename P::Output;
    return P::create([factory = std::move(factory)](Subscriber<T> s) mutable { return factory().subscribe(std::move(s)); });
}

} // namespace base

// The operators without timing. Those that join publishers are defined in
// base/PublisherCombining.h, those with timing in base/PublisherTiming.h
// (base/Reactive.h brings all of them).
#include "base/detail/BasicOperators.h"
