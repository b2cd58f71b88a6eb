/*
 * Holds one deck and keeps its full card list, its filtered card list and its card editors in step
 * with the flashcard service. The first activation starts a load that replaces the record and
 * builds the card models; the confidence filter then derives the shown cards from them. Editors
 * get copies of the add and update actions, which lead back to the coroutines here. Each of these
 * waits for the service, checks that the deck still exists, and only then changes the lists.
 */
#include "app/flashcards/models/FlashcardDeckViewModel.h"

#include "app/config/logging/Log.h"
#include "app/config/logging/LogFunction.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"
#include "app/flashcards/models/FlashcardEditCardViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/flashcards/Flashcards.h"

#include <spdlog/spdlog.h>

namespace pagemoor {

namespace {

void logError(const char *what, const std::exception &error)
{
    Log::error().error("{}: {}", what, error.what());
}

} // namespace

// Accepts just the two known values; other numbers, such as 2 or -1, give no review type.
std::optional<ReviewType> reviewTypeFromRawValue(int raw)
{
    if (raw == 0)
        return ReviewType::all;
    if (raw == 1)
        return ReviewType::weak;
    return std::nullopt;
}

FlashcardDeckViewModel::FlashcardDeckViewModel(std::shared_ptr<tessellor::Flashcards> flashcards,
                                               tessellor::QNFlashcardDeckRecord deck,
                                               std::shared_ptr<tessellor::Book> book)
    : m_deck(std::move(deck)), m_flashcards(std::move(flashcards)), m_book(std::move(book))
{
    // The actions are copied into card editors, which can outlive this deck, so they hold a
    // guarded pointer and do nothing once it is gone.
    QPointer<FlashcardDeckViewModel> self(this);
    addCardAction = [self](const Side &front, const Side &back) {
        if (self)
            self->addCard(front, back);
    };
    updateCardAction = [self](const QString &uuid, const Side &front, const Side &back) {
        if (self)
            self->updateCard(uuid, front, back);
    };
    removeCardAction = [self](const QString &uuid) {
        if (self)
            self->removeCard(uuid);
    };
    hasBeenReviewed.send(!m_deck.latestProficiencies.isEmpty());
    // Later activations do not load again. The mark is set before the load starts, so a failed
    // first load is not repeated by activating again; that takes a call of loadDeck().
    active.publisher()
        .sink([self](bool on) {
            if (!self || !on || self->m_loadedOnce)
                return;
            self->m_loadedOnce = true;
            self->loadDeck();
        })
        .store(m_subscriptions);
}

FlashcardDeckViewModel::~FlashcardDeckViewModel() = default;

QString FlashcardDeckViewModel::bookId() const
{
    return m_book ? m_book->id() : QString();
}

std::shared_ptr<FlashcardCardViewModel>
FlashcardDeckViewModel::makeCard(const tessellor::QNFlashcardCardRecord &record) const
{
    return std::make_shared<FlashcardCardViewModel>(m_flashcards, record, m_book, bookId());
}

void FlashcardDeckViewModel::loadDeck()
{
    if (isLoading.value())
        return;
    // The flag must go up before load() is called: the coroutine starts at once and, without a
    // service, runs to its end before returning. Raising the flag afterwards would leave it set
    // for good.
    isLoading.send(true);
    load();
}

// Reads the deck with its cards and publishes them. On failure the old record and cards stay, but
// the flag is still lowered and deckLoaded still sent.
QCoro::Task<> FlashcardDeckViewModel::load()
{
    QPointer<FlashcardDeckViewModel> self(this);
    const QString uuid = m_deck.uuid;
    std::shared_ptr<tessellor::Flashcards> service = m_flashcards;
    std::optional<tessellor::QNFlashcardDeckRecord> loaded;
    try {
        if (!service)
            throw std::runtime_error("no flashcard service");
        QCoro::Task<tessellor::QNFlashcardDeckRecord> loading = service->getDeck(uuid);
        loaded = co_await loading;
    } catch (const std::exception &error) {
        logError("error loading deck", error);
    }
    if (!self)
        co_return;
    if (loaded) {
        CardList list;
        list.reserve(loaded->cards.size());
        for (const auto &card : std::as_const(loaded->cards))
            list.append(makeCard(card));
        // The record is moved from only after the card models have been built out of it.
        m_deck = std::move(*loaded);
        PM_LOG(QStringLiteral("flashcards: a deck read with %1 cards").arg(list.size()));
        // The cards go out before the filter runs, because the filter works on the published list.
        cards.send(list);
        setConfidenceFilter(filterByConfidence.value());
        hasBeenReviewed.send(!m_deck.latestProficiencies.isEmpty());
    }
    // Lowered before the signal, so that a receiver of deckLoaded can ask for another load without
    // it being dropped.
    isLoading.send(false);
    emit deckLoaded();
}

// Rebuilds the shown cards from the full list, so narrowing and widening the filter loses nothing.
// With no cards loaded the result is an empty list.
void FlashcardDeckViewModel::setConfidenceFilter(ViewByConfidenceOptions option)
{
    m_confidenceFilter = option;
    filterByConfidence.send(option);
    const CardList all = cards.value().value_or(CardList());
    CardList kept;
    kept.reserve(all.size());
    for (const auto &card : all) {
        const auto &marks = card->card.proficiencies;
        // The first mark alone decides, and a card without marks counts as not known. Under
        // iKnowIt such a card compares true with false and is left out; under the remaining choice
        // it compares false with false and is kept.
        const bool known = !marks.isEmpty() && marks.first().level == tessellor::QNFlashcardProficiencyRecord::known;
        if (option == ViewByConfidenceOptions::all || (option == ViewByConfidenceOptions::iKnowIt) == known)
            kept.append(card);
    }
    filteredCards = kept;
}

// Compares levels by number over the deck's own marks, not those of the cards: three marks of
// which two have the asked level give 2.
qint32 FlashcardDeckViewModel::proficiencyCount(ProficiencyType type) const
{
    qint32 count = 0;
    for (const auto &mark : m_deck.latestProficiencies)
        count += mark.level == qint32(type) ? 1 : 0;
    return count;
}

// Builds an editor and binds both sides, so that image sides load their pictures. An empty uuid
// stands for a card that is not stored yet, which makes the editor add rather than update.
std::shared_ptr<FlashcardEditCardViewModel>
FlashcardDeckViewModel::makeEditCard(const QString &uuid, const Side &front, const Side &back)
{
    auto edit = std::make_shared<FlashcardEditCardViewModel>(uuid, front, back, addCardAction, updateCardAction,
                                                             editCardViewModelDelegate, m_flashcards);
    edit->bindFrontImage(m_book);
    edit->bindBackImage(m_book);
    return edit;
}

// Builds fresh editors for all loaded cards, then takes one of three ways: a new image wins over a
// card uuid, a card uuid wins over a blank card, and the blank card is the fallback.
void FlashcardDeckViewModel::enterEditMode(const QString &cardUuid,
                                           const std::optional<NewFlashcardImageViewModel> &newImage)
{
    PM_LOG(QStringLiteral("*** FlashcardDeckViewModel::enterEditMode()"));
    EditCardList list;
    for (const auto &card : cards.value().value_or(CardList()))
        list.append(makeEditCard(card->card.uuid, card->card.front, card->card.back));
    editCards = list;
    m_cardUuidToEdit.clear();
    if (newImage) {
        QMap<int, QString> metadata { { Side::altTextKey, newImage->altText } };
        // Title and body go in as a pair: with only a title given, the body is stored as an empty
        // string. With neither, both keys stay absent.
        if (!newImage->captionTitle.isEmpty() || !newImage->captionBody.isEmpty()) {
            metadata.insert(Side::captionTitleKey, newImage->captionTitle);
            metadata.insert(Side::captionBodyKey, newImage->captionBody);
        }
        list.prepend(makeEditCard(QString(), Side(int(tessellor::QNFlashcardContentKindEnum::image), newImage->path,
                                                  metadata),
                                  Side()));
        editCards = list;
        return;
    }
    if (!cardUuid.isEmpty()) {
        // The uuid is only remembered for cardUuidToEdit(); its editor is already in the list.
        m_cardUuidToEdit = cardUuid;
        return;
    }
    addNewEditCard();
}

std::shared_ptr<FlashcardEditCardViewModel> FlashcardDeckViewModel::addNewEditCard()
{
    m_cardUuidToEdit.clear();
    auto edit = makeEditCard(QString(), Side(), Side());
    // The list is copied, changed and assigned back, so that the change goes through the published
    // property.
    EditCardList list = editCards.value();
    list.prepend(edit);
    editCards = list;
    return edit;
}

std::shared_ptr<FlashcardEditCardViewModel> FlashcardDeckViewModel::editCard(int at) const
{
    const EditCardList &list = editCards.value();
    // Positions outside the list, such as -1 or its size, give null.
    return at >= 0 && at < list.size() ? list.at(at) : nullptr;
}

// The sides are taken by value because the coroutine goes on after the caller has returned.
QCoro::Task<> FlashcardDeckViewModel::addCard(Side front, Side back)
{
    QPointer<FlashcardDeckViewModel> self(this);
    const QString deckUuid = m_deck.uuid;
    std::shared_ptr<tessellor::Flashcards> service = m_flashcards;
    std::optional<tessellor::QNFlashcardCardRecord> added;
    try {
        if (!service)
            throw std::runtime_error("no flashcard service");
        QCoro::Task<tessellor::QNFlashcardCardRecord> adding = service->addCard(deckUuid, front, back);
        added = co_await adding;
    } catch (const std::exception &error) {
        logError("error adding card", error);
    }
    if (!self)
        co_return;
    // The empty uuid tells the receiver that it was an add that failed; both sides go back with
    // it.
    if (!added) {
        emit cardSaveFailed(QString(), front, back);
        co_return;
    }
    const auto model = makeCard(*added);
    const QString isbn = m_deck.metadata.value(QString::fromLatin1(tessellor::QNFlashcardDeckRecord::isbnKey));
    if (m_deck.metadata.contains(QString::fromLatin1(tessellor::QNFlashcardDeckRecord::isbnKey)))
        m_analytics->log(AnalyticsEvent::flashcards_card_create, { { QStringLiteral("fqid"), isbn } });
    CardList all = cards.value().value_or(CardList());
    all.prepend(model);
    cards.send(all);
    CardList shown = filteredCards.value();
    shown.prepend(model);
    filteredCards = shown;
    // The editor that sent the card gets the new uuid, so its next save updates the card rather
    // than adding a second one. It is found by the text of both sides, as the add action carries
    // no reference to the editor.
    for (const auto &edit : editCards.value()) {
        if (edit->frontInput.value().value == added->front.value && edit->backInput.value().value == added->back.value) {
            edit->uuid = added->uuid;
            break;
        }
    }
}

QCoro::Task<> FlashcardDeckViewModel::updateCard(QString uuid, Side front, Side back)
{
    QPointer<FlashcardDeckViewModel> self(this);
    std::shared_ptr<tessellor::Flashcards> service = m_flashcards;
    std::optional<tessellor::QNFlashcardCardRecord> updated;
    try {
        if (!service)
            throw std::runtime_error("no flashcard service");
        QCoro::Task<tessellor::QNFlashcardCardRecord> updating = service->updateCard(uuid, front, back);
        updated = co_await updating;
    } catch (const std::exception &error) {
        logError("error updating card", error);
    }
    if (!self)
        co_return;
    if (!updated) {
        emit cardSaveFailed(uuid, front, back);
        co_return;
    }
    // A card model's record is const, so a changed card needs a new model in place of the old one.
    const auto model = makeCard(*updated);
    // Works on a copy and returns it. A card missing from the list, for instance because the
    // filter hides it, leaves that list unchanged.
    const auto replace = [&](CardList list) {
        for (auto &card : list) {
            if (card->card.uuid == updated->uuid) {
                card = model;
                break;
            }
        }
        return list;
    };
    cards.send(replace(cards.value().value_or(CardList())));
    filteredCards = replace(filteredCards.value());
}

QCoro::Task<> FlashcardDeckViewModel::removeCard(QString uuid)
{
    QPointer<FlashcardDeckViewModel> self(this);
    std::shared_ptr<tessellor::Flashcards> service = m_flashcards;
    bool removed = false;
    try {
        if (!service)
            throw std::runtime_error("no flashcard service");
        QCoro::Task<QString> removing = service->removeCard(uuid);
        co_await removing;
        // Reached only when the await did not throw, so a failed removal leaves both lists alone.
        removed = true;
    } catch (const std::exception &error) {
        logError("error removing card", error);
    }
    if (!self || !removed)
        co_return;
    const auto without = [&](CardList list) {
        list.removeIf([&](const std::shared_ptr<FlashcardCardViewModel> &card) { return card->card.uuid == uuid; });
        return list;
    };
    cards.send(without(cards.value().value_or(CardList())));
    filteredCards = without(filteredCards.value());
}

} // namespace pagemoor
