// The book histories and the saved frames of windows: what they store, how
// they read it back and what a snapshot and a merge leave behind.
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/windows/BookHistory.h"
#include "app/windows/SecondaryWindowStateManager.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <variant>

using namespace pagemoor;

namespace {

// A store in memory with the semantics of the anonymous user's entity.
struct MemoryStore
{
    // One map serves all value types, so writing a key with another type replaces what it held,
    // and a typed getter then falls back to its default instead of converting.
    std::map<QString, std::variant<bool, qint64, double, QString>> values;

    // Every call builds a new client over the same map, so a test can read or change through one
    // client what another wrote. The functions hold a pointer to this store, which must therefore
    // stay in place and outlive each client made from it.
    AnonymousUserStorageEntityClient client()
    {
        AnonymousUserStorageEntityClient c;
        c.getBool = [this](const QString key) {
            auto it = values.find(key);
            return it != values.end() && std::holds_alternative<bool>(it->second) && std::get<bool>(it->second);
        };
        c.setBool = [this](bool value, const QString key) { values[key] = value; };
        // A missing key and a value of another type both read as 0. A number set with setFloat is
        // a double here, so getInt does not see it.
        c.getInt = [this](const QString key) -> qint64 {
            auto it = values.find(key);
            return it != values.end() && std::holds_alternative<qint64>(it->second) ? std::get<qint64>(it->second) : 0;
        };
        c.setInt = [this](qint64 value, const QString key) { values[key] = value; };
        c.getFloat = [this](const QString key) -> double {
            auto it = values.find(key);
            return it != values.end() && std::holds_alternative<double>(it->second) ? std::get<double>(it->second) : 0;
        };
        c.setFloat = [this](double value, const QString key) { values[key] = value; };
        c.getText = [this](const QString key) {
            auto it = values.find(key);
            return it != values.end() && std::holds_alternative<QString>(it->second) ? std::get<QString>(it->second)
                                                                                     : QString();
        };
        c.setText = [this](const QString value, const QString key) { values[key] = value; };
        // Tells a key that was never written, or was removed, from one that holds a default: after
        // setFloat(0, key) this is true, while getFloat gives 0 in both cases.
        c.hasAttribute = [this](const QString key) { return values.count(key) > 0; };
        c.removeAttribute = [this](const QString key) { values.erase(key); };
        return c;
    }
};

class WindowState : public ::testing::Test
{
protected:
    // The client has to be in place before a test body builds its manager, which takes no store as
    // an argument. What the manager writes then lands in m_store, where the test can look at the
    // raw keys.
    void SetUp() override
    {
        m_scope = std::make_unique<DependencyScope>(
            [this](DependencyValues &values) { values.set<AnonymousUserStorageEntityClient>(m_store.client()); });
    }

    // Declared before m_scope so that it is destroyed after it: the client held by the scope
    // points into this store.
    MemoryStore m_store;
    std::unique_ptr<DependencyScope> m_scope;
    // A single screen, so 0 is the only index that exists; the tests use 3 and 5 for screens that
    // are gone.
    const QList<QRect> m_screens { QRect(0, 0, 1600, 1200) };
};

TEST_F(WindowState, BookWindowFramesAreFittedListedOnceAndReadBack)
{
    SecondaryWindowStateManager manager;
    manager.saveBookWindow("book-1", QRect(10, 20, 300, 200), 0, true);
    // The second save under the same id replaces the frame and must not add the id to the stored
    // list again.
    manager.saveBookWindow("book-1", QRect(20, 30, 300, 200), 0, true);
    EXPECT_EQ(m_store.client().getText(SecondaryWindowStateManager::bookListKey), QStringLiteral("book-1"));
    ASSERT_TRUE(manager.savedBookWindowFrame("book-1"));
    EXPECT_EQ(*manager.savedBookWindowFrame("book-1"), QRect(20, 30, 300, 200));
    EXPECT_TRUE(manager.hasSavedBookWindow("book-1"));
    EXPECT_FALSE(manager.hasSavedBookWindow("book-2"));
    // An entry whose width is 0 gives no frame.
    m_store.client().setFloat(0, "sec-book-book-1-width");
    EXPECT_FALSE(manager.hasSavedBookWindow("book-1"));
}

TEST_F(WindowState, FramesAreFittedOntoTheirScreenOrThePrimaryOne)
{
    struct Case
    {
        const char *what;
        int screen;
        QRect frame;
        QRect expected;
    };
    // The edges are treated differently. At the right edge of a present screen the left side stays
    // and the width shrinks: 1600 - 1500 leaves 100. At the bottom the height stays and the window
    // moves: 1200 - 200 gives a top of 1000. For a missing screen the width is kept too, and the
    // window moves left to 1600 - 300 = 1300.
    const Case cases[] = {
        { "inside stays", 0, QRect(10, 10, 300, 200), QRect(10, 10, 300, 200) },
        { "past the right edge is narrowed", 0, QRect(1500, 10, 300, 200), QRect(1500, 10, 100, 200) },
        { "past the bottom comes up", 0, QRect(10, 1100, 300, 200), QRect(10, 1000, 300, 200) },
        { "above the top comes down", 0, QRect(10, -50, 300, 200), QRect(10, 0, 300, 200) },
        { "a screen that is gone: onto the primary one", 3, QRect(2000, 10, 300, 200), QRect(1300, 10, 300, 200) },
        { "larger than the screen: as large as it", 0, QRect(-10, 0, 2000, 1400), QRect(0, 0, 1600, 1200) },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SecondaryWindowStateManager::resolveFrame(c.screen, m_screens, c.frame), c.expected) << c.what;
}

TEST_F(WindowState, LibraryWindowFrameIsKeptAsItWasAndFittedWhenRead)
{
    SecondaryWindowStateManager manager;
    EXPECT_FALSE(manager.savedMainWindowFrame(m_screens));
    // The frame would end at 1400 + 500 = 1900 on a screen 1600 wide. Saving leaves it alone; the
    // fitting happens on reading, and there the library takes the full width instead of being cut
    // to the 200 that remain.
    manager.saveMainWindowFrame(QRect(1400, 20, 500, 400), 0);
    EXPECT_EQ(m_store.client().getFloat("window-pos-minX"), 1400.0) << "stored as it was";
    // Wider than what is left of the screen: the screen's whole width from its left edge.
    EXPECT_EQ(*manager.savedMainWindowFrame(m_screens), QRect(0, 20, 1600, 400));
    // Screen 5 is not in the list, but 20 + 500 = 520 fits the first screen, so the frame comes
    // back unchanged.
    manager.saveMainWindowFrame(QRect(20, 20, 500, 400), 5);
    EXPECT_EQ(*manager.savedMainWindowFrame(m_screens), QRect(20, 20, 500, 400)) << "a missing screen: the first";
}

TEST_F(WindowState, SnapshotKeepsSeparateWindowsOnlyAndMergeForgetsThem)
{
    SecondaryWindowStateManager manager;
    // This id is in the store but not among the windows below, so a snapshot has to drop it.
    manager.saveBookWindow("gone", QRect(10, 10, 300, 300), 0, true);
    const QRect library(0, 0, 1200, 900);
    std::vector<WindowSnapshotEntry> windows;
    windows.push_back({ WindowSnapshotEntry::Kind::library, {}, {}, 0, std::nullopt, library, 0, false });
    // A book shown as a tab carries the library's own frame and the flag true; it is no separate
    // window and must not be listed.
    windows.push_back({ WindowSnapshotEntry::Kind::book, "tab", {}, 0, std::nullopt, library, 0, true });
    windows.push_back({ WindowSnapshotEntry::Kind::book, "own", {}, 0, std::nullopt, QRect(40, 40, 600, 500), 0, false });
    // Differs from "own" in nothing but its id and its frame, which is within a pixel of the
    // library's. Such a book window is left out of the list as well.
    windows.push_back({ WindowSnapshotEntry::Kind::book, "over", {}, 0, std::nullopt, QRect(1, 1, 1200, 899), 0, false });
    windows.push_back({ WindowSnapshotEntry::Kind::flashcardReview, "own", "Deck|One_Two", 0, std::nullopt,
                        QRect(50, 50, 400, 300), 0, false });
    windows.push_back({ WindowSnapshotEntry::Kind::figureViewer, "own", {}, 4, QStringLiteral("images/f.png"),
                        QRect(60, 60, 400, 300), 0, false });

    manager.saveAllWindowStates(false, windows);
    EXPECT_TRUE(manager.hasSavedBookWindow("gone")) << "nothing happens while nobody is signed in";

    manager.saveAllWindowStates(true, windows);
    EXPECT_EQ(manager.idList(SecondaryWindowStateManager::bookListKey), QStringList { "own" });
    // Checks the entry's own attribute, since taking the id off the list would still leave its
    // frame values behind in the store.
    EXPECT_FALSE(m_store.client().hasAttribute("sec-book-gone-screen")) << "entries of closed windows go";
    const SavedWindowStates states = manager.loadAllSavedStates();
    ASSERT_EQ(states.flashcards.size(), 1u);
    // The deck keeps its stored form and is found by it.
    EXPECT_EQ(states.flashcards.front().safeDeckTitle, QStringLiteral("Deck_One_Two"));
    // The bar was stored as an underscore, so "Deck_One_Two" no longer tells which underscores
    // were bars. The lookup takes the original title and has to convert it the same way as the
    // save did.
    EXPECT_TRUE(manager.savedFlashcardWindowFrame("own", "Deck|One_Two"));
    ASSERT_EQ(states.figures.size(), 1u);
    EXPECT_EQ(states.figures.front().figureIndex, 4);
    EXPECT_EQ(states.figures.front().figurePath, QStringLiteral("images/f.png"));

    manager.handleMergeAllWindows();
    EXPECT_FALSE(manager.hasSavedBookWindow("own"));
    EXPECT_TRUE(manager.loadAllSavedStates().figures.empty());
    EXPECT_TRUE(manager.isMergeSuppressed());
    // The same windows and the same signed-in state as in the earlier snapshot, so only the
    // suppression set by the merge can keep "own" off the list.
    manager.saveAllWindowStates(true, windows);
    EXPECT_TRUE(manager.idList(SecondaryWindowStateManager::bookListKey).isEmpty())
        << "after a merge, separate book windows wait for the next launch";
    // Lifting the suppression brings nothing back by itself; the frame returns with the next
    // snapshot.
    manager.clearMergeSuppression();
    manager.saveAllWindowStates(true, windows);
    EXPECT_TRUE(manager.hasSavedBookWindow("own"));
}

// Runs the history on a real database file, so entries pass through actual storage. A failed
// assertion in SetUp keeps the test body from running with a null entity.
class History : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_database = tessellor::StorageDatabase::open(m_dir.filePath("store.sqlite"),
                                                      tessellor::StorageDatabase::UpgradePolicy::perform);
        ASSERT_TRUE(m_database);
        m_entity = m_database->root()->getOrCreateChild("BookOpenHistoryEntity");
        ASSERT_TRUE(m_entity);
    }

    static std::shared_ptr<tessellor::Book> book(const QString &id)
    {
        tessellor::BookRecord record;
        record.id = id;
        return tessellor::Book::get(record);
    }

    // Declared first so that it is destroyed last: the entity and the database are released before
    // the directory with their file is removed.
    QTemporaryDir m_dir;
    std::shared_ptr<tessellor::StorageDatabase> m_database;
    std::shared_ptr<tessellor::StorageEntity> m_entity;
};

TEST_F(History, EntriesResolveAgainstTheBooksHandedOver)
{
    BookHistory history(m_entity, "BookOpenHistoryEntity");
    history.add("a");
    history.add("b");
    history.add("a");
    // An id holding the history's name still resolves: only the leading name is taken off.
    history.add("xBookOpenHistoryEntityy");
    history.add("not-in-library");
    // Adding "a" a second time neither repeats it nor moves it behind "b". Taking the history's
    // name out everywhere, not just at the front, would turn the third id into "xy", which matches
    // no book.
    EXPECT_EQ(history.storedIds(), (QStringList { "a", "b", "xBookOpenHistoryEntityy", "not-in-library" }));
    EXPECT_TRUE(history.historyBooks().empty()) << "no books handed over yet";
    history.setBooks({ book("a"), book("b"), book("xBookOpenHistoryEntityy") });
    QStringList resolved;
    for (const auto &found : history.historyBooks())
        resolved << found->id();
    EXPECT_EQ(resolved, (QStringList { "a", "b", "xBookOpenHistoryEntityy" }));
    EXPECT_EQ(history.storedIds().size(), 4) << "an entry of a book gone stays stored";

    history.setFocusedBookId("b");
    // A second history on the same entity sees the focused id, so it is kept in the entity and not
    // just in the object that set it.
    EXPECT_EQ(BookHistory(m_entity, "BookOpenHistoryEntity").focusedBookId(), QStringLiteral("b"));
    history.remove("b");
    EXPECT_FALSE(history.storedIds().contains("b"));
    history.clear();
    // The books handed over are still set, so the empty result comes from the stored entries being
    // gone.
    EXPECT_TRUE(history.historyBooks().empty());

    // Without an entity, adding and focusing do nothing and reading gives empty results, so
    // callers need no check of their own.
    BookHistory none(nullptr, "BookOpenHistoryEntity");
    none.add("a");
    none.setFocusedBookId("a");
    EXPECT_TRUE(none.focusedBookId().isEmpty());
    EXPECT_TRUE(none.storedIds().isEmpty());
}

} // namespace
