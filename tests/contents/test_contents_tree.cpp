// The contents models of a book, over books written here. The second: one
// load at a time and none after a success, a load again after a failure, the
// flat list of entries, and the expandable tree with the rows it shows as
// chapters open and close. The first: the user's recent contents searches it
// offers, and the user's store that keeps them.
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/contents/TableOfContentsViewModel.h"
#include "app/contents/TableOfContentsViewModel2.h"
#include "highlights/HighlighterUserService.h"

#include "support/EpubWriter.h"
#include "support/Waits.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/platform/UserDataStore.h"

#include <QCoroTask>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;
using testsupport::EpubSection;

namespace {

// Title page; Part One with Chapter 1 (its Section 1.1) and Chapter 2; Part Two.
bool writeBook(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Salt Roads"));
    writer.addSection({ QStringLiteral("title"), QStringLiteral("Title Page"), 1 });
    writer.addSection({ QStringLiteral("p1"), QStringLiteral("Part One"), 1 });
    writer.addSection({ QStringLiteral("c1"), QStringLiteral("Chapter 1"), 2 });
    writer.addSection({ QStringLiteral("s11"), QStringLiteral("Section 1.1"), 3 });
    writer.addSection({ QStringLiteral("c2"), QStringLiteral("Chapter 2"), 2 });
    writer.addSection({ QStringLiteral("p2"), QStringLiteral("Part Two"), 1 });
    return writer.write(path);
}

std::shared_ptr<tessellor::Book> bookAt(const QString &path, const QString &id)
{
    tessellor::BookRecord record;
    record.id = id;
    record.contentKind = tessellor::QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    return tessellor::Book::get(record);
}

QStringList titles(const QList<std::shared_ptr<TOCItemViewModel>> &nodes)
{
    QStringList made;
    for (const auto &node : nodes)
        made << node->title.value_or(QStringLiteral("?")) + QLatin1Char('@') + QString::number(node->nodeLevel.value_or(-1));
    return made;
}

} // namespace

TEST(ContentsTree, LoadsOnceForEveryoneWaitingAndBuildsTheTopLevelRows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("salt.epub"));
    ASSERT_TRUE(writeBook(path));
    const auto book = bookAt(path, QStringLiteral("salt-tree"));
    ASSERT_TRUE(book);

    TableOfContentsViewModel2 model(book);
    EXPECT_EQ(model.state.value(), TOCState::loading);
    // Two more callers while the first load runs: one framework load for all.
    // (The coroutines' lambdas outlive them: they hold what the coroutines use.)
    bool firstDone = false, secondDone = false;
    const auto waitFirst = [&]() -> QCoro::Task<> {
        co_await model.loadTableOfContents();
        firstDone = true;
    };
    const auto waitSecond = [&]() -> QCoro::Task<> {
        co_await model.loadTableOfContents();
        secondDone = true;
    };
    auto first = waitFirst();
    auto second = waitSecond();
    ASSERT_TRUE(testsupport::waitFor([&] { return firstDone && secondDone; }, 20000));
    EXPECT_EQ(model.loadCount(), 1);
    EXPECT_EQ(model.state.value(), TOCState::hasValidTOC);
    ASSERT_TRUE(model.flattenedTOC());
    EXPECT_EQ(model.flattenedTOC()->tokens.size(), 6);

    // The rows are the top-level entries; the same nodes as the tree's.
    EXPECT_EQ(titles(model.items.value()), QStringList({ "Title Page@1", "Part One@1", "Part Two@1" }));
    EXPECT_EQ(model.dataHandler.nodes, model.dataHandler.initialNodes);
    EXPECT_EQ(model.items.value().at(1), model.dataHandler.nodes.at(1));
    // A childless entry has an empty list of children, not none.
    ASSERT_TRUE(model.items.value().at(0)->nodeChildren);
    EXPECT_TRUE(model.items.value().at(0)->nodeChildren->isEmpty());
    EXPECT_EQ(model.items.value().at(1)->parentId, 0);

    // Loaded once, never again.
    bool again = false;
    const auto waitAgain = [&]() -> QCoro::Task<> {
        co_await model.loadTableOfContents();
        again = true;
    };
    auto third = waitAgain();
    ASSERT_TRUE(testsupport::waitFor([&] { return again; }, 5000));
    EXPECT_EQ(model.loadCount(), 1);
}

TEST(ContentsTree, OpeningAndClosingChangeTheRowsShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("salt.epub"));
    ASSERT_TRUE(writeBook(path));
    TableOfContentsViewModel2 model(bookAt(path, QStringLiteral("salt-rows")));
    ASSERT_TRUE(testsupport::waitFor([&] { return model.state.value() == TOCState::hasValidTOC; }, 20000));
    auto &tree = model.dataHandler;
    using Expansion = TOCTreeDataHandler::Expansion;

    EXPECT_EQ(titles(tree.flattenedNodes(Expansion::expand)),
              QStringList({ "Title Page@1", "Part One@1", "Chapter 1@2", "Section 1.1@3", "Chapter 2@2", "Part Two@1" }));
    EXPECT_EQ(titles(tree.flattenedNodes(Expansion::keep)).size(), 6);
    // Closing everything lists the top level, every node closed.
    EXPECT_EQ(titles(tree.flattenedNodes(Expansion::collapse)), QStringList({ "Title Page@1", "Part One@1", "Part Two@1" }));
    // Part One opened again shows its chapters closed: closing reset them.
    const auto partOne = tree.nodes.at(1);
    const auto chapterOne = partOne->nodeChildren->at(0);
    chapterOne->_isExpanded.send(true);
    partOne->_isExpanded.send(false);
    EXPECT_EQ(titles(tree.flattenedNodes(Expansion::keep)).size(), 3);
    EXPECT_EQ(chapterOne->_isExpanded.value(), false);
    partOne->_isExpanded.send(true);
    EXPECT_EQ(titles(tree.flattenedNodes(Expansion::keep)),
              QStringList({ "Title Page@1", "Part One@1", "Chapter 1@2", "Chapter 2@2", "Part Two@1" }));
    // Every flattening clears the marks.
    chapterOne->isMarked = true;
    tree.flattenedNodes(Expansion::keep);
    EXPECT_EQ(chapterOne->isMarked, false);
    // A node whose expansion is none never lists its children.
    partOne->_isExpanded.send(std::nullopt);
    EXPECT_EQ(titles(tree.flattenedNodes(Expansion::keep)).size(), 3);
}

TEST(ContentsTree, AFailedLoadIsTriedAgainOnTheNextCall)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("later.epub"));
    // No file yet: the load fails.
    TableOfContentsViewModel2 model(bookAt(path, QStringLiteral("later-tree")));
    ASSERT_TRUE(testsupport::waitFor([&] { return model.state.value() == TOCState::error; }, 20000));
    EXPECT_FALSE(model.flattenedTOC());
    EXPECT_TRUE(model.items.value().isEmpty());

    ASSERT_TRUE(writeBook(path));
    QList<TOCState> states;
    auto watching = model.state.publisher().sink([&](TOCState state) { states << state; });
    bool done = false;
    const auto waitLoad = [&]() -> QCoro::Task<> {
        co_await model.loadTableOfContents();
        done = true;
    };
    auto loading = waitLoad();
    ASSERT_TRUE(testsupport::waitFor([&] { return done; }, 20000));
    EXPECT_EQ(model.loadCount(), 2);
    EXPECT_EQ(states, QList<TOCState>({ TOCState::error, TOCState::loading, TOCState::hasValidTOC }));
    EXPECT_TRUE(model.flattenedTOC());
}

TEST(ContentsTree, EntriesAskTheCollectionForTheirTitleAndKnowTheirParent)
{
    QList<tessellor::TableOfContentsItem> items;
    tessellor::TableOfContentsItem part;
    part.title = QStringLiteral("Part");
    tessellor::TableOfContentsItem chapter;
    chapter.title = QStringLiteral("Chapter");
    part.children.append(chapter);
    items.append(part);
    auto collection = std::make_shared<tessellor::QNTableOfContentsCollection>(items);
    const TableOfContentsItemViewModel2 root(-1, tessellor::QNTableOfContentsToken::initWithId(0), collection);
    ASSERT_EQ(root.children().size(), 1);
    const auto &first = root.children().at(0);
    EXPECT_EQ(first->parentId, 0);
    EXPECT_EQ(&root.children(), &root.children());
    ASSERT_EQ(first->children().size(), 1);
    EXPECT_EQ(first->children().at(0)->parentId, first->tokenID);
    EXPECT_EQ(root.description(), QStringLiteral(":\n\tPart:\n\t\tChapter:\n"));
    const TableOfContentsItemViewModel2 same(-1, first->token, nullptr);
    EXPECT_TRUE(same == *first);
}

// The account's store keeps its contents searches most recent first, each once.
TEST(ContentsSearches, TheUsersStoreKeepsThemMostRecentFirstEachOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto db = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                               tessellor::StorageDatabase::UpgradePolicy::perform);
    ASSERT_TRUE(db);
    const auto entity = db->root()->getOrCreateChild(QStringLiteral("account-1"));
    tessellor::UserDataStore store(entity);
    EXPECT_TRUE(store.recentTocSearches(10).isEmpty());
    for (const char *search : { "harbour", "salt", "  ", "harbour", "roads" })
        store.addRecentTocSearch(QString::fromLatin1(search));
    EXPECT_EQ(store.recentTocSearches(10), QStringList({ "roads", "harbour", "salt" }));
    EXPECT_EQ(store.recentTocSearches(2), QStringList({ "roads", "harbour" }));
    EXPECT_TRUE(store.recentTocSearches(0).isEmpty());
    // Kept in the account's entity: another store of it reads the same.
    EXPECT_EQ(tessellor::UserDataStore(entity).recentTocSearches(10), QStringList({ "roads", "harbour", "salt" }));
    db->close();
    // And after a restart: the file opened again holds them, in their order.
    auto reopened = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                                     tessellor::StorageDatabase::UpgradePolicy::perform);
    ASSERT_TRUE(reopened);
    tessellor::UserDataStore restarted(reopened->root()->getOrCreateChild(QStringLiteral("account-1")));
    EXPECT_EQ(restarted.recentTocSearches(10), QStringList({ "roads", "harbour", "salt" }));
    EXPECT_TRUE(tessellor::UserDataStore(reopened->root()->getOrCreateChild(QStringLiteral("account-2")))
                    .recentTocSearches(10).isEmpty()) << "another account's store is its own";
    reopened->close();
}

// The list model offers the user's recent contents searches as the user's
// store had them when it was made: at most ten, the same list twice; none
// without a store.
TEST(ContentsList, OffersTheUsersRecentContentsSearchesAsTheStoreHadThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("salt.epub"));
    ASSERT_TRUE(writeBook(path));
    auto db = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                               tessellor::StorageDatabase::UpgradePolicy::perform);
    ASSERT_TRUE(db);
    const auto entity = db->root()->getOrCreateChild(QStringLiteral("account-1"));
    auto service = std::make_shared<highlightstest::HighlighterUserService>(
        tessellor::UserAnnotations::forEntity(entity, {}, {}));
    const auto offered = [&](const QString &id) {
        DependencyScope scope([&](DependencyValues &values) { values.set<UserServiceKey>(service); });
        TableOfContentsViewModel model(bookAt(path, id));
        QStringList recent, filtered;
        auto a = model.recentTOCSearches().sink([&](const QStringList &list) { recent = list; });
        auto b = model.filteredRecentTOCSearches().sink([&](const QStringList &list) { filtered = list; });
        EXPECT_EQ(recent, filtered);
        return recent;
    };
    EXPECT_TRUE(offered(QStringLiteral("salt-none")).isEmpty()) << "a user service without a store";
    service->store = std::make_shared<tessellor::UserDataStore>(entity);
    EXPECT_TRUE(offered(QStringLiteral("salt-empty")).isEmpty());
    for (int i = 1; i <= 12; ++i)
        service->store->addRecentTocSearch(QStringLiteral("search %1").arg(i));
    const QStringList recent = offered(QStringLiteral("salt-twelve"));
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("search 12"));
    EXPECT_EQ(recent.last(), QStringLiteral("search 3"));
    service.reset();
    db->close();
}
