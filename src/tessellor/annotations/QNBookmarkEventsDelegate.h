#pragma once

#include "tessellor/core/DelegateLifetime.h"

#include <memory>

namespace tessellor {

class QNBookmarkCollection;

// Told the current user bookmarks of a book whenever they change, on the GUI
// thread, for as long as its observation runs and it exists.
class QNBookmarkEventsDelegate : public DelegateLifetime
{
public:
    virtual void notifyChanged(const std::shared_ptr<QNBookmarkCollection> &collection) = 0;
};

} // namespace tessellor
