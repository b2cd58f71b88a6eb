#pragma once

#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "base/Reactive.h"

#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
class Flashcards;
} // namespace tessellor

namespace pagemoor {

class FlashcardCardReviewViewModel;
class NotificationCenter;

// One review of one deck: the deck fetched afresh, the cards to study (all,
// or only those not known yet) in review order, the card at the position
// asked for, and shuffle, repeat and reset. A new review model is made for
// each choice of cards. GUI thread only.
class FlashcardDeckReviewViewModel : public QObject
{
    Q_OBJECT

public:
    using CardList = QList<std::shared_ptr<FlashcardCardReviewViewModel>>;
    // The shuffle's source of numbers: a number below the bound given.
    using Random = std::function<quint32(quint32 bound)>;

    FlashcardDeckReviewViewModel(std::shared_ptr<tessellor::Flashcards> flashcards, tessellor::QNFlashcardDeckRecord deck,
                                 ReviewType reviewType, bool showIntro, std::shared_ptr<tessellor::Book> book,
                                 NotificationCenter *notificationCenter = nullptr, QObject *parent = nullptr);
    ~FlashcardDeckReviewViewModel() override;

    base::CurrentValueSubject<base::Unit> repeatTheReview;
    base::CurrentValueSubject<bool> isLoading { false };
    base::CurrentValueSubject<CardList> filteredReviewCards;
    base::CurrentValueSubject<qint64> reviewCount { 0 };
    base::CurrentValueSubject<std::shared_ptr<FlashcardCardReviewViewModel>> currentReviewedFlashcard { nullptr };
    base::CurrentValueSubject<bool> showIntro { false };
    base::CurrentValueSubject<std::optional<int>> setPage { std::nullopt };
    base::CurrentValueSubject<std::optional<bool>> reset { std::nullopt };
    // True starts the review's fetch of its deck.
    base::Published<bool> active { false };

    ReviewType reviewType() const { return m_reviewType; }
    const tessellor::QNFlashcardDeckRecord &deck() const { return m_deck; }
    std::shared_ptr<tessellor::Book> book() const { return m_book; }

    void loadReviewDeck();
    void prepareReview(const tessellor::QNFlashcardDeckRecord &deck);
    void resetReview();
    void showCard(int at);
    void shuffleReview();
    void repeatReview();

    // The shuffle's numbers, the system's by default (for the tests).
    void setRandom(Random random) { m_random = std::move(random); }
    // The order of `count` cards after a forward Fisher–Yates shuffle.
    static QList<int> shuffledOrder(int count, const Random &random);

private:
    // Fetches the deck unless a fetch is out; `apply` takes it on a later turn.
    void fetchDeck(std::function<void(const tessellor::QNFlashcardDeckRecord &)> apply);

    std::shared_ptr<tessellor::Flashcards> m_flashcards;
    ReviewType m_reviewType;
    tessellor::QNFlashcardDeckRecord m_deck;
    std::shared_ptr<tessellor::Book> m_book;
    QPointer<NotificationCenter> m_notificationCenter;
    base::CancellableSet m_subscriptions;
    Random m_random;
};

} // namespace pagemoor
