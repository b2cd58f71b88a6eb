#include "tessellor/platform/local/LocalDrillwiseService.h"

#include <QSettings>

namespace tessellor {

QCoro::Task<bool> LocalDrillwiseService::isDrillwiseEnabled(int)
{
    co_return QSettings().value(QString::fromLatin1(kSettingKey), false).toBool();
}

} // namespace tessellor
