#pragma once

#include "base/Publisher.h"

#include <QObject>

#include <functional>
#include <memory>

namespace tessellor {

// A publisher of the present value of a framework object: it sends
// `current()` to each new subscriber at once, then again after every
// `changed` signal of the object, on the GUI thread. The publisher and each
// of its subscriptions keep the object alive.
template<class T, class Owner, class Signal>
base::Publisher<T> changePublisher(std::shared_ptr<Owner> owner, Signal changed,
                                   std::function<T(Owner &)> current)
{
    return base::Publisher<T>::create([owner, changed, current](base::Subscriber<T> subscriber) {
        auto receive = std::make_shared<std::function<void(const T &)>>(subscriber.receive);
        std::weak_ptr<Owner> weak = owner;
        const QMetaObject::Connection connection
            = QObject::connect(owner.get(), changed, owner.get(), [weak, receive, current] {
                  if (const std::shared_ptr<Owner> alive = weak.lock())
                      (*receive)(current(*alive));
              });
        (*receive)(current(*owner));
        return base::Cancellable::fromFunction(
            [connection, owner] { QObject::disconnect(connection); });
    });
}

} // namespace tessellor
