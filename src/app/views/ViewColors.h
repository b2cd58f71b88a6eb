#pragma once

#include <QColor>

// The few named palette colours the views kit paints with, each with the
// fallback used when the brand gives none.
namespace ViewColors {

// "PaletteBrandPrimary": the brand's primary colour, else the desktop accent.
QColor brandPrimary();
// "PaletteDefaultBackground": #F6F6F6.
QColor defaultBackground();
// "PaletteBrandSecondary": the brand's secondary colour, else the selection colour.
QColor brandSecondary();
// Black at 30 % alpha, the kit's shadow colour.
QColor shadowBlack();

} // namespace ViewColors
