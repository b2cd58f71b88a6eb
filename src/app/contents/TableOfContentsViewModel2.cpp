/*
 * Loads a book's contents and turns them into a flat token list and a tree of nodes with the rows
 * on show. The load awaits the book's collection, stores the flat list, wraps the collection in
 * temporary entries, copies these into nodes, and sends the rows before the final state. Nodes are
 * held by shared pointers, so the handler's lists and the sent rows refer to the same objects: a
 * change of expansion made through one shows in the others.
 */
#include "app/contents/TableOfContentsViewModel2.h"

#include "app/config/logging/Log.h"

#include "base/NextSignal.h"
#include "tessellor/books/Book.h"

#include <QCoroSignal>
#include <QPointer>

#include <spdlog/spdlog.h>

namespace pagemoor {

// --- entries -------------------------------------------------------------------

TableOfContentsItemViewModel2::TableOfContentsItemViewModel2(
    qint32 parentId, tessellor::QNTableOfContentsToken token,
    std::shared_ptr<tessellor::QNTableOfContentsCollection> collection)
    : parentId(parentId)
    , token(token)
    , collection(std::move(collection))
    , tokenID(token.id)
{
}

const QList<std::shared_ptr<TableOfContentsItemViewModel2>> &TableOfContentsItemViewModel2::children() const
{
    // A leaf or a null collection caches an empty list, so the collection is asked for the
    // children just once.
    if (!m_children) {
        QList<std::shared_ptr<TableOfContentsItemViewModel2>> made;
        if (collection && collection->hasChildren(token)) {
            const auto tokens = collection->getChildren(token);
            made.reserve(tokens.size());
            for (const auto &child : tokens)
                made.append(std::make_shared<TableOfContentsItemViewModel2>(token.id, child, collection));
        }
        m_children = std::move(made);
    }
    return *m_children;
}

QString TableOfContentsItemViewModel2::title() const
{
    return collection ? collection->getTitle(token) : QString();
}

QString TableOfContentsItemViewModel2::description(int level) const
{
    QString text = QString(level, QLatin1Char('\t')) + title() + QStringLiteral(":\n");
    for (const auto &child : children())
        text += child->description(level + 1);
    return text;
}

// --- the tree --------------------------------------------------------------------

std::shared_ptr<TOCItemViewModel> TOCTreeDataHandler::makeNode(const TableOfContentsItemViewModel2 &entry,
                                                               qint32 level, qint32 parentId) const
{
    auto node = std::make_shared<TOCItemViewModel>();
    const auto &collection = entry.collection;
    node->title = collection ? collection->getTitle(entry.token) : QString();
    node->bookLocation = collection ? collection->getBookLocation(entry.token) : nullptr;
    node->pageLabel = collection ? collection->getPageLabel(entry.token) : QString();
    node->nodeLevel = level;
    node->parentId = parentId;
    // Nodes start collapsed, so the first rows after a load are the top level alone.
    node->_isExpanded.send(false);
    node->isSelected = false;
    node->isMarked = false;
    return node;
}

TOCTreeDataHandler::Nodes TOCTreeDataHandler::buildNodes(const TableOfContentsItemViewModel2 &root) const
{
    Nodes top;
    const qint32 topLevel = (root.collection ? root.collection->getDepth(root.token) : 0) + 1;
    for (const auto &entry : root.children()) {
        auto node = makeNode(*entry, topLevel, root.tokenID);
        Nodes children;
        for (const auto &child : entry->children()) {
            auto second = makeNode(*child, 2, entry->tokenID);
            // With a root depth of 0, topLevel is 1 and this call passes 2, which buildChildNodes
            // raises to 3 for the nodes it makes.
            second->nodeChildren = buildChildNodes(*child, {}, topLevel + 1);
            children.append(second);
        }
        node->nodeChildren = children;
        top.append(node);
    }
    return top;
}

// The level passed in is that of the entry itself; its children get one more. An entry without
// children returns the list as it came.
TOCTreeDataHandler::Nodes TOCTreeDataHandler::buildChildNodes(const TableOfContentsItemViewModel2 &entry, Nodes into,
                                                             qint32 level) const
{
    for (const auto &child : entry.children()) {
        auto node = makeNode(*child, level + 1, entry.tokenID);
        node->nodeChildren = buildChildNodes(*child, {}, level + 1);
        into.append(node);
    }
    return into;
}

void TOCTreeDataHandler::clearMarks(const Nodes &of)
{
    for (const auto &node : of) {
        node->isMarked = false;
        if (node->nodeChildren)
            clearMarks(*node->nodeChildren);
    }
}

// Reaches every node below, so that a parent opened again later shows its direct children and
// nothing deeper.
void TOCTreeDataHandler::collapseDescendants(const Nodes &of)
{
    for (const auto &node : of) {
        node->_isExpanded.send(false);
        if (node->nodeChildren)
            collapseDescendants(*node->nodeChildren);
    }
}

// Adds each node before its children, which gives outline order. The new expansion is sent before
// it is read back, so one pass with expand lists the whole tree, and one with collapse lists just
// the nodes passed in.
void TOCTreeDataHandler::appendVisibleNodes(const Nodes &of, Expansion expansion, Nodes &into) const
{
    for (const auto &node : of) {
        into.append(node);
        if (expansion == Expansion::collapse)
            node->_isExpanded.send(false);
        else if (expansion == Expansion::expand)
            node->_isExpanded.send(true);
        if (!node->nodeChildren)
            continue;
        // A node with no expansion value keeps its row, but its children are neither listed nor
        // collapsed.
        const std::optional<bool> expanded = node->_isExpanded.value();
        if (!expanded)
            continue;
        if (*expanded)
            appendVisibleNodes(*node->nodeChildren, expansion, into);
        else
            collapseDescendants(*node->nodeChildren);
    }
}

// Although const, this changes the shared nodes: marks go from hidden nodes too, and expansion may
// change. With keep, an expanded A holding A1 and A2, followed by a collapsed B, gives the rows A,
// A1, A2, B.
TOCTreeDataHandler::Nodes TOCTreeDataHandler::flattenedNodes(Expansion expansion) const
{
    clearMarks(nodes);
    Nodes rows;
    appendVisibleNodes(nodes, expansion, rows);
    return rows;
}

// --- the model -------------------------------------------------------------------

TableOfContentsViewModel2::TableOfContentsViewModel2(std::shared_ptr<tessellor::Book> book, QObject *parent)
    : QObject(parent)
    , book(std::move(book))
{
    loadTableOfContents();
}

TableOfContentsViewModel2::~TableOfContentsViewModel2() = default;

QCoro::Task<> TableOfContentsViewModel2::loadTableOfContents()
{
    // The flat list doubles as the sign of a finished load, so a failed one, which leaves it
    // unset, can be tried again.
    if (_flattenedTOC)
        co_return;
    if (m_loading) {
        // One load at a time: a later caller waits for the running one.
        co_await base::nextSignal(this, &TableOfContentsViewModel2::loadFinished);
        co_return;
    }
    co_await load();
}

QCoro::Task<> TableOfContentsViewModel2::load()
{
    // The model may be deleted while the load is suspended, so no member may be touched after the
    // await until this pointer is checked.
    QPointer<TableOfContentsViewModel2> self(this);
    m_loading = true;
    ++m_loadCount;
    state.send(TOCState::loading);
    std::shared_ptr<tessellor::QNTableOfContentsCollection> collection;
    bool failed = false;
    // The local copy keeps the book alive through the await even if the model goes away.
    const auto loaded = book;
    if (!loaded) {
        failed = true;
        Log::general().error("Unable to load table of contents");
    } else {
        try {
            collection = co_await loaded->loadTableOfContents();
        } catch (const std::exception &error) {
            failed = true;
            Log::general().error("Error loading table of contents: {}", error.what());
        }
    }
    if (!self)
        co_return;
    // A load that ends without an exception but yields no collection counts as failed too.
    if (!failed && !collection) {
        failed = true;
        Log::general().error("Unable to load table of contents");
    }
    if (failed) {
        state.send(TOCState::error);
    } else {
        auto tokens = collection->tokensForLevel(3);
        if (tokens.isEmpty())
            tokens = collection->tokens(1);
        // Stored before the tree is looked at, so contents without top-level entries end as
        // invalidTOC and are still not loaded again.
        _flattenedTOC = FlattenedTOC { collection, tokens };
        // This root and the entries it makes last only for this block; the nodes hold copies of
        // what they need.
        const TableOfContentsItemViewModel2 root(-1, tessellor::QNTableOfContentsToken::initWithId(0), collection);
        if (collection->hasChildren(root.token)) {
            dataHandler.nodes = dataHandler.buildNodes(root);
            dataHandler.initialNodes = dataHandler.nodes;
            // Rows go out before the state, so a listener that reacts to hasValidTOC already finds
            // them in items.
            items.send(dataHandler.flattenedNodes(TOCTreeDataHandler::Expansion::keep));
            state.send(TOCState::hasValidTOC);
        } else {
            state.send(TOCState::invalidTOC);
        }
    }
    // Cleared before the signal, so that a slot calling loadTableOfContents() after a failure
    // starts a new load instead of waiting for one that has ended.
    m_loading = false;
    emit loadFinished();
}

} // namespace pagemoor
