// A hit's text cut to the lines a result row has for it, around the first
// place the searched words stand in it, with every place they stand marked.
// Words are found as the search finds them: regardless of case and accents.
#pragma once

#include "app/controls/text/AttributedString.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace pagemoor {

// `text` with every occurrence of `term` (left to right, each search going
// on after the one before) in `termFont` and `termColor`, the rest in `font`
// and `textColor`. An empty term marks nothing.
AttributedString emphasisedText(const QString &term, const QString &text, const QFont &font, const QColor &textColor,
                                const QFont &termFont, const QColor &termColor);

// Whether `text` holds `term` as a search finds it; an empty term is held by no text.
bool holdsSearchTerm(const QString &text, const QString &term);

// The number of lines `text` takes at `width` in `font`: at least one.
int hitTextLines(const QString &text, const QFont &font, qreal width);

// The text to show of a hit in at most `maxLines` lines at `width`: the
// whole text when it fits, or when the words before the first occurrence of
// `term` take at most half a line; otherwise the text from a few words
// before the occurrence ("..." in front), with its words after it. Only the
// start is cut: the row limits the lines. The occurrences are emphasised as
// emphasisedText() does; a width of 0 or less gives the text unmarked.
AttributedString fitHitText(const QString &term, const QString &text, int maxLines, const QFont &font, qreal width,
                            const QColor &textColor, const QFont &termFont, const QColor &termColor);

} // namespace pagemoor
