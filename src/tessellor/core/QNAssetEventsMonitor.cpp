#include "tessellor/core/QNAssetEventsMonitor.h"
