#pragma once

#include "app/controls/Palette.h"

// The three ramps of a brand theme, one per slot (A, B, C).
struct AppTheme
{
    Palette paletteA;
    Palette paletteB;
    Palette paletteC;

    friend constexpr bool operator==(const AppTheme &, const AppTheme &) = default;
};
