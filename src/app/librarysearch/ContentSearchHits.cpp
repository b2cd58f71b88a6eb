/*
 * Turns one book's content results into hit view models and counts them. Missing results and a
 * missing hit collection both count as no hits. The hits made by one call share the same search
 * terms and the same book, which is null when the results carry no book model.
 */
#include "app/librarysearch/ContentSearchHits.h"

#include "app/bookmodel/BookViewModel.h"
#include "tessellor/books/Book.h"
#include "tessellor/platform/LibraryTypes.h"
#include "tessellor/search/BookSearchIndex.h"

namespace pagemoor {

ContentSearchHitViewModel::ContentSearchHitViewModel(qint32 token, const QString &searchTerms,
                                                     const tessellor::BookTextHit &hit,
                                                     std::shared_ptr<tessellor::Book> book)
    : SearchHitViewModel(token, searchTerms, hit.snippet, hit.matchStart, hit.matchLength, hit.location)
    , m_book(std::move(book))
{
}

QString ContentSearchHitViewModel::bookId() const
{
    // A hit without a book has a null id.
    return m_book ? m_book->id() : QString();
}

QList<std::shared_ptr<ContentSearchHitViewModel>> searchHits(const BookContentSearchResultsViewModel &results)
{
    QList<std::shared_ptr<ContentSearchHitViewModel>> hits;
    const auto collection = results.results ? results.results->getTextHits() : nullptr;
    if (!collection)
        return hits;
    const QString terms = results.results->getSearchTerms();
    const auto book = results.bookViewModel ? results.bookViewModel->book() : nullptr;
    hits.reserve(collection->size());
    // Tokens follow the collection's order and restart at 0 on each call, so they tell hits apart
    // within one list only.
    qint32 token = 0;
    for (const tessellor::BookTextHit &hit : *collection)
        hits.append(std::make_shared<ContentSearchHitViewModel>(token++, terms, hit, book));
    return hits;
}

int searchHitCount(const BookContentSearchResultsViewModel &results)
{
    const auto collection = results.results ? results.results->getTextHits() : nullptr;
    return collection ? int(collection->size()) : 0;
}

} // namespace pagemoor
