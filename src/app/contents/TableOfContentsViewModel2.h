#pragma once

#include "base/Reactive.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/books/QNTableOfContentsToken.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

namespace pagemoor {

// One entry of a book's contents as the contents tree is built from: the
// framework's token with its collection and the id of the entry whose
// children hold it (-1 for the root). It keeps no title: each use asks the
// collection. The children are made on their first read and are then the
// same objects. Two entries are the same entry when their token ids agree.
// GUI thread only.
class TableOfContentsItemViewModel2
{
public:
    TableOfContentsItemViewModel2(qint32 parentId, tessellor::QNTableOfContentsToken token,
                                  std::shared_ptr<tessellor::QNTableOfContentsCollection> collection);

    const qint32 parentId;
    const tessellor::QNTableOfContentsToken token;
    const std::shared_ptr<tessellor::QNTableOfContentsCollection> collection;
    const qint32 tokenID;

    const QList<std::shared_ptr<TableOfContentsItemViewModel2>> &children() const;
    QString title() const;
    // The outline below and including this entry, as the first-generation
    // entries write it.
    QString description(int level = 0) const;

    friend bool operator==(const TableOfContentsItemViewModel2 &a, const TableOfContentsItemViewModel2 &b)
    {
        return a.tokenID == b.tokenID;
    }

private:
    mutable std::optional<QList<std::shared_ptr<TableOfContentsItemViewModel2>>> m_children;
};

// One node of the expandable contents tree: plain copies of an entry's
// title, page label and place, and its live expansion (none: its children
// are never listed; false: collapsed; true: expanded). GUI thread only.
class TOCItemViewModel
{
public:
    std::optional<qint32> id;
    std::optional<qint32> nodeLevel;
    std::optional<qint32> parentId;
    std::optional<QList<std::shared_ptr<TOCItemViewModel>>> nodeChildren;
    std::optional<QString> pageLabel;
    std::optional<QString> title;
    std::shared_ptr<tessellor::QNBookLocation> bookLocation;
    std::optional<bool> isSelected;
    std::optional<bool> isMarked;
    base::CurrentValueSubject<std::optional<bool>> _isExpanded { std::nullopt };
};

// The contents tree's nodes: the top level as built, and the rows it shows
// under the present expansion.
class TOCTreeDataHandler
{
public:
    using Nodes = QList<std::shared_ptr<TOCItemViewModel>>;
    enum class Expansion { keep, collapse, expand };

    Nodes nodes;
    Nodes initialNodes;

    Nodes buildNodes(const TableOfContentsItemViewModel2 &root) const;
    Nodes buildChildNodes(const TableOfContentsItemViewModel2 &entry, Nodes into, qint32 level) const;
    // The rows of the tree whose ancestors are all expanded, depth first; no
    // node stays marked.
    Nodes flattenedNodes(Expansion expansion) const;
    void appendVisibleNodes(const Nodes &of, Expansion expansion, Nodes &into) const;
    static void clearMarks(const Nodes &of);
    static void collapseDescendants(const Nodes &of);

private:
    std::shared_ptr<TOCItemViewModel> makeNode(const TableOfContentsItemViewModel2 &entry, qint32 level,
                                               qint32 parentId) const;
};

enum class TOCState { loading, hasValidTOC, invalidTOC, error };
enum class TOCExpandedCollapsedState { expanded, collapsed, none };

// A book's contents as one flat list: the collection and its tokens in
// reading order.
struct FlattenedTOC
{
    std::shared_ptr<tessellor::QNTableOfContentsCollection> collection;
    QList<tessellor::QNTableOfContentsToken> tokens;
};

// The second contents model of a book: it loads the book's contents (once
// at a time; after a success never again, after a failure again on the next
// call) into a flat list of entries for grouping things by chapter, and
// builds an expandable tree of them with the rows it shows. GUI thread only.
class TableOfContentsViewModel2 : public QObject
{
    Q_OBJECT
public:
    explicit TableOfContentsViewModel2(std::shared_ptr<tessellor::Book> book, QObject *parent = nullptr);
    ~TableOfContentsViewModel2() override;

    const std::shared_ptr<tessellor::Book> book;
    TOCTreeDataHandler dataHandler;

    // Returns once the contents are loaded, failed to load, or were loaded before.
    QCoro::Task<> loadTableOfContents();
    // The flat contents; none until a load succeeded.
    const std::optional<FlattenedTOC> &flattenedTOC() const { return _flattenedTOC; }

    base::CurrentValueSubject<TOCExpandedCollapsedState> expandedCollapsedState { TOCExpandedCollapsedState::collapsed };
    base::CurrentValueSubject<QList<std::shared_ptr<TOCItemViewModel>>> items { {} };
    base::CurrentValueSubject<TOCState> state { TOCState::loading };

    // Channels for a view of the tree; the model itself never sends on them.
    base::CurrentValueSubject<std::optional<int>> markAndScrollToTOCItemIndex { std::nullopt };
    base::CurrentValueSubject<std::optional<int>> markTOCItemIndex { std::nullopt };
    base::PassthroughSubject<std::shared_ptr<tessellor::QNBookLocation>> viewInReaderRequests;
    std::shared_ptr<tessellor::QNBookLocation> currentBookLocation;

    // How often the framework was asked for the contents (for tests).
    int loadCount() const { return m_loadCount; }

signals:
    // A load ended, loaded or not.
    void loadFinished();

private:
    QCoro::Task<> load();

    std::optional<FlattenedTOC> _flattenedTOC;
    bool m_loading = false;
    int m_loadCount = 0;
};

} // namespace pagemoor
