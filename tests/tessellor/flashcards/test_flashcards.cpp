// The flashcard store of a user: decks of a book, their cards newest first,
// the marks given to cards; each change kept across a restart, each account
// and each book apart, callbacks answered later on the GUI thread, and a
// change that cannot be made refused with nothing changed.
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"
#include "tessellor/flashcards/UserFlashcards.h"

#include "../core/AwaitTask.h"
#include "support/Waits.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace tessellor;

namespace {

using DeckListStatus = QNTaskCallbackForFlashcardDeckList::Status;
using DeckStatus = QNTaskCallbackForFlashcardDeck::Status;
using MarkStatus = QNTaskCallbackForFlashcardProficiency::Status;

// Builds a text side without metadata. Comparing a loaded side with text("") therefore also checks
// that no metadata was added on the way.
QNFlashcardContentRecord text(const QString &value)
{
    return { int(QNFlashcardContentKindEnum::text), value };
}

// For an image the value is the path, while the alternative text and the caption travel as
// metadata under their own keys.
QNFlashcardContentRecord figure(const QString &path, const QString &alt, const QString &caption)
{
    return { int(QNFlashcardContentKindEnum::image), path,
             { { QNFlashcardContentRecord::altTextKey, alt }, { QNFlashcardContentRecord::captionTitleKey, caption } } };
}

// Runs a call and returns the error it threw, or nothing if it succeeded. Other exception types
// pass through and fail the test.
std::optional<TessellorError> errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const TessellorError &error) {
        return error;
    }
    return std::nullopt;
}

// Keeps the order of the deck, so one comparison checks which cards are there and in what
// sequence.
QStringList fronts(const QNFlashcardDeckRecord &deck)
{
    QStringList out;
    for (const auto &card : deck.cards)
        out << card.front.value;
    return out;
}

// Two accounts live in one store, so the tests can check that they stay apart although they share
// a file. Records returned by the helpers are plain values and remain usable after reopen().
class FlashcardsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        reopen();
    }

    // What the next start of the application finds.
    void reopen()
    {
        // The flashcard stores are let go before the database is closed, and the database is
        // closed before the file is opened again, since a store file has one owner at a time.
        m_cards.reset();
        m_other.reset();
        if (m_db)
            m_db->close();
        m_db = StorageDatabase::open(m_dir.filePath("store.sqlite"), StorageDatabase::UpgradePolicy::perform);
        // An account is a child entity of the root. Asking for it by the same name after a restart
        // leads back to the same data.
        m_cards = UserFlashcards::forEntity(m_db->root()->getOrCreateChild("account-1"));
        m_other = UserFlashcards::forEntity(m_db->root()->getOrCreateChild("account-2"));
        ASSERT_TRUE(m_cards && m_other);
    }

    QNFlashcardDeckRecord addDeck(const QString &title, const QString &book = "book-1")
    {
        return awaitTask(m_cards->addDeck(title, book));
    }
    // Makes text sides only, with an empty back unless one is given. Cards with figures are added
    // through the store directly.
    QNFlashcardCardRecord addCard(const QString &deck, const QString &front, const QString &back = {})
    {
        return awaitTask(m_cards->addCard(deck, text(front), text(back)));
    }

    // The answer of a task callback, waited for; whether it came at all.
    template<class Status, class Start> std::optional<Status> answer(Start start)
    {
        std::optional<Status> status;
        // True only while start() is running. A callback that arrives during that time fails the
        // expectation, so each test using this helper also checks that answers come later.
        bool synchronous = true;
        start([&](const Status &s) {
            EXPECT_FALSE(synchronous) << "the callback ran inside the call";
            status = s;
        });
        synchronous = false;
        // A missing answer becomes an empty optional and does not block the test. Callers must
        // check for it before they look at the status.
        if (!testsupport::waitFor([&] { return status.has_value(); }, 5000))
            return std::nullopt;
        return status;
    }
    // Without a store argument the first account is asked; the account separation test passes the
    // other one.
    std::optional<DeckListStatus> deckList(const QString &book, UserFlashcards *store = nullptr)
    {
        return answer<DeckListStatus>([&](auto receive) {
            (store ? store : m_cards.get())
                ->getDeckList({ { "isbn", book } }, std::make_shared<QNTaskCallbackForFlashcardDeckList>(receive));
        });
    }
    std::optional<MarkStatus> mark(const QString &card, qint32 level)
    {
        return answer<MarkStatus>([&](auto receive) {
            m_cards->addProficiency(card, level, std::make_shared<QNTaskCallbackForFlashcardProficiency>(receive));
        });
    }

    // Declared first and so destroyed last, after the stores and the database have let go of the
    // file inside it.
    QTemporaryDir m_dir;
    std::shared_ptr<StorageDatabase> m_db;
    std::shared_ptr<UserFlashcards> m_cards;
    std::shared_ptr<UserFlashcards> m_other;
};

} // namespace

TEST_F(FlashcardsTest, DecksBelongToTheirBookAndAccountAndOutliveARestart)
{
    const auto biology = addDeck("Biology");
    EXPECT_FALSE(biology.uuid.isEmpty());
    // The book is not a field of its own on the deck; it is kept in the metadata under "isbn", the
    // same key the list request uses.
    EXPECT_EQ(biology.metadata.value("isbn"), "book-1");
    EXPECT_EQ(biology.cardCount, 0);
    EXPECT_TRUE(biology.createdAt.isValid());
    addDeck("Tides", "book-2");
    const auto cells = addDeck("Cells");

    reopen();
    const auto list = deckList("book-1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->kind, DeckListStatus::Kind::success);
    // "Tides" was filed under another book, which leaves two. They come in the order of creation,
    // "Biology" before "Cells".
    ASSERT_EQ(list->result.size(), 2);
    EXPECT_EQ(list->result[0].title, "Biology");
    EXPECT_EQ(list->result[1].uuid, cells.uuid);
    // The time handed out on creation equals the one loaded later, so saving it may not lose
    // precision that the first answer showed.
    EXPECT_EQ(list->result[0].createdAt, biology.createdAt);
    EXPECT_EQ(list->result[0].metadata.value("isbn"), "book-1");
    const auto other = deckList("book-2");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->result.size(), 1);
    // Another account of the same installation sees none of them, not even by uuid.
    const auto theirs = deckList("book-1", m_other.get());
    ASSERT_TRUE(theirs);
    EXPECT_TRUE(theirs->result.isEmpty());
    // Knowing a uuid is not enough: both reading the deck and adding a card to it fail when asked
    // through another account.
    EXPECT_TRUE(errorOf([&] { awaitTask(m_other->getDeck(biology.uuid)); }).has_value());
    EXPECT_TRUE(errorOf([&] { awaitTask(m_other->addCard(biology.uuid, text("a"), text("b"))); }).has_value());

    // Renamed and removed, also after a restart, by uuid only.
    reopen();
    // The title comes back with its spaces, so names are stored as given and not trimmed.
    EXPECT_EQ(awaitTask(m_cards->updateDeck(biology.uuid, " Botany ")).title, " Botany ");
    // Puts a card into the deck, so that the removal below is of a deck with content.
    addCard(cells.uuid, "nucleus");
    EXPECT_EQ(awaitTask(m_cards->removeDeck(cells.uuid)), cells.uuid);
    // Removing again is no error.
    EXPECT_NO_THROW(awaitTask(m_cards->removeDeck(cells.uuid)));
    reopen();
    const auto after = deckList("book-1");
    ASSERT_TRUE(after);
    ASSERT_EQ(after->result.size(), 1);
    EXPECT_EQ(after->result[0].title, " Botany ");
    // Reading a removed deck is an error, unlike removing it again, which succeeds quietly.
    EXPECT_TRUE(errorOf([&] { awaitTask(m_cards->getDeck(cells.uuid)); }).has_value());
}

TEST_F(FlashcardsTest, CardsComeNewestFirstAndKeepTheirSidesAndMarks)
{
    const auto deck = addDeck("Biology");
    const auto first = addCard(deck.uuid, "cell", "the unit of life");
    EXPECT_EQ(first.deckUuid, deck.uuid);
    EXPECT_TRUE(first.proficiencies.isEmpty());
    // Pairs an image front with an empty text back, so both kinds of side occur on one card.
    const auto second = awaitTask(m_cards->addCard(deck.uuid, figure("images/fig1.png", "A cell", "Figure 1"), text("")));
    addCard(deck.uuid, "gene");

    reopen();
    auto loaded = awaitTask(m_cards->getDeck(deck.uuid));
    EXPECT_EQ(loaded.cardCount, 3);
    // "gene" was added last and comes first, so the oldest card, "cell", is at index 2. The checks
    // below rely on these positions.
    EXPECT_EQ(fronts(loaded), QStringList({ "gene", "images/fig1.png", "cell" }));
    // Compares the whole record, kind and metadata included, with what was returned when the card
    // was added.
    EXPECT_EQ(loaded.cards[1].front, second.front);
    EXPECT_EQ(loaded.cards[1].front.metadata.value(QNFlashcardContentRecord::captionTitleKey), "Figure 1");
    EXPECT_EQ(loaded.cards[1].back, text(""));
    EXPECT_EQ(loaded.cards[2].back.value, "the unit of life");

    // Marks come newest first, a repeated mark is stored again, and an edit keeps them.
    ASSERT_TRUE(mark(first.uuid, 100));
    // The second and third marks have the same level. They must stay two entries, which the count
    // of three after the edit confirms.
    ASSERT_TRUE(mark(first.uuid, 0));
    const auto repeated = mark(first.uuid, 0);
    ASSERT_TRUE(repeated);
    ASSERT_EQ(repeated->kind, MarkStatus::Kind::success);
    EXPECT_FALSE(repeated->result.uuid.isEmpty());
    EXPECT_EQ(repeated->result.cardUuid, first.uuid);
    EXPECT_EQ(repeated->result.deckUuid, deck.uuid);
    ASSERT_TRUE(mark(second.uuid, 100));
    const auto edited = awaitTask(m_cards->updateCard(first.uuid, text("cell!"), text("life's unit")));
    EXPECT_EQ(edited.proficiencies.size(), 3);

    reopen();
    loaded = awaitTask(m_cards->getDeck(deck.uuid));
    // A reference into loaded. It ends with the next assignment to loaded, further down, and must
    // not be used after that.
    const QNFlashcardCardRecord &cell = loaded.cards[2];
    EXPECT_EQ(cell.front.value, "cell!");
    ASSERT_EQ(cell.proficiencies.size(), 3);
    // The marks were given as 100, 0, 0, so newest first puts the repeated 0 at index 0 and the
    // 100 at index 2. The uuid check tells the two equal marks apart.
    EXPECT_EQ(cell.proficiencies[0].level, 0);
    EXPECT_EQ(cell.proficiencies[0].uuid, repeated->result.uuid);
    EXPECT_EQ(cell.proficiencies[0].markedDate, repeated->result.markedDate);
    EXPECT_EQ(cell.proficiencies[2].level, 100);
    // One present mark per marked card; the list also tells the deck's counts.
    ASSERT_EQ(loaded.latestProficiencies.size(), 2);
    const auto list = deckList("book-1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->result.size(), 1);
    EXPECT_EQ(list->result[0].cardCount, 3);
    EXPECT_EQ(list->result[0].latestProficiencies.size(), 2);
    // A list entry tells the card count and the present marks but leaves the cards out; they come
    // with getDeck.
    EXPECT_TRUE(list->result[0].cards.isEmpty());

    // A removed card goes with its marks; removing it again is no error.
    awaitTask(m_cards->removeCard(first.uuid));
    EXPECT_NO_THROW(awaitTask(m_cards->removeCard(first.uuid)));
    reopen();
    loaded = awaitTask(m_cards->getDeck(deck.uuid));
    EXPECT_EQ(fronts(loaded), QStringList({ "gene", "images/fig1.png" }));
    // What is left is the single mark of the image card; those of the removed card no longer
    // count.
    EXPECT_EQ(loaded.latestProficiencies.size(), 1);
}

TEST_F(FlashcardsTest, AMarkForACardOfAnEarlierRunIsStoredBeforeItsDeckIsRead)
{
    const auto deck = addDeck("Biology", "book-7");
    const auto card = addCard(deck.uuid, "cell");
    reopen();
    // This is the first request after the restart, made with nothing but the card's uuid. The
    // store has to find the card and its deck without an earlier getDeck or getDeckList having
    // loaded them.
    const auto marked = mark(card.uuid, 100);
    ASSERT_TRUE(marked);
    EXPECT_EQ(marked->kind, MarkStatus::Kind::success);
    reopen();
    // value(0) gives a default record when the list is empty, so a lost card or mark shows up as a
    // wrong level and not as an access out of range.
    EXPECT_EQ(awaitTask(m_cards->getDeck(deck.uuid)).cards.value(0).proficiencies.value(0).level, 100);
}

TEST_F(FlashcardsTest, CallbacksAnswerLaterEvenWithoutTheirCallerAndTellErrorsAndCancels)
{
    const auto deck = addDeck("Biology");
    addCard(deck.uuid, "cell");

    // Nobody keeps the callback: the store does until it has answered.
    int answered = 0;
    {
        auto callback = std::make_shared<QNTaskCallbackForFlashcardDeck>([&](const DeckStatus &status) {
            ++answered;
            EXPECT_EQ(status.kind, DeckStatus::Kind::success);
            EXPECT_EQ(status.result.cards.size(), 1);
        });
        m_cards->getDeck(deck.uuid, callback);
        // Nothing has been waited for yet, so a count of 0 shows that the answer did not come
        // inside the call. The local pointer to the callback ends with this block, before the
        // answer arrives.
        EXPECT_EQ(answered, 0);
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return answered == 1; }, 5000));

    // A cancelled task answers cancelled; dropping the token does not cancel.
    std::optional<DeckStatus> cancelled;
    // getDeck returns a token, and cancel() is called on it at once, before the test waits for an
    // answer. The callback is still called, with the cancelled status, so a caller waiting for it
    // is not left hanging.
    m_cards->getDeck(deck.uuid, std::make_shared<QNTaskCallbackForFlashcardDeck>([&](const DeckStatus &s) {
                  cancelled = s;
              }))->cancel();
    ASSERT_TRUE(testsupport::waitFor([&] { return cancelled.has_value(); }, 5000));
    EXPECT_EQ(cancelled->kind, DeckStatus::Kind::cancelled);

    // Errors: an unknown card, a list without its book.
    const auto unknown = mark("no-such-card", 100);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->kind, MarkStatus::Kind::error);
    EXPECT_FALSE(unknown->errorText.isEmpty());
    // The metadata is empty, so the request does not say which book is meant. That is an error,
    // not a list of every deck.
    const auto noBook = answer<DeckListStatus>([&](auto receive) {
        m_cards->getDeckList({}, std::make_shared<QNTaskCallbackForFlashcardDeckList>(receive));
    });
    ASSERT_TRUE(noBook);
    EXPECT_EQ(noBook->kind, DeckListStatus::Kind::error);
    EXPECT_TRUE(noBook->result.isEmpty());
}

TEST_F(FlashcardsTest, AChangeThatCannotBeMadeIsRefusedAndChangesNothing)
{
    const auto deck = addDeck("Biology");
    const auto card = addCard(deck.uuid, "cell");
    // One character over the limit, the smallest length that has to be refused.
    const QString tooLong(Flashcards::maxTextLength + 1, QLatin1Char('x'));
    struct Case
    {
        const char *what;
        std::function<void()> call;
    };
    // Each entry breaks one rule: a text over the limit, a missing book, or a uuid that names
    // nothing. Where the deck or card does exist, the final checks show that the refused call left
    // it as it was.
    const Case cases[] = {
        { "a title too long", [&] { awaitTask(m_cards->addDeck(tooLong, "book-1")); } },
        { "a deck without a book", [&] { awaitTask(m_cards->addDeck("Loose", "")); } },
        { "a rename too long", [&] { awaitTask(m_cards->updateDeck(deck.uuid, tooLong)); } },
        { "a rename of no deck", [&] { awaitTask(m_cards->updateDeck("no-deck", "x")); } },
        { "a side too long", [&] { awaitTask(m_cards->addCard(deck.uuid, text(tooLong), text(""))); } },
        { "a card in no deck", [&] { awaitTask(m_cards->addCard("no-deck", text("a"), text("b"))); } },
        { "an edit too long", [&] { awaitTask(m_cards->updateCard(card.uuid, text("a"), text(tooLong))); } },
        { "an edit of no card", [&] { awaitTask(m_cards->updateCard("no-card", text("a"), text("b"))); } },
    };
    for (const Case &c : cases) {
        const auto error = errorOf(c.call);
        ASSERT_TRUE(error) << c.what;
        // The kind is checked as well as the failure itself, so a refusal for another reason, such
        // as a storage problem, would not pass.
        EXPECT_EQ(error->kind(), TessellorError::Kind::invalidArgument) << c.what;
    }
    // With the store closed, writes are refused as unavailable.
    m_db->close();
    // The card exists and the texts are short, so the closed store is the only reason left for a
    // refusal. It has a kind of its own, which lets a caller tell it from bad input.
    const auto closed = errorOf([&] { awaitTask(m_cards->updateCard(card.uuid, text("z"), text("z"))); });
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->kind(), TessellorError::Kind::storageUnavailable);
    const auto unmarked = mark(card.uuid, 100);
    ASSERT_TRUE(unmarked);
    // The same condition reported through a callback: it still answers after the store was closed,
    // with an error status.
    EXPECT_EQ(unmarked->kind, MarkStatus::Kind::error);

    reopen();
    const auto loaded = awaitTask(m_cards->getDeck(deck.uuid));
    EXPECT_EQ(loaded.title, "Biology");
    EXPECT_EQ(fronts(loaded), QStringList({ "cell" }));
    // Neither the mark made while the store was closed nor the refused edits may appear after
    // reopening.
    EXPECT_TRUE(loaded.cards[0].proficiencies.isEmpty());
    ASSERT_TRUE(deckList("book-1"));
    // One deck for the book means that no refused addDeck left an entry behind.
    EXPECT_EQ(deckList("book-1")->result.size(), 1);
}
