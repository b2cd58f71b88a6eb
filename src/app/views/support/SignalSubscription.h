#pragma once

#include "base/Cancellable.h"

#include <QObject>

namespace pagemoor {

// A Qt signal connection held like a subject's subscription: cancelling or
// destroying the result disconnects it, so controllers keep signals of Qt
// widgets and subjects of the kit's controls in one set of subscriptions.
inline base::Cancellable signalSubscription(QMetaObject::Connection connection)
{
    return base::Cancellable::fromFunction([connection] { QObject::disconnect(connection); });
}

} // namespace pagemoor
