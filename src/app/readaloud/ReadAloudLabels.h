#pragma once

#include <QColor>
#include <QString>

class QLabel;

namespace pagemoor {

// A read-aloud settings label's text in the system font at `points`, in a
// palette colour (set again when the look changes).
void styleLabel(QLabel *label, const QString &text, qreal points, const QColor &color,
                bool bold = false, bool wrap = false);

} // namespace pagemoor
