/*
 * Finds one of the thirty ramp colours by number, so callers can loop over slots and steps while
 * the colours stay named fields. Reading and writing share one lookup, which gives null outside
 * the ramps.
 */
#include "app/config/brand/BrandValues.h"

#include <array>

namespace pagemoor {

namespace {

// Values is deduced as const BrandValues or BrandValues, so the reader gets pointers to const and
// the writer gets writable ones.
template<class Values>
auto *themeSlot(Values &values, int slot, int step)
{
    using Pointer = decltype(&values.themeColor1A);
    const std::array<std::array<Pointer, 10>, 3> ramps = {{
        {&values.themeColor1A, &values.themeColor2A, &values.themeColor3A, &values.themeColor4A,
         &values.themeColor5A, &values.themeColor6A, &values.themeColor7A, &values.themeColor8A,
         &values.themeColor9A, &values.themeColor10A},
        {&values.themeColor1B, &values.themeColor2B, &values.themeColor3B, &values.themeColor4B,
         &values.themeColor5B, &values.themeColor6B, &values.themeColor7B, &values.themeColor8B,
         &values.themeColor9B, &values.themeColor10B},
        {&values.themeColor1C, &values.themeColor2C, &values.themeColor3C, &values.themeColor4C,
         &values.themeColor5C, &values.themeColor6C, &values.themeColor7C, &values.themeColor8C,
         &values.themeColor9C, &values.themeColor10C},
    }};
    // The range test comes before the indexing, which std::array does not check. Steps count from
    // 1: slot 1, step 10 reads ramps[1][9], themeColor10B.
    return slot >= 0 && slot < 3 && step >= 1 && step <= 10 ? ramps[slot][step - 1] : Pointer(nullptr);
}

} // namespace

QColor BrandValues::themeColor(int slot, int step) const
{
    const QColor *color = themeSlot(*this, slot, step);
    return color ? *color : QColor();
}

void BrandValues::setThemeColor(int slot, int step, const QColor &color)
{
    if (QColor *target = themeSlot(*this, slot, step))
        *target = color;
}

} // namespace pagemoor
