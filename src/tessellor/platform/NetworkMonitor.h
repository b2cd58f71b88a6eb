#pragma once

#include "base/CurrentValueSubject.h"

#include <QObject>

namespace tessellor {

// Whether the device can reach the network, and whether the connection is
// metered. isOnlineChanged() and onlineStatus() follow every change;
// onlineStatus() also hands a new subscriber the current value.
class NetworkMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)
    Q_PROPERTY(bool isExpensive READ isExpensive NOTIFY isExpensiveChanged)

public:
    explicit NetworkMonitor(QObject *parent = nullptr)
        : QObject(parent)
    {
        connect(this, &NetworkMonitor::isOnlineChanged, this, [this](bool online) { m_onlineStatus.send(online); });
    }

    virtual bool isOnline() const = 0;
    virtual bool isExpensive() const = 0;

    // Never fails; delivers the current value on subscription, then each change.
    base::Publisher<bool> onlineStatus() const
    {
        if (m_onlineStatus.value() != isOnline())
            m_onlineStatus.send(isOnline());
        return m_onlineStatus.publisher();
    }

Q_SIGNALS:
    void isOnlineChanged(bool online);
    void isExpensiveChanged(bool expensive);

private:
    mutable base::CurrentValueSubject<bool> m_onlineStatus{true};
};

} // namespace tessellor
