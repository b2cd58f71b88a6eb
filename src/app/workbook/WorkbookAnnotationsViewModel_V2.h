#pragma once

#include "app/highlights/HighlightItems.h"
#include "app/workbook/AnnotationRows.h"
#include "app/workbook/AnnotationsFilterViewModel.h"
#include "base/Reactive.h"

#include "tessellor/annotations/QNTableOfContentsHighlightGroup.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
class BookAnnotations;
class QNHighlightCollection;
class QNHighlightCollectionSorter;
class QNTableOfContentsCollection;
}

namespace pagemoor {

class HighlightItem;

// The data source of a reader window's Highlights & Notes list. It follows
// the book's highlights, publishes the GUIDs of the highlighters they use,
// and turns the highlights, the filter and the table of contents into rows:
// a section per contents entry that holds matching highlights, each followed
// by its highlights, or one empty-state row. Filtering, grouping and making
// the rows run off the GUI thread in one restartable run: a newer run
// (new highlights, new filter) cancels the one before, and only the latest
// run publishes. Grouping starts once the list is shown (`isActive`), and
// on every filter change. GUI thread only.
class WorkbookAnnotationsViewModel_V2 : public QObject, public HighlightItems
{
    Q_OBJECT
public:
    using TableOfContentsLoader = std::function<QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>>()>;

    WorkbookAnnotationsViewModel_V2(std::shared_ptr<tessellor::Book> book,
                                    std::shared_ptr<tessellor::BookAnnotations> annotations,
                                    TableOfContentsLoader loadTableOfContents, QObject *parent = nullptr);
    ~WorkbookAnnotationsViewModel_V2() override;

    // The rows the tab shows; empty until the first run has published.
    base::CurrentValueSubject<QList<AnnotationRowType>> sortedAndFilteredItemsForDisplay2 { {} };
    // GUIDs of the highlighters the book's highlights were made with.
    base::CurrentValueSubject<QSet<QString>> highlighterGUIDsInBook { {} };
    // Set by the tab once it shows the list.
    base::CurrentValueSubject<bool> isActive { false };
    AnnotationsFilterViewModel filterViewModel;

    // The highlight with a token id as lists and menus pass it around, made
    // on first use and then the same object; none for an id the book does
    // not have.
    std::shared_ptr<HighlightItem> highlightItem(qint32 id) override;
    std::shared_ptr<tessellor::QNHighlightCollection> highlightCollection() const { return m_highlightCollection; }
    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }
    // Runs started and runs that published (for tests and benchmarks).
    int runsStarted() const { return m_generation; }
    int runsPublished() const { return m_published; }

    static constexpr int matchingTokenIDsChunkSize = 10000;

signals:
    // A run published its rows.
    void rowsPublished();

private:
    void highlightCollectionDidChange(const std::shared_ptr<tessellor::QNHighlightCollection> &collection);
    void activeDidChange(bool active);
    void startFilterGroupTask();
    QCoro::Task<> filterAndGroup(int generation);

    std::shared_ptr<tessellor::Book> m_book;
    std::shared_ptr<tessellor::BookAnnotations> m_annotations;
    TableOfContentsLoader m_loadTableOfContents;
    std::shared_ptr<tessellor::QNTableOfContentsCollection> m_tableOfContents;
    std::shared_ptr<tessellor::QNHighlightCollection> m_highlightCollection;
    // A collection arrived while the list was not shown: group once it is.
    bool m_groupingWaits = false;
    QHash<qint32, std::shared_ptr<HighlightItem>> m_allHighlights;
    int m_generation = 0;
    int m_published = 0;
    std::shared_ptr<std::atomic_bool> m_stop;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
