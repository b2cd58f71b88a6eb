/*
 * Answers for bookmark tokens by asking the shared book object on each call. It keeps no bookmarks
 * itself, so the getters give an empty answer once a token's bookmark is gone.
 */
#include "tessellor/annotations/QNBookmarkCollection.h"

#include "tessellor/annotations/BookAnnotations.h"

namespace tessellor {

QNBookmarkCollection::QNBookmarkCollection(std::shared_ptr<BookAnnotations> book,
                                           QList<QNBookTextRange> ranges)
    : m_book(std::move(book)), m_ranges(std::move(ranges))
{
}

QList<QNBookmarkToken> QNBookmarkCollection::tokens() const
{
    return m_book->bookmarkTokens(m_ranges);
}

bool QNBookmarkCollection::contains(QNBookmarkToken token) const
{
    // Asks the whole book; m_ranges plays no part here, only in tokens().
    return m_book->findBookmark(token) != nullptr;
}

QList<QNBookmarkToken> QNBookmarkCollection::sort(int kind,
                                                  const QList<QNBookmarkToken> &list) const
{
    QList<QNBookmarkToken> sorted = list;
    if (kind != 0)
        return sorted;
    std::stable_sort(sorted.begin(), sorted.end(), [this](QNBookmarkToken a, QNBookmarkToken b) {
        const auto *x = m_book->findBookmark(a);
        const auto *y = m_book->findBookmark(b);
        // For two missing tokens this is false both ways round, as a strict ordering requires, and
        // the stable sort leaves them as given: 9 (missing), 2, 7 (missing) becomes 2, 9, 7.
        if (!x || !y)
            return x && !y; // tokens of no bookmark go last
        if (const int c = x->location.order(y->location))
            return c < 0;
        return x->marked < y->marked;
    });
    return sorted;
}

std::optional<QNBookLocation> QNBookmarkCollection::getBookLocation(QNBookmarkToken token) const
{
    const auto *b = m_book->findBookmark(token);
    return b ? std::optional<QNBookLocation>(b->location) : std::nullopt;
}

QDateTime QNBookmarkCollection::getMarkedDate(QNBookmarkToken token) const
{
    const auto *b = m_book->findBookmark(token);
    return b ? b->marked : QDateTime();
}

void QNBookmarkCollection::deleteBookmark(QNBookmarkToken token)
{
    m_book->deleteBookmark(token);
}

} // namespace tessellor
