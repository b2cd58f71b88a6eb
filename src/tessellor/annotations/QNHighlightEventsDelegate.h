#pragma once

#include "tessellor/core/DelegateLifetime.h"

#include <memory>

namespace tessellor {

class QNHighlightCollection;

// Told the current highlights of a book whenever they change, on the GUI
// thread, for as long as its observation runs and it exists.
class QNHighlightEventsDelegate : public DelegateLifetime
{
public:
    virtual void notifyChanged(const std::shared_ptr<QNHighlightCollection> &collection) = 0;
};

} // namespace tessellor
