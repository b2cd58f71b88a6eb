// Storage entities: typed attributes, children, paths, batches.
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tessellor;

namespace {

// Holds an open store and its root for each test. Entities a test keeps in its own variables
// belong to the store that was open when they were obtained, so they must be fetched again after
// reopen().
class StorageEntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("store.sqlite"));
        reopen();
    }

    // Closes the store and opens the file again: what a restart sees.
    void reopen()
    {
        // The pointer is null on the first call, from SetUp. Later the old store has to be closed
        // before the file is opened again, since a second owner is refused while the first is
        // open.
        if (m_db)
            m_db->close();
        m_db = StorageDatabase::open(m_path, StorageDatabase::UpgradePolicy::perform);
        // The root belongs to one opened store, so it is replaced together with it; keeping the
        // old one would leave the tests with a dead entity.
        m_root = m_db->root();
    }

    // Members are destroyed in reverse order, so the root and the store go first and the directory
    // is deleted last. Moving this below m_db would remove the file under an open store.
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<StorageDatabase> m_db;
    std::shared_ptr<StorageEntity> m_root;
};

} // namespace

TEST_F(StorageEntityTest, UnsetAttributesReadAsNeutralValues)
{
    // A getter cannot tell an unset attribute from one set to the neutral value; only hasAttribute
    // can. Removing something that is not there answers false and is not an error.
    EXPECT_FALSE(m_root->getBool("missing"));
    EXPECT_EQ(m_root->getInt("missing"), 0);
    EXPECT_EQ(m_root->getFloat("missing"), 0.0);
    EXPECT_TRUE(m_root->getText("missing").isEmpty());
    EXPECT_TRUE(m_root->getBinary("missing").isEmpty());
    EXPECT_FALSE(m_root->hasAttribute("missing"));
    EXPECT_FALSE(m_root->removeAttribute("missing"));
}

TEST_F(StorageEntityTest, TypedAttributesSurviveReopening)
{
    // The explicit length of 6 keeps the zero bytes, at which a plain C string would end. They
    // check that binary values are stored by length.
    const QByteArray bytes("\x00\x01\xff\x00zz", 6);
    // Combines characters outside ASCII with quotes and SQL. A value pasted into a statement,
    // instead of being bound to it, would break the statement here.
    const QString text = QStringLiteral("Grüße, 本 — 'quotes' \"and\" ; DROP TABLE entity; --");
    auto child = m_root->getOrCreateChild("prefs");
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->setBool(true, "b"));
    // The lowest 64-bit integer would not survive a detour through a 32-bit type.
    EXPECT_TRUE(child->setInt(std::numeric_limits<std::int64_t>::min(), "i"));
    // The value is a power of two, so it is exact in binary and can be compared with == after the
    // round trip.
    EXPECT_TRUE(child->setFloat(-0.125, "f"));
    EXPECT_TRUE(child->setText(text, "t"));
    EXPECT_TRUE(child->setBinary(bytes, "y"));
    // An empty array and, below, a null string are values that were set. After reopening they must
    // still count as present, although their getters return the same as for a missing key.
    EXPECT_TRUE(child->setBinary(QByteArray(), "empty"));
    EXPECT_TRUE(child->setText(QString(), "emptyText"));

    // Drops the entity of the old store; the one used below comes from the reopened file.
    child.reset();
    reopen();
    child = m_root->find("prefs");
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->getBool("b"));
    EXPECT_EQ(child->getInt("i"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(child->getFloat("f"), -0.125);
    EXPECT_EQ(child->getText("t"), text);
    EXPECT_EQ(child->getBinary("y"), bytes);
    EXPECT_TRUE(child->hasAttribute("empty"));
    EXPECT_TRUE(child->getBinary("empty").isEmpty());
    EXPECT_TRUE(child->hasAttribute("emptyText"));
}

TEST_F(StorageEntityTest, ReadsAcrossKinds)
{
    // What each getter gives for a value stored through another setter.
    struct Case {
        const char *what;
        std::function<void(StorageEntity &)> store;
        bool asBool;
        std::int64_t asInt;
        double asFloat;
        QString asText;
        QByteArray asBinary;
    };
    // Kept in a variable so that the table can use it both as the stored value and as the expected
    // one.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Booleans and numbers convert into one another, while text and binary convert to nothing
    // else: the text "12" reads as integer 0 and as empty binary. Floats lose their fraction
    // towards zero, so -2.75 gives -2. Values with no 64-bit integer, such as 1e300 and NaN, give
    // 0 as an integer yet still read as true.
    const std::vector<Case> cases = {
        {"bool true", [](StorageEntity &e) { e.setBool(true, "k"); }, true, 1, 1.0, {}, {}},
        {"int 7", [](StorageEntity &e) { e.setInt(7, "k"); }, true, 7, 7.0, {}, {}},
        {"int 0", [](StorageEntity &e) { e.setInt(0, "k"); }, false, 0, 0.0, {}, {}},
        {"float 2.75", [](StorageEntity &e) { e.setFloat(2.75, "k"); }, true, 2, 2.75, {}, {}},
        {"float -2.75", [](StorageEntity &e) { e.setFloat(-2.75, "k"); }, true, -2, -2.75, {}, {}},
        {"float 1e300", [](StorageEntity &e) { e.setFloat(1e300, "k"); }, true, 0, 1e300, {}, {}},
        {"float nan", [nan](StorageEntity &e) { e.setFloat(nan, "k"); }, true, 0, nan, {}, {}},
        {"text", [](StorageEntity &e) { e.setText("12", "k"); }, false, 0, 0.0, "12", {}},
        {"binary", [](StorageEntity &e) { e.setBinary("12", "k"); }, false, 0, 0.0, {}, "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int round = 0; round < 2; ++round) {
            // The description doubles as the child's name, so the cases do not share an entity. In
            // the second round the same call returns the child stored in the first.
            auto entity = m_root->getOrCreateChild(c.what);
            if (round == 0)
                c.store(*entity);
            EXPECT_EQ(entity->getBool("k"), c.asBool);
            EXPECT_EQ(entity->getInt("k"), c.asInt);
            // NaN is not equal to itself, so EXPECT_EQ would fail even for a correct result.
            if (std::isnan(c.asFloat))
                EXPECT_TRUE(std::isnan(entity->getFloat("k")));
            else
                EXPECT_EQ(entity->getFloat("k"), c.asFloat);
            EXPECT_EQ(entity->getText("k"), c.asText);
            EXPECT_EQ(entity->getBinary("k"), c.asBinary);
            EXPECT_TRUE(entity->hasAttribute("k"));
            entity.reset();
            // The second round reads what the store kept, not the cache.
            reopen();
        }
    }
}

TEST_F(StorageEntityTest, OverwriteChangesKindAndRemoveForgets)
{
    // A key holds one value with one kind. Writing the integer replaces the text altogether, which
    // is why getText is empty afterwards and does not return the old string.
    EXPECT_TRUE(m_root->setText("text", "k"));
    EXPECT_TRUE(m_root->setInt(5, "k"));
    EXPECT_TRUE(m_root->getText("k").isEmpty());
    EXPECT_EQ(m_root->getInt("k"), 5);
    EXPECT_TRUE(m_root->setInt(5, "k")); // same value again
    EXPECT_TRUE(m_root->setBool(false, "other"));
    // The first removal reports true and the second false, because by then the key is gone.
    EXPECT_TRUE(m_root->removeAttribute("k"));
    EXPECT_FALSE(m_root->hasAttribute("k"));
    EXPECT_FALSE(m_root->removeAttribute("k"));
    // Repeats the checks on the file, so a removal that reached only the cache would be noticed.
    reopen();
    EXPECT_FALSE(m_root->hasAttribute("k"));
    EXPECT_EQ(m_root->getInt("k"), 0);
    // The stored value is false, which getBool would also give for a missing key. Presence is the
    // only evidence that removing one key left the other in place.
    EXPECT_TRUE(m_root->hasAttribute("other"));
}

TEST_F(StorageEntityTest, KeysAndNamesAreExactAndCaseSensitive)
{
    m_root->setInt(1, "Key");
    m_root->setInt(2, "key");
    // The leading space belongs to the key. Trimming would make this write overwrite the one
    // before it, and "key" would then read 3.
    m_root->setInt(3, " key");
    EXPECT_EQ(m_root->getInt("Key"), 1);
    EXPECT_EQ(m_root->getInt("key"), 2);
    EXPECT_EQ(m_root->getInt(" key"), 3);
    auto upper = m_root->getOrCreateChild("Book");
    auto lower = m_root->getOrCreateChild("book");
    ASSERT_TRUE(upper && lower);
    // Two shared pointers compare by object, so this shows two separate entities and not merely
    // two handles to one.
    EXPECT_NE(upper, lower);
    EXPECT_EQ(m_root->childCount(), 2);
    EXPECT_EQ(upper->name(), "Book");
}

TEST_F(StorageEntityTest, ChildrenKeepCreationOrder)
{
    // The names are in no sorted order, and one of them is a digit. A store that ordered children
    // by name would be caught by the list comparison.
    const QStringList names = {"zeta", "alpha", "BookStateEntity_42", "mid", "0"};
    for (const QString &name : names)
        ASSERT_TRUE(m_root->getOrCreateChild(name));
    // Asking again returns the existing child and changes nothing.
    auto again = m_root->getOrCreateChild("alpha");
    EXPECT_EQ(again, m_root->getChild(1));
    EXPECT_EQ(m_root->childCount(), names.size());

    // Reads m_root afresh on each call, so the same function serves before and after reopen()
    // replaces the root.
    auto namesNow = [this] {
        QStringList result;
        for (int i = 0; i < m_root->childCount(); ++i)
            result << m_root->getChild(i)->name();
        return result;
    };
    EXPECT_EQ(namesNow(), names);
    // Removing the child at index 2 moves the later ones up, and "late" joins at the end as index
    // 4. The gap is not reused.
    EXPECT_TRUE(m_root->removeChild("BookStateEntity_42"));
    m_root->getOrCreateChild("late");
    const QStringList expected = {"zeta", "alpha", "mid", "0", "late"};
    EXPECT_EQ(namesNow(), expected);
    again.reset();
    reopen();
    EXPECT_EQ(namesNow(), expected);
    // Five children are left, so indexes 0 to 4 are valid. One step outside on either side gives a
    // null pointer, as does asking for a child without a name.
    EXPECT_FALSE(m_root->getChild(-1));
    EXPECT_FALSE(m_root->getChild(5));
    EXPECT_FALSE(m_root->getOrCreateChild(QString()));
}

TEST_F(StorageEntityTest, FindFollowsPathsAndCreatesNothing)
{
    auto c = m_root->getOrCreateChild("a")->getOrCreateChild("b")->getOrCreateChild("c");
    // A slash is allowed in a child's name, but find() splits its argument there. Such a child can
    // be reached by index or by getOrCreateChild and not by path, as the table below expects.
    m_root->getOrCreateChild("with/slash");
    struct Case {
        const char *path;
        const char *foundName; // nullptr: nothing found
    };
    // Every segment must name a child of the entity reached so far. An empty segment, from a
    // leading, trailing or doubled slash, matches nothing, and ".." is an ordinary name without
    // special meaning. "b" fails because the search does not look deeper than the path says.
    const Case cases[] = {
        {"a", "a"},       {"a/b", "b"},   {"a/b/c", "c"},   {"", nullptr},           {"/a", nullptr},
        {"a/", nullptr},  {"a//b", nullptr}, {"b", nullptr}, {"a/missing", nullptr}, {"a/b/c/d", nullptr},
        {"A", nullptr},   {"with/slash", nullptr}, {"..", nullptr}, {"a/../a", nullptr},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.path);
        auto found = m_root->find(test.path);
        if (test.foundName) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->name(), test.foundName);
        } else {
            EXPECT_FALSE(found);
        }
    }
    EXPECT_EQ(m_root->find("a/b/c"), c);
    // The root has only "a" and "with/slash", so failed lookups such as "a/missing" or "a/b/c/d"
    // left no children behind.
    EXPECT_EQ(m_root->childCount(), 2);
    EXPECT_EQ(m_root->find("a")->childCount(), 1);
    EXPECT_EQ(c->childCount(), 0);
}

TEST_F(StorageEntityTest, RemovingAChildRemovesItsSubtree)
{
    auto book = m_root->getOrCreateChild("book");
    // The handle is two levels below the removed child, so the test covers the whole subtree and
    // not just direct children.
    auto deep = book->getOrCreateChild("x")->getOrCreateChild("y");
    deep->setText("kept?", "t");
    book->setInt(3, "n");
    auto sibling = m_root->getOrCreateChild("sibling");
    sibling->setInt(9, "n");

    EXPECT_TRUE(m_root->removeChild("book"));
    EXPECT_FALSE(m_root->removeChild("book"));
    // Entities handed out before are dead, not silently detached.
    EXPECT_FALSE(book->isValid());
    EXPECT_FALSE(deep->isValid());
    // A dead entity answers like one with nothing set and refuses changes through its return
    // values, so a caller that still holds it needs no exception handling.
    EXPECT_TRUE(deep->getText("t").isEmpty());
    EXPECT_FALSE(deep->setText("again", "t"));
    EXPECT_FALSE(deep->getOrCreateChild("z"));
    EXPECT_EQ(sibling->getInt("n"), 9);

    // The same name now gives a new, empty entity.
    auto fresh = m_root->getOrCreateChild("book");
    ASSERT_TRUE(fresh);
    // The old object is still held by the test, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(fresh, book);
    EXPECT_FALSE(fresh->hasAttribute("n"));
    EXPECT_EQ(fresh->childCount(), 0);
    reopen();
    // A subtree that stayed behind in the file would show up here under the new "book", which was
    // given no children.
    EXPECT_FALSE(m_root->find("book/x/y"));
    EXPECT_EQ(m_root->find("sibling")->getInt("n"), 9);
}

TEST_F(StorageEntityTest, ClearRemovesAttributesAndChildren)
{
    auto user = m_root->getOrCreateChild("user");
    user->setBool(true, "flag");
    user->setText("t", "text");
    auto history = user->getOrCreateChild("BookRecentHistoryEntity");
    history->getOrCreateChild("book1")->setInt(1, "n");
    // Clearing empties the entity but keeps it: the handle stays valid and accepts the write of
    // "after" below. Handles to its former children become invalid, as with removeChild.
    user->clearStorageEntity();
    EXPECT_TRUE(user->isValid());
    EXPECT_FALSE(user->hasAttribute("flag"));
    EXPECT_EQ(user->childCount(), 0);
    EXPECT_FALSE(history->isValid());
    user->setInt(2, "after");
    user.reset();
    history.reset();
    reopen();
    auto reopened = m_root->find("user");
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->childCount(), 0);
    EXPECT_FALSE(reopened->hasAttribute("text"));
    EXPECT_EQ(reopened->getInt("after"), 2);
}

TEST_F(StorageEntityTest, OneLiveObjectPerEntity)
{
    auto first = m_root->getOrCreateChild("shared");
    auto second = m_root->find("shared");
    // Equality of the pointers means the same object, so a value written through one handle is
    // seen at once through the other, with no reload in between.
    EXPECT_EQ(first, second);
    first->setInt(4, "n");
    EXPECT_EQ(second->getInt("n"), 4);
    EXPECT_EQ(m_root->getChild(0), first);
}

TEST_F(StorageEntityTest, BatchCommitsTogetherOrNotAtAll)
{
    auto entity = m_root->getOrCreateChild("batch");
    entity->setInt(1, "before");
    {
        // A batch can be started from an entity, as here, or from the store, as in the second
        // block.
        StorageBatch batch(*entity);
        ASSERT_TRUE(batch.isActive());
        for (int i = 0; i < 100; ++i)
            entity->setInt(i, QStringLiteral("k%1").arg(i));
        entity->getOrCreateChild("made in batch");
        EXPECT_TRUE(batch.commit());
    }
    {
        StorageBatch batch(*m_db);
        // These lines cover an overwritten value, a new attribute, a new child with content and a
        // removed child, so undoing has to restore old state as well as drop new state.
        entity->setInt(100, "before");
        entity->setInt(1, "undone");
        entity->getOrCreateChild("undone child")->setInt(1, "n");
        entity->removeChild("made in batch");
        // Going out of scope without commit() undoes all of it.
    }
    // Read before reopening, so this checks what live entities report: cached values and child
    // lists must go back together with the file.
    EXPECT_EQ(entity->getInt("before"), 1);
    EXPECT_FALSE(entity->hasAttribute("undone"));
    EXPECT_FALSE(entity->find("undone child"));
    EXPECT_TRUE(entity->find("made in batch"));
    EXPECT_TRUE(entity->isValid());
    entity.reset();
    reopen();
    auto reopened = m_root->find("batch");
    EXPECT_EQ(reopened->getInt("k99"), 99);
    EXPECT_EQ(reopened->getInt("before"), 1);
    EXPECT_FALSE(reopened->hasAttribute("undone"));
    // The one child is "made in batch": its removal was undone, and "undone child" was not kept.
    EXPECT_EQ(reopened->childCount(), 1);
}

TEST_F(StorageEntityTest, EntitiesMadeInAnUndoneBatchAreGone)
{
    // Declared outside the block so that the handle outlives the batch and can be examined after
    // the undo.
    std::shared_ptr<StorageEntity> undone;
    {
        StorageBatch batch(*m_db);
        undone = m_root->getOrCreateChild("undone");
        undone->setInt(1, "n");
    }
    EXPECT_FALSE(undone->isValid());
    EXPECT_EQ(undone->getInt("n"), 0);
    // The freed row id goes to the next entity, which must be a fresh object
    // with its own name, not the stale one.
    auto next = m_root->getOrCreateChild("next");
    ASSERT_TRUE(next);
    // Holding on to the stale entity keeps its address in use, so a different pointer proves that
    // a new object was made.
    EXPECT_NE(next, undone);
    EXPECT_EQ(next->name(), "next");
    EXPECT_FALSE(next->hasAttribute("n"));
    // Only "next" counts; the undone child must also be gone from the list the root keeps in
    // memory.
    EXPECT_EQ(m_root->childCount(), 1);
}

TEST_F(StorageEntityTest, NestedBatchUndoesOnlyItsOwnWrites)
{
    {
        StorageBatch outer(*m_db);
        m_root->setInt(1, "outer");
        {
            StorageBatch inner(*m_db);
            m_root->setInt(2, "inner");
            // Ends the inner batch explicitly while the outer one stays open. The write made
            // before it, "outer", must survive.
            inner.rollback();
        }
        {
            StorageBatch inner(*m_db);
            m_root->setInt(3, "innerKept");
            // The second inner batch follows a rolled back one inside the same outer batch, so a
            // rollback may not make the outer batch unusable for further nesting.
            EXPECT_TRUE(inner.commit());
        }
        // Checked before the outer commit: the inner rollback takes effect immediately and does
        // not wait for the end of the outer batch.
        EXPECT_FALSE(m_root->hasAttribute("inner"));
        EXPECT_TRUE(outer.commit());
    }
    reopen();
    EXPECT_EQ(m_root->getInt("outer"), 1);
    EXPECT_FALSE(m_root->hasAttribute("inner"));
    EXPECT_EQ(m_root->getInt("innerKept"), 3);
}

TEST_F(StorageEntityTest, ClosedStoreGivesNeutralValuesAndRefusesWrites)
{
    auto child = m_root->getOrCreateChild("c");
    child->setInt(5, "n");
    m_db->close();
    EXPECT_FALSE(child->isValid());
    // The value was set to 5 and could still be in memory. After close() the entity must answer 0
    // and not serve the old value.
    EXPECT_EQ(child->getInt("n"), 0);
    EXPECT_FALSE(child->setInt(6, "n"));
    EXPECT_FALSE(m_root->getOrCreateChild("d"));
    EXPECT_FALSE(m_root->find("c"));
    EXPECT_EQ(m_root->childCount(), 0);
    m_root->clearStorageEntity(); // does nothing, does not crash
    // Starting a batch on a closed store does not throw. isActive() is how the caller learns that
    // nothing will be grouped.
    StorageBatch batch(*m_db);
    EXPECT_FALSE(batch.isActive());
    EXPECT_FALSE(m_db->root());
    // This calls close() a second time on the same store, so closing twice has to be harmless. The
    // 5 read afterwards shows that the refused write of 6 left no trace.
    reopen();
    EXPECT_EQ(m_root->find("c")->getInt("n"), 5);
}

TEST_F(StorageEntityTest, MemoryReleaseKeepsValues)
{
    auto child = m_root->getOrCreateChild("c");
    child->setText("value", "t");
    // The returned handle is dropped at once, so the test holds no object for the grandchild when
    // memory is released. The child count must still be right.
    child->getOrCreateChild("grandchild");
    m_db->releaseMemory();
    // The handle was obtained before the release and is used again without a new lookup, so
    // releasing memory may not invalidate entities in use.
    EXPECT_EQ(child->getText("t"), "value");
    EXPECT_EQ(child->childCount(), 1);
}

TEST(StorageEntityInMemory, WorksWithoutAFile)
{
    // SQLite takes this name as a database in memory. The refuse policy is enough because a new
    // store starts in the current layout and has nothing to upgrade.
    auto db = StorageDatabase::open(QStringLiteral(":memory:"), StorageDatabase::UpgradePolicy::refuse);
    auto root = db->root();
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->getOrCreateChild("x")->setInt(1, "n"));
    // The first handle to "x" was a temporary and is gone, so the value has to come from the store
    // and not from an object the test keeps.
    EXPECT_EQ(root->find("x")->getInt("n"), 1);
    EXPECT_EQ(db->schemaVersion(), StorageDatabase::currentSchemaVersion);
}
