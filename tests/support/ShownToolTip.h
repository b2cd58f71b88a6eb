// What a tooltip shows: its text as Qt's tooltip reads it, markup and all.
#pragma once

#include <QString>
#include <QTextDocument>

namespace testsupport {

inline QString shownToolTip(const QString &tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

} // namespace testsupport
