#pragma once

#include "tessellor/platform/NetworkMonitor.h"

#include <memory>
#include <optional>

namespace tessellor {

// The network monitor of the desktop: QNetworkInformation's reachability and
// metering. Without a backend it reports "online" and "not metered". A test
// or a developer setting can force a state. The platform makes the session's
// one when it is installed (LocalPlatform::install), unless the session holds
// one already.
class TessellorNetworkMonitor : public NetworkMonitor
{
    Q_OBJECT

public:
    TessellorNetworkMonitor();

    bool isOnline() const override;
    bool isExpensive() const override;

    // Forces the online state; nothing returns to what the system reports.
    void setForcedOnline(std::optional<bool> online);
    void setForcedExpensive(std::optional<bool> expensive);

private:
    void update();

    bool m_systemOnline = true;
    bool m_systemExpensive = false;
    std::optional<bool> m_forcedOnline;
    std::optional<bool> m_forcedExpensive;
    bool m_lastOnline = true;
    bool m_lastExpensive = false;
};

} // namespace tessellor
