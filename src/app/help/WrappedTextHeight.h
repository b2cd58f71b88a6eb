#pragma once

#include <QFont>
#include <QString>

namespace pagemoor {

// The height a wrapping text takes at `width`: the larger of one line of
// its font and the text laid out at that width, rounded up. Text without a
// font of its own is measured in the 16-point system font (an empty text
// takes one such line).
qreal wrappedTextHeight(const QString &text, const QFont &font, qreal width);

} // namespace pagemoor
