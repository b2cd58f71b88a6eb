#pragma once

// The reactive library: subjects, type-erased publishers with their
// operators, and RAII subscriptions.
//
//     base::CurrentValueSubject<int> size(12);
//     base::CancellableSet subscriptions;
//     size.publisher()
//         .dropFirst()
//         .removeDuplicates()
//         .debounce(std::chrono::seconds(1))
//         .sink([this](int value) { store(value); })
//         .store(subscriptions);
//
// Rules that hold throughout:
// - Delivery is synchronous and in subscription order. A send from inside a
//   handler is delivered at once (depth first), before the outer send reaches
//   the remaining subscribers.
// - A subscription lasts as long as its Cancellable. Cancelling, also from
//   inside a handler, stops delivery at once; the handler's captures are
//   released when the current delivery ends. Subscribing from inside a handler
//   takes effect from the next send.
// - A destroyed subject delivers nothing more (no completion); the handlers
//   subscribed to it are released.
// - Everything runs on the GUI thread, with one exception: a subject may be
//   sent to from another thread when its subscribers start with
//   receiveOnMain(), which hands each value to the GUI thread's event loop.
// - Timed operators (throttle, debounce) run on QTimer on the GUI thread.

#include "base/Cancellable.h"
#include "base/CancellableSet.h"
#include "base/Completion.h"
#include "base/CurrentValueSubject.h"
#include "base/PassthroughSubject.h"
#include "base/Promise.h"
#include "base/Published.h"
#include "base/Publisher.h"
#include "base/PublisherCombining.h"
#include "base/PublisherTiming.h"
#include "base/Subscriber.h"
#include "base/Unit.h"
