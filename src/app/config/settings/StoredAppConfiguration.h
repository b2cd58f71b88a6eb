#pragma once

#include "app/config/settings/AppConfiguration.h"

namespace pagemoor {

// A brand configuration that answers from stored values; the base of the
// JSON and the test configurations.
class StoredAppConfiguration : public AppConfiguration
{
public:
#define PAGEMOOR_BRAND_STORED_GETTER(type, name) \
    type name() const override { return m_values.name; }
    PAGEMOOR_BRAND_VALUES(PAGEMOOR_BRAND_STORED_GETTER)
#undef PAGEMOOR_BRAND_STORED_GETTER

    // Ramp slot A, B or C (0, 1, 2) at step 1 to 10; an invalid colour otherwise.
    QColor themeColor(int slot, int step) const { return m_values.themeColor(slot, step); }

    void setTessellorVersion(const QString &version) override { m_tessellorVersion = version; }
    QString getTessellorVersion() const override { return m_tessellorVersion; }

protected:
    BrandValues m_values;
    QString m_tessellorVersion;
};

} // namespace pagemoor
