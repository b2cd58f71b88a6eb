/*
 * Derives its fonts from the application font; the shared ones keep the application font as it was
 * at their first call, so a later change does not reach them.
 */
#include "app/style/SystemFonts.h"

#include <QGuiApplication>

namespace pagemoor {

QFont SystemFonts::systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

const QFont &SystemFonts::system13()
{
    static const QFont font = systemFont(13);
    return font;
}

const QFont &SystemFonts::system14()
{
    static const QFont font = systemFont(14);
    return font;
}

const QFont &SystemFonts::system16()
{
    static const QFont font = systemFont(16);
    return font;
}

} // namespace pagemoor
