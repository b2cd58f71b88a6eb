/*
 * Cuts a hit's snippet into plain text and found term, and divides hits in book order among the
 * chapters they lie in. One forward pass finds each chapter's stretch of hits and hands it to a
 * callback; the row builder passes a callback that turns a stretch into a heading and its hit
 * rows.
 */
#include "app/search/SearchHits.h"

#include "tessellor/books/QNTableOfContentsCollection.h"

#include <algorithm>
#include <climits>

namespace pagemoor {

// The match is clamped against m_text, not the moved-from parameter, which relies on m_text being
// declared before both numbers. In a snippet of 10 characters, start 8 and length 5 become 8 and
// 2.
SearchHitViewModel::SearchHitViewModel(qint32 tokenID, QString searchTerms, QString snippet, qsizetype matchStart,
                                       qsizetype matchLength, tessellor::QNBookLocation location)
    : m_tokenID(tokenID)
    , m_searchTerms(std::move(searchTerms))
    , m_text(std::move(snippet))
    , m_matchStart(std::clamp<qsizetype>(matchStart, 0, m_text.size()))
    , m_matchLength(std::clamp<qsizetype>(matchLength, 0, m_text.size() - m_matchStart))
    , m_location(std::move(location))
{
}

// "the cat sat" with start 4 and length 3 gives ("the ", "cat") and (" sat", ""); a match that
// ends the snippet gives one run.
QList<std::pair<QString, QString>> SearchHitViewModel::textWithLocatedTerms() const
{
    QList<std::pair<QString, QString>> runs;
    runs.append({ m_text.left(m_matchStart), m_text.mid(m_matchStart, m_matchLength) });
    const QString rest = m_text.mid(m_matchStart + m_matchLength);
    if (!rest.isEmpty())
        runs.append({ rest, QString() });
    return runs;
}

std::pair<qsizetype, qsizetype> SearchHitViewModelProtocol::locatedTerm() const
{
    const auto runs = textWithLocatedTerms();
    if (runs.isEmpty())
        return { 0, 0 };
    return { runs.first().first.size(), runs.first().second.size() };
}

// Hits and chapters must both be in book order, as k does not go back. With chapters starting at
// 10, 20 and 30 and hits at 5, 20 and 35, the calls are [0, 1), [1, 2) and [2, 3).
void InterleavesSearchHitsWithChapterHeadings::placeUnderChapters(
    qsizetype count, const std::function<const tessellor::QNBookLocation *(qsizetype)> &locationOf,
    const QList<SearchChapter> &chapters, const std::function<void(const SearchChapter *, qsizetype, qsizetype)> &take)
{
    const qsizetype n = chapters.size();
    if (count == 0)
        return;
    if (n < 2) {
        take(nullptr, 0, count);
        return;
    }
    qsizetype k = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const auto &nextStart = chapters[i + 1].start;
        const qsizetype from = k;
        while (k < count && nextStart) {
            const tessellor::QNBookLocation *location = locationOf(k);
            // A hit without a place stays with the chapter before.
            if (location && nextStart->compare(*location) != tessellor::QNBookLocation::after)
                break;
            ++k;
        }
        if (k > from)
            take(&chapters[i], from, k);
    }
    if (count > k)
        take(&chapters[n - 1], k, count);
}

QList<SearchResultRow> InterleavesSearchHitsWithChapterHeadings::interleave(const QList<SearchHitPointer> &hits,
                                                                            const QList<SearchChapter> &chapters)
{
    QList<SearchResultRow> rows;
    std::optional<tessellor::QNBookLocation> place;
    // The pointer leads into `place`, which the next call overwrites, so it must be used before
    // another hit is asked for.
    const auto locationOf = [&](qsizetype k) {
        place = hits[k]->location();
        return place ? &*place : nullptr;
    };
    // Counts hit rows across chapters and skips headings: heading, 0, 1, heading, 2.
    int r = 0;
    placeUnderChapters(hits.size(), locationOf, chapters, [&](const SearchChapter *chapter, qsizetype from, qsizetype to) {
        if (chapter)
            rows.append(ChapterHeadingRow { chapter->title, int(to - from) });
        for (qsizetype i = from; i < to; ++i)
            rows.append(SearchHitRow { hits[i], r++ });
    });
    return rows;
}

QList<SearchChapter> InterleavesSearchHitsWithChapterHeadings::chapters(const tessellor::QNTableOfContentsCollection &contents)
{
    QList<SearchChapter> out;
    for (const auto &token : contents.tokensForLevel(INT_MAX)) {
        const auto start = contents.getBookLocation(token);
        out.append({ contents.getTitle(token), start ? std::optional(*start) : std::nullopt });
    }
    return out;
}

} // namespace pagemoor
