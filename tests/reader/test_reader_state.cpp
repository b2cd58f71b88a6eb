// The reader's stored state and small rules: the book's interface state, the
// keyboard page-turn queue, the messages of books that cannot open, the book
// model's texts, the slider and page-label rules.
#include "ReaderStore.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/KeyboardPageTurnQueue.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/ReadingPosition.h"
#include "app/reader/TessellorCoordinator.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookOpenError.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include "support/Waits.h"

#include <QLocale>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

using readertest::StoreTest;

} // namespace

// Nothing is written before these reads, so each getter has to answer from its own fallback. The
// flags don't share one: the three show and follow settings checked here start true, as does
// opening the table of contents, while the has-seen flags start false.
TEST_F(StoreTest, ANewBookHasTheDefaultsOfEveryValue)
{
    const BookState state(QStringLiteral("book-1"));
    EXPECT_EQ(state.getOpenPanel(), TrailingPanelType::none);
    EXPECT_FALSE(state.getScale());
    EXPECT_FALSE(state.getFitWidth());
    EXPECT_FALSE(state.getFitHeight());
    EXPECT_TRUE(state.showTOCOnOpen());
    EXPECT_FALSE(state.gutterExpanded());
    EXPECT_EQ(state.recentSearches(), QString());
    EXPECT_TRUE(state.showDrillwiseNudgeForEachQuestion());
    EXPECT_TRUE(state.showDrillwiseInReader());
    EXPECT_TRUE(state.followDisplayForBackgroundColor());
    EXPECT_FALSE(state.userHasSeenBookmarkTooltip());
    EXPECT_FALSE(state.userHasSeenDrillwiseAAPopover());
    EXPECT_FALSE(state.userHasSeenDrillwiseGutterCard());
    EXPECT_FALSE(state.userHasSeenDrillwiseDisabledByPub());
    EXPECT_FALSE(state.userHasSeenAIVoicesOnboarding());
    EXPECT_FALSE(state.userHasSeenAIVoicesEnabled());
    // The fallback comes from the caller here: 434 comes back because no width is stored under the
    // key, not because the state knows a default width.
    EXPECT_EQ(state.getInt(BookState::tocWidthKey, 434), 434);
    // 0 stands for no check so far. Read as a time it is decades old, which is what lets the first
    // periodic update check run.
    EXPECT_EQ(state.lastCheckForUpdatedBook(), 0);
}

TEST_F(StoreTest, OpenPanelsAreStoredAndReadByTheirRawValues)
{
    BookState state(QStringLiteral("book-2"));
    struct Case { const char *name; std::function<void()> write; TrailingPanelType read; };
    // The cases run in order on one state and overwrite the same value. Drillwise follows search
    // on purpose: reading none there shows that the setter replaced the stored search instead of
    // skipping the write. The raw numbers go around the setter: 3 still reads as drillwise
    // although the setter doesn't store it, and numbers without a panel, 7 and -1, read as none.
    const Case cases[] = {
        { "workbook", [&] { state.setOpenPanel(TrailingPanelType::workbook); }, TrailingPanelType::workbook },
        { "search", [&] { state.setOpenPanel(TrailingPanelType::search); }, TrailingPanelType::search },
        { "drillwise is stored as none", [&] { state.setOpenPanel(TrailingPanelType::drillwise); }, TrailingPanelType::none },
        { "a stored 3", [&] { state.setInt(3, BookState::openPanelKey); }, TrailingPanelType::drillwise },
        { "a stored 7", [&] { state.setInt(7, BookState::openPanelKey); }, TrailingPanelType::none },
        { "a stored -1", [&] { state.setInt(-1, BookState::openPanelKey); }, TrailingPanelType::none },
    };
    for (const Case &c : cases) {
        // Adds the case's name to a failure, since the checks in the loop share one source line.
        SCOPED_TRACE(c.name);
        c.write();
        EXPECT_EQ(state.getOpenPanel(), c.read);
    }
}

TEST_F(StoreTest, ScaleAndFitExcludeEachOtherAndEveryInstanceSeesTheSameValues)
{
    BookState state(QStringLiteral("book-3"));
    // Created before the first write, so the reads through it show that values come from the store
    // and are not copied when a state is constructed.
    const BookState other(QStringLiteral("book-3"));
    state.setFitWidth();
    EXPECT_FALSE(other.getScale());
    EXPECT_EQ(other.getFitWidth(), true);
    EXPECT_EQ(other.getFitHeight(), false);
    state.setFitHeight();
    // Setting a scale has to drop the fit set just before it; otherwise a book would come back
    // with two competing sizes.
    state.setScale(1.5);
    EXPECT_EQ(other.getFitHeight(), false);
    EXPECT_EQ(other.getScale(), 1.5);
    // An empty scale is ignored rather than treated as a reset: the 1.5 stored before stays.
    state.setScale(std::nullopt);
    EXPECT_EQ(other.getScale(), 1.5);
    state.setInt(512, BookState::tocWidthKey);
    // The fallback 434 differs from the stored 512, so a failed lookup would show here.
    EXPECT_EQ(other.getInt(BookState::tocWidthKey, 434), 512);
    // Another book keeps its own.
    EXPECT_FALSE(BookState(QStringLiteral("book-4")).getScale());
}

TEST_F(StoreTest, AStateWithoutABookReadsDefaultsAndKeepsNothing)
{
    // Without a book id there is no key to store under, so the setters must do nothing and the
    // getters must still answer. Each value written below differs from its default, so a value
    // that was kept would be noticed.
    BookState state(std::nullopt);
    state.setScale(2.0);
    state.setShowTOCOnOpen(false);
    state.setOpenPanel(TrailingPanelType::workbook);
    EXPECT_FALSE(state.getScale());
    EXPECT_TRUE(state.showTOCOnOpen());
    EXPECT_EQ(state.getOpenPanel(), TrailingPanelType::none);
    EXPECT_EQ(state.lastCheckForUpdatedBook(), 0);
}

TEST_F(StoreTest, TheReadingPlaceIsKeptPerUserAndOnlyWellFormedPlacesComeBack)
{
    ReadingPosition position(QStringLiteral("book-5"));
    EXPECT_FALSE(position.stored());
    // Parsing can fail and give an empty result, so it is asserted before the place is
    // dereferenced for storing.
    const auto place = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/4!/4/2/1:0)"));
    ASSERT_TRUE(place);
    position.store(*place);
    // A fresh object reads the place back, which shows that it reached the store and wasn't just
    // remembered by the object that wrote it.
    ASSERT_TRUE(ReadingPosition(QStringLiteral("book-5")).stored());
    EXPECT_EQ(ReadingPosition(QStringLiteral("book-5")).stored()->getCFI(), place->getCFI());

    // Text that is not a location never reaches the book view.
    auto entity = dependency<QuenlowUserStorageEntityClient>().getOrCreateChild(ReadingPosition::entityName);
    ASSERT_TRUE(entity);
    // Written straight to the storage entity, because store() takes a parsed location and could
    // not be given this text. The key must be the one stored() reads, prefix plus book id; with
    // another key the next check would pass merely because nothing was found.
    entity->setText(QStringLiteral("javascript:alert(1)"), ReadingPosition::keyPrefix + QStringLiteral("book-6"));
    EXPECT_FALSE(ReadingPosition(QStringLiteral("book-6")).stored());

    // Another reader of the device has places of their own.
    tessellor::TessellorSession::shared().setUser(
        std::make_shared<tessellor::User>(QStringLiteral("anon-7"), QStringLiteral("reader-8")));
    // The book id is the same as above and its place was readable a moment ago; only the session's
    // user has changed.
    EXPECT_FALSE(ReadingPosition(QStringLiteral("book-5")).stored());
}

TEST(KeyboardPageTurnQueue, TurnsOneAtATimeAndReturnsFocusAtTheEnd)
{
    enum class Focus { pageField, nextButton };
    QList<bool> turns;
    QList<Focus> focused;
    // The first callback turns the page, and its true result means that a navigation follows and
    // pageTurnDidFinish will report its end. The second gives the focus back once the queue has
    // run dry.
    KeyboardPageTurnQueue<Focus> queue([&](bool forward) { turns << forward; return true; }, [&](Focus f) { focused << f; });

    // The queue is idle, so this turn starts at once. The three requests after it arrive while it
    // runs and are added up as a signed count: +1 +1 -1 leaves 1.
    queue.requestPageTurn(true, Focus::pageField);
    queue.requestPageTurn(true, Focus::nextButton);
    queue.requestPageTurn(true, std::nullopt);
    queue.requestPageTurn(false, Focus::nextButton);
    EXPECT_EQ(turns, QList<bool>({ true }));
    EXPECT_EQ(queue.pendingDelta, 1);
    // The end of the first turn starts the one still pending. Focus has to wait, because the queue
    // is not empty yet.
    queue.pageTurnDidFinish();
    EXPECT_EQ(turns, QList<bool>({ true, true }));
    EXPECT_TRUE(focused.isEmpty());
    // Now nothing is pending, so focus returns, once. It goes to pageField, the target of the
    // request that started the run; the nextButton given by later requests is not used.
    queue.pageTurnDidFinish();
    EXPECT_EQ(turns.size(), 2);
    EXPECT_EQ(focused, QList<Focus>({ Focus::pageField }));
    EXPECT_FALSE(queue.isInFlight);
    // Idle: nothing happens.
    queue.pageTurnDidFinish();
    EXPECT_EQ(turns.size(), 2);
    EXPECT_EQ(focused.size(), 1);
}

TEST(KeyboardPageTurnQueue, ATurnWithoutAReportFreesTheQueueAndTheKeysGoOnInOrder)
{
    enum class Focus { slider };
    using namespace std::chrono_literals;
    QList<bool> turns;
    QList<Focus> focused;
    bool navigates = true; // whether a turn leads to a navigation
    bool loading = false; // the book view still works on the turn
    // The last two arguments handle a missing report: after 200 ms the queue gives the turn up,
    // unless the loading callback says that the book view is still busy with it.
    KeyboardPageTurnQueue<Focus> queue([&](bool forward) { turns << forward; return navigates; },
                                       [&](Focus f) { focused << f; }, [&] { return loading; }, 200ms);

    // A turn whose report never comes: after the wait the keys pressed
    // meanwhile turn, in the order they came.
    queue.requestPageTurn(true, Focus::slider);
    // Both go backward while the forward turn is in flight, so the count falls to -2. They are not
    // set off against the turn already running.
    queue.requestPageTurn(false, std::nullopt);
    queue.requestPageTurn(false, std::nullopt);
    EXPECT_EQ(queue.pendingDelta, -2);
    // No report is sent for the first turn, so only the 200 ms timeout can start the second. The
    // 5000 ms is just the test's upper limit.
    ASSERT_TRUE(testsupport::waitFor([&] { return turns.size() == 2; }, 5000));
    EXPECT_EQ(turns, QList<bool>({ true, false }));
    // From here reports arrive normally: this one ends the second turn and starts the third, and
    // the next one empties the queue.
    queue.pageTurnDidFinish();
    EXPECT_EQ(turns, QList<bool>({ true, false, false }));
    queue.pageTurnDidFinish();
    EXPECT_FALSE(queue.isInFlight);
    // The slider named by the first request still gets the focus, even though that turn ended by
    // timeout and the later requests named no target.
    EXPECT_EQ(focused, QList<Focus>({ Focus::slider }));

    // While the book view still loads, the queue keeps waiting for its report.
    turns.clear();
    loading = true;
    queue.requestPageTurn(true, std::nullopt);
    queue.requestPageTurn(true, std::nullopt);
    // Twice the 200 ms timeout, so it runs out at least once during the wait. The second request
    // must stay pending all the same.
    testsupport::wait(400); // proves that no turn starts while the section loads
    EXPECT_EQ(turns.size(), 1);
    // The queue has to look at the loading state again by itself; no report or key press follows
    // to wake it.
    loading = false;
    ASSERT_TRUE(testsupport::waitFor([&] { return turns.size() == 2; }, 5000));
    queue.pageTurnDidFinish();
    EXPECT_FALSE(queue.isInFlight);

    // Turns that lead to no navigation (nothing to turn to) free the queue at
    // once, pending ones included; the next key turns again.
    turns.clear();
    navigates = false;
    // The callback returns false, so no report will come. Staying in flight would hold up the next
    // key until the timeout. The turn was still attempted, which is why turns counts 2 after the
    // next request.
    queue.requestPageTurn(true, Focus::slider);
    EXPECT_FALSE(queue.isInFlight);
    navigates = true;
    queue.requestPageTurn(true, std::nullopt);
    EXPECT_TRUE(queue.isInFlight);
    EXPECT_EQ(turns.size(), 2);

    // A report that comes while the turn runs ends it there.
    queue.pageTurnDidFinish();
    turns.clear();
    KeyboardPageTurnQueue<Focus> *self = &queue;
    // Reports the end before the callback has returned. The queue must therefore count as in
    // flight before it calls this, and must not mark itself in flight again on the true that
    // follows, or it would wait for a report that has already come.
    queue.performPageTurn = [&](bool forward) {
        turns << forward;
        self->pageTurnDidFinish();
        return true;
    };
    queue.requestPageTurn(true, Focus::slider);
    EXPECT_FALSE(queue.isInFlight);
    EXPECT_EQ(turns.size(), 1);
    // Three runs named the slider: the one that began with a timeout, the one that led to no
    // navigation and the one just finished. A turn that goes nowhere thus gives the focus back
    // too.
    EXPECT_EQ(focused.size(), 3);
}

TEST(TessellorCoordinator, EveryKindOfFailureHasItsMessage)
{
    using Kind = tessellor::BookOpenError::Kind;
    // Only the beginning of a message is compared, so wording after it is not pinned here. The
    // question flag says whether downloading the book again is offered.
    struct Case { std::exception_ptr error; QString start; bool question; };
    // Download is offered for an unsupported format and for corrupt content, but not where the app
    // must be updated or the cause is unknown. The text "disk {0} gone" contains a placeholder on
    // purpose: a detail must appear as it is and not be taken for a format string. The last case
    // is an exception of another type, which gets the general message.
    const Case cases[] = {
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::notOnDevice)), "The book was not on the device.", false },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::fileMissing)), "The book was not on the device.", false },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::formatNoLongerSupported)), "This format is no longer supported.", true },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::appTooOld)), "You need to update this app in order to view this.", false },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::appTooOldForVersion)), "You need to update this app in order to view this version.", false },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::corruptContent)), "This content is corrupted.", true },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::other, "disk {0} gone")), "Something went wrong. Please try again later. (disk {0} gone)", false },
        { std::make_exception_ptr(std::runtime_error("boom")), "Something went wrong. Please try again later.", false },
    };
    for (const Case &c : cases) {
        const auto failure = TessellorCoordinator::describeOpenFailure(c.error);
        EXPECT_TRUE(failure.message.startsWith(c.start)) << qPrintable(failure.message);
        EXPECT_EQ(failure.offersRedownload, c.question) << qPrintable(c.start);
        EXPECT_FALSE(failure.offersRemoval) << qPrintable(c.start);
    }
    // A book the person added has nothing to download again: the reason, and removal, are offered.
    struct SideLoaded { std::exception_ptr error; QString message; bool removal; };
    // These messages are compared whole. The error's own detail is used as the reason if it has
    // one; otherwise the kind supplies a sentence, such as "The file is damaged." A missing file
    // keeps the ordinary message and offers no removal.
    const SideLoaded sideLoaded[] = {
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::corruptContent, "The book container has too many entries.")),
          "This book cannot be opened. The book container has too many entries. Would you like to remove it from your library?", true },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::corruptContent)),
          "This book cannot be opened. The file is damaged. Would you like to remove it from your library?", true },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::formatNoLongerSupported)),
          "This book cannot be opened. The file's format is not supported. Would you like to remove it from your library?", true },
        { std::make_exception_ptr(tessellor::BookOpenError(Kind::fileMissing)), "The book was not on the device.", false },
    };
    for (const SideLoaded &c : sideLoaded) {
        // The second argument marks the book as added by the person. The loop above leaves it out
        // and expects no offer of removal.
        const auto failure = TessellorCoordinator::describeOpenFailure(c.error, true);
        EXPECT_EQ(failure.message, c.message);
        EXPECT_FALSE(failure.offersRedownload) << qPrintable(c.message);
        EXPECT_EQ(failure.offersRemoval, c.removal) << qPrintable(c.message);
    }
}

TEST(BookViewModel, FormatEditionAndKindsComeFromTheBook)
{
    // This default holds for the whole process. It keeps texts that are built with the default
    // locale in US English, like the expected ones below, whatever the machine's settings are.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case { QString id; tessellor::QNContentKind kind; bool sideLoaded; int edition; QString metaKind;
                  QString format; std::optional<QString> editionText; QList<ResourceKind> kinds; };
    // An edition of 0 means none and gives no text. The metadata's kind decides the resource
    // kinds: empty gives an e-book, "Online Resource Bundle" gives both kinds, and "Access Code"
    // or "Online Resource" gives an access code alone. The value 7 is no known content kind and
    // must give an empty format.
    const Case cases[] = {
        { "f-pdf", tessellor::QNContentKind::pdf, false, 0, "", "PDF", std::nullopt, { ResourceKind::eBook } },
        { "f-epub", tessellor::QNContentKind::epub, false, 3, "Online Resource Bundle", "EPUB", QStringLiteral("3rd Edition"),
          { ResourceKind::eBook, ResourceKind::AccessCode } },
        { "f-side", tessellor::QNContentKind::epub, true, 2, "Access Code", "Sideloaded EPUB", QStringLiteral("2nd Edition"),
          { ResourceKind::AccessCode } },
        { "f-none", tessellor::QNContentKind(7), false, 0, "Online Resource", "", std::nullopt, { ResourceKind::AccessCode } },
    };
    for (const Case &c : cases) {
        tessellor::BookRecord record;
        record.id = c.id;
        record.contentKind = c.kind;
        record.isSideLoaded = c.sideLoaded;
        auto metadata = std::make_shared<tessellor::QNBookMetadata>();
        metadata->setTitle(QStringLiteral("Title"));
        metadata->setEditionNumber(c.edition);
        metadata->setKind(c.metaKind);
        record.metadata = metadata;
        const BookViewModel model(tessellor::Book::get(record));
        EXPECT_EQ(model.formatDescription(), c.format) << qPrintable(c.id);
        EXPECT_EQ(model.editionText(), c.editionText) << qPrintable(c.id);
        EXPECT_EQ(model.resourceKind(), c.kinds) << qPrintable(c.id);
    }
}

TEST(ReaderViewModel, SliderPositionsAndLargestPageNumber)
{
    EXPECT_EQ(ReaderViewModel::sliderPosition(std::nullopt, 10), 0);
    EXPECT_EQ(ReaderViewModel::sliderPosition(0, 1), 0); // one label: no span, no division by zero
    // The position is the index divided by the last index: 3 / (7 - 1) = 0.5, and index 6 of 7
    // labels reaches 1. Both are exact as floats, so plain equality works.
    EXPECT_EQ(ReaderViewModel::sliderPosition(3, 7), 0.5f);
    EXPECT_EQ(ReaderViewModel::sliderPosition(6, 7), 1.0f);

    // Builds page labels whose locations count up from 0, as the list's size is read before each
    // append. Every item shares ownership of the collection, which keeps it alive after the lambda
    // returns, so that a token can still be turned into its label.
    auto collection = [](QStringList labels) {
        QList<tessellor::PageLabel> list;
        for (const QString &label : labels)
            list.append({ label, tessellor::QNBookLocation(int(list.size())), QString(), QString() });
        auto c = std::make_shared<tessellor::QNPageLabelCollection>(list);
        QList<PageLabelItem> items;
        for (const auto &token : c->tokens())
            items.append({ token, c });
        return items;
    };
    // Labels that are not whole numbers, here "x" at the end, are passed over, so the result is 2.
    EXPECT_EQ(ReaderViewModel::largestIntegerLabelOf(collection({ "i", "ii", "1", "2", "x" })), 2);
    EXPECT_EQ(ReaderViewModel::largestIntegerLabelOf(collection({ "5", "iv" })), std::nullopt); // the first is never read
    EXPECT_EQ(ReaderViewModel::largestIntegerLabelOf(collection({ "1" })), std::nullopt);
    // A leading plus sign is accepted, so "+12" counts as 12, and the empty label is skipped.
    EXPECT_EQ(ReaderViewModel::largestIntegerLabelOf(collection({ "1", "+12", "" })), 12);
    // Twenty digits don't fit the integer type. The label must count as no number rather than wrap
    // to a wrong page, and the first label is not considered, so nothing is left.
    EXPECT_EQ(ReaderViewModel::largestIntegerLabelOf(collection({ "1", "99999999999999999999" })), std::nullopt);
    // Not-a-number can't be turned into an index, so no label may come back.
    EXPECT_FALSE(ReaderViewModel::pageLabel(std::nanf(""), collection({ "1", "2" })));
    // Position 1.0 of two labels is index 1, the label "2". The two calls build separate but equal
    // collections, and the token of one is looked up in the other.
    EXPECT_EQ(ReaderViewModel::pageLabel(1.0f, collection({ "1", "2" }))->collection->getPageLabel(
                  ReaderViewModel::pageLabel(1.0f, collection({ "1", "2" }))->token), QStringLiteral("2"));
}

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/library/LibraryUserState.h"

#include <QDateTime>

#include <cmath>

TEST(BookReaderDelegate, ALateSubscriberHearsTheLastNavigatedThenTheLastScrolledPlace)
{
    BookReaderDelegate bridge(nullptr, nullptr);
    QStringList heard;
    base::CancellableSet subscriptions;
    bridge.locationDidChange().sink([&](const BookLocation &l) { heard << l.getCFI(); }).store(subscriptions);
    EXPECT_TRUE(heard.isEmpty()); // nothing before the first report
    // Ends the first subscription. If it stayed, it would also add both reports below, and heard
    // would hold four entries instead of two.
    subscriptions.clear();

    const auto first = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/2!/4/2/1:0)"));
    const auto scrolled = tessellor::BookViewLocation::fromCfi(QStringLiteral("epubcfi(/6/2!/4/10/1:0)"));
    // Nobody is subscribed during these two reports, so the bridge has to remember them for
    // whoever comes later.
    bridge.didNavigate(first);
    bridge.didScroll(scrolled);
    bridge.locationDidChange().sink([&](const BookLocation &l) { heard << l.getCFI(); }).store(subscriptions);
    EXPECT_EQ(heard, QStringList({ first->getCFI(), scrolled->getCFI() }));
    // Subscribers hear nothing, yet the remembered place is replaced: the subject's value is empty
    // afterwards, so the earlier place is not kept as the last one.
    bridge.didNavigate(std::nullopt); // no place: nothing to tell
    EXPECT_EQ(heard.size(), 2);
    EXPECT_FALSE(bridge.didNavigateSubject.value());

    // An image without a place for its menu is dropped.
    int images = 0;
    // Subscribed before the image is reported, so that a wrongly forwarded one would be counted.
    bridge.imageSelectedSubject.publisher().sink([&](const auto &) { ++images; }).store(subscriptions);
    bridge.imageSelected(*first, QStringLiteral("images/a.png"), QStringLiteral("alt"), std::nullopt);
    EXPECT_EQ(images, 0);
}

// The rule of the reader's update check, given the library's check and a
// stamp of the last one; that the application sets the check up is seen in
// its end-to-end test.
TEST_F(StoreTest, TheUpdateCheckRunsWhenTheLastOneIsOldEnoughOrWhenAsked)
{
    tessellor::BookRecord record;
    record.id = QStringLiteral("checked");
    record.contentKind = tessellor::QNContentKind::epub;
    BookViewModel model(tessellor::Book::get(record));
    auto state = std::make_shared<BookState>(model.id());
    TessellorCoordinator coordinator(&model, nullptr, nullptr, nullptr, state, nullptr);
    QList<bool> checks;
    // Stands in for the library's check and records the flag it is given, so the number of entries
    // is the number of checks run.
    coordinator.libraryUpdateCheck = [&](BookViewModel *, bool showErrors) { checks << showErrors; };

    // Stores a time in seconds since the epoch, the given number of seconds back, under the key
    // that the book's state reads. The assertion inside leaves just this lambda; the test itself
    // would go on.
    auto stamp = [&](double secondsAgo) {
        auto entity = dependency<AnonymousUserStorageEntityClient>().getOrCreateChild(QStringLiteral("LastCheckForUpdatedBookKey"));
        ASSERT_TRUE(entity);
        entity->setFloat(QDateTime::currentMSecsSinceEpoch() / 1000.0 - secondsAgo,
                         QStringLiteral("LastCheckForUpdatedBookKey") + model.id());
    };
    // True asks for a periodic check, which depends on the last check's age and runs without
    // showing errors, hence the recorded false.
    coordinator.checkForBookUpdate(true); // never checked: the stamp reads 0
    EXPECT_EQ(checks, QList<bool>({ false }));
    EXPECT_TRUE(coordinator.isUpdateCheckScheduled());
    // One day is too recent, so the next periodic request adds no entry. Together with the 172800
    // + 5 seconds used further down, it brackets the limit from both sides.
    stamp(86400); // a day ago
    coordinator.checkForBookUpdate(true);
    EXPECT_EQ(checks.size(), 1);
    coordinator.checkForBookUpdate(false); // asked for: runs and shows its errors
    EXPECT_EQ(checks, QList<bool>({ false, true }));
    // Five seconds more than two days, so the periodic check is due again and makes the third
    // entry.
    stamp(172800 + 5);
    coordinator.checkForBookUpdate(true);
    EXPECT_EQ(checks.size(), 3);
    // Must also end the schedule: a later periodic check would call the recorder, which refers to
    // this test's locals.
    coordinator.tearDown();
    EXPECT_FALSE(coordinator.isUpdateCheckScheduled());
}

// When the library checks a book for a newer version, the reader's next
// periodic check finds that time.
TEST_F(StoreTest, TheReaderFindsTheLastUpdateCheckWhereTheLibraryWroteIt)
{
    const QString id = QStringLiteral("checked-by-the-library");
    // Made before the library writes, so the last read also shows that the time is looked up
    // afresh on each call.
    const BookState state(id);
    EXPECT_EQ(state.lastCheckForUpdatedBook(), 0);
    // Rounded down to a whole second so that a time stored without its fraction still passes: with
    // a clock at 100.7 the limit is 100, and a stored 100 is accepted.
    const double before = std::floor(QDateTime::currentMSecsSinceEpoch() / 1000.0);
    LibraryUserState().setLastCheckForUpdatedBook(id);
    EXPECT_GE(state.lastCheckForUpdatedBook(), before);
}
