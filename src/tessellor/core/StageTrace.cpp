#include "tessellor/core/StageTrace.h"

Q_LOGGING_CATEGORY(lcStages, "tessellor.stages", QtInfoMsg)
