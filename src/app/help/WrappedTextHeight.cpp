/*
 * Measures wrapped text with font metrics alone, without a widget.
 */
#include "app/help/WrappedTextHeight.h"

#include "app/style/SystemFonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pagemoor {

qreal wrappedTextHeight(const QString &text, const QFont &font, qreal width)
{
    const QFont measured = text.isEmpty() ? SystemFonts::systemFont(16) : font;
    const QFontMetricsF metrics(measured);
    // A width below 1 is measured as 1; the huge height means that the text is limited in width
    // alone.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, std::max<qreal>(1, width), std::numeric_limits<int>::max()),
                                               int(Qt::AlignLeading | Qt::AlignTop | Qt::TextWordWrap), text);
    return std::ceil(std::max(metrics.height(), bounds.height()));
}

} // namespace pagemoor
