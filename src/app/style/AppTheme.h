#pragma once

#include "app/style/Palette.h"

namespace pagemoor {

// The three ramps of a brand theme, one per slot (A, B, C).
struct AppTheme
{
    Palette paletteA;
    Palette paletteB;
    Palette paletteC;

    friend constexpr bool operator==(const AppTheme &, const AppTheme &) = default;
};

} // namespace pagemoor
