#pragma once

// The reactive library: subjects, type-erased publishers with their
// operators, and RAII subscriptions.

#include "base/Cancellable.h"
#include "base/CancellableSet.h"
#include "base/Completion.h"
#include "base/CurrentValueSubject.h"
#include "base/PassthroughSubject.h"
#include "base/Promise.h"
#include "base/Published.h"
#include "base/Publisher.h"
#include "base/Subscriber.h"
#include "base/Unit.h"
