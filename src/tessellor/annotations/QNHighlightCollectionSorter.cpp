#include "tessellor/annotations/QNHighlightCollectionSorter.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QSet>

namespace tessellor {

namespace {

// A note counts when it holds more than spaces and tabs (line breaks count).
bool hasNote(const QString &note)
{
    return std::any_of(note.cbegin(), note.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

} // namespace

QNHighlightCollectionSorter::QNHighlightCollectionSorter(std::shared_ptr<BookAnnotations> book,
                                                         QList<QNBookTextRange> ranges)
    : m_book(std::move(book)), m_ranges(std::move(ranges))
{
}

QCoro::Task<std::optional<QList<QNHighlightToken>>>
QNHighlightCollectionSorter::filterAll(QNHighlightKindEnum kind,
                                       QList<std::shared_ptr<QNHighlighter>> highlighters)
{
    if (kind == QNHighlightKindEnum::all && highlighters.isEmpty())
        co_return std::nullopt;
    QSet<QString> guids;
    for (const auto &h : highlighters) {
        if (h)
            guids.insert(h->getGUID());
    }
    const auto collection = m_book->highlights(m_ranges);
    QList<QNHighlightToken> kept;
    for (const QNHighlightToken token : collection->tokens()) {
        if (kind == QNHighlightKindEnum::withNotes && !hasNote(collection->getNoteText(token)))
            continue;
        const auto highlighter = collection->getHighlighter(token);
        if (!guids.isEmpty() && !(highlighter && guids.contains(highlighter->getGUID())))
            continue;
        kept.append(token);
    }
    co_return kept;
}

QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
QNHighlightCollectionSorter::group(QList<QNHighlightToken> list, bool,
                                   std::shared_ptr<const QNTableOfContentsCollection> toc,
                                   QList<QNTableOfContentsToken> tocTokens)
{
    co_return grouped(list, toc.get(), tocTokens);
}

QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
QNHighlightCollectionSorter::groupAll(std::shared_ptr<const QNTableOfContentsCollection> toc,
                                      QList<QNTableOfContentsToken> tocTokens)
{
    co_return grouped(m_book->highlights(m_ranges)->tokens(), toc.get(), tocTokens);
}

QList<QNTableOfContentsHighlightGroup>
QNHighlightCollectionSorter::grouped(const QList<QNHighlightToken> &list,
                                     const QNTableOfContentsCollection *toc,
                                     const QList<QNTableOfContentsToken> &tocTokens) const
{
    if (!toc)
        return {};
    // Entries with a place, in reading order; entries at one place keep
    // their outline order, so the deepest of them (the last) takes the place.
    struct Entry
    {
        qsizetype order;
        QNBookLocation location;
    };
    QList<Entry> entries;
    for (qsizetype i = 0; i < tocTokens.size(); ++i) {
        if (const auto location = toc->getBookLocation(tocTokens[i]))
            entries.append({ i, *location });
    }
    if (entries.isEmpty())
        return {};
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.location.order(b.location) < 0;
    });

    const auto collection = m_book->highlights();
    QList<std::pair<QNBookLocation, QNHighlightToken>> highlights;
    for (const QNHighlightToken token : list) {
        if (const auto location = collection->getBookLocation(token))
            highlights.append({ *location, token });
    }
    std::stable_sort(highlights.begin(), highlights.end(),
                     [](const auto &a, const auto &b) { return a.first.order(b.first) < 0; });

    QHash<qsizetype, QList<QNHighlightToken>> byEntry;
    for (const auto &[location, token] : highlights) {
        // The last entry that starts at or before the highlight.
        auto after = std::upper_bound(
            entries.cbegin(), entries.cend(), location,
            [](const QNBookLocation &l, const Entry &e) { return l.order(e.location) < 0; });
        const Entry &entry = after == entries.cbegin() ? entries.first() : *(after - 1);
        byEntry[entry.order].append(token);
    }
    QList<QNTableOfContentsHighlightGroup> groups;
    for (qsizetype i = 0; i < tocTokens.size(); ++i) {
        if (byEntry.contains(i))
            groups.append({ tocTokens[i], byEntry.value(i) });
    }
    return groups;
}

} // namespace tessellor
