/*
 * Runs the filtering and grouping of highlights as coroutines that take a snapshot of the book on
 * the calling thread, hand it to a QtConcurrent worker and await the result. The rules themselves
 * live in the snapshot; the code here settles the cases that need no worker and prepares the
 * arguments. The book and ranges are read before the first co_await, so later changes to the book
 * do not alter a running call.
 */
#include "tessellor/annotations/QNHighlightCollectionSorter.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlightSnapshot.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace tessellor {

QNHighlightCollectionSorter::QNHighlightCollectionSorter(std::shared_ptr<BookAnnotations> book,
                                                         QList<QNBookTextRange> ranges)
    : m_book(std::move(book)), m_ranges(std::move(ranges))
{
}

QCoro::Task<std::optional<QList<QNHighlightToken>>>
QNHighlightCollectionSorter::filterAll(QNHighlightKindEnum kind,
                                       QList<std::shared_ptr<QNHighlighter>> highlighters)
{
    // Null highlighters are skipped, so a list holding nothing but nulls filters like an empty
    // one: by kind alone.
    QSet<QString> guids;
    for (const auto &h : highlighters) {
        if (h)
            guids.insert(h->getGUID());
    }
    if (kind == QNHighlightKindEnum::all && guids.isEmpty())
        co_return std::nullopt;
    // Named, not a temporary of the co_await: the compiler keeps it safely
    // in the coroutine's frame.
    QFuture<QList<QNHighlightToken>> work = QtConcurrent::run(
        [snapshot = m_book->snapshot(m_ranges), kind, guids] {
            // The snapshot answers nullopt just for the case returned above, so the fallback list
            // is never used here.
            return snapshot.filter(kind, guids).value_or(QList<QNHighlightToken>());
        });
    QList<QNHighlightToken> kept = co_await work;
    co_return kept;
}

QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
QNHighlightCollectionSorter::group(QList<QNHighlightToken> list, bool,
                                   std::shared_ptr<const QNTableOfContentsCollection> toc,
                                   QList<QNTableOfContentsToken> tocTokens)
{
    if (!toc)
        co_return {};
    // The list is wrapped in an optional because nullopt means every highlight to the snapshot; an
    // empty list stays an empty list and gives no groups. The captured shared pointer keeps the
    // table of contents alive while the worker reads it.
    QFuture<QList<QNTableOfContentsHighlightGroup>> work = QtConcurrent::run(
        [snapshot = m_book->snapshot(m_ranges), list = std::optional<QList<QNHighlightToken>>(std::move(list)), toc,
         tocTokens] { return snapshot.group(list, *toc, tocTokens); });
    QList<QNTableOfContentsHighlightGroup> groups = co_await work;
    co_return groups;
}

QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
QNHighlightCollectionSorter::groupAll(std::shared_ptr<const QNTableOfContentsCollection> toc,
                                      QList<QNTableOfContentsToken> tocTokens)
{
    if (!toc)
        co_return {};
    QFuture<QList<QNTableOfContentsHighlightGroup>> work
        = QtConcurrent::run([snapshot = m_book->snapshot(m_ranges), toc, tocTokens] {
              // nullopt selects every highlight the snapshot holds within the ranges.
              return snapshot.group(std::nullopt, *toc, tocTokens);
          });
    QList<QNTableOfContentsHighlightGroup> groups = co_await work;
    co_return groups;
}

} // namespace tessellor
