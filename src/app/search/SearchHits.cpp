#include "app/search/SearchHits.h"

#include "tessellor/books/QNTableOfContentsCollection.h"

#include <algorithm>
#include <climits>

namespace pagemoor {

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

QList<std::pair<QString, QString>> SearchHitViewModel::textWithLocatedTerms() const
{
    QList<std::pair<QString, QString>> runs;
    runs.append({ m_text.left(m_matchStart), m_text.mid(m_matchStart, m_matchLength) });
    const QString rest = m_text.mid(m_matchStart + m_matchLength);
    if (!rest.isEmpty())
        runs.append({ rest, QString() });
    return runs;
}

QList<SearchResultRow> InterleavesSearchHitsWithChapterHeadings::interleave(const QList<SearchHitPointer> &hits,
                                                                            const QList<SearchChapter> &chapters)
{
    QList<SearchResultRow> rows;
    const qsizetype m = hits.size();
    const qsizetype n = chapters.size();
    if (m == 0)
        return rows;
    if (n < 2) {
        for (qsizetype k = 0; k < m; ++k)
            rows.append(SearchHitRow { hits[k], int(k) });
        return rows;
    }
    qsizetype k = 0;
    int r = 0;
    auto take = [&](const QString &title, qsizetype from, qsizetype to) {
        if (to <= from)
            return;
        rows.append(ChapterHeadingRow { title, int(to - from) });
        for (qsizetype i = from; i < to; ++i)
            rows.append(SearchHitRow { hits[i], r++ });
    };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const auto &nextStart = chapters[i + 1].start;
        const qsizetype from = k;
        while (k < m && nextStart) {
            const auto location = hits[k]->location();
            // A hit without a place stays with the chapter before.
            if (location && nextStart->compare(*location) != tessellor::QNBookLocation::after)
                break;
            ++k;
        }
        take(chapters[i].title, from, k);
    }
    take(chapters[n - 1].title, k, m);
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
