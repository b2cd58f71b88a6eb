#pragma once

#include "tessellor/core/QNHighlighterColorEnum.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

// The highlighter colour table: for each of the ten colour values its colour
// word, its default highlighter name, its fill and its outline colour. Any
// value outside 0 to 9 reads as the last row ("Pink", "Need Clarification").
// Words and names are translated; hex texts stay as they are.
namespace HighlighterColors {

QString colorName(tessellor::QNHighlighterColorEnum color);
// The colour word of a fill hex text, compared exactly (lower case as the
// table writes it); any other text is "Yellow".
QString colorName(const QString &hex);
QString defaultHighlighterName(tessellor::QNHighlighterColorEnum color);
QString fillHex(tessellor::QNHighlighterColorEnum color);
QString outlineHex(tessellor::QNHighlighterColorEnum color);
QColor highlighterColor(tessellor::QNHighlighterColorEnum color);
QColor highlighterDarkColor(tessellor::QNHighlighterColorEnum color);

// "%1 %2 Highlighter %3" with the colour word, "Public" or nothing, and the
// name: the spoken and tooltip text of a highlighter.
QString highlighterDescription(const tessellor::QNHighlighter &highlighter);

// The swatch of a highlighter at w x h points: its outline colour as a ring
// around its fill, with the sharing mark in `tint` when it is public.
QImage highlighterSwatchImage(const tessellor::QNHighlighter &highlighter, const QColor &tint, int w, int h);
// "sharing_icon": two linked figures, 17 x 12, black (tinted before use).
QImage sharingIcon();
// "toggle_off" and "toggle_on": the two faces of an on/off switch, 36 x 20.
QImage toggleImage(bool on);

} // namespace HighlighterColors

} // namespace pagemoor
