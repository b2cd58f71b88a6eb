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
    QSet<QString> guids;
    for (const auto &h : highlighters) {
        if (h)
            guids.insert(h->getGUID());
    }
    if (kind == QNHighlightKindEnum::all && guids.isEmpty())
        co_return std::nullopt;
    const QNHighlightSnapshot snapshot = m_book->snapshot(m_ranges);
    co_return co_await QtConcurrent::run(
        [snapshot, kind, guids] { return snapshot.filter(kind, guids).value_or(QList<QNHighlightToken>()); });
}

QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
QNHighlightCollectionSorter::group(QList<QNHighlightToken> list, bool,
                                   std::shared_ptr<const QNTableOfContentsCollection> toc,
                                   QList<QNTableOfContentsToken> tocTokens)
{
    if (!toc)
        co_return {};
    const QNHighlightSnapshot snapshot = m_book->snapshot(m_ranges);
    co_return co_await QtConcurrent::run([snapshot, list = std::move(list), toc, tocTokens] {
        return snapshot.group(list, *toc, tocTokens);
    });
}

QCoro::Task<QList<QNTableOfContentsHighlightGroup>>
QNHighlightCollectionSorter::groupAll(std::shared_ptr<const QNTableOfContentsCollection> toc,
                                      QList<QNTableOfContentsToken> tocTokens)
{
    if (!toc)
        co_return {};
    const QNHighlightSnapshot snapshot = m_book->snapshot(m_ranges);
    co_return co_await QtConcurrent::run([snapshot, toc, tocTokens] {
        return snapshot.group(std::nullopt, *toc, tocTokens);
    });
}

} // namespace tessellor
