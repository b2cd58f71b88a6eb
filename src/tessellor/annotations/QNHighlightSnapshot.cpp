#include "tessellor/annotations/QNHighlightSnapshot.h"

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/QNTableOfContentsHighlightGroup.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <numeric>
#include <vector>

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

// The colours as texts, made once and shared by every record.
const std::pair<QString, QString> &colorTexts(QNHighlighterColorEnum color)
{
    static const auto texts = [] {
        std::array<std::pair<QString, QString>, 10> made;
        for (int i = 0; i < int(made.size()); ++i)
            made[i] = { QNHighlighter::hexColor(QNHighlighterColorEnum(i)),
                        QNHighlighter::darkHexColor(QNHighlighterColorEnum(i)) };
        return made;
    }();
    const int index = int(color);
    return texts[QNHighlighter::isValidColor(index) ? index : 0];
}

} // namespace

bool QNHighlightSnapshot::hasNote(const QString &note)
{
    return std::any_of(note.cbegin(), note.cend(), [](QChar c) { return c != u' ' && c != u'\t'; });
}

QNHighlightRecord QNHighlightSnapshot::makeRecord(qint32 id,
                                                  const std::shared_ptr<const BookAnnotations::Highlight> &h) const
{
    QNHighlightRecord r { QNHighlightToken { id }, h, h->highlighter, {}, {}, {}, false, {} };
    QNHighlighterColorEnum color = h->color;
    const auto it = m_highlighters.constFind(h->highlighter);
    if (it != m_highlighters.constEnd()) {
        color = it->color;
        r.subscribed = it->subscribed;
        r.publishedBy = it->publishedBy;
        r.highlighterLabel = it->label;
    } else {
        // A highlighter that is gone: the highlight keeps its own colour.
        r.highlighterGUID.clear();
    }
    std::tie(r.hexColor, r.darkHexColor) = colorTexts(color);
    return r;
}

const QNHighlightSnapshot::Ordered &QNHighlightSnapshot::ordered() const
{
    std::call_once(m_ordered->made, [this] {
        // The places are ordered, not the records: a record is made once,
        // where it belongs. Ids grow as highlights are made, so the map's
        // order is the order they were made in; the stable sort keeps it for
        // highlights at one place.
        struct Place
        {
            qint32 id;
            const std::shared_ptr<const BookAnnotations::Highlight> *highlight;
        };
        std::vector<Place> places;
        places.reserve(m_highlights.size());
        for (auto it = m_highlights.cbegin(); it != m_highlights.cend(); ++it) {
            if (meets((*it)->range, m_ranges))
                places.push_back({ it.key(), &*it });
        }
        std::stable_sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
            return (*a.highlight)->range.startLocation.order((*b.highlight)->range.startLocation) < 0;
        });
        Ordered &o = *m_ordered;
        o.records.reserve(qsizetype(places.size()));
        o.positions.reserve(qsizetype(places.size()));
        for (const Place &place : places) {
            auto r = std::make_shared<const QNHighlightRecord>(makeRecord(place.id, *place.highlight));
            if (!r->highlighterGUID.isEmpty())
                o.guids.insert(r->highlighterGUID);
            o.positions.insert(place.id, o.records.size());
            o.records.append(std::move(r));
        }
    });
    return *m_ordered;
}

QList<std::shared_ptr<const QNHighlightRecord>> QNHighlightSnapshot::records(const std::atomic_bool *stop) const
{
    if (stopped(stop))
        return {};
    const Ordered &o = ordered();
    return stopped(stop) ? QList<std::shared_ptr<const QNHighlightRecord>>() : o.records;
}

std::shared_ptr<const QNHighlightRecord> QNHighlightSnapshot::record(QNHighlightToken token) const
{
    const Ordered &o = ordered();
    const auto it = o.positions.constFind(token.id);
    return it == o.positions.constEnd() ? nullptr : o.records[*it];
}

QSet<QString> QNHighlightSnapshot::highlighterGUIDs() const
{
    return ordered().guids;
}

std::optional<QList<QNHighlightToken>> QNHighlightSnapshot::filter(QNHighlightKindEnum kind,
                                                                  const QSet<QString> &highlighterGUIDs,
                                                                  const std::atomic_bool *stop) const
{
    if (kind == QNHighlightKindEnum::all && highlighterGUIDs.isEmpty())
        return std::nullopt;
    QList<QNHighlightToken> kept;
    for (const auto &r : records(stop)) {
        if (kind == QNHighlightKindEnum::withNotes && !hasNote(r->note()))
            continue;
        if (!highlighterGUIDs.isEmpty() && !highlighterGUIDs.contains(r->highlighterGUID))
            continue;
        kept.append(r->token);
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
    if (entries.isEmpty() || stopped(stop))
        return {};
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.location.order(b.location) < 0; });

    // The highlights by their place in reading order; a list the snapshot
    // filtered is in that order already. Highlights the snapshot does not
    // hold (deleted since) are left out.
    const Ordered &o = ordered();
    QList<qsizetype> positions;
    if (list) {
        positions.reserve(list->size());
        for (const QNHighlightToken token : *list) {
            const auto it = o.positions.constFind(token.id);
            if (it != o.positions.constEnd())
                positions.append(*it);
        }
        if (!std::is_sorted(positions.begin(), positions.end()))
            std::sort(positions.begin(), positions.end());
    } else {
        positions.resize(o.records.size());
        std::iota(positions.begin(), positions.end(), qsizetype(0));
    }
    if (stopped(stop))
        return {};

    // Each highlight goes to the last entry that starts at or before it (the
    // first entry, for one before them all), compared where the entries'
    // places are (a highlight made under a repeated reference of the reading
    // order belongs to the file's first). Both run in reading order, so one
    // walk through the entries places them all; a place moved back by that
    // is looked up on its own.
    QList<QList<QNHighlightToken>> byEntry(tocTokens.size());
    const auto lastStartingAtOrBefore = [&](const QNBookLocation &at) {
        const auto after = std::upper_bound(entries.cbegin(), entries.cend(), at,
                                            [](const QNBookLocation &value, const Entry &entry) {
                                                return value.order(entry.location) < 0;
                                            });
        return after == entries.cbegin() ? qsizetype(0) : qsizetype(after - entries.cbegin()) - 1;
    };
    qsizetype e = 0;
    bool moved = false;
    for (const qsizetype p : std::as_const(positions)) {
        const QNHighlightRecord &r = *o.records[p];
        const QNBookLocation start = toc.placeInBook(r.range().startLocation);
        if (start.order(r.range().startLocation) != 0) {
            byEntry[entries[lastStartingAtOrBefore(start)].order].append(r.token);
            moved = true;
            continue;
        }
        while (e + 1 < entries.size() && entries[e + 1].location.order(start) <= 0)
            ++e;
        byEntry[entries[e].order].append(r.token);
    }
    // Within an entry the highlights keep the reading order of their places.
    if (moved) {
        const auto startOf = [&](QNHighlightToken token) {
            return toc.placeInBook(o.records[o.positions.value(token.id)]->range().startLocation);
        };
        for (QList<QNHighlightToken> &tokens : byEntry)
            std::stable_sort(tokens.begin(), tokens.end(), [&](QNHighlightToken a, QNHighlightToken b) {
                return startOf(a).order(startOf(b)) < 0;
            });
    }
    QList<QNTableOfContentsHighlightGroup> groups;
    for (qsizetype i = 0; i < tocTokens.size(); ++i) {
        if (!byEntry[i].isEmpty())
            groups.append({ tocTokens[i], std::move(byEntry[i]) });
    }
    return groups;
}

} // namespace tessellor
