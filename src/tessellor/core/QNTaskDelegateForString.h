#pragma once

#include "tessellor/core/DelegateLifetime.h"
#include "tessellor/core/QNTaskError.h"

#include <QString>

namespace tessellor {

// Receives the text a framework task produces. The framework answers once,
// on the GUI thread, and never after the delegate is destroyed.
class QNTaskDelegateForString : public DelegateLifetime
{
public:
    virtual void onComplete(const QString &text, const QNTaskError &error) = 0;
};

} // namespace tessellor
