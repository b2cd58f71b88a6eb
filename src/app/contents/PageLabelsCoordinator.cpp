/*
 * Collects printed-page labels from two sources, the book's own collection and the entries of the
 * contents tree, and publishes one list through pageLabels. Each source is kept as it arrives, in
 * m_pageLabelsFromLoad and m_root, and each arrival runs updatePageLabels over what is there so
 * far. Subscribers may therefore get a partial list first and a merged one later.
 */
#include "app/contents/PageLabelsCoordinator.h"

#include "app/contents/TableOfContentsItemViewModel.h"

#include "tessellor/books/Book.h"

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <utility>

namespace pagemoor {

PageLabelsCoordinator::PageLabelsCoordinator(const std::shared_ptr<tessellor::Book> &book, QObject *parent)
    : QObject(parent)
    , m_book(book)
{
}

// The book's answer is remembered after the first call. When the book is gone the result is false,
// but it is not stored as the book's answer.
bool PageLabelsCoordinator::hasPageLabels()
{
    if (!m_hasPageLabels) {
        const auto book = m_book.lock();
        if (!book)
            return false;
        m_hasPageLabels = book->containsPageLabels();
    }
    return *m_hasPageLabels;
}

QCoro::Task<> PageLabelsCoordinator::loadPageLabels()
{
    // The coordinator may be destroyed while the load is suspended, so members are touched through
    // this pointer afterwards. The locked book, in contrast, stays alive until the load ends.
    QPointer<PageLabelsCoordinator> self(this);
    const auto book = m_book.lock();
    if (!book)
        co_return;
    std::shared_ptr<tessellor::QNPageLabelCollection> collection;
    try {
        collection = co_await book->getPageLabels();
    } catch (const std::exception &) {
        // A failed load publishes nothing and leaves the labels from the contents in force.
        co_return;
    }
    if (!self || !collection)
        co_return;
    QList<PageLabelPair> pairs;
    for (const auto &token : collection->tokens())
        pairs.append({ collection->getPageLabel(token), collection->getBookLocation(token) });
    self->m_pageLabelsFromLoad = pairs;
    // Merges with the tree if one has already arrived; with m_root still null the loaded labels
    // are published alone.
    self->updatePageLabels(self->m_root);
}

// Walks depth first, a parent before its children, so the list follows the contents from top to
// bottom. The label of the starting token itself is not taken.
void PageLabelsCoordinator::collect(const tessellor::QNTableOfContentsCollection &contents,
                                    tessellor::QNTableOfContentsToken token, QList<Entry> &into) const
{
    if (!contents.hasChildren(token))
        return;
    for (const auto &child : contents.getChildren(token)) {
        const QString label = contents.getPageLabel(child);
        if (!label.isEmpty()) {
            const auto location = contents.getBookLocation(child);
            into.append({ label, location, location ? std::optional<QString>(location->getCFI()) : std::nullopt });
        }
        // Outside the label check: an entry without a label may still have children with one.
        collect(contents, child, into);
    }
}

// Contents entries come first and win a shared place. With "5" at A and "6" at B from the
// contents, and "v" at A and "7" at C from the book, the result has 5, 6 and 7; "v" is dropped
// because A is taken.
QList<PageLabelsCoordinator::Entry> PageLabelsCoordinator::mergeLabels(const QList<Entry> &collected) const
{
    QList<Entry> result;
    // One entry per place, the first one given; one without a place at most.
    QSet<QString> placed;
    bool unplaced = false;
    auto firstAt = [&](const std::optional<QString> &cfi) {
        // exchange returns the old flag and sets it, so the first entry without a place is
        // accepted and later ones are refused.
        if (!cfi)
            return !std::exchange(unplaced, true);
        // The set's insert does not report whether the text was new; a grown size does.
        const qsizetype before = placed.size();
        placed.insert(*cfi);
        return placed.size() > before;
    };
    for (const Entry &entry : collected)
        if (firstAt(entry.cfi))
            result.append(entry);
    for (const auto &[label, location] : m_pageLabelsFromLoad) {
        const std::optional<QString> cfi = location ? std::optional<QString>(location->getCFI()) : std::nullopt;
        if (firstAt(cfi))
            result.append({ label, location, cfi });
    }
    std::stable_sort(result.begin(), result.end(), [](const Entry &a, const Entry &b) {
        return a.location && b.location
            && a.location->compare(*b.location) == tessellor::QNBookLocation::ComparisonResult::before;
    });
    return result;
}

// Publishes afresh on every call, even an empty list, unless the book is gone. Merging happens
// only when both sources have labels; a single source is passed on in its own order.
void PageLabelsCoordinator::updatePageLabels(const std::shared_ptr<TableOfContentsItemViewModel> &root)
{
    if (m_book.expired())
        return;
    // A null root, or one without a collection, does not clear the tree kept from before.
    if (root && root->collection)
        m_root = root;
    QList<Entry> collected;
    if (m_root && hasPageLabels())
        collect(*m_root->collection, m_root->token, collected);
    QList<PageLabelPair> published;
    if (!m_pageLabelsFromLoad.isEmpty()) {
        if (collected.isEmpty()) {
            published = m_pageLabelsFromLoad;
        } else {
            for (const Entry &entry : mergeLabels(collected))
                published.append({ entry.label, entry.location });
        }
    } else {
        for (const Entry &entry : collected)
            published.append({ entry.label, entry.location });
    }
    pageLabels.send(published);
}

} // namespace pagemoor
