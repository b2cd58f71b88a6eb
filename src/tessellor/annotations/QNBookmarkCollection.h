#pragma once

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNBookmarkToken.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace tessellor {

class BookAnnotations;

// The user bookmarks of a book (or of some of its ranges), answering for
// their tokens with the present state. Called on the GUI thread only.
class QNBookmarkCollection
{
public:
    QNBookmarkCollection(std::shared_ptr<BookAnnotations> book, QList<QNBookTextRange> ranges);

    // In the order they were made.
    QList<QNBookmarkToken> tokens() const;
    int count() const { return int(tokens().size()); }
    bool contains(QNBookmarkToken token) const;
    // The tokens ordered for listing. Kind 0 is reading order, bookmarks of
    // one place by the time they were made; other kinds keep the given order.
    QList<QNBookmarkToken> sort(int kind, const QList<QNBookmarkToken> &list) const;

    std::optional<QNBookLocation> getBookLocation(QNBookmarkToken token) const;
    // When the bookmark was made; invalid for a token not in the book.
    QDateTime getMarkedDate(QNBookmarkToken token) const;
    // Throws TessellorError: invalidArgument for a token not in the book,
    // storageUnavailable when the store refuses.
    void deleteBookmark(QNBookmarkToken token);

private:
    std::shared_ptr<BookAnnotations> m_book;
    QList<QNBookTextRange> m_ranges;
};

} // namespace tessellor
