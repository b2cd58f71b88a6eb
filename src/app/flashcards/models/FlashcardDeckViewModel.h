#pragma once

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/flashcards/models/FlashcardTypes.h"
#include "base/Reactive.h"

#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class Book;
class Flashcards;
} // namespace tessellor

namespace pagemoor {

class FlashcardCardViewModel;
class FlashcardEditCardViewModel;

// Which cards a review studies.
enum class ReviewType : int {
    all = 0,
    // Only the cards the person does not know yet.
    weak = 1,
};
std::optional<ReviewType> reviewTypeFromRawValue(int raw);

// One flashcard deck of the open book: its record, its cards as card models
// (loaded on the first activation, filtered by confidence), and the card
// editors through which the panel stores cards. Two deck models are the
// same deck only when they are the same object: a reload of the deck list
// makes new ones. Failures of the framework are logged and change nothing
// here; `cardSaveFailed` tells the panel that a card it saved was not
// stored. GUI thread only.
class FlashcardDeckViewModel : public QObject, public std::enable_shared_from_this<FlashcardDeckViewModel>
{
    Q_OBJECT

public:
    using Side = tessellor::QNFlashcardContentRecord;
    using CardList = QList<std::shared_ptr<FlashcardCardViewModel>>;
    using EditCardList = QList<std::shared_ptr<FlashcardEditCardViewModel>>;

    FlashcardDeckViewModel(std::shared_ptr<tessellor::Flashcards> flashcards, tessellor::QNFlashcardDeckRecord deck,
                           std::shared_ptr<tessellor::Book> book);
    ~FlashcardDeckViewModel() override;

    std::function<void(const Side &front, const Side &back)> addCardAction;
    std::function<void(const QString &uuid, const Side &front, const Side &back)> updateCardAction;
    std::function<void(const QString &uuid)> removeCardAction;
    // The card table, handed to every card editor.
    QPointer<QObject> editCardViewModelDelegate;

    // The first true value starts the deck's first load.
    base::Published<bool> active { false };
    base::CurrentValueSubject<bool> isLoading { false };
    // Every card, in the record's order (newest first); none before the first load.
    base::CurrentValueSubject<std::optional<CardList>> cards { std::nullopt };
    base::Published<CardList> filteredCards;
    base::Published<EditCardList> editCards;
    base::CurrentValueSubject<ViewByConfidenceOptions> filterByConfidence { ViewByConfidenceOptions::all };
    base::CurrentValueSubject<bool> hasBeenReviewed { false };

    const tessellor::QNFlashcardDeckRecord &deck() const { return m_deck; }
    std::shared_ptr<tessellor::Flashcards> flashcards() const { return m_flashcards; }
    std::shared_ptr<tessellor::Book> book() const { return m_book; }
    ViewByConfidenceOptions confidenceFilter() const { return m_confidenceFilter; }
    QString cardUuidToEdit() const { return m_cardUuidToEdit; }
    QString bookId() const;

    void setConfidenceFilter(ViewByConfidenceOptions option);
    // The deck's present marks of that kind.
    qint32 proficiencyCount(ProficiencyType type) const;
    // Reloads the deck, unless a load is out (the request is then dropped).
    void loadDeck();
    void enterEditMode(const QString &cardUuid, const std::optional<NewFlashcardImageViewModel> &newImage);
    std::shared_ptr<FlashcardEditCardViewModel> addNewEditCard();
    std::shared_ptr<FlashcardEditCardViewModel> editCard(int at) const;

    QCoro::Task<> addCard(Side front, Side back);
    QCoro::Task<> updateCard(QString uuid, Side front, Side back);
    QCoro::Task<> removeCard(QString uuid);

signals:
    // A load came back (successfully or not): the deck record may be new.
    void deckLoaded();
    // A card given to addCard() (empty `uuid`) or updateCard() was not stored.
    void cardSaveFailed(const QString &uuid, const tessellor::QNFlashcardContentRecord &front,
                        const tessellor::QNFlashcardContentRecord &back);

private:
    QCoro::Task<> load();
    std::shared_ptr<FlashcardCardViewModel> makeCard(const tessellor::QNFlashcardCardRecord &record) const;
    std::shared_ptr<FlashcardEditCardViewModel> makeEditCard(const QString &uuid, const Side &front, const Side &back);

    Dependency<AnalyticsClient> m_analytics;
    tessellor::QNFlashcardDeckRecord m_deck;
    std::shared_ptr<tessellor::Flashcards> m_flashcards;
    ViewByConfidenceOptions m_confidenceFilter = ViewByConfidenceOptions::all;
    std::shared_ptr<tessellor::Book> m_book;
    base::CancellableSet m_subscriptions;
    QString m_cardUuidToEdit;
    bool m_loadedOnce = false;
};

} // namespace pagemoor
