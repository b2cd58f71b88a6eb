#include "app/controls/text/HitTextShortening.h"

#include <QTextBoundaryFinder>

#include <algorithm>

#include <utility>
#include <vector>

namespace pagemoor {

namespace {

const QString ellipsis = QStringLiteral("…");

// Start and end of every word of `text`, in order.
std::vector<std::pair<qsizetype, qsizetype>> words(const QString &text)
{
    std::vector<std::pair<qsizetype, qsizetype>> found;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // A word that starts the text starts at the finder's first position.
    qsizetype start = (finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem) ? 0 : -1;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        const auto reasons = finder.boundaryReasons();
        if ((reasons & QTextBoundaryFinder::EndOfItem) && start >= 0) {
            found.emplace_back(start, at);
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = at;
    }
    return found;
}

// Scripts written without spaces between words: their runs are no words to
// cut at, their characters are.
bool isUnspaced(QChar c)
{
    const auto script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana
        || script == QChar::Script_Thai || script == QChar::Script_Lao || script == QChar::Script_Khmer
        || script == QChar::Script_Myanmar;
}

// The position of the grapheme boundary at or after `at`, or at or before it.
qsizetype graphemeBoundary(const QString &text, qsizetype at, bool after)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    if (finder.isAtBoundary())
        return at;
    const qsizetype found = after ? finder.toNextBoundary() : finder.toPreviousBoundary();
    return found < 0 ? at : found;
}

// The end of `text` from the earliest word whose rest is within `limit`; in
// a script without spaces, its last `limit` characters.
QString keepEnd(const QString &text, int limit)
{
    const auto all = words(text);
    qsizetype from = text.size();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (text.size() - it->first > limit)
            break;
        from = it->first;
    }
    const auto lastLetter = std::find_if(text.crbegin(), text.crend(), [](QChar c) { return c.isLetter(); });
    if (from == text.size() && text.size() > limit && lastLetter != text.crend() && isUnspaced(*lastLetter))
        from = graphemeBoundary(text, text.size() - limit, true);
    return text.mid(from);
}

// The start of `text` up to the end of the last word that ends within `room`;
// in a script without spaces, its first `room` characters.
QString keepStart(const QString &text, qsizetype room)
{
    const auto all = words(text);
    qsizetype to = 0;
    for (const auto &[start, end] : all) {
        if (end > room)
            break;
        to = end;
    }
    const auto firstLetter = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    if (to == 0 && room > 0 && firstLetter != text.cend() && isUnspaced(*firstLetter))
        to = graphemeBoundary(text, std::min(room, text.size()), false);
    return text.left(to);
}

} // namespace

AttributedString truncatedHitText(const QList<HitRun> &runs, int leadingLimit, int totalLimit,
                                  const TextAttributes &plainAttributes, const TextAttributes &matchAttributes)
{
    AttributedString result;
    qsizetype length = 0;
    bool first = true;
    for (const HitRun &run : runs) {
        QString plain = run.plain;
        if (first && leadingLimit > 0 && plain.size() >= leadingLimit)
            plain = ellipsis + keepEnd(plain, leadingLimit);
        first = false;
        if (!plain.isEmpty()) {
            bool cut = false;
            if (length + plain.size() > totalLimit) {
                plain = keepStart(plain, totalLimit - length) + ellipsis;
                cut = true;
            }
            result.append(plain, plainAttributes);
            length += plain.size();
            if (cut)
                return result;
        }
        if (!run.matched.isEmpty()) {
            result.append(run.matched, matchAttributes);
            length += run.matched.size();
        }
        if (length >= totalLimit)
            return result;
    }
    return result;
}

} // namespace pagemoor
