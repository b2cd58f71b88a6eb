#include "tessellor/platform/QNUserEventsMonitor.h"

namespace tessellor {

QNUserEventsMonitor &QNUserEventsMonitor::shared()
{
    static QNUserEventsMonitor *monitor = new QNUserEventsMonitor; // lives as long as the process
    return *monitor;
}

} // namespace tessellor
