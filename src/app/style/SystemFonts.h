#pragma once

#include <QFont>

namespace pagemoor {

// The shared system fonts of the kit, made once on first use. Sizes are in
// pixels, which is what a desktop point is on screen.
class SystemFonts
{
public:
    static const QFont &system13();
    static const QFont &system14();
    static const QFont &system16();
    // The system font at `pixelSize` with the given weight.
    static QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
};

} // namespace pagemoor
