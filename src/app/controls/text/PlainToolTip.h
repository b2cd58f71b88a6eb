// A tooltip that shows its text as it stands: a highlighter's name, a note or
// a book's words that look like markup are not read as markup.
#pragma once

#include <QString>

namespace pagemoor {

inline QString plainToolTip(const QString &text)
{
    // No text, no tooltip: an empty paragraph would still show its box.
    if (text.isEmpty())
        return QString();
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace pagemoor
