// The palette colours of the in-book search's screens, each with the fixed
// colour it falls back to where the catalogue has none.
#pragma once

#include "app/style/PaletteColors.h"

#include <QColor>
#include <QString>

namespace pagemoor {

inline QColor paletteColor(const char *name, const char *fallback)
{
    const QColor color = PaletteColors::assetColor(QString::fromLatin1(name));
    return color.isValid() && color.alpha() > 0 ? color : QColor(QString::fromLatin1(fallback));
}

} // namespace pagemoor
