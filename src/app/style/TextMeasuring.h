#pragma once

#include <QFont>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

class QTextDocument;

namespace pagemoor {

// Measurements on rich text, used to place titles in cells and to hit-test
// links inside a text.
namespace TextMeasuring {

// How tall `text` is when laid out at `width`, limited to `maxRows` rows
// (no limit when maxRows <= 0). Never less than one line of the text's first
// font, so an empty text still measures one line.
qreal heightForWidth(const QTextDocument &text, qreal width, qreal maxRows);
qreal heightForWidth(const QString &text, const QFont &font, qreal width, qreal maxRows);

// The character of `text` under `at` when laid out in a box of
// `containerSize`, or nothing when the point is not on a character (a point
// up to 1 px outside a character's box still counts).
std::optional<int> characterIndex(const QTextDocument &text, QPointF at, QSizeF containerSize);

// The font used when a text carries none: the application font at 16.
QFont fallbackFont();

} // namespace TextMeasuring

} // namespace pagemoor
