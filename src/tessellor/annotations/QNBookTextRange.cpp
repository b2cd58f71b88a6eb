/*
 * Builds ranges whose ends stand in reading order and turns them to text and back. Ranges are made
 * through between(), which sorts the ends and folds CFI ends into one range CFI; fromCFI() passes
 * its parsed ends there too. contains() and intersects() rely on that order. A PDF range has an
 * empty CFI, so its text is joined from its two places.
 */
#include "tessellor/annotations/QNBookTextRange.h"

#include <QStringList>

namespace tessellor {

QNBookTextRange::QNBookTextRange(QNBookLocation start, QNBookLocation end, Cfi cfi, QString text)
    : startLocation(std::move(start)), endLocation(std::move(end)), text(std::move(text)),
      m_cfi(std::move(cfi))
{
}

std::optional<QNBookTextRange> QNBookTextRange::between(const QNBookLocation &start,
                                                        const QNBookLocation &end,
                                                        const QString &text)
{
    if (start.isPdf() && end.isPdf()) {
        // On one page, two places in the text follow the text's order.
        const bool byCharacter = start.pdfPage() == end.pdfPage() && start.pdfCharacter() >= 0
            && end.pdfCharacter() >= 0;
        // Characters 30 and 4 of page 2 are swapped to run 4 to 30; if either is negative, order()
        // decides instead.
        const bool ordered = byCharacter ? start.pdfCharacter() <= end.pdfCharacter() : start.order(end) <= 0;
        return QNBookTextRange(ordered ? start : end, ordered ? end : start, Cfi(), text);
    }
    // A range CFI has two ends of its own, so it cannot serve as a single end here.
    if (start.isPdf() || end.isPdf() || !start.cfi().isValid() || !end.cfi().isValid()
        || start.cfi().isRange() || end.cfi().isRange())
        return std::nullopt;
    const bool ordered = start.order(end) <= 0;
    const QNBookLocation &first = ordered ? start : end;
    const QNBookLocation &last = ordered ? end : start;
    // Both ends hang below the package's spine step; normalising moves every
    // step they share into the parent.
    const Cfi::Path a = first.cfi().fullPath();
    const Cfi::Path b = last.cfi().fullPath();
    // The shared first step becomes the parent below, so ends that differ in it give no range.
    if (a.steps.isEmpty() || b.steps.isEmpty() || !(a.steps.first() == b.steps.first()))
        return std::nullopt;
    Cfi::Path parent;
    parent.steps.append(a.steps.first());
    Cfi::Path startTail = a;
    startTail.steps.removeFirst();
    Cfi::Path endTail = b;
    endTail.steps.removeFirst();
    // With no steps after the first at either end, the parent alone is the CFI, a point.
    Cfi cfi = startTail.isEmpty() && endTail.isEmpty()
        ? Cfi(parent)
        : Cfi(parent, startTail, endTail).normalised();
    if (!cfi.isValid())
        return std::nullopt;
    return QNBookTextRange(first, last, std::move(cfi), text);
}

QString QNBookTextRange::getCFI() const
{
    if (isPdf())
        return startLocation.getCFI() + u',' + endLocation.getCFI();
    return m_cfi.toString();
}

std::optional<QNBookTextRange> QNBookTextRange::fromCFI(const QString &text, const QString &covered)
{
    if (text.startsWith(QLatin1String("pdf:"))) {
        const QStringList ends = text.split(u',');
        // The size is tested before indexing: text without exactly one comma gives no range.
        const auto start = ends.size() == 2 ? QNBookLocation::fromText(ends[0]) : std::nullopt;
        const auto end = ends.size() == 2 ? QNBookLocation::fromText(ends[1]) : std::nullopt;
        if (!start || !end || !start->isPdf() || !end->isPdf())
            return std::nullopt;
        return between(*start, *end, covered);
    }
    const auto cfi = Cfi::parse(text);
    if (!cfi || !cfi->isValid())
        return std::nullopt;
    // between() sorts the ends again, so a CFI written end first still comes out in reading order.
    return between(QNBookLocation(cfi->rangeStart()), QNBookLocation(cfi->rangeEnd()), covered);
}

bool QNBookTextRange::contains(const QNBookLocation &location) const
{
    return startLocation.order(location) <= 0 && location.order(endLocation) <= 0;
}

bool QNBookTextRange::intersects(const QNBookTextRange &other) const
{
    // Ends count, so a range that stops exactly where the other starts intersects it.
    return startLocation.order(other.endLocation) <= 0
        && other.startLocation.order(endLocation) <= 0;
}

} // namespace tessellor
