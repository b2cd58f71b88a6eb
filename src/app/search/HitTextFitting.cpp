/*
 * Finds a search term in folded text and uses the offsets found to style the matches or to cut a
 * long text around its first match. fitHitText() measures with hitTextLines(), builds the shorter
 * string and passes it to emphasisedText(), which searches that string afresh, so no offsets have
 * to be carried over from the full text. Nothing is kept between calls.
 */
#include "app/search/HitTextFitting.h"

#include "app/search/SearchColors.h"

#include "tessellor/search/SearchText.h"

#include <QFontMetricsF>

#include <cmath>

namespace pagemoor {

namespace {

// The first occurrence of `term` in `text`, as (offset, length); (-1, 0) when none.
std::pair<qsizetype, qsizetype> firstOccurrence(const QString &term, const QString &text)
{
    const QString needle = tessellor::SearchText::foldedText(term);
    if (needle.isEmpty())
        return { -1, 0 };
    const auto found = tessellor::SearchText::findAll(tessellor::SearchText::fold(text), needle);
    return found.isEmpty() ? std::pair<qsizetype, qsizetype>(-1, 0) : found.first();
}

// Puts a space before each word, so the result can follow a word directly: words a, b, c from 1
// give " b c", and a start past the end gives an empty string.
QString joined(const QStringList &words, qsizetype from)
{
    QString out;
    for (qsizetype i = from; i < words.size(); ++i)
        out += QLatin1Char(' ') + words[i];
    return out;
}

} // namespace

bool holdsSearchTerm(const QString &text, const QString &term)
{
    return firstOccurrence(term, text).first >= 0;
}

AttributedString emphasisedText(const QString &term, const QString &text, const QFont &font, const QColor &textColor,
                                const QFont &termFont, const QColor &termColor)
{
    AttributedString out;
    const QString needle = tessellor::SearchText::foldedText(term);
    qsizetype from = 0;
    if (!needle.isEmpty()) {
        for (const auto &[at, length] : tessellor::SearchText::findAll(tessellor::SearchText::fold(text), needle)) {
            out.append(text.mid(from, at - from), { font, textColor, std::nullopt });
            out.append(text.mid(at, length), { termFont, termColor, std::nullopt });
            // Plain text resumes where the match ended: a match at 4 of length 3 gives plain 0 to
            // 3, marked 4 to 6, and from is 7. This relies on the matches coming in ascending
            // order without overlap.
            from = at + length;
        }
    }
    out.append(text.mid(from), { font, textColor, std::nullopt });
    return out;
}

int hitTextLines(const QString &text, const QFont &font, qreal width)
{
    const qreal line = QFontMetricsF(font).height();
    const qreal height = std::max(line, AttributedString(text, { font, std::nullopt, std::nullopt }).height(width, 0, font));
    // The 0.01 absorbs rounding in the measured height: 47.9 over a line of 16 is 2.994 and still
    // counts as 3 lines.
    return std::max(1, int(std::floor(height / line + 0.01)));
}

AttributedString fitHitText(const QString &term, const QString &text, int maxLines, const QFont &font, qreal width,
                            const QColor &textColor, const QFont &termFont, const QColor &termColor)
{
    if (width <= 0)
        return AttributedString(text, { font, paletteColor("PaletteBrightText", "#1C1C1C"), std::nullopt });
    QString shown = text;
    const auto [at, length] = firstOccurrence(term, text);
    if (at >= 0 && hitTextLines(text, font, width) > maxLines) {
        const QString before = text.left(at);
        const QString match = text.mid(at, length);
        const QString after = text.mid(at + length);
        if (QFontMetricsF(font).horizontalAdvance(before) > width / 2) {
            const QStringList beforeWords = before.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QStringList afterWords = after.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // A match inside a word keeps the word whole.
            bool joinBefore = before.isEmpty() || !before.endsWith(QLatin1Char(' '));
            bool joinAfter = after.isEmpty() || !after.startsWith(QLatin1Char(' '));
            // With a match that overfills the lines by itself, or fewer than two words before it,
            // everything before the match is dropped and no "..." is put in front.
            if (hitTextLines(match, font, width) > maxLines || beforeWords.size() < 2) {
                shown = match;
                if (!afterWords.isEmpty())
                    shown += (joinAfter ? QString() : QStringLiteral(" ")) + afterWords.first() + joined(afterWords, 1);
            } else {
                // Words are taken in around the match, one before and one
                // after at a time, until the window fills the lines.
                QString window = match;
                qsizetype next = 0;
                qsizetype k = beforeWords.size() - 1;
                int lines = hitTextLines(match, font, width);
                // Words 0 and 1 are never taken in, so "..." stands for at least two words. With
                // six words before the match, at most words 5, 4, 3 and 2 join the window.
                while (lines <= maxLines && k >= 2) {
                    window = beforeWords[k] + (joinBefore ? QString() : QStringLiteral(" ")) + window;
                    joinBefore = false;
                    QString suffix;
                    if (next < afterWords.size()) {
                        window += (joinAfter ? QString() : QStringLiteral(" ")) + afterWords[next++];
                        joinAfter = false;
                        suffix = QStringLiteral("...");
                    }
                    // The trailing "..." is only measured, never shown. The pass that first
                    // exceeds maxLines keeps its words.
                    lines = hitTextLines(QStringLiteral("...") + window + suffix, font, width);
                    --k;
                }
                shown = QStringLiteral("...") + window;
                if (next < afterWords.size())
                    shown += (joinAfter ? QString() : QStringLiteral(" ")) + afterWords[next] + joined(afterWords, next + 1);
            }
        }
    }
    return emphasisedText(term, shown, font, textColor, termFont, termColor);
}

} // namespace pagemoor
