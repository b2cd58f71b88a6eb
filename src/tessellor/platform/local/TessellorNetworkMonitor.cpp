/*
 * Combines what QNetworkInformation reports with optional forced values and signals changes of the
 * result. System signals and the two setters lead to update(), which refreshes the system values,
 * compares the effective state with the last one announced and emits only on a difference.
 */
#include "tessellor/platform/local/TessellorNetworkMonitor.h"

#include <QLoggingCategory>
#include <QNetworkInformation>

namespace tessellor {

Q_LOGGING_CATEGORY(lcNetwork, "tessellor.platform.network")

TessellorNetworkMonitor::TessellorNetworkMonitor()
{
    if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance()) {
        auto *info = QNetworkInformation::instance();
        connect(info, &QNetworkInformation::reachabilityChanged, this, [this] { update(); });
        connect(info, &QNetworkInformation::isMeteredChanged, this, [this] { update(); });
    } else {
        qCInfo(lcNetwork) << "No network information backend; the network counts as reachable";
    }
    // Reads the current state now, since the signals above tell only of later changes.
    update();
    m_lastOnline = isOnline();
    m_lastExpensive = isExpensive();
}

void TessellorNetworkMonitor::update()
{
    if (auto *info = QNetworkInformation::instance()) {
        // Disconnected, Local and Site count as offline: a network that does not reach the
        // internet is not enough.
        const auto reachability = info->reachability();
        // Unknown means the backend cannot tell: do not block the user on it.
        m_systemOnline = reachability == QNetworkInformation::Reachability::Online
            || reachability == QNetworkInformation::Reachability::Unknown;
        m_systemExpensive = info->isMetered();
    }
    const bool online = isOnline();
    const bool expensive = isExpensive();
    if (online != m_lastOnline) {
        // Stored before the signal, so a slot that leads back into update() does not announce the
        // same change twice.
        m_lastOnline = online;
        Q_EMIT isOnlineChanged(online);
    }
    if (expensive != m_lastExpensive) {
        m_lastExpensive = expensive;
        Q_EMIT isExpensiveChanged(expensive);
    }
}

bool TessellorNetworkMonitor::isOnline() const
{
    return m_forcedOnline.value_or(m_systemOnline);
}

bool TessellorNetworkMonitor::isExpensive() const
{
    return m_forcedExpensive.value_or(m_systemExpensive);
}

void TessellorNetworkMonitor::setForcedOnline(std::optional<bool> online)
{
    // An empty optional lifts the force. With the system online, forcing false emits
    // isOnlineChanged(false), and lifting it emits true.
    m_forcedOnline = online;
    update();
}

void TessellorNetworkMonitor::setForcedExpensive(std::optional<bool> expensive)
{
    m_forcedExpensive = expensive;
    update();
}

} // namespace tessellor
