#pragma once

#include <QObject>

namespace tessellor {

// Whether the device can reach the network, and whether the connection is
// metered. isOnlineChanged() follows every change; read isOnline() for the
// current value.
class NetworkMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(bool isExpensive READ isExpensive NOTIFY isExpensiveChanged)

public:
    using QObject::QObject;

    virtual bool isOnline() const = 0;
    virtual bool isExpensive() const = 0;

Q_SIGNALS:
    void isOnlineChanged(bool online);
    void isExpensiveChanged(bool expensive);
};

} // namespace tessellor
