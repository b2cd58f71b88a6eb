#pragma once

#include <QCoroTask>

namespace tessellor {

// Practice questions of the platform.
class DrillwiseService
{
public:
    virtual ~DrillwiseService() = default;
    // Whether practice questions are offered for the brand (its raw key). May throw TessellorError.
    virtual QCoro::Task<bool> isDrillwiseEnabled(int brandKey) = 0;
};

} // namespace tessellor
