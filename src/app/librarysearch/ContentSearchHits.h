#pragma once

#include "app/library/LibraryViewModel_V2.h"
#include "app/search/SearchHits.h"

#include <QList>

#include <memory>

namespace tessellor {
class Book;
struct BookTextHit;
} // namespace tessellor

namespace pagemoor {

// One text hit of a library content search, as the hit rows read it. It
// holds the book it lies in, so that it can open the book however long the
// library keeps the book's model.
class ContentSearchHitViewModel : public SearchHitViewModel
{
public:
    ContentSearchHitViewModel(qint32 token, const QString &searchTerms, const tessellor::BookTextHit &hit,
                              std::shared_ptr<tessellor::Book> book);

    QString bookId() const override;
    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }

private:
    std::shared_ptr<tessellor::Book> m_book;
};

// The hits of one book's content results in book order, made anew on every
// call; none when the results hold no text hits.
QList<std::shared_ptr<ContentSearchHitViewModel>> searchHits(const BookContentSearchResultsViewModel &results);
// How many text hits the results hold, without making them.
int searchHitCount(const BookContentSearchResultsViewModel &results);

} // namespace pagemoor
