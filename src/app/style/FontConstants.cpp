/*
 * Builds the text styles as shared, constant QFont objects. A macro turns each row of the table
 * into a function with a local static, filled on the first call by one of three makers: the
 * application's font, an italic Helvetica, or a slab face with a fallback. Because the result is
 * then kept, a later change of the application's font does not reach styles already built, so that
 * font has to be set before the first call.
 */
#include "app/style/FontConstants.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace pagemoor {

namespace FontConstants {

namespace {

QFont system(int size, QFont::Weight weight = QFont::Normal)
{
    // Starts from a copy of the application's font, so its family and other traits carry over;
    // setPixelSize() then replaces whatever size it had, in points or pixels.
    QFont font = QGuiApplication::font();
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

// The italic faces come from the Helvetica family (fontconfig picks its
// metric-compatible substitute on Linux).
QFont helvetica(int size, bool bold)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(size);
    font.setItalic(true);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

QFont slab(int size)
{
    const QString family = QStringLiteral("Roboto Slab");
    // QFont accepts an unknown family and quietly substitutes another, so the list is asked first
    // and the choice of the replacement stays here.
    if (QFontDatabase::families().contains(family)) {
        QFont font(family);
        font.setPixelSize(size);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    // Without the slab family the title takes the application's font at the same size and normal
    // weight, not demi-bold: slabTitleFont32 then looks like systemFont32.
    return system(size);
}

} // namespace

// Each font is built once, on first use, by the function of its name.
#define PAGEMOOR_FONT(name, make)                                                                  \
    const QFont &name()                                                                            \
    {                                                                                              \
        static const QFont font = make;                                                            \
        return font;                                                                               \
    }

// The second argument is pasted into the function's static, so it runs on the first call and not
// at program start. Callers share the one object by reference; to vary a style, copy it first. A
// new row needs a matching declaration in the header.
PAGEMOOR_FONT(systemFont8, system(8))
PAGEMOOR_FONT(systemFont10, system(10))
PAGEMOOR_FONT(systemFont11, system(11))
PAGEMOOR_FONT(mediumFont11, system(11, QFont::Medium))
PAGEMOOR_FONT(systemFont12, system(12))
PAGEMOOR_FONT(lightFont12, system(12, QFont::Light))
PAGEMOOR_FONT(mediumFont12, system(12, QFont::Medium))
PAGEMOOR_FONT(boldFont12, system(12, QFont::Bold))
PAGEMOOR_FONT(systemFont13, system(13))
PAGEMOOR_FONT(lightFont13, system(13, QFont::Light))
PAGEMOOR_FONT(italicFont13, helvetica(13, false))
PAGEMOOR_FONT(boldItalicFont13, helvetica(13, true))
PAGEMOOR_FONT(mediumFont13, system(13, QFont::Medium))
PAGEMOOR_FONT(semiboldFont13, system(13, QFont::DemiBold))
PAGEMOOR_FONT(boldFont13, system(13, QFont::Bold))
PAGEMOOR_FONT(systemFont14, system(14))
PAGEMOOR_FONT(mediumFont14, system(14, QFont::Medium))
PAGEMOOR_FONT(boldFont14, system(14, QFont::Bold))
PAGEMOOR_FONT(systemFont15, system(15))
PAGEMOOR_FONT(lightFont15, system(15, QFont::Light))
PAGEMOOR_FONT(mediumFont15, system(15, QFont::Medium))
PAGEMOOR_FONT(semiboldFont15, system(15, QFont::DemiBold))
PAGEMOOR_FONT(systemFont16, system(16))
PAGEMOOR_FONT(lightFont16, system(16, QFont::Light))
PAGEMOOR_FONT(italicFont16, helvetica(16, false))
PAGEMOOR_FONT(mediumFont16, system(16, QFont::Medium))
PAGEMOOR_FONT(boldFont16, system(16, QFont::Bold))
PAGEMOOR_FONT(systemFont17, system(17))
PAGEMOOR_FONT(lightFont17, system(17, QFont::Light))
PAGEMOOR_FONT(semiboldFont17, system(17, QFont::DemiBold))
PAGEMOOR_FONT(boldWeightFont17, system(17, QFont::Bold))
PAGEMOOR_FONT(systemFont18, system(18))
PAGEMOOR_FONT(semiboldFont18, system(18, QFont::DemiBold))
PAGEMOOR_FONT(systemFont20, system(20))
PAGEMOOR_FONT(boldFont20, system(20, QFont::Bold))
PAGEMOOR_FONT(systemFont22, system(22))
PAGEMOOR_FONT(lightFont22, system(22, QFont::Light))
PAGEMOOR_FONT(semiboldFont22, system(22, QFont::DemiBold))
PAGEMOOR_FONT(systemFont24, system(24))
PAGEMOOR_FONT(semiboldFont24, system(24, QFont::DemiBold))
PAGEMOOR_FONT(boldFont24, system(24, QFont::Bold))
PAGEMOOR_FONT(boldFont26, system(26, QFont::Bold))
PAGEMOOR_FONT(systemFont30, system(30))
PAGEMOOR_FONT(mediumFont30, system(30, QFont::Medium))
PAGEMOOR_FONT(systemFont32, system(32))
PAGEMOOR_FONT(slabTitleFont32, slab(32))
PAGEMOOR_FONT(boldFont36, system(36, QFont::Bold))

#undef PAGEMOOR_FONT

} // namespace FontConstants

} // namespace pagemoor
