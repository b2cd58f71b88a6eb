// The flashcard models over a real store: how a card's newest mark sorts it
// (card, deck filter, review and weak review alike), the deck model's loads,
// additions, updates and removals, the card editor's saves and image loads,
// the deck list's requests, a review card's marks, and the review's order.
#include "FlashcardsTesting.h"

#include "app/flashcardreview/FlashcardCardReviewViewModel.h"
#include "app/flashcardreview/FlashcardDeckReviewViewModel.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"
#include "app/flashcards/models/FlashcardDeckListViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/models/FlashcardEditCardViewModel.h"
#include "app/flashcards/models/FlashcardTypes.h"

#include "tessellor/flashcards/Flashcards.h"

#include <QHash>
#include <QRandomGenerator>

#include <QCoroTimer>

#include <map>

using namespace flashcardstest;
using namespace pagemoor;
using tessellor::QNFlashcardContentRecord;
using tessellor::QNFlashcardDeckRecord;

namespace {

// Content records take their kind as a plain int, so the enum case is converted once here. Tests
// can then also pass a number that is no known kind, as the image side cases do with 2.
constexpr int imageKind = int(tessellor::QNFlashcardContentKindEnum::image);
const QString figurePath = QStringLiteral("OEBPS/images/f1.png");

// The store as the models see it, counting each call and the kinds of the
// answers its task callbacks were given.
class CountingFlashcards : public tessellor::Flashcards
{
public:
    // Wraps the world's own store, so both see the same data. Tests seed through the inner store
    // directly, and those calls leave the counts here untouched.
    explicit CountingFlashcards(std::shared_ptr<tessellor::Flashcards> real) : m_real(std::move(real)) {}

    // Raised on entry, before the call is passed on, so a call that later fails or is still held
    // counts as well. Both getDeck overloads share one key.
    QHash<QString, int> calls;
    // Filled by the callback calls alone, under keys such as "getDeck success". The calls that
    // return a task leave no entry, so a test waiting on one of those must look at the call count
    // or the model instead.
    QHash<QString, int> answers; // "<call> <kind>"

    // The returned token is the real store's own, so cancelling it reaches the real request; only
    // the callback is wrapped.
    std::shared_ptr<tessellor::QNTaskCancellationToken>
    getDeckList(const QHash<QString, QString> &parameters,
                std::shared_ptr<tessellor::QNTaskCallbackForFlashcardDeckList> delegate) override
    {
        ++calls[QStringLiteral("getDeckList")];
        return m_real->getDeckList(parameters, counted(QStringLiteral("getDeckList"), delegate));
    }
    QCoro::Task<QNFlashcardDeckRecord> addDeck(QString title, QString fqid) override
    {
        ++calls[QStringLiteral("addDeck")];
        return m_real->addDeck(title, fqid);
    }
    QCoro::Task<QNFlashcardDeckRecord> updateDeck(QString uuid, QString title) override
    {
        ++calls[QStringLiteral("updateDeck")];
        return m_real->updateDeck(uuid, title);
    }
    QCoro::Task<QString> removeDeck(QString uuid) override
    {
        ++calls[QStringLiteral("removeDeck")];
        return m_real->removeDeck(uuid);
    }
    // Not a coroutine itself: the count goes up at once even while the answer is held, which lets
    // a test see a second request before the first is answered.
    QCoro::Task<QNFlashcardDeckRecord> getDeck(QString uuid) override
    {
        ++calls[QStringLiteral("getDeck")];
        return heldGetDeck(uuid);
    }
    // The holding flag has no effect on this overload; its answers go through counted() and so
    // appear in the answers.
    std::shared_ptr<tessellor::QNTaskCancellationToken>
    getDeck(QString uuid, std::shared_ptr<tessellor::QNTaskCallbackForFlashcardDeck> delegate) override
    {
        ++calls[QStringLiteral("getDeck")];
        return m_real->getDeck(uuid, counted(QStringLiteral("getDeck"), delegate));
    }
    QCoro::Task<tessellor::QNFlashcardCardRecord> addCard(QString deckUuid, QNFlashcardContentRecord front,
                                                          QNFlashcardContentRecord back) override
    {
        ++calls[QStringLiteral("addCard")];
        return m_real->addCard(deckUuid, front, back);
    }
    QCoro::Task<tessellor::QNFlashcardCardRecord> updateCard(QString cardUuid, QNFlashcardContentRecord front,
                                                             QNFlashcardContentRecord back) override
    {
        ++calls[QStringLiteral("updateCard")];
        return m_real->updateCard(cardUuid, front, back);
    }
    QCoro::Task<QString> removeCard(QString cardUuid) override
    {
        ++calls[QStringLiteral("removeCard")];
        return m_real->removeCard(cardUuid);
    }
    void addProficiency(QString cardUuid, qint32 level,
                        std::shared_ptr<tessellor::QNTaskCallbackForFlashcardProficiency> delegate) override
    {
        ++calls[QStringLiteral("addProficiency")];
        m_real->addProficiency(cardUuid, level, counted(QStringLiteral("addProficiency"), delegate));
    }

    // While true, a deck asked for as a task is answered only once it is false again.
    bool holding = false;

private:
    // Polls every 5 ms through the event loop rather than blocking, so the test can go on and
    // clear the flag. The uuid is taken by value because the coroutine outlives the caller's
    // statement. The real store is asked only after the hold ends.
    QCoro::Task<QNFlashcardDeckRecord> heldGetDeck(QString uuid)
    {
        while (holding) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
            co_await pause;
        }
        QCoro::Task<QNFlashcardDeckRecord> getting = m_real->getDeck(uuid);
        QNFlashcardDeckRecord deck = co_await getting;
        co_return deck;
    }

    // Wraps a callback so its outcome is tallied before the model hears of it: once the model has
    // reacted, the count is already up. The wrapper keeps a plain pointer to this store, so the
    // store must outlive each outstanding callback.
    template<class T>
    std::shared_ptr<tessellor::QNTaskCallback<T>> counted(const QString &call,
                                                           std::shared_ptr<tessellor::QNTaskCallback<T>> delegate)
    {
        using Status = typename tessellor::QNTaskCallback<T>::Status;
        return std::make_shared<tessellor::QNTaskCallback<T>>([this, call, delegate](const Status &status) {
            // Indexed by the number of the status kind, so the order of these names must match the
            // order of the enum's cases.
            static const char *kinds[] = { "success", "error", "cancelled" };
            ++answers[call + QLatin1Char(' ') + QLatin1String(kinds[int(status.kind)])];
            delegate->run(status);
        });
    }

    std::shared_ptr<tessellor::Flashcards> m_real;
};

// Hands the deck list model its book and itself back through the delegate interface. The list is a
// plain pointer and is not owned; tests declare the owner before the list, so the owner is
// destroyed last.
class ListOwner : public FlashcardDeckDelegate
{
public:
    std::shared_ptr<tessellor::Book> book;
    FlashcardDeckListViewModel *list = nullptr;
    std::shared_ptr<tessellor::Book> flashcardsBook() const override { return book; }
    FlashcardDeckListViewModel *flashcardDeckListViewModel() override { return list; }
};

// Reduces the models to their front texts in list order, so that one comparison checks both
// membership and order.
QStringList fronts(const QList<std::shared_ptr<FlashcardCardViewModel>> &cards)
{
    QStringList result;
    for (const auto &card : cards)
        result.append(card->card.front.value);
    return result;
}

QStringList fronts(const QList<std::shared_ptr<FlashcardCardReviewViewModel>> &cards)
{
    QStringList result;
    for (const auto &card : cards)
        result.append(card->card.front.value);
    return result;
}

// Gives each test its own world, with the counting store laid over that world's store. Models are
// given the counting store, while setup and checks mostly use the world directly, so counts
// reflect what the models asked for.
class FlashcardModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world = std::make_unique<FlashcardWorld>();
        store = std::make_shared<CountingFlashcards>(world->flashcards);
    }

    // Seeds a deck with cards whose backs are the front plus " back". The record is read again at
    // the end because the one addDeck returned was made before the cards were.
    QNFlashcardDeckRecord storedDeck(const QString &title, const QStringList &cards = {})
    {
        const auto deck = await(world->flashcards->addDeck(title, world->book->id()));
        EXPECT_TRUE(deck);
        for (const QString &front : cards)
            EXPECT_TRUE(await(world->flashcards->addCard(deck->uuid, text(front), text(front + QStringLiteral(" back")))));
        return world->storedDeck(deck->uuid);
    }

    // A deck model over the counting store, loaded.
    std::shared_ptr<FlashcardDeckViewModel> loadedDeck(const QNFlashcardDeckRecord &record)
    {
        // Setting active starts the load. The cards have no value until an answer arrives, so
        // waiting on isLoading alone could pass before anything was read.
        auto deck = std::make_shared<FlashcardDeckViewModel>(store, record, world->book);
        deck->active = true;
        EXPECT_TRUE(testsupport::waitFor([&] { return deck->cards.value().has_value() && !deck->isLoading.value(); }));
        return deck;
    }

    std::unique_ptr<FlashcardDeckReviewViewModel> loadedReview(const QNFlashcardDeckRecord &record, ReviewType type)
    {
        auto review = std::make_unique<FlashcardDeckReviewViewModel>(store, record, type, false, world->book,
                                                                     &world->notifications);
        // The count is noted before activation and compared with, not tested against 1, because
        // one test may load several reviews over the same store. With one success already tallied,
        // the wait needs a second; isLoading alone could still be false from before the load.
        const int answered = store->answers.value(QStringLiteral("getDeck success"));
        review->active = true;
        EXPECT_TRUE(testsupport::waitFor([&] {
            return store->answers.value(QStringLiteral("getDeck success")) > answered && !review->isLoading.value();
        }));
        return review;
    }

    // The book's deck list over the counting store, owned by `owner`.
    void ownList(ListOwner &owner, FlashcardDeckListViewModel &list)
    {
        // The owner is filled in before it becomes the delegate, so the list cannot reach an owner
        // without a book.
        owner.book = world->book;
        owner.list = &list;
        list.isbn = world->book->id();
        list.delegate = &owner;
    }

    std::unique_ptr<FlashcardWorld> world;
    std::shared_ptr<CountingFlashcards> store;
};

} // namespace

TEST(FlashcardTypes, RawValuesOutsideTheCasesGiveNone)
{
    // Unknown is a mark of its own with raw value -1, distinct from no value at all, which is what
    // numbers between and beyond the cases give.
    const std::map<int, std::optional<ProficiencyType>> marks {
        { -1, ProficiencyType::unknown }, { 0, ProficiencyType::iDontKnowIt }, { 100, ProficiencyType::iKnowIt },
        { 1, std::nullopt },              { 50, std::nullopt },                { 101, std::nullopt },
    };
    for (const auto &[raw, expected] : marks)
        EXPECT_EQ(proficiencyTypeFromRawValue(raw), expected) << raw;
    const std::map<int, std::optional<ViewByConfidenceOptions>> filters {
        { 0, ViewByConfidenceOptions::all }, { 1, ViewByConfidenceOptions::iDontKnowIt },
        { 2, ViewByConfidenceOptions::iKnowIt }, { 3, std::nullopt }, { -1, std::nullopt },
    };
    for (const auto &[raw, expected] : filters)
        EXPECT_EQ(viewByConfidenceOptionsFromRawValue(raw), expected) << raw;
    // The review type has its own raw values: 1 is the weak review, and 2 already lies outside the
    // cases.
    EXPECT_EQ(reviewTypeFromRawValue(1), ReviewType::weak);
    EXPECT_EQ(reviewTypeFromRawValue(2), std::nullopt);
}

// Only a card's newest mark counts, and only 100 and 0 are marks of a kind:
// the card, the review card, the deck's two filters and the weak review
// agree on every card.
TEST_F(FlashcardModels, OnlyTheNewestMarkSortsACardEverywhere)
{
    // One card and the kind it should sort as. The marks are stored in the order given, so the
    // last in the list is the newest.
    struct Case
    {
        const char *front;
        QList<qint32> marksOldestFirst;
        ProficiencyType kind;
    };
    // Three roads lead to unknown: no mark at all, a newest mark of -1, and a newest mark of 50,
    // which is no raw value of any kind. In the last two an older 100 must not show through.
    const QList<Case> cases {
        { "unmarked", {}, ProficiencyType::unknown },
        { "known", { 100 }, ProficiencyType::iKnowIt },
        { "forgotten", { 100, 0 }, ProficiencyType::iDontKnowIt },
        { "learnt", { 0, 100 }, ProficiencyType::iKnowIt },
        { "cleared", { 100, -1 }, ProficiencyType::unknown },
        { "halfway", { 100, 50 }, ProficiencyType::unknown },
    };
    auto record = storedDeck(QStringLiteral("Marks"));
    for (const Case &c : cases) {
        const auto card = await(world->flashcards->addCard(record.uuid, text(QString::fromLatin1(c.front)), text("b")));
        ASSERT_TRUE(card);
        for (const qint32 level : c.marksOldestFirst)
            world->flashcards->mark(card->uuid, level);
    }
    // The earlier record was read before the cards were added, so the models need a fresh one.
    record = world->storedDeck(record.uuid);

    // Each list of fronts is copied out before the filter changes again, since both filters work
    // on the same model and replace the same filtered list.
    auto deck = loadedDeck(record);
    deck->setConfidenceFilter(ViewByConfidenceOptions::iKnowIt);
    const QStringList known = fronts(deck->filteredCards.value());
    deck->setConfidenceFilter(ViewByConfidenceOptions::iDontKnowIt);
    const QStringList notKnown = fronts(deck->filteredCards.value());
    auto all = loadedReview(record, ReviewType::all);
    auto weak = loadedReview(record, ReviewType::weak);
    const QStringList studied = fronts(weak->filteredReviewCards.value());

    ASSERT_EQ(deck->cards.value()->size(), cases.size());
    ASSERT_EQ(all->filteredReviewCards.value().size(), cases.size());
    for (const auto &card : *deck->cards.value()) {
        const QString front = card->card.front.value;
        // Cards are matched to cases by their front text, so the check does not depend on the
        // order in which the deck lists them.
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case &c) { return front == QLatin1String(c.front); });
        ASSERT_NE(c, cases.end());
        const bool isKnown = c->kind == ProficiencyType::iKnowIt;
        EXPECT_EQ(flashcardProficiency(card->card), c->kind) << c->front;
        EXPECT_EQ(known.contains(front), isKnown) << c->front;
        // The "don't know" filter is the complement of "know" and so takes in unknown cards too:
        // of the six, "known" and "learnt" are left out and the other four stay. The weak review
        // studies the same four.
        EXPECT_EQ(notKnown.contains(front), !isKnown) << c->front;
        EXPECT_EQ(studied.contains(front), !isKnown) << c->front;
    }
    for (const auto &card : all->filteredReviewCards.value())
        EXPECT_EQ(card->proficiencyKind(), flashcardProficiency(card->card)) << card->card.front.value.toStdString();
    EXPECT_EQ(weak->reviewCount.value(), studied.size());
    // The deck's counts go by the newest marks too.
    EXPECT_EQ(deck->proficiencyCount(ProficiencyType::iKnowIt), 2);
    // Unlike the filter, this count takes only cards whose newest mark is 0, which here is
    // "forgotten" alone.
    EXPECT_EQ(deck->proficiencyCount(ProficiencyType::iDontKnowIt), 1);
    // Three cards sort as unknown but one is counted: "cleared" carries a stored -1, while
    // "unmarked" has no mark and the 50 of "halfway" matches no kind. The three counts therefore
    // add up to 4, not to the 6 cards.
    EXPECT_EQ(deck->proficiencyCount(ProficiencyType::unknown), 1);
}

// Covers activation, toggling while a load is out, an explicit load on top of it, and finally a
// load that fails.
TEST_F(FlashcardModels, ADeckLoadsOnceOnActivationAndDropsAnOverlappingLoad)
{
    auto deck = std::make_shared<FlashcardDeckViewModel>(store, storedDeck(QStringLiteral("Tides"), { "ebb" }), world->book);
    EXPECT_FALSE(deck->cards.value().has_value());
    EXPECT_TRUE(deck->filteredCards.value().isEmpty());
    // Keeps the first request unanswered, so the toggling and the extra load below are sure to
    // overlap it.
    store->holding = true;
    deck->active = true;
    deck->active = false;
    deck->active = true;
    deck->loadDeck(); // while the first load is out
    EXPECT_TRUE(deck->isLoading.value());
    store->holding = false;
    ASSERT_TRUE(testsupport::waitFor([&] { return deck->cards.value().has_value() && !deck->isLoading.value(); }));
    // Requests are counted when made, not when answered, so any overlapping load that had slipped
    // through would show here as 2.
    EXPECT_EQ(store->calls.value(QStringLiteral("getDeck")), 1);
    EXPECT_EQ(fronts(*deck->cards.value()), QStringList { "ebb" });

    // A failed load keeps the lists and still ends the loading.
    world->db->close();
    // With the database closed the request is still made but cannot be answered with a deck. The
    // wait looks for the second call because the cards already have a value from the first load.
    deck->loadDeck();
    ASSERT_TRUE(testsupport::waitFor([&] { return store->calls.value(QStringLiteral("getDeck")) == 2 && !deck->isLoading.value(); }));
    EXPECT_EQ(fronts(*deck->cards.value()), QStringList { "ebb" });
}

TEST_F(FlashcardModels, ADeckAddsUpdatesAndRemovesCardsInItsLists)
{
    auto deck = loadedDeck(storedDeck(QStringLiteral("Tides"), { "ebb" }));
    // "ebb" has no mark, so this filter empties the list. That makes it possible to tell a card
    // put in directly from one the filter let through.
    deck->setConfidenceFilter(ViewByConfidenceOptions::iKnowIt);
    ASSERT_TRUE(deck->filteredCards.value().isEmpty());

    // Two editors with the same sides: the new card's uuid goes to the first only.
    deck->enterEditMode(QString(), std::nullopt);
    // Taken before the extra editor is added. It is a blank editor too, as its uuid is still empty
    // after the save below.
    auto second = deck->editCard(0);
    auto first = deck->addNewEditCard();
    // Edit mode on this one-card deck opens with two editors and the added one makes three. Valid
    // indexes are thus 0 to 2, and those on either side give null rather than failing.
    EXPECT_EQ(deck->editCards.value().size(), 3);
    EXPECT_EQ(deck->editCard(-1), nullptr);
    EXPECT_EQ(deck->editCard(3), nullptr);
    for (const auto &edit : { first, second }) {
        edit->frontInput.send(text("flood"));
        edit->backInput.send(text("rising"));
    }
    // An editor not marked as edited saves nothing, so the flag is set by hand before each save
    // here.
    first->isEdited = true;
    first->save();
    // A new card stands first even where the filter would not keep it.
    ASSERT_TRUE(testsupport::waitFor([&] { return deck->cards.value()->size() == 2; }));
    EXPECT_EQ(fronts(deck->filteredCards.value()), QStringList { "flood" });
    EXPECT_EQ(fronts(*deck->cards.value()), (QStringList { "flood", "ebb" }));
    // The new uuid must land in the editor that was saved. Matching by content alone could not
    // decide, as both editors hold "flood" and "rising".
    ASSERT_FALSE(first->uuid.isEmpty());
    EXPECT_TRUE(second->uuid.isEmpty());
    EXPECT_EQ(world->count(AnalyticsEvent::flashcards_card_create), 1);

    // Saved again, the first editor updates the card it made.
    first->frontInput.send(text("flood tide"));
    first->isEdited = true;
    first->save();
    // The list size stays at 2 for an update, so the wait watches the text of the first card
    // instead.
    ASSERT_TRUE(testsupport::waitFor([&] { return deck->cards.value()->first()->card.front.value == QLatin1String("flood tide"); }));
    EXPECT_EQ(store->calls.value(QStringLiteral("addCard")), 1);
    EXPECT_EQ(fronts(deck->filteredCards.value()), QStringList { "flood tide" });

    // A card that is not there changes neither list.
    const QStringList before = fronts(*deck->cards.value());
    // Both tasks are held in locals and run side by side until each is ready; only then is it
    // certain that neither will still touch the lists.
    QCoro::Task<> updating = deck->updateCard(QStringLiteral("no-such-card"), text("x"), text("y"));
    QCoro::Task<> removing = deck->removeCard(QStringLiteral("no-such-card"));
    ASSERT_TRUE(testsupport::waitFor([&] { return updating.isReady() && removing.isReady(); }));
    EXPECT_EQ(fronts(*deck->cards.value()), before);
    EXPECT_EQ(fronts(deck->filteredCards.value()), QStringList { "flood tide" });

    QCoro::Task<> removingFirst = deck->removeCard(first->uuid);
    ASSERT_TRUE(testsupport::waitFor([&] { return removingFirst.isReady(); }));
    EXPECT_EQ(fronts(*deck->cards.value()), QStringList { "ebb" });
    EXPECT_TRUE(deck->filteredCards.value().isEmpty());
    // The removal is checked in the store as well, so a card dropped from the model's lists alone
    // would not pass.
    EXPECT_EQ(world->storedDeck(deck->deck().uuid).cards.size(), 1);
}

TEST_F(FlashcardModels, AnEditorSavesOnlyWhatWasEditedAndLoadsEachNewImageOnce)
{
    QList<std::pair<QNFlashcardContentRecord, QNFlashcardContentRecord>> added;
    // An empty uuid means no card exists yet, so a save must go to the adding callback; the
    // updating one fails the test if it is ever reached.
    FlashcardEditCardViewModel edit(
        QString(), {}, {}, [&](const auto &front, const auto &back) { added.append({ front, back }); },
        [](const QString &, const auto &, const auto &) { ADD_FAILURE() << "no card to update"; }, nullptr, store);
    edit.bindFrontImage(world->book);
    edit.bindBackImage(world->book);
    int frontImages = 0;
    auto counting = edit.frontImage.publisher().sink([&](const std::optional<QImage> &) { ++frontImages; });
    // Subscribing may itself deliver the current value, so later arrivals are counted from here
    // rather than from zero.
    const int initial = frontImages;

    // Nothing has been edited yet, so the save must not reach the adding callback.
    edit.save();
    EXPECT_TRUE(added.isEmpty());

    // Text loads nothing; an image side loads once however often it is sent.
    edit.frontInput.send(text("words"));
    EXPECT_EQ(edit.frontLoads(), 0);
    const QNFlashcardContentRecord figure(imageKind, figurePath);
    edit.frontInput.send(figure);
    edit.frontInput.send(figure);
    ASSERT_TRUE(testsupport::waitFor([&] { return edit.frontImage.value().has_value(); }));
    // Sending the same figure twice starts one load and publishes one image; a different path
    // would start another.
    EXPECT_EQ(edit.frontLoads(), 1);
    EXPECT_EQ(frontImages, initial + 1);
    EXPECT_FALSE(edit.frontImage.value()->isNull());
    // The back is still empty: an arriving image does not make the card edited.
    EXPECT_FALSE(edit.isEdited);

    // With text on the back, the next image marks the card edited.
    edit.backInput.send(text("a curve"));
    edit.frontInput.send(QNFlashcardContentRecord(imageKind, QStringLiteral("OEBPS/images/f2.png")));
    // The flag is set when the image arrives, not when its path is sent, so saving before this
    // wait could find the card unedited.
    ASSERT_TRUE(testsupport::waitFor([&] { return edit.isEdited; }));
    edit.save();
    edit.save(); // straight after: nothing more
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().first.value, QStringLiteral("OEBPS/images/f2.png"));

    // An image the book has not got arrives as none.
    edit.frontInput.send(QNFlashcardContentRecord(imageKind, QStringLiteral("OEBPS/images/missing.png")));
    // The front still holds an image from before, so its turning empty can be taken as the answer
    // for the missing path.
    ASSERT_TRUE(testsupport::waitFor([&] { return !edit.frontImage.value().has_value(); }));
    // One load each for f1.png, f2.png and missing.png: a load that finds nothing counts like the
    // others.
    EXPECT_EQ(edit.frontLoads(), 3);
}

TEST_F(FlashcardModels, ACardLoadsOnlyItsImageSides)
{
    // A loader and an image are checked apart, because an image side whose file is missing has the
    // first without the second.
    struct Case
    {
        QNFlashcardContentRecord side;
        bool hasLoader;
        bool hasImage;
    };
    const QList<Case> cases {
        { text("words"), false, false },
        { QNFlashcardContentRecord(2, figurePath), false, false }, // an unknown kind is text
        { QNFlashcardContentRecord(imageKind, QStringLiteral("OEBPS/images/missing.png")), true, false },
        { QNFlashcardContentRecord(imageKind, figurePath), true, true },
    };
    for (const Case &c : cases) {
        tessellor::QNFlashcardCardRecord record;
        record.uuid = QStringLiteral("card");
        record.front = c.side;
        record.back = text("back");
        FlashcardCardViewModel card(store, record, world->book, world->book->id());
        EXPECT_EQ(card.frontImageLoader != nullptr, c.hasLoader) << c.side.value.toStdString();
        EXPECT_EQ(card.backImageLoader, nullptr);
        // Awaiting works for every side: a text side, or a path the book lacks, answers with a
        // null image. The ASSERT below checks that an answer came; the line after it checks what
        // it was.
        const auto image = await(card.frontImage());
        ASSERT_TRUE(image);
        EXPECT_EQ(!image->isNull(), c.hasImage) << c.side.value.toStdString();
    }
    EXPECT_TRUE(store->calls.isEmpty()) << "images come from the book, not the store";
}

TEST_F(FlashcardModels, TheDeckListAsksOnceAndRefusesEmptyRequests)
{
    ListOwner owner;
    FlashcardDeckListViewModel list(store);
    ownList(owner, list);
    // These stand in for the view's three streams of requests: a title to add, a uuid with its new
    // title, and a uuid to remove.
    base::PassthroughSubject<QString> add;
    base::PassthroughSubject<std::pair<QString, QString>> rename;
    base::PassthroughSubject<std::optional<QString>> remove;
    list.bindDeckRequests(add.publisher(), rename.publisher(), remove.publisher());

    // The second request comes while the first is still out and must be dropped, which leaves one
    // call in the count.
    list.loadDecks();
    list.loadDecks();
    ASSERT_TRUE(testsupport::waitFor([&] { return list.decks.value().has_value() && !list.isLoading.value(); }));
    EXPECT_EQ(store->calls.value(QStringLiteral("getDeckList")), 1);
    EXPECT_TRUE(list.decks.value()->isEmpty());
    // This has three states: true for a list that loaded empty, and no value while there is no
    // list, as the reset further down shows.
    EXPECT_EQ(list.isNullAndOrEmpty.value(), true);

    // Empty titles and uuids reach no call; a uuid not listed deletes nothing.
    add.send(QString());
    rename.send({ QString(), QStringLiteral("Name") });
    rename.send({ QStringLiteral("uuid"), QString() });
    remove.send(QStringLiteral("not-listed"));
    EXPECT_EQ(store->calls.value(QStringLiteral("addDeck")), 0);
    EXPECT_EQ(store->calls.value(QStringLiteral("updateDeck")), 0);
    EXPECT_EQ(store->calls.value(QStringLiteral("removeDeck")), 0);

    // Without a list a new deck is not put in one, yet the list is asked for again.
    list.reset();
    EXPECT_FALSE(list.decks.value().has_value());
    EXPECT_EQ(list.isNullAndOrEmpty.value(), std::nullopt);
    add.send(QStringLiteral("Harbours"));
    // The second request is waited for first, and then its decks. The list was reset, so a value
    // here can only come from that new load.
    ASSERT_TRUE(testsupport::waitFor([&] { return store->calls.value(QStringLiteral("getDeckList")) == 2; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return list.decks.value().has_value() && !list.isLoading.value(); }));
    ASSERT_EQ(list.decks.value()->size(), 1);
    EXPECT_EQ(list.decks.value()->first()->deck().uuid, list.lastAddedDeckUuid());
    EXPECT_EQ(world->count(AnalyticsEvent::flashcards_deck_create), 1);

    // The model's list empties at once, which is checked without waiting, while the store follows
    // later and needs the wait.
    remove.send(list.lastAddedDeckUuid());
    EXPECT_TRUE(list.decks.value()->isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return world->storedDecks().isEmpty(); }));
}

TEST_F(FlashcardModels, AReviewCardCountsAMarkOnlyOnceItIsStored)
{
    const auto record = storedDeck(QStringLiteral("Tides"), { "ebb" });
    FlashcardCardReviewViewModel card(store, record.cards.first(), world->book, &world->notifications);
    int posted = 0;
    // The notification carries the card model itself as its object, so a listener can tell which
    // card was marked.
    auto notifications = notificationsOf(&world->notifications, notification::proficiencyAdded)
                             .sink([&](const QVariant &object) {
                                 EXPECT_EQ(object.value<QObject *>(), &card);
                                 ++posted;
                             });
    EXPECT_EQ(card.proficiencyKind(), ProficiencyType::unknown);
    card.mark(100);
    ASSERT_TRUE(testsupport::waitFor([&] { return posted == 1; }));
    card.mark(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return posted == 2; }));
    ASSERT_EQ(card.proficiencies.value().size(), 2);
    // Marks are kept newest first: after 100 and then 0, the 0 is in front and decides the card's
    // kind, while the older 100 stays in the list.
    EXPECT_EQ(card.proficiencies.value().first().level, 0);
    EXPECT_EQ(card.proficiencyKind(), ProficiencyType::iDontKnowIt);
    EXPECT_EQ(world->storedDeck(record.uuid).cards.first().proficiencies.size(), 2);

    // A refused mark changes nothing and is not announced.
    world->db->close();
    card.mark(100);
    ASSERT_TRUE(testsupport::waitFor([&] { return store->answers.value(QStringLiteral("addProficiency error")) == 1; }));
    // The error answer is tallied before the card hears of it, so pending events are run once
    // more. Otherwise the checks below could pass merely by looking too early.
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(card.proficiencies.value().size(), 2);
}

TEST_F(FlashcardModels, AReviewFetchesOnceAndKeepsItsCardsUntilItIsRebuilt)
{
    const auto record = storedDeck(QStringLiteral("Tides"), { "ebb", "flood", "neap" });
    FlashcardDeckReviewViewModel review(store, record, ReviewType::all, false, world->book, &world->notifications);
    review.active = true;
    // Activating a review that is already active must not fetch again; the call count below would
    // be 2 if it did.
    review.active = true;
    ASSERT_TRUE(testsupport::waitFor([&] { return review.reviewCount.value() == 3 && !review.isLoading.value(); }));
    EXPECT_EQ(store->calls.value(QStringLiteral("getDeck")), 1);
    const auto cards = review.filteredReviewCards.value();
    EXPECT_EQ(review.currentReviewedFlashcard.value(), cards.first());
    review.showCard(2);
    // With three cards the valid indexes are 0 to 2. An index past the end leaves the current card
    // as it was.
    review.showCard(3); // past the end
    EXPECT_EQ(review.currentReviewedFlashcard.value(), cards.at(2));

    // A reset fetches the deck anew but leaves the cards for the choice that follows.
    world->flashcards->mark(cards.first()->card.uuid, 100);
    review.resetReview();
    ASSERT_TRUE(testsupport::waitFor([&] { return review.reset.value() == true && !review.isLoading.value(); }));
    EXPECT_EQ(review.deck().latestProficiencies.size(), 1);
    // The lists hold shared pointers, so equality here means the very same card models, not just
    // cards with the same content.
    EXPECT_EQ(review.filteredReviewCards.value(), cards);

    // A weak review of a deck that is all known has nothing to study.
    for (const auto &card : cards)
        world->flashcards->mark(card->card.uuid, 100);
    auto weak = loadedReview(world->storedDeck(record.uuid), ReviewType::weak);
    EXPECT_EQ(weak->reviewCount.value(), 0);
    EXPECT_TRUE(weak->filteredReviewCards.value().isEmpty());
    EXPECT_EQ(weak->currentReviewedFlashcard.value(), nullptr);
    // Shuffling and repeating must cope with an empty review: there is no first card to return to,
    // so the current card stays null.
    weak->shuffleReview();
    weak->repeatReview();
    EXPECT_EQ(weak->currentReviewedFlashcard.value(), nullptr);
}

// Checks first that a shuffle restarts the review, using one card so the resulting order is
// certain, and then that the order itself is fair.
TEST_F(FlashcardModels, ShufflingRestartsTheReviewInAnEvenlyRandomOrder)
{
    const auto record = storedDeck(QStringLiteral("One"), { "only" });
    auto review = loadedReview(world->storedDeck(record.uuid), ReviewType::all);
    int repeats = 0;
    // The first value is skipped because the publisher hands over its present one on subscribing,
    // and only the restarts caused below should count.
    auto counting = review->repeatTheReview.publisher().dropFirst().sink([&](base::Unit) { ++repeats; });
    // Page and current card are moved off their starting values, so that their return to 0 and to
    // the first card can be credited to the shuffle.
    review->setPage.send(std::nullopt);
    review->currentReviewedFlashcard.send(nullptr);
    review->shuffleReview();
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(review->setPage.value(), 0);
    ASSERT_EQ(review->filteredReviewCards.value().size(), 1);
    EXPECT_EQ(review->currentReviewedFlashcard.value(), review->filteredReviewCards.value().first());

    // Each order of three cards comes about as often as the others.
    QRandomGenerator random(7);
    // Gives a number from 0 up to but not including the bound. The shuffle takes its randomness as
    // an argument so that a test can supply it.
    const auto bounded = [&](quint32 bound) { return random.bounded(bound); };
    QHash<QList<int>, int> seen;
    constexpr int runs = 60000;
    for (int i = 0; i < runs; ++i)
        ++seen[FlashcardDeckReviewViewModel::shuffledOrder(3, bounded)];
    // Three cards have 3 x 2 x 1 = 6 orders, and every one must have turned up.
    ASSERT_EQ(seen.size(), 6);
    // Each order should come near 60000 / 6 = 10000 times, give or take 10000 / 20 = 500. A
    // shuffle that swapped every place with any of the three would have 27 equally likely paths,
    // which cannot split evenly over 6 orders: some would get 4/27, about 8889, and others 5/27,
    // about 11111, all outside the range.
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_NEAR(it.value(), runs / 6, runs / 6 / 20) << it.key().size();
}

TEST_F(FlashcardModels, AReloadKeepsTheModelsOfDecksThatCameBackAsTheyWereListed)
{
    const auto harbours = storedDeck(QStringLiteral("Harbours"), { QStringLiteral("Quay") });
    const auto tides = storedDeck(QStringLiteral("Tides"));
    storedDeck(QStringLiteral("Winds"));
    ListOwner owner;
    FlashcardDeckListViewModel list(store);
    ownList(owner, list);
    int published = 0;
    base::CancellableSet subscriptions;
    list.decks.publisher().sink([&](const auto &) { ++published; }).store(subscriptions);
    // Waits for a success beyond those already tallied, because after the first load the list has
    // a value and is not loading, so those two conditions would hold before the new answer came.
    const auto reload = [&] {
        const int asked = store->answers.value(QStringLiteral("getDeckList success"));
        list.loadDecks();
        return testsupport::waitFor([&] {
            return store->answers.value(QStringLiteral("getDeckList success")) > asked && !list.isLoading.value();
        });
    };
    // Finds the listed model of a deck by its uuid, and gives null when there is no list or no
    // such deck.
    const auto model = [&](const QString &uuid) {
        for (const auto &deck : list.decks.value().value_or(FlashcardDeckListViewModel::DeckList()))
            if (deck->deck().uuid == uuid)
                return deck;
        return std::shared_ptr<FlashcardDeckViewModel>();
    };
    ASSERT_TRUE(reload());
    ASSERT_EQ(list.decks.value()->size(), 3);
    // A copy of the shared pointers, which also keeps the old models alive. No new model can then
    // reuse an old one's address and pass for it.
    const auto first = *list.decks.value();
    const int before = published;

    // The same decks again: the same models, and nothing published.
    ASSERT_TRUE(reload());
    // Compares pointers, so decks rebuilt with equal content would fail.
    EXPECT_EQ(*list.decks.value(), first);
    EXPECT_EQ(published, before);

    // A deck renamed elsewhere comes back as a new model, and so does one
    // with a card more, even when its model has read its cards since (its
    // row still counts one); the third keeps its model.
    ASSERT_TRUE(await(world->flashcards->updateDeck(tides.uuid, QStringLiteral("Spring tides"))));
    ASSERT_TRUE(await(world->flashcards->addCard(harbours.uuid, text(QStringLiteral("Pier")), text(QStringLiteral("Pier back")))));
    // The old model of the changed deck. Activating it makes it read both cards, while the deck
    // record it was listed with still counts one; the reload must go by that record and replace
    // the model all the same.
    const auto read = model(harbours.uuid);
    ASSERT_TRUE(read);
    read->active = true;
    ASSERT_TRUE(testsupport::waitFor([&] { return read->cards.value().value_or(FlashcardDeckViewModel::CardList()).size() == 2; }));
    ASSERT_TRUE(reload());
    ASSERT_EQ(list.decks.value()->size(), 3);
    // Two replaced models are published together as one new list, not one by one.
    EXPECT_EQ(published, before + 1);
    for (const auto &deck : *list.decks.value()) {
        const bool changed = deck->deck().uuid == tides.uuid || deck->deck().uuid == harbours.uuid;
        // Membership is by pointer again: of the three decks only "Winds" may still be represented
        // by its model from the first load.
        EXPECT_EQ(first.contains(deck), !changed) << deck->deck().title.toStdString();
    }
    EXPECT_EQ(model(tides.uuid)->deck().title, QStringLiteral("Spring tides"));
    EXPECT_EQ(model(harbours.uuid)->deck().cardCount, 2);
}
