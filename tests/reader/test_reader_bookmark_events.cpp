// The observer of a book's user bookmarks: the bookmarks on the turn after it
// starts and after each change, only those inside its filter's ranges, and a
// new filter taking effect on the next turn.
#include "highlights/HighlightsTesting.h"

#include "app/reader/UserBookmarkEventsObserver.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "support/Waits.h"

using namespace highlightstest;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new HighlightsEnvironment);

tessellor::QNBookLocation at(int paragraph)
{
    return *tessellor::QNBookLocation::fromText(QStringLiteral("epubcfi(/6/4[ch1]!/4/%1/1:0)").arg(2 * paragraph));
}

} // namespace

TEST(UserBookmarkEvents, TellTheBooksBookmarksAfterEachChangeWithinTheFilter)
{
    HighlighterWorld world({ QStringLiteral("Yellow") }, { Color::yellow });
    const auto book = world.user->book(QStringLiteral("book-1"));
    book->makeUserBookmark(at(1));
    UserBookmarkEventsObserver observer(book);
    int told = 0;
    std::shared_ptr<tessellor::QNBookmarkCollection> last;
    auto subscription = observer.bookmarks.publisher().dropFirst().sink(
        [&](const std::shared_ptr<tessellor::QNBookmarkCollection> &collection) {
            ++told;
            last = collection;
        });
    EXPECT_EQ(told, 0) << "never inside the constructor";
    ASSERT_TRUE(testsupport::waitFor([&] { return told == 1; }, 5000));
    EXPECT_EQ(last->tokens().size(), 1);
    book->makeUserBookmark(at(5));
    ASSERT_TRUE(testsupport::waitFor([&] { return told == 2; }, 5000));
    EXPECT_EQ(last->tokens().size(), 2);
    // Nothing reported keeps what was.
    observer.notifyChanged(nullptr);
    EXPECT_EQ(observer.bookmarks.value(), last);

    // Only the bookmarks inside the filter's ranges, from the next turn on.
    const auto range = tessellor::QNBookTextRange::between(at(4), at(6), QStringLiteral("the fifth"));
    ASSERT_TRUE(range);
    observer.setFilter({ *range });
    ASSERT_TRUE(testsupport::waitFor([&] { return told == 3; }, 5000));
    EXPECT_EQ(last->tokens().size(), 1);
    book->makeUserBookmark(at(9));
    ASSERT_TRUE(testsupport::waitFor([&] { return told == 4; }, 5000));
    EXPECT_EQ(last->tokens().size(), 1) << "the new one lies outside";
}
