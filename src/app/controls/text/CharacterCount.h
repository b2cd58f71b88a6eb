#pragma once

#include <QString>
#include <QTextBoundaryFinder>

namespace pagemoor {

// Characters as a reader counts them: a letter with its combining marks, or
// an emoji sequence, is one.
inline int characterCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

} // namespace pagemoor
