#include "tessellor/core/QNUserEventsMonitor.h"
