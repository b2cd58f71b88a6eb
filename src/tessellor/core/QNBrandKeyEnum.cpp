/*
 * Maps a brand text to its key by whole-text comparison after trimming and lowercasing; an empty
 * text falls through to the last return.
 */
#include "tessellor/core/QNBrandKeyEnum.h"

namespace tessellor {

QNBrandKeyEnum brandKeyFor(const QString &brand)
{
    const QString key = brand.trimmed().toLower();
    if (key == QLatin1String("pagemoor-institutional"))
        return QNBrandKeyEnum::pagemoorInstitutional;
    if (key == QLatin1String("pagemoor-schools"))
        return QNBrandKeyEnum::pagemoorSchools;
    return QNBrandKeyEnum::pagemoor;
}

} // namespace tessellor
