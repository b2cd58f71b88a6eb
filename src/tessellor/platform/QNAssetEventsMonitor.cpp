#include "tessellor/platform/QNAssetEventsMonitor.h"

namespace tessellor {

QNAssetEventsMonitor &QNAssetEventsMonitor::shared()
{
    static QNAssetEventsMonitor *monitor = new QNAssetEventsMonitor; // lives as long as the process
    return *monitor;
}

} // namespace tessellor
