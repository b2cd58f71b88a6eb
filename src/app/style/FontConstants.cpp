#include "app/style/FontConstants.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace pagemoor {

namespace FontConstants {

namespace {

QFont system(int size, QFont::Weight weight = QFont::Normal)
{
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
    if (QFontDatabase::families().contains(family)) {
        QFont font(family);
        font.setPixelSize(size);
        font.setWeight(QFont::DemiBold);
        return font;
    }
    return system(size);
}

} // namespace

const QFont &systemFont8()
{
    static const QFont font = system(8);
    return font;
}

const QFont &systemFont10()
{
    static const QFont font = system(10);
    return font;
}

const QFont &systemFont11()
{
    static const QFont font = system(11);
    return font;
}

const QFont &mediumFont11()
{
    static const QFont font = system(11, QFont::Medium);
    return font;
}

const QFont &systemFont12()
{
    static const QFont font = system(12);
    return font;
}

const QFont &lightFont12()
{
    static const QFont font = system(12, QFont::Light);
    return font;
}

const QFont &mediumFont12()
{
    static const QFont font = system(12, QFont::Medium);
    return font;
}

const QFont &boldFont12()
{
    static const QFont font = system(12, QFont::Bold);
    return font;
}

const QFont &systemFont13()
{
    static const QFont font = system(13);
    return font;
}

const QFont &lightFont13()
{
    static const QFont font = system(13, QFont::Light);
    return font;
}

const QFont &italicFont13()
{
    static const QFont font = helvetica(13, false);
    return font;
}

const QFont &boldItalicFont13()
{
    static const QFont font = helvetica(13, true);
    return font;
}

const QFont &mediumFont13()
{
    static const QFont font = system(13, QFont::Medium);
    return font;
}

const QFont &semiboldFont13()
{
    static const QFont font = system(13, QFont::DemiBold);
    return font;
}

const QFont &boldFont13()
{
    static const QFont font = system(13, QFont::Bold);
    return font;
}

const QFont &systemFont14()
{
    static const QFont font = system(14);
    return font;
}

const QFont &mediumFont14()
{
    static const QFont font = system(14, QFont::Medium);
    return font;
}

const QFont &boldFont14()
{
    static const QFont font = system(14, QFont::Bold);
    return font;
}

const QFont &systemFont15()
{
    static const QFont font = system(15);
    return font;
}

const QFont &lightFont15()
{
    static const QFont font = system(15, QFont::Light);
    return font;
}

const QFont &mediumFont15()
{
    static const QFont font = system(15, QFont::Medium);
    return font;
}

const QFont &semiboldFont15()
{
    static const QFont font = system(15, QFont::DemiBold);
    return font;
}

const QFont &systemFont16()
{
    static const QFont font = system(16);
    return font;
}

const QFont &lightFont16()
{
    static const QFont font = system(16, QFont::Light);
    return font;
}

const QFont &italicFont16()
{
    static const QFont font = helvetica(16, false);
    return font;
}

const QFont &mediumFont16()
{
    static const QFont font = system(16, QFont::Medium);
    return font;
}

const QFont &boldFont16()
{
    static const QFont font = system(16, QFont::Bold);
    return font;
}

const QFont &systemFont17()
{
    static const QFont font = system(17);
    return font;
}

const QFont &lightFont17()
{
    static const QFont font = system(17, QFont::Light);
    return font;
}

const QFont &semiboldFont17()
{
    static const QFont font = system(17, QFont::DemiBold);
    return font;
}

const QFont &boldWeightFont17()
{
    static const QFont font = system(17, QFont::Bold);
    return font;
}

const QFont &systemFont18()
{
    static const QFont font = system(18);
    return font;
}

const QFont &semiboldFont18()
{
    static const QFont font = system(18, QFont::DemiBold);
    return font;
}

const QFont &systemFont20()
{
    static const QFont font = system(20);
    return font;
}

const QFont &boldFont20()
{
    static const QFont font = system(20, QFont::Bold);
    return font;
}

const QFont &systemFont22()
{
    static const QFont font = system(22);
    return font;
}

const QFont &lightFont22()
{
    static const QFont font = system(22, QFont::Light);
    return font;
}

const QFont &semiboldFont22()
{
    static const QFont font = system(22, QFont::DemiBold);
    return font;
}

const QFont &systemFont24()
{
    static const QFont font = system(24);
    return font;
}

const QFont &semiboldFont24()
{
    static const QFont font = system(24, QFont::DemiBold);
    return font;
}

const QFont &boldFont24()
{
    static const QFont font = system(24, QFont::Bold);
    return font;
}

const QFont &boldFont26()
{
    static const QFont font = system(26, QFont::Bold);
    return font;
}

const QFont &systemFont30()
{
    static const QFont font = system(30);
    return font;
}

const QFont &mediumFont30()
{
    static const QFont font = system(30, QFont::Medium);
    return font;
}

const QFont &systemFont32()
{
    static const QFont font = system(32);
    return font;
}

const QFont &slabTitleFont32()
{
    static const QFont font = slab(32);
    return font;
}

const QFont &boldFont36()
{
    static const QFont font = system(36, QFont::Bold);
    return font;
}

} // namespace FontConstants

} // namespace pagemoor
