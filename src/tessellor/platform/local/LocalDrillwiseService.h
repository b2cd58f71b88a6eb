#pragma once

#include "tessellor/platform/DrillwiseService.h"

namespace tessellor {

// Practice questions of the local platform: offered when the platform setting
// "TessellorPlatform/DrillwiseEnabled" is on (off by default, since the local
// catalogue brings no practice questions).
class LocalDrillwiseService : public DrillwiseService
{
public:
    static constexpr const char *kSettingKey = "TessellorPlatform/DrillwiseEnabled";
    QCoro::Task<bool> isDrillwiseEnabled(int brandKey) override;
};

} // namespace tessellor
