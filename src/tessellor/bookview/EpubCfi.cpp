/*
 * Reads CFIs into one canonical shape and builds places of that shape. parse() hands text to the
 * Cfi reader, fromCfi() checks the steps one by one, and an accepted CFI is built anew by
 * forSpineItem() and inDocument() rather than kept as read.
 */
#include "tessellor/bookview/EpubCfi.h"

namespace tessellor {

std::optional<EpubCfi> EpubCfi::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1String("epubcfi(")) || !trimmed.endsWith(u')'))
        return std::nullopt;
    const auto parsed = Cfi::parse(trimmed);
    return parsed ? fromCfi(*parsed) : std::nullopt;
}

std::optional<EpubCfi> EpubCfi::fromCfi(const Cfi &cfi)
{
    if (!cfi.isValid())
        return std::nullopt;
    const Cfi::Path path = cfi.isRange() ? cfi.rangeStart().fullPath() : cfi.fullPath();
    const QList<Cfi::Step> &steps = path.steps;
    if (steps.size() < 2 || steps[0].indirect || steps[1].indirect)
        return std::nullopt;
    for (int i = 0; i < 2; ++i) {
        if (steps[i].index <= 0 || steps[i].index % 2 != 0)
            return std::nullopt;
    }
    QList<Step> inside;
    for (qsizetype i = 2; i < steps.size(); ++i) {
        // One indirection only, right after the itemref.
        if (steps[i].indirect != (i == 2) || steps[i].index <= 0)
            return std::nullopt;
        inside.append(steps[i]);
    }
    if (path.offset.indirect || (path.offset.character >= 0 && inside.isEmpty()))
        return std::nullopt;
    // Spine steps are even and count from 2: step 14 gives 14 / 2 - 1 = 6, the seventh item. The
    // first step's own index and id are not carried over.
    return forSpineItem(steps[1].index / 2 - 1, steps[1].id)
        .inDocument(inside, path.offset.character);
}

EpubCfi EpubCfi::forSpineItem(int spineIndex, const QString &idref)
{
    return EpubCfi(Cfi::forSpineItem(spineIndex, idref));
}

EpubCfi EpubCfi::inDocument(const QList<Step> &steps, int offset) const
{
    Cfi::Path path;
    path.steps = m_cfi.parent().steps.mid(0, 2);
    for (qsizetype i = 0; i < steps.size(); ++i)
        path.steps.append(Step { steps[i].index, steps[i].id, i == 0 });
    // Without steps the offset is dropped, the same pairing that fromCfi() refuses in a CFI it
    // reads.
    if (!steps.isEmpty() && offset >= 0)
        path.offset.character = offset;
    return EpubCfi(Cfi(path));
}

QList<EpubCfi::Step> EpubCfi::steps() const
{
    QList<Step> inside = m_cfi.parent().steps.mid(2);
    for (Step &step : inside)
        step.indirect = false;
    return inside;
}

} // namespace tessellor
