#pragma once

#include "app/config/brand/BrandValues.h"

#include "tessellor/core/AppConfig.h"

namespace pagemoor {

// The brand configuration every subsystem reads: names, logos, colour
// themes, feature switches, the options of the sign-in, help, library and
// reader screens and the reader's tab-bar buttons. It refines the reader
// framework's configuration, so one object answers both. Read it through
// the container key `appConfig` and cast to this class.
class AppConfiguration : public tessellor::AppConfig
{
public:
#define PAGEMOOR_BRAND_GETTER(type, name) virtual type name() const = 0;
    PAGEMOOR_BRAND_VALUES(PAGEMOOR_BRAND_GETTER)
#undef PAGEMOOR_BRAND_GETTER
};

} // namespace pagemoor
