#pragma once

#include <QString>

namespace tessellor {

// The platform's brands by their raw key, as the platform's services are
// asked for them. The configuration names its brand by text
// (QNAppConfig::getAppBrand()); an unknown text is the platform's own brand.
enum class QNBrandKeyEnum : int {
    pagemoor = 0,
    pagemoorInstitutional = 8,
    pagemoorSchools = 9,
};

// The key of a brand text ("pagemoor", "pagemoor-institutional",
// "pagemoor-schools", in any letter case); the platform's own for others.
QNBrandKeyEnum brandKeyFor(const QString &brand);

} // namespace tessellor
