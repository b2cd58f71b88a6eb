/*
 * Turns a collection of highlights into list rows in stages: get the table of contents, have the
 * collection's sorter filter and group, then build the rows on a pool thread. A new collection, a
 * filter change and activation lead to startFilterGroupTask, which stops the previous run and
 * gives the new one a higher generation number. After each await a run first checks that the
 * object still exists, then that its number is still the latest, and ends quietly otherwise. The
 * pool thread reads a snapshot and a stop flag, not the members, which belong to the GUI thread.
 */
#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"

#include "app/config/logging/Log.h"
#include "app/highlights/HighlightItem.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlightCollectionSorter.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNTableOfContentsCollection.h"

#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

#include <spdlog/spdlog.h>

#include <limits>

namespace pagemoor {

namespace {

// Picks the empty-state row from the filter alone: no filter gives the plain one, a highlighter
// filter and the notes filter each give their own.
AnnotationRowType emptyRow(const std::optional<AnnotationsFilter> &filter)
{
    using Kind = AnnotationRowType::Kind;
    if (!filter)
        return AnnotationRowType::make(Kind::empty);
    return AnnotationRowType::make(filter->kind == AnnotationsFilter::Kind::highlighter
                                       ? Kind::emptyFilteredHighlights
                                       : Kind::emptyFilteredHighlightsWithNotes);
}

// What the worker hands back in one piece, so that rows and GUIDs come from the same snapshot.
struct BuiltRows
{
    QList<AnnotationRowType> rows;
    QSet<QString> guids;
};

// The rows of the groups, read from a snapshot; highlights the snapshot no
// longer holds (deleted meanwhile) are left out, and so is a group left empty.
BuiltRows buildRows(const tessellor::QNHighlightSnapshot &snapshot,
                    const QList<tessellor::QNTableOfContentsHighlightGroup> &groups,
                    const tessellor::QNTableOfContentsCollection &toc, const std::optional<AnnotationsFilter> &filter,
                    const std::atomic_bool &stop)
{
    BuiltRows built;
    // Taken from the whole snapshot before grouping, so an active filter does not shrink the set.
    built.guids = snapshot.highlighterGUIDs();
    for (const auto &group : groups) {
        // A stopped build returns no rows at all, not even an empty-state row, so the caller has
        // to test the flag before it publishes.
        if (stop.load(std::memory_order_relaxed))
            return {};
        QList<AnnotationRowType> items;
        items.reserve(group.highlightTokens.size());
        for (const auto token : group.highlightTokens) {
            if (auto record = snapshot.record(token))
                items.append(AnnotationRowType::makeItem(std::move(record)));
        }
        // Items are collected before their section row is added, because only now is it known
        // whether the section has any. With groups 3 (tokens 10, 11) and 7 (token 12), and 12
        // missing from the snapshot, the rows are section 3, item 10, item 11.
        if (items.isEmpty())
            continue;
        built.rows.append(AnnotationRowType::makeSection({ group.tocToken.id, toc.getTitle(group.tocToken) }));
        built.rows.append(items);
    }
    if (built.rows.isEmpty())
        built.rows.append(emptyRow(filter));
    return built;
}

void logFailure(const std::exception &e)
{
    Log::general().error("Annotations: filter or group failed: {}", e.what());
}

} // namespace

WorkbookAnnotationsViewModel_V2::WorkbookAnnotationsViewModel_V2(std::shared_ptr<tessellor::Book> book,
                                                                 std::shared_ptr<tessellor::BookAnnotations> annotations,
                                                                 TableOfContentsLoader loadTableOfContents,
                                                                 QObject *parent)
    : QObject(parent)
    , m_book(std::move(book))
    , m_annotations(std::move(annotations))
    , m_loadTableOfContents(std::move(loadTableOfContents))
{
    QPointer<WorkbookAnnotationsViewModel_V2> self(this);
    // A filter change regroups whether or not the list is shown; the first
    // value (no filter) comes on the next turn, as a change would.
    filterViewModel.filter.publisher()
        .dropFirst()
        .sink([self](const std::optional<AnnotationsFilter> &) {
            if (self && self->m_highlightCollection)
                self->startFilterGroupTask();
        })
        .store(m_subscriptions);
    // Without annotations no collection arrives, and every path to a run requires one, so no run
    // starts.
    if (m_annotations) {
        m_annotations->highlightsPublisher()
            .sink([self](const std::shared_ptr<tessellor::QNHighlightCollection> &collection) {
                if (self)
                    self->highlightCollectionDidChange(collection);
            })
            .store(m_subscriptions);
    }
    isActive.publisher()
        .removeDuplicates()
        .sink([self](bool active) {
            if (self)
                self->activeDidChange(active);
        })
        .store(m_subscriptions);
}

WorkbookAnnotationsViewModel_V2::~WorkbookAnnotationsViewModel_V2()
{
    // The worker shares ownership of the flag, so it can still read it after this object is gone;
    // it gives up at its next group.
    if (m_stop)
        m_stop->store(true);
    m_subscriptions.clear();
}

void WorkbookAnnotationsViewModel_V2::highlightCollectionDidChange(
    const std::shared_ptr<tessellor::QNHighlightCollection> &collection)
{
    if (!collection)
        return; // the rows stay as they are
    m_highlightCollection = collection;
    // Items of highlights that are gone are forgotten; the others stay the
    // same objects, with what they carry (a note being edited).
    for (auto it = m_allHighlights.begin(); it != m_allHighlights.end();) {
        if (!collection->contains(tessellor::QNHighlightToken { it.key() }))
            it = m_allHighlights.erase(it);
        else
            ++it;
    }
    // While the list is hidden, several collections in a row cost one grouping, done on activation
    // with the last of them.
    if (isActive.value())
        startFilterGroupTask();
    else
        m_groupingWaits = true;
}

void WorkbookAnnotationsViewModel_V2::activeDidChange(bool active)
{
    // Showing the list again with nothing waiting starts no run; the published rows still stand.
    if (active && m_groupingWaits && m_highlightCollection) {
        m_groupingWaits = false;
        startFilterGroupTask();
    }
}

// Looks in the cache first, then builds an item if the current collection has the id. A null
// result is not cached, so an id that appears in a later collection is found then.
std::shared_ptr<HighlightItem> WorkbookAnnotationsViewModel_V2::highlightItem(qint32 id)
{
    if (const auto found = m_allHighlights.value(id))
        return found;
    const tessellor::QNHighlightToken token { id };
    if (!m_highlightCollection || !m_highlightCollection->contains(token))
        return nullptr;
    auto item = std::make_shared<HighlightItem>(token, m_book, m_highlightCollection);
    m_allHighlights.insert(id, item);
    return item;
}

void WorkbookAnnotationsViewModel_V2::startFilterGroupTask()
{
    if (m_stop)
        m_stop->store(true);
    // Each run gets its own flag; resetting the old one to false would let the stopped worker
    // carry on. If run 4 is under way, its flag is now true and m_generation becomes 5, so run 4
    // fails its next check.
    m_stop = std::make_shared<std::atomic_bool>(false);
    const int generation = ++m_generation;
    filterAndGroup(generation);
}

QCoro::Task<> WorkbookAnnotationsViewModel_V2::filterAndGroup(int generation)
{
    QPointer<WorkbookAnnotationsViewModel_V2> self(this);
    // Keeps this run's own flag, since m_stop points to another one as soon as a newer run starts.
    const auto stop = m_stop;

    if (!m_tableOfContents && m_loadTableOfContents) {
        std::shared_ptr<tessellor::QNTableOfContentsCollection> loaded;
        try {
            loaded = co_await m_loadTableOfContents();
        } catch (const std::exception &e) {
            logFailure(e);
        }
        if (!self)
            co_return;
        // Two runs can wait for a load at once; the first contents stored are kept. After a failed
        // load this stays null, so the next run tries again.
        if (!m_tableOfContents)
            m_tableOfContents = loaded;
    }
    if (!(self && self->m_generation == generation))
        co_return;
    const auto collection = m_highlightCollection;
    const auto sorter = collection ? collection->getSorter() : nullptr;
    const auto toc = m_tableOfContents;
    const std::optional<AnnotationsFilter> filter = filterViewModel.filter.value();
    if (!toc || !sorter || !m_annotations) {
        sortedAndFilteredItemsForDisplay2.send({ emptyRow(filter) });
        ++m_published;
        emit rowsPublished();
        co_return;
    }
    const QList<tessellor::QNTableOfContentsToken> tocTokens = toc->tokensForLevel(std::numeric_limits<int>::max());

    // No filter leaves `all` with an empty highlighter list; the notes filter changes the kind
    // only; a highlighter filter keeps `all` and lists that one highlighter.
    tessellor::QNHighlightKindEnum kind = tessellor::QNHighlightKindEnum::all;
    QList<std::shared_ptr<tessellor::QNHighlighter>> highlighters;
    if (filter && filter->kind == AnnotationsFilter::Kind::highlightsWithNotes)
        kind = tessellor::QNHighlightKindEnum::withNotes;
    else if (filter && filter->highlighter)
        highlighters.append(filter->highlighter);

    QList<tessellor::QNTableOfContentsHighlightGroup> groups;
    try {
        std::optional<QList<tessellor::QNHighlightToken>> filtered = co_await sorter->filterAll(kind, highlighters);
        if (!(self && self->m_generation == generation))
            co_return;
        // No value and an empty list differ here: no value groups the whole collection, while an
        // empty list is passed on as a filter result.
        if (filtered)
            groups = co_await sorter->group(*filtered, false, toc, tocTokens);
        else
            groups = co_await sorter->groupAll(toc, tocTokens);
    } catch (const std::exception &e) {
        if (self)
            logFailure(e);
        // Nothing is published after a failure, so the rows on screen stay as they were.
        co_return;
    }
    if (!(self && self->m_generation == generation))
        co_return;

    // The snapshot is taken here, before the worker starts, and the captured pointers keep the
    // contents and the flag alive until it ends.
    QFuture<BuiltRows> work = QtConcurrent::run(
        [snapshot = m_annotations->snapshot(), groups, toc, filter, stop] {
            return buildRows(snapshot, groups, *toc, filter, *stop);
        });
    BuiltRows built = co_await work;
    // A newer run started meanwhile: it publishes, this one does not.
    if (!(self && self->m_generation == generation) || stop->load())
        co_return;
    // Sent only when the set differs, so subscribers are not woken for an equal one, and ahead of
    // the rows.
    if (highlighterGUIDsInBook.value() != built.guids)
        highlighterGUIDsInBook.send(built.guids);
    sortedAndFilteredItemsForDisplay2.send(built.rows);
    ++m_published;
    emit rowsPublished();
}

} // namespace pagemoor
