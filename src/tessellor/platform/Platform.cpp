#include "tessellor/platform/Platform.h"

namespace tessellor {

QString Platform::returnAddressFor(const QString &urlScheme)
{
    return urlScheme.toLower() + QStringLiteral("://pagemoor");
}

} // namespace tessellor
