#pragma once

#include <QString>

namespace pagemoor {

// A tooltip that shows `text` as written: titles and labels come from books,
// and Qt would read a tooltip that looks like markup as markup.
inline QString plainToolTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace pagemoor
