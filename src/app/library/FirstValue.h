#pragma once

#include "base/NextSignal.h"
#include "base/Reactive.h"

#include <QObject>

#include <QCoroSignal>
#include <QCoroTask>

#include <optional>

namespace pagemoor {

// Tells a waiting coroutine that a stream has given its answer.
class FirstValueWaiter : public QObject
{
    Q_OBJECT

signals:
    void done();
};

// The first value of `publisher`, or none when it finishes (or fails) first.
template<class T>
QCoro::Task<std::optional<T>> firstValue(base::Publisher<T> publisher)
{
    FirstValueWaiter waiter;
    std::optional<T> value;
    bool done = false;
    base::Cancellable subscription = publisher.first().sink(
        [&](const T &v) {
            if (!value)
                value = v;
        },
        [&](const base::Completion &) {
            done = true;
            emit waiter.done();
        });
    if (!done)
        co_await base::nextSignal(&waiter, &FirstValueWaiter::done);
    co_return value;
}

} // namespace pagemoor
