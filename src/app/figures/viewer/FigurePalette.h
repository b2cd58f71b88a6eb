#pragma once

#include "app/style/PaletteColors.h"

#include <QColor>
#include <QString>

namespace pagemoor::figurepalette {

// A named colour of the palette, or `fallback` when the palette has none.
inline QColor color(const char *name, const char *fallback)
{
    const QColor colour = PaletteColors::assetColor(QString::fromLatin1(name));
    return colour.isValid() ? colour : QColor(QString::fromLatin1(fallback));
}

} // namespace pagemoor::figurepalette
