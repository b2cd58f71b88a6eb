#include "tessellor/annotations/QNHighlightSnapshot.h"

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/QNTableOfContentsHighlightGroup.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <algorithm>

namespace tessellor {

namespace {

bool stopped(const std::atomic_bool *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

bool meets(const QNBookTextRange &range, const QList<QNBookTextRange> &ranges)
{
    return ranges.isEmpty()
        || std::any_of(ranges.begin(), ranges.end(), [&](const QNBookTextRange &r) { return r.intersects(range); });
}

} // namespace

bool QNHighlightSnapshot::hasNote(const QString &note)
{
    return std::any_of(note.cbegin(), note.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

QNHighlightRecord QNHighlightSnapshot::makeRecord(qint32 id, const BookAnnotations::Highlight &h) const
{
    QNHighlightRecord r { QNHighlightToken { id }, h.range, h.note, h.highlighter, {}, {}, false, {}, h.created,
                          h.modified };
    QNHighlighterColorEnum color = h.color;
    const auto it = m_highlighters.constFind(h.highlighter);
    if (it != m_highlighters.constEnd()) {
        color = it->color;
        r.subscribed = it->subscribed;
        r.publishedBy = it->publishedBy;
    } else {
        // A highlighter that is gone: the highlight keeps its own colour.
        r.highlighterGUID.clear();
    }
    r.hexColor = QNHighlighter::hexColor(color);
    r.darkHexColor = QNHighlighter::darkHexColor(color);
    return r;
}

QList<QNHighlightRecord> QNHighlightSnapshot::records(const std::atomic_bool *stop) const
{
    QList<QNHighlightRecord> all;
    all.reserve(m_highlights.size());
    for (auto it = m_highlights.cbegin(); it != m_highlights.cend(); ++it) {
        if (meets(it->range, m_ranges))
            all.append(makeRecord(it.key(), *it));
    }
    if (stopped(stop))
        return {};
    // Ids grow as highlights are made, so the map's order is the order they
    // were made in; the stable sort keeps it for highlights at one place.
    std::stable_sort(all.begin(), all.end(), [](const QNHighlightRecord &a, const QNHighlightRecord &b) {
        return a.range.startLocation.order(b.range.startLocation) < 0;
    });
    return stopped(stop) ? QList<QNHighlightRecord>() : all;
}

std::optional<QNHighlightRecord> QNHighlightSnapshot::record(QNHighlightToken token) const
{
    const auto it = m_highlights.constFind(token.id);
    if (it == m_highlights.constEnd() || !meets(it->range, m_ranges))
        return std::nullopt;
    return makeRecord(it.key(), *it);
}

std::optional<QList<QNHighlightToken>> QNHighlightSnapshot::filter(QNHighlightKindEnum kind,
                                                                  const QSet<QString> &highlighterGUIDs,
                                                                  const std::atomic_bool *stop) const
{
    if (kind == QNHighlightKindEnum::all && highlighterGUIDs.isEmpty())
        return std::nullopt;
    QList<QNHighlightToken> kept;
    for (const QNHighlightRecord &r : records(stop)) {
        if (kind == QNHighlightKindEnum::withNotes && !hasNote(r.note))
            continue;
        if (!highlighterGUIDs.isEmpty() && !highlighterGUIDs.contains(r.highlighterGUID))
            continue;
        kept.append(r.token);
    }
    return kept;
}

QList<QNTableOfContentsHighlightGroup>
QNHighlightSnapshot::group(const std::optional<QList<QNHighlightToken>> &list, const QNTableOfContentsCollection &toc,
                           const QList<QNTableOfContentsToken> &tocTokens, const std::atomic_bool *stop) const
{
    // Entries with a place, in reading order; entries at one place keep
    // their outline order, so the deepest of them (the last) takes the place.
    struct Entry
    {
        qsizetype order;
        QNBookLocation location;
    };
    QList<Entry> entries;
    for (qsizetype i = 0; i < tocTokens.size(); ++i) {
        if (const auto location = toc.getBookLocation(tocTokens[i]))
            entries.append({ i, *location });
    }
    if (entries.isEmpty())
        return {};
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.location.order(b.location) < 0; });

    QList<std::pair<QNBookLocation, QNHighlightToken>> highlights;
    if (list) {
        for (const QNHighlightToken token : *list) {
            const auto it = m_highlights.constFind(token.id);
            if (it != m_highlights.constEnd())
                highlights.append({ it->range.startLocation, token });
        }
        std::stable_sort(highlights.begin(), highlights.end(),
                         [](const auto &a, const auto &b) { return a.first.order(b.first) < 0; });
    } else {
        for (const QNHighlightRecord &r : records(stop))
            highlights.append({ r.range.startLocation, r.token });
    }
    if (stopped(stop))
        return {};

    QHash<qsizetype, QList<QNHighlightToken>> byEntry;
    for (const auto &[location, token] : highlights) {
        // The last entry that starts at or before the highlight.
        auto after = std::upper_bound(entries.cbegin(), entries.cend(), location,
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
