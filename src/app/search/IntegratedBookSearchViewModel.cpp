/*
 * Sorts the hits of one search under the book's contents. The table of contents is loaded once
 * into m_loadedTOC, contents() turns it into plain lists, and the static split() works on those
 * lists alone, touching no member. Without a loaded table the lists are empty and figures get no
 * groups.
 */
#include "app/search/IntegratedBookSearchViewModel.h"

#include "app/contents/TableOfContentsViewModel2.h"

#include "tessellor/books/Book.h"

#include <QPointer>

namespace pagemoor {

int SplitSearchResult::hitCount() const
{
    int count = 0;
    // The rows mix headings with hits, and only hits count: a heading, three hits, a heading and
    // two hits give 5.
    for (const SearchResultRow &row : textRows)
        count += std::holds_alternative<SearchHitRow>(row) ? 1 : 0;
    return count;
}

int SplitSearchResult::figureCount() const
{
    int count = 0;
    for (const FiguresInTOCItem &group : figureGroups)
        count += int(group.figures.size());
    return count;
}

IntegratedBookSearchViewModel::IntegratedBookSearchViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent)
    : QObject(parent)
    , m_book(std::move(book))
{
}

QCoro::Task<> IntegratedBookSearchViewModel::loadTableOfContents(TableOfContentsViewModel2 *from)
{
    QPointer<TableOfContentsViewModel2> contents(from);
    if (!contents)
        co_return;
    // Both objects are watched, since either may be destroyed while the load is awaited.
    QPointer<IntegratedBookSearchViewModel> self(this);
    co_await contents->loadTableOfContents();
    // A failed load leaves the contents loaded before.
    if (self && contents && contents->flattenedTOC())
        self->m_loadedTOC = contents->flattenedTOC()->collection;
}

IntegratedBookSearchViewModel::Contents IntegratedBookSearchViewModel::contents() const
{
    Contents out;
    if (!m_loadedTOC)
        return out;
    out.chapters = InterleavesSearchHitsWithChapterHeadings::chapters(*m_loadedTOC);
    auto tokens = m_loadedTOC->tokensForLevel(3);
    if (tokens.isEmpty())
        tokens = m_loadedTOC->tokens(1);
    for (const auto &token : tokens) {
        const auto start = m_loadedTOC->getBookLocation(token);
        // An entry without a place stays in the list with no start, so figures are never matched
        // to it by position.
        out.figureEntries.append({ m_loadedTOC->getTitle(token), start ? std::optional(*start) : std::nullopt });
    }
    return out;
}

QList<FiguresInTOCItem> IntegratedBookSearchViewModel::figuresGroupedByTOC(const QList<tessellor::Figure> &figures,
                                                                           const QList<SearchChapter> &entries)
{
    QList<FiguresInTOCItem> out;
    if (entries.isEmpty() || figures.isEmpty())
        return out;
    // One bucket for each entry, at the same index as the entry.
    QList<QList<tessellor::Figure>> grouped(entries.size());
    for (const tessellor::Figure &figure : figures) {
        // Under the last entry that starts at or before the figure; the first when none does.
        qsizetype owner = 0;
        // The whole list is scanned and the last fitting entry wins: with starts at 10, 20 and 30,
        // a figure at 25 goes to index 1. A figure without a location stays at index 0.
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].start && figure.location
                && entries[i].start->compare(*figure.location) != tessellor::QNBookLocation::after)
                owner = i;
        }
        grouped[owner].append(figure);
    }
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!grouped[i].isEmpty())
            out.append({ entries[i].title, grouped[i] });
    }
    return out;
}

SplitSearchResult IntegratedBookSearchViewModel::splitResult(const std::optional<tessellor::BookSearchResults> &result) const
{
    return result ? split(*result, contents()) : SplitSearchResult();
}

// Takes the result by value because the loop below moves snippets and locations out of it.
SplitSearchResult IntegratedBookSearchViewModel::split(tessellor::BookSearchResults result, const Contents &contents)
{
    SplitSearchResult out;
    QList<SearchHitPointer> hits;
    hits.reserve(result.textHits.size());
    // Tokens number the hits from 0 in the order the search returned them.
    qint32 token = 0;
    // The hits' texts and places move into their models.
    for (tessellor::BookTextHit &hit : result.textHits)
        hits.append(std::make_shared<SearchHitViewModel>(token++, result.terms, std::move(hit.snippet), hit.matchStart,
                                                         hit.matchLength, std::move(hit.location)));
    out.textRows = InterleavesSearchHitsWithChapterHeadings::interleave(hits, contents.chapters);
    out.figureGroups = figuresGroupedByTOC(result.figures, contents.figureEntries);
    return out;
}

} // namespace pagemoor
