#pragma once

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNHighlightKindEnum.h"
#include "tessellor/annotations/QNTableOfContentsHighlightGroup.h"

#include <QList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessellor {

class BookAnnotations;
class QNHighlighter;
class QNTableOfContentsCollection;

// Filters a book's highlights and groups them under its table of contents,
// for lists of highlights. Each call reads the highlights as they are when it
// starts; the work itself runs on a worker thread, so that a book with tens
// of thousands of highlights does not hold the GUI thread. Called on the GUI
// thread; the tasks finish there.
class QNHighlightCollectionSorter
{
public:
    QNHighlightCollectionSorter(std::shared_ptr<BookAnnotations> book,
                                QList<QNBookTextRange> ranges);

    // The highlights of a kind (with a note: one that holds more than spaces
    // and tabs) made with any of the highlighters (none given: any), in
    // reading order. None when nothing is to be filtered out (all kinds, no
    // highlighters): the caller groups all of them.
    QCoro::Task<std::optional<QList<QNHighlightToken>>>
    filterAll(QNHighlightKindEnum kind, QList<std::shared_ptr<QNHighlighter>> highlighters);

    // The highlights of the list grouped under the entries of `tocTokens`:
    // each goes to the last entry, in reading order, that starts at or
    // before it; one before every entry goes to the first entry. Groups come
    // in the order of `tocTokens`, highlights in reading order; entries
    // without highlights, or without a place in the book, give no group.
    // The order is the same with `sortHighlightsFirst` either way.
    QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
    group(QList<QNHighlightToken> list, bool sortHighlightsFirst,
          std::shared_ptr<const QNTableOfContentsCollection> toc,
          QList<QNTableOfContentsToken> tocTokens);
    QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
    groupAll(std::shared_ptr<const QNTableOfContentsCollection> toc,
             QList<QNTableOfContentsToken> tocTokens);

private:
    std::shared_ptr<BookAnnotations> m_book;
    QList<QNBookTextRange> m_ranges;
};

} // namespace tessellor
