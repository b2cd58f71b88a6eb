/*
 * Fetches a deck, picks the cards to study and publishes them to the review screen through its
 * subjects. Setting active to true runs loadReviewDeck(), whose result goes through
 * prepareReview() to the first card. Shuffle and repeat work on the list already prepared, while
 * reset fetches the deck again and leaves the next step to the subscriber. A subscriber should be
 * in place before active is set.
 */
#include "app/flashcardreview/FlashcardDeckReviewViewModel.h"

#include "app/config/clients/NotificationCenter.h"
#include "app/config/logging/LogFunction.h"
#include "app/flashcardreview/FlashcardCardReviewViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/flashcards/Flashcards.h"

#include <QRandomGenerator>
#include <QTimer>

namespace pagemoor {

FlashcardDeckReviewViewModel::FlashcardDeckReviewViewModel(std::shared_ptr<tessellor::Flashcards> flashcards,
                                                           tessellor::QNFlashcardDeckRecord deck, ReviewType reviewType,
                                                           bool showIntro, std::shared_ptr<tessellor::Book> book,
                                                           NotificationCenter *notificationCenter, QObject *parent)
    : QObject(parent)
    , m_flashcards(std::move(flashcards))
    , m_reviewType(reviewType)
    , m_deck(std::move(deck))
    , m_book(std::move(book))
    , m_notificationCenter(notificationCenter)
    , m_random([](quint32 bound) { return QRandomGenerator::global()->bounded(bound); })
{
    this->showIntro.send(showIntro);
    QPointer<FlashcardDeckReviewViewModel> self(this);
    // Setting active back to false does nothing; another true asks for another fetch, which
    // fetchDeck() refuses while one is out.
    active.publisher()
        .filter([](bool on) { return on; })
        .sink([self](bool) {
            if (self)
                self->loadReviewDeck();
        })
        .store(m_subscriptions);
}

FlashcardDeckReviewViewModel::~FlashcardDeckReviewViewModel() = default;

void FlashcardDeckReviewViewModel::fetchDeck(std::function<void(const tessellor::QNFlashcardDeckRecord &)> apply)
{
    // One fetch at a time: a second request is dropped, not queued, and its apply is not called.
    if (isLoading.value())
        return;
    QPointer<FlashcardDeckReviewViewModel> self(this);
    using Status = tessellor::QNTaskCallbackForFlashcardDeck::Status;
    auto callback = std::make_shared<tessellor::QNTaskCallbackForFlashcardDeck>([self, apply](const Status &status) {
        std::optional<tessellor::QNFlashcardDeckRecord> deck;
        // A cancelled fetch leaves deck empty, so apply is skipped but the loading state still
        // ends.
        if (status.kind != Status::Kind::cancelled)
            deck = status.result;
        // The result is taken up from the event loop, so apply does not run inside getDeck() even
        // if the callback answers at once.
        QTimer::singleShot(0, self, [self, deck, apply] {
            if (!self)
                return;
            if (deck)
                apply(*deck);
            self->isLoading.send(false);
        });
    });
    isLoading.send(true);
    if (!m_flashcards) {
        // No flashcards at all: an empty review.
        isLoading.send(false);
        return;
    }
    m_flashcards->getDeck(m_deck.uuid, callback);
}

void FlashcardDeckReviewViewModel::loadReviewDeck()
{
    fetchDeck([this](const tessellor::QNFlashcardDeckRecord &deck) { prepareReview(deck); });
}

void FlashcardDeckReviewViewModel::prepareReview(const tessellor::QNFlashcardDeckRecord &deck)
{
    m_deck = deck;
    QList<tessellor::QNFlashcardCardRecord> kept;
    for (const auto &card : m_deck.cards) {
        // The first mark alone decides, being the newest. With newest levels of 100, 0 and none at
        // all, a weak review keeps the last two cards and a full review keeps all three.
        const bool known = !card.proficiencies.isEmpty()
                        && card.proficiencies.first().level == tessellor::QNFlashcardProficiencyRecord::known;
        if (m_reviewType == ReviewType::all || !known)
            kept.append(card);
    }
    // The count goes out before the first card, so a counter has its total when that card is
    // shown.
    reviewCount.send(kept.size());
    CardList list;
    for (const auto &card : std::as_const(kept))
        list.append(std::make_shared<FlashcardCardReviewViewModel>(m_flashcards, card, m_book, m_notificationCenter));
    filteredReviewCards.send(list);
    PM_LOG(QStringLiteral("flashcard review: %1 cards to study (%2)")
               .arg(list.size())
               .arg(m_reviewType == ReviewType::weak ? QStringLiteral("weak") : QStringLiteral("all")));
    showCard(0);
}

void FlashcardDeckReviewViewModel::showCard(int at)
{
    const CardList list = filteredReviewCards.value();
    // A position outside the list is ignored, which also covers showCard(0) on an empty review.
    if (at < 0 || at >= list.size())
        return;
    currentReviewedFlashcard.send(list.at(at));
}

QList<int> FlashcardDeckReviewViewModel::shuffledOrder(int count, const Random &random)
{
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order.append(i);
    if (count < 2)
        return order;
    // Each place swaps with itself or a later one. For three cards and the numbers 2 then 1, the
    // order 0,1,2 becomes 2,1,0 and then 2,0,1. The last place has no partner left, so the loop
    // stops one short.
    for (int i = 0; i <= count - 2; ++i) {
        const int r = int(random(quint32(count - i)));
        if (r != 0)
            order.swapItemsAt(i, i + r);
    }
    return order;
}

void FlashcardDeckReviewViewModel::shuffleReview()
{
    const CardList old = filteredReviewCards.value();
    // Nothing to shuffle in an empty review.
    if (old.isEmpty())
        return;
    CardList shuffled;
    for (const int index : shuffledOrder(int(old.size()), m_random))
        shuffled.append(old.at(index));
    // The new first card is sent before the repeat signal, because the screen answers that signal
    // by showing the card it currently holds.
    currentReviewedFlashcard.send(shuffled.first());
    filteredReviewCards.send(shuffled);
    setPage.send(0);
    repeatTheReview.send(base::Unit {});
    PM_LOG(QStringLiteral("flashcard review: the cards shuffled"));
}

void FlashcardDeckReviewViewModel::repeatReview()
{
    const CardList list = filteredReviewCards.value();
    if (list.isEmpty())
        return;
    currentReviewedFlashcard.send(list.first());
    setPage.send(0);
    repeatTheReview.send(base::Unit {});
}

void FlashcardDeckReviewViewModel::resetReview()
{
    fetchDeck([this](const tessellor::QNFlashcardDeckRecord &deck) {
        m_deck = deck;
        reset.send(true);
    });
}

} // namespace pagemoor
