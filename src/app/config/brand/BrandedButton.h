#pragma once

#include <QString>

namespace pagemoor {

// One configurable button of a reader tab bar, as the brand file lists it.
struct BrandedButton
{
    QString name;
    bool enabled = false;
    QString icon;
    QString title;
    QString label;
    QString hint;

    friend bool operator==(const BrandedButton &, const BrandedButton &) = default;
};

} // namespace pagemoor
