#pragma once

#include <QImage>

namespace pagemoor {

// Icons of the second half of the kit, drawn in code and made once. Each is
// a one-colour shape meant to be tinted before use unless said otherwise.
namespace DrawnImages {

// "checkmark": a white tick, 16 x 16.
QImage checkmark();
// "chevron_down_small": a downward chevron, 10 x 6, black.
QImage chevronDownSmall();
// "x_large_icon": an "x", 24 x 24, black.
QImage xLargeIcon();
// "checkmark_circle_fill": a filled green disc with a white tick, 24 x 24 (shown untinted).
QImage checkmarkCircleFill();
// "red-error": a red disc with a white bar, 40 x 40 (shown until a real image is given).
QImage redError();
// The workbook's tab icons, 20 x 20 points drawn at two pixels to the point,
// black outlines: "iconhighlight+notes", a marker over the line it drew;
// "bookmark", a ribbon; "iconflashcards", two cards, the front one filled.
QImage iconHighlightNotes();
QImage bookmark();
QImage iconFlashcards();

} // namespace DrawnImages

} // namespace pagemoor
