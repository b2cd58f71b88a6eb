/*
 * Joins several upstream publishers into one by giving each subscription a shared state object
 * that the handlers of its inputs capture. On subscription the inputs are subscribed in order and
 * their Cancellables go to adopt(), while downstream gets the state's own Cancellable. Values run
 * from an input's handler through the state to deliver(); completions are recorded until the last
 * finish, or the first failure, leads to complete(), which also cancels the remaining inputs. An
 * input may deliver or end while it is being subscribed, so isDone() is checked before the next
 * one is started.
 */
#pragma once

// Operators that join several publishers; included by base/PublisherCombining.h.

#include "base/detail/OperatorState.h"

#include <array>
#include <algorithm>
#include <cstddef>
#include <vector>

namespace base {

namespace detail {
template<class... Ts>
class CombineLatestState final : public OperatorState<std::tuple<Ts...>>
{
public:
    using OperatorState<std::tuple<Ts...>>::OperatorState;

    template<std::size_t I>
    void receive(const std::tuple_element_t<I, std::tuple<Ts...>> &value)
    {
        if (this->isDone())
            return;
        std::get<I>(m_latest) = value;
        if (std::apply([](const auto &...v) { return (v.has_value() && ...); }, m_latest))
            this->deliver(std::apply([](const auto &...v) { return std::tuple<Ts...>(*v...); }, m_latest));
    }

    // A finished input keeps its slot in m_latest, so its last value goes on being combined with
    // new values of the others.
    template<std::size_t I>
    void completed(const Completion &completion)
    {
        m_finished[I] = true;
        if (completion.isFailure() || std::all_of(m_finished.begin(), m_finished.end(), [](bool f) { return f; }))
            this->complete(completion);
    }

private:
    std::tuple<std::optional<Ts>...> m_latest;
    std::array<bool, sizeof...(Ts)> m_finished {};
};

template<class... Ts, std::size_t... Is>
Publisher<std::tuple<Ts...>> combineLatestImpl(std::tuple<Publisher<Ts>...> inputs, std::index_sequence<Is...>)
{
    using Out = std::tuple<Ts...>;
    return Publisher<Out>::create([inputs = std::move(inputs)](Subscriber<Out> down) {
        auto state = std::make_shared<CombineLatestState<Ts...>>(std::move(down));
        // In argument order, so that values delivered on subscription arrive in that order.
        (
            [&] {
                // This return leaves only the lambda for one input. The fold still calls the
                // lambdas of the later inputs, and each stops at this same check.
                if (state->isDone())
                    return;
                using V = std::tuple_element_t<Is, Out>;
                state->adopt(std::get<Is>(inputs).subscribe(
                    {[state](const V &value) { state->template receive<Is>(value); },
                     [state](const Completion &c) { state->template completed<Is>(c); }}));
            }(),
            ...);
        return state->cancellable();
    });
}

template<class T>
class MergeState final : public OperatorState<T>
{
public:
    // The count must be the number of inputs subscribed and above zero, because completed()
    // decrements an unsigned value; merge() handles the empty list before it gets here.
    MergeState(Subscriber<T> down, std::size_t count) : OperatorState<T>(std::move(down)), m_remaining(count) { }

    void completed(const Completion &completion)
    {
        // With three inputs, two finishes bring the counter to 1 and the third to 0, which ends
        // the merge. A failure ends it without touching the counter.
        if (completion.isFailure() || --m_remaining == 0)
            this->complete(completion);
    }

private:
    std::size_t m_remaining;
};

template<class T, class U>
class WithLatestFromState final : public OperatorState<std::tuple<T, U>>
{
public:
    using OperatorState<std::tuple<T, U>>::OperatorState;

    // Only the receiver's values cause a delivery. For receiver 1, other a, receiver 2, other b,
    // the single result is (2, a).
    void receive(const T &value)
    {
        if (m_latest)
            this->deliver(std::tuple<T, U>(value, *m_latest));
    }
    void receiveOther(const U &value) { m_latest = value; }
    void receiverCompleted(const Completion &completion)
    {
        m_receiverFinished = true;
        completed(completion);
    }
    void otherCompleted(const Completion &completion)
    {
        m_otherFinished = true;
        completed(completion);
    }

private:
    void completed(const Completion &completion)
    {
        // Both callers set their flag before coming here, so the later of the two finishes sees
        // both flags set, in whichever order the sides end.
        if (completion.isFailure() || (m_receiverFinished && m_otherFinished))
            this->complete(completion);
    }

    std::optional<U> m_latest;
    bool m_receiverFinished = false;
    bool m_otherFinished = false;
};
} // namespace detail

// The tuple of the latest values of every input, each time one of them
// delivers, once all have delivered at least once. Finishes when all have
// finished; fails as soon as one fails.
template<class A, class B, class... Rest>
Publisher<std::tuple<A, B, Rest...>> combineLatest(const Publisher<A> &a, const Publisher<B> &b,
                                                   const Publisher<Rest> &...rest)
{
    return detail::combineLatestImpl(std::tuple<Publisher<A>, Publisher<B>, Publisher<Rest>...>(a, b, rest...),
                                     std::index_sequence_for<A, B, Rest...>());
}

// Every value of every input, as it arrives. Finishes when all have
// finished; fails as soon as one fails.
template<class T>
Publisher<T> merge(std::vector<Publisher<T>> inputs)
{
    return Publisher<T>::create([inputs = std::move(inputs)](Subscriber<T> down) {
        // Without inputs no handler would ever report a completion, so the finish has to be sent
        // here.
        if (inputs.empty()) {
            down.finish(Completion::finished());
            return Cancellable();
        }
        auto state = std::make_shared<detail::MergeState<T>>(std::move(down), inputs.size());
        for (const auto &input : inputs) {
            // An input that fails while being subscribed ends the state, and the inputs after it
            // are then not subscribed at all.
            if (state->isDone())
                break;
            state->adopt(input.subscribe({[state](const T &value) { state->deliver(value); },
                                          [state](const Completion &c) { state->completed(c); }}));
        }
        return state->cancellable();
    });
}

// The further arguments are converted one by one, so a subject that converts to Publisher<T> can
// be passed from the third place on.
template<class T, class... Rest>
Publisher<T> merge(const Publisher<T> &first, const Publisher<T> &second, const Rest &...rest)
{
    return merge(std::vector<Publisher<T>> {first, second, Publisher<T>(rest)...});
}

template<class T>
Publisher<T> Publisher<T>::mergeWith(const Publisher<T> &other) const
{
    return merge(std::vector<Publisher<T>> {*this, other});
}

template<class T>
template<class U>
Publisher<std::tuple<T, U>> Publisher<T>::withLatestFrom(const Publisher<U> &other) const
{
    using Out = std::tuple<T, U>;
    return Publisher<Out>::create([receiver = *this, other](Subscriber<Out> down) {
        auto state = std::make_shared<detail::WithLatestFromState<T, U>>(std::move(down));
        // The receiver first: its value delivered on subscription comes before
        // any value of the other and is therefore dropped.
        state->adopt(receiver.subscribe({[state](const T &value) { state->receive(value); },
                                         [state](const Completion &c) { state->receiverCompleted(c); }}));
        // A receiver that failed during its own subscription has ended the state already. One that
        // merely finished has not, and the other is still subscribed.
        if (!state->isDone())
            state->adopt(other.subscribe({[state](const U &value) { state->receiveOther(value); },
                                          [state](const Completion &c) { state->otherCompleted(c); }}));
        return state->cancellable();
    });
}

} // namespace base
