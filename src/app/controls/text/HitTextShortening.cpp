#include "app/controls/text/HitTextShortening.h"

#include <QTextBoundaryFinder>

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

// The end of `text` from the earliest word whose rest is within `limit`.
QString keepEnd(const QString &text, int limit)
{
    const auto all = words(text);
    qsizetype from = text.size();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (text.size() - it->first > limit)
            break;
        from = it->first;
    }
    return text.mid(from);
}

// The start of `text` up to the end of the last word that ends within `room`.
QString keepStart(const QString &text, qsizetype room)
{
    qsizetype to = 0;
    for (const auto &[start, end] : words(text)) {
        if (end > room)
            break;
        to = end;
    }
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
