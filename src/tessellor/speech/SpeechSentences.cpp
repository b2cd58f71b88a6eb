/*
 * Cuts text at Qt's sentence boundaries and trims each piece by moving its ends, so the ranges
 * index the untouched text.
 */
#include "tessellor/speech/SpeechSentences.h"

#include <QTextBoundaryFinder>

namespace tessellor {

QList<std::pair<int, int>> sentenceRanges(const QString &text)
{
    QList<std::pair<int, int>> ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end < 0 || end > text.size())
            end = text.size();
        qsizetype first = start;
        qsizetype last = end;
        while (first < last && text.at(first).isSpace())
            ++first;
        while (last > first && text.at(last - 1).isSpace())
            --last;
        // "Hi.  Go." gives (0, 3) and (5, 3); a piece of white space alone shrinks to nothing and
        // is left out.
        if (last > first)
            ranges.append({ int(first), int(last - first) });
        if (end <= start)
            break;
        start = end;
    }
    return ranges;
}

} // namespace tessellor
