/*
 * Turns a highlighter colour value into its words, hex texts and QColor values through one
 * constant table, and paints the small images shown with highlighters. Lookups by value go through
 * row(), which gives a valid row for every int, while the lookup by hex text searches the table
 * itself. The swatch takes its two colours from the highlighter, not from the table, and uses the
 * sharing mark as a stencil that it recolours. No state is kept between calls.
 */
#include "app/highlights/HighlighterColors.h"

#include "app/controls/images/KitImages.h"
#include "app/style/ColorHex.h"

#include "tessellor/annotations/QNHighlighter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace pagemoor::HighlighterColors {

namespace {

// The texts are untranslated literals: QT_TRANSLATE_NOOP only marks them for extraction, and tr()
// translates them at each call, so the table can stay constexpr.
struct Row
{
    const char *word;
    const char *name;
    const char *fill;
    const char *outline;
};

// One row per colour value, then the row of every other value.
constexpr std::array<Row, 11> table = { {
    { QT_TRANSLATE_NOOP("HighlighterColors", "Pink"), QT_TRANSLATE_NOOP("HighlighterColors", "Peachy Pink"),
      "#ffa0ea", "#ce3eae" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Yellow"), QT_TRANSLATE_NOOP("HighlighterColors", "Mellow Yellow"),
      "#f4ed75", "#837900" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Green"), QT_TRANSLATE_NOOP("HighlighterColors", "Groovy Green"),
      "#a1ec80", "#338D0C" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Blue"), QT_TRANSLATE_NOOP("HighlighterColors", "Baby Blue"),
      "#80e1fd", "#1A83A1" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Purple"), QT_TRANSLATE_NOOP("HighlighterColors", "Playful Purple"),
      "#aca6ff", "#635add" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Red"), QT_TRANSLATE_NOOP("HighlighterColors", "Rad Red"),
      "#ff7979", "#bc2626" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Orange"), QT_TRANSLATE_NOOP("HighlighterColors", "Outrageous Orange"),
      "#ffc766", "#A96802" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Teal"), QT_TRANSLATE_NOOP("HighlighterColors", "Tenacious Teal"),
      "#47e6b4", "#05835A" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Dark Blue"), QT_TRANSLATE_NOOP("HighlighterColors", "Brave Blue"),
      "#8ac6ff", "#2372bc" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Brown"), QT_TRANSLATE_NOOP("HighlighterColors", "Handsome Hazel"),
      "#e5be8b", "#9a713c" },
    { QT_TRANSLATE_NOOP("HighlighterColors", "Pink"), QT_TRANSLATE_NOOP("HighlighterColors", "Need Clarification"),
      "#ffa0ea", "#ce3eae" },
} };

const Row &row(tessellor::QNHighlighterColorEnum color)
{
    const int value = int(color);
    // The range is tested on the signed int, before the cast to size_t, so a negative value cannot
    // turn into a huge index. For example 3 gives row 3, while -1 and 12 both give row 10.
    return table[size_t(value >= 0 && value <= 9 ? value : 10)];
}

// The context here must stay the same as the one in the table's QT_TRANSLATE_NOOP marks; with
// another context the lookup finds no translation and returns the source text.
QString tr(const char *text)
{
    return QCoreApplication::translate("HighlighterColors", text);
}

} // namespace

QString colorName(tessellor::QNHighlighterColorEnum color)
{
    return tr(row(color).word);
}

QString colorName(const QString &hex)
{
    // Row 10 is left out because it repeats the fill and word of row 0. "#80e1fd" matches at index
    // 3 and gives "Blue".
    for (int value = 0; value <= 9; ++value) {
        if (hex == QLatin1String(table[size_t(value)].fill))
            return tr(table[size_t(value)].word);
    }
    return tr(table[1].word);
}

QString defaultHighlighterName(tessellor::QNHighlighterColorEnum color)
{
    return tr(row(color).name);
}

QString fillHex(tessellor::QNHighlighterColorEnum color)
{
    return QString::fromLatin1(row(color).fill);
}

QString outlineHex(tessellor::QNHighlighterColorEnum color)
{
    return QString::fromLatin1(row(color).outline);
}

QColor highlighterColor(tessellor::QNHighlighterColorEnum color)
{
    return colorFromHex(fillHex(color));
}

QColor highlighterDarkColor(tessellor::QNHighlighterColorEnum color)
{
    return colorFromHex(outlineHex(color));
}

QString highlighterDescription(const tessellor::QNHighlighter &highlighter)
{
    // The arg() call with several texts fills all places in one pass, so a label that itself
    // contains "%1" is kept as written.
    return QCoreApplication::translate("HighlighterColors", "%1 %2 Highlighter %3")
        .arg(colorName(highlighter.getHexColor()),
             highlighter.isShared() ? QCoreApplication::translate("HighlighterColors", "Public") : QString(),
             highlighter.getLabel());
}

QImage highlighterSwatchImage(const tessellor::QNHighlighter &highlighter, const QColor &tint, int w, int h)
{
    QImage image = KitImages::canvas(w, h, 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colorFromHex(highlighter.getDarkHexColor()));
    // The outline disc is inset by 3 and the fill disc by 4, which leaves a ring 1 wide: at 30 x
    // 30 the discs are 24 and 22 across.
    painter.drawEllipse(QRectF(3, 3, w - 6, h - 6));
    painter.setBrush(colorFromHex(highlighter.getHexColor()));
    painter.drawEllipse(QRectF(4, 4, w - 8, h - 8));
    if (highlighter.isShared()) {
        QImage mark = sharingIcon();
        QPainter tinter(&mark);
        // SourceIn keeps the alpha of the mark and replaces its colour, so the fill over the whole
        // rectangle tints only the two figures.
        tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The tint's alpha is taken out here and applied once, as painter opacity, when the mark
        // is drawn.
        QColor opaque = tint;
        opaque.setAlphaF(1);
        tinter.fillRect(mark.rect(), opaque);
        tinter.end();
        painter.setOpacity(tint.alphaF());
        // Centres the 17 x 12 mark: in a 30 x 30 swatch its corner is at 6.5, 9.
        painter.drawImage(QRectF((w - 17) / 2.0, (h - 12) / 2.0, 17, 12), mark);
    }
    return image;
}

QImage sharingIcon()
{
    QImage image = KitImages::canvas(17, 12, 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Two heads and shoulders, the back one smaller.
    painter.drawEllipse(QRectF(10.5, 1, 4, 4));
    QPainterPath back;
    // The shoulders are an open curve; filling closes it with a straight line between its end
    // points, which gives the flat base.
    back.moveTo(9, 11.5);
    back.cubicTo(9, 7, 16.5, 7, 16.5, 11.5);
    painter.drawPath(back);
    painter.drawEllipse(QRectF(3, 0, 5, 5));
    QPainterPath front;
    front.moveTo(0.5, 12);
    front.cubicTo(0.5, 6, 10.5, 6, 10.5, 12);
    painter.drawPath(front);
    return image;
}

QImage toggleImage(bool on)
{
    QImage image = KitImages::canvas(36, 20, 2);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Off, a grey that stands out 3:1 from the light and the dark grounds
    // alike (the lighter one it had did 1.9:1 from the light).
    painter.setBrush(on ? QColor(0x2a, 0x7d, 0xe1) : QColor(0x8a, 0x8a, 0x8a));
    // A radius of 9 is half the height of 18, so the track ends are half circles.
    painter.drawRoundedRect(QRectF(1, 1, 34, 18), 9, 9);
    painter.setBrush(Qt::white);
    // The knob keeps a gap of 3 to the end of the track in both states: 1 to 4 when off, 32 to 35
    // when on.
    painter.drawEllipse(on ? QRectF(18, 3, 14, 14) : QRectF(4, 3, 14, 14));
    return image;
}

} // namespace pagemoor::HighlighterColors
