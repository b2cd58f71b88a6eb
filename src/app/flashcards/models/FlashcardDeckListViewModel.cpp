/*
 * Keeps the decks of the open book as a list of deck models and passes requests to add, rename and
 * delete decks on to the flashcard service. loadDecks() sends a request whose callback hands the
 * records to apply(), which reuses or builds models, sorts them and publishes the list; a
 * subscription made in the constructor then derives the empty state from it. Adding and removing
 * also change the published list directly, while a rename does not touch it. The service calls
 * finish later, so code that runs after them first checks through a QPointer that this object
 * still exists, wherever it needs the object.
 */
#include "app/flashcards/models/FlashcardDeckListViewModel.h"

#include "app/config/logging/Log.h"
#include "app/config/logging/LogFunction.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"

#include "tessellor/books/Book.h"
#include "tessellor/flashcards/Flashcards.h"

#include <QLocale>
#include <QPointer>

#include <spdlog/spdlog.h>

#include <algorithm>

namespace pagemoor {

FlashcardDeckListViewModel::FlashcardDeckListViewModel(std::shared_ptr<tessellor::Flashcards> flashcards,
                                                       QObject *parent)
    : QObject(parent), m_flashcards(std::move(flashcards))
{
    QPointer<FlashcardDeckListViewModel> self(this);
    // A null list is skipped here, so "not loaded" never reads as "empty"; reset() therefore has
    // to send the null state itself.
    decks.publisher()
        .sink([self](const std::optional<DeckList> &list) {
            if (self && list)
                self->isNullAndOrEmpty.send(list->isEmpty());
        })
        .store(m_subscriptions);
    lastSynced.send(lastSyncedText());
}

FlashcardDeckListViewModel::~FlashcardDeckListViewModel() = default;

QString FlashcardDeckListViewModel::lastSyncedText(const QDateTime &at)
{
    // The quoted 'at' is literal text, and AP switches h to the 12-hour clock: 5 March 2024, 14:07
    // reads "03/05/24 at 2:07 PM" in an English locale.
    return QLocale().toString(at, QStringLiteral("MM/dd/yy 'at' h:mm AP"));
}

void FlashcardDeckListViewModel::reset()
{
    decks = std::nullopt;
    // The remembered records belong to the models just dropped, so they go together with the list.
    m_listed.clear();
    isNullAndOrEmpty.send(std::nullopt);
    isLoading.send(false);
    lastSynced.send(QString());
}

void FlashcardDeckListViewModel::loadDecks()
{
    // The flag doubles as the lock against overlapping reads; a call that comes while it is set is
    // dropped, not queued.
    if (isLoading.value())
        return;
    QPointer<FlashcardDeckListViewModel> self(this);
    using Status = tessellor::QNTaskCallbackForFlashcardDeckList::Status;
    // The callback can arrive after the list was destroyed, hence the guarded pointer. A cancelled
    // read leaves the decks and the last-synced text as they were.
    auto callback = std::make_shared<tessellor::QNTaskCallbackForFlashcardDeckList>([self](const Status &status) {
        if (!self)
            return;
        if (status.kind != Status::Kind::cancelled)
            self->apply(status.result);
        else
            PM_LOG(QStringLiteral("flashcard decks: not read"));
        if (status.kind == Status::Kind::error)
            Log::error().error("error loading decks: {}", status.errorText.toStdString());
        self->isLoading.send(false);
    });
    // Raised before the request goes out: if the callback came back at once, raising it afterwards
    // would leave it set and block every later load.
    isLoading.send(true);
    PM_LOG(QStringLiteral("flashcard decks: reading"));
    // Without a service nothing would call the callback, so the flag is lowered here instead.
    if (m_flashcards)
        m_flashcards->getDeckList({ { QString::fromLatin1(tessellor::QNFlashcardDeckRecord::isbnKey), isbn } },
                                  callback);
    else
        isLoading.send(false);
}

namespace {

// Whether a deck reads in a list as it did before: the same deck, name,
// count and marks.
bool listsTheSame(const tessellor::QNFlashcardDeckRecord &before, const tessellor::QNFlashcardDeckRecord &now)
{
    // The cards themselves are not compared, only their count, so a changed card text alone does
    // not replace the deck's model.
    return before.uuid == now.uuid && before.title == now.title && before.cardCount == now.cardCount
        && before.createdAt == now.createdAt && before.latestProficiencies == now.latestProficiencies
        && before.metadata == now.metadata;
}

} // namespace

// Turns the records into the published list. Without an open book the records are ignored and the
// list comes out empty.
void FlashcardDeckListViewModel::apply(const QList<tessellor::QNFlashcardDeckRecord> &records)
{
    const std::shared_ptr<tessellor::Book> book = delegate ? delegate->flashcardsBook() : nullptr;
    const DeckList before = decks.value().value_or(DeckList());
    DeckList list;
    QHash<QString, tessellor::QNFlashcardDeckRecord> listed;
    if (book) {
        for (const auto &record : records) {
            // A deck that comes back as it was listed keeps its model, and
            // with it what shows it: its row, its open cards, its review.
            const auto kept = std::find_if(before.begin(), before.end(), [&](const auto &deck) {
                // The comparison uses the record as it was listed, not the model's own deck(),
                // because the model replaces that record when it loads its cards.
                return deck->deck().uuid == record.uuid && m_listed.contains(record.uuid)
                    && listsTheSame(m_listed.value(record.uuid), record);
            });
            list.append(kept != before.end() ? *kept
                                             : std::make_shared<FlashcardDeckViewModel>(m_flashcards, record, book));
            listed.insert(record.uuid, record);
        }
    }
    m_listed = listed;
    // Newest first; the sort is stable, so decks with the same creation time stay in the order
    // they were received.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
        return a->deck().createdAt > b->deck().createdAt;
    });
    PM_LOG(QStringLiteral("flashcard decks: %1").arg(list.size()));
    // A reload that brings the list as it is changes nothing.
    if (!decks.value() || *decks.value() != list)
        decks = list;
    lastSynced.send(lastSyncedText());
}

void FlashcardDeckListViewModel::addDeck(const QString &title)
{
    const std::shared_ptr<tessellor::Book> book = delegate ? delegate->flashcardsBook() : nullptr;
    if (!book)
        return;
    // A QCoro task starts at once and runs on after its handle is dropped, so the result need not
    // be kept.
    runAdd(title, book);
}

QCoro::Task<> FlashcardDeckListViewModel::runAdd(QString title, std::shared_ptr<tessellor::Book> book)
{
    QPointer<FlashcardDeckListViewModel> self(this);
    // The local copy keeps the service alive for the whole call, even if this object is destroyed
    // meanwhile.
    std::shared_ptr<tessellor::Flashcards> service = m_flashcards;
    std::optional<tessellor::QNFlashcardDeckRecord> added;
    try {
        if (!service)
            throw std::runtime_error("no flashcard service");
        QCoro::Task<tessellor::QNFlashcardDeckRecord> adding = service->addDeck(title, book->id());
        added = co_await adding;
    } catch (const std::exception &error) {
        Log::error().error("error adding deck: {}", error.what());
    }
    // Members may be touched only after this check, since the object can go away during the await.
    if (!self || !added)
        co_return;
    auto deck = std::make_shared<FlashcardDeckViewModel>(m_flashcards, *added, book);
    Log::general().info("added deck for uuid: {}", added->uuid.toStdString());
    m_lastAddedDeckUuid = added->uuid;
    // Remembering the record lets the reload below keep this new model, provided the deck comes
    // back unchanged.
    m_listed.insert(added->uuid, *added);
    const QString isbnKey = QString::fromLatin1(tessellor::QNFlashcardDeckRecord::isbnKey);
    if (added->metadata.contains(isbnKey))
        m_analytics->log(AnalyticsEvent::flashcards_deck_create, { { QStringLiteral("fqid"), added->metadata.value(isbnKey) } });
    // Before the first read there is no list to extend; the reload brings the deck in then. The
    // new deck goes in front, as the order is newest first.
    if (decks.value()) {
        DeckList list = *decks.value();
        list.prepend(deck);
        decks = list;
    }
    if (FlashcardDeckListViewModel *model = delegate ? delegate->flashcardDeckListViewModel() : nullptr)
        model->loadDecks();
}

// Asks the service for the new title and logs the outcome. No member is used after the await, so
// no guard is needed; the list shows the new title once the decks are read again.
QCoro::Task<> FlashcardDeckListViewModel::runRename(QString uuid, QString title)
{
    std::shared_ptr<tessellor::Flashcards> service = m_flashcards;
    try {
        if (!service)
            throw std::runtime_error("no flashcard service");
        QCoro::Task<tessellor::QNFlashcardDeckRecord> renaming = service->updateDeck(uuid, title);
        const auto renamed = co_await renaming;
        Log::general().info("renamed deck for uuid: {}", renamed.uuid.toStdString());
    } catch (const std::exception &error) {
        Log::error().error("error renaming deck: {}", error.what());
    }
}

// Deletes the deck at the service after the caller has already taken it off the list. A failure is
// only logged, so the deck reappears when a later read still returns it.
QCoro::Task<> FlashcardDeckListViewModel::runRemove(QString uuid)
{
    std::shared_ptr<tessellor::Flashcards> service = m_flashcards;
    try {
        if (!service)
            throw std::runtime_error("no flashcard service");
        QCoro::Task<QString> removing = service->removeDeck(uuid);
        const QString text = co_await removing;
        Log::general().info("deleted deck for uuid: {}", text.toStdString());
    } catch (const std::exception &error) {
        Log::error().error("error removing deck: {}", error.what());
    }
}

void FlashcardDeckListViewModel::bindDeckRequests(const base::Publisher<QString> &add,
                                                  const base::Publisher<std::pair<QString, QString>> &rename,
                                                  const base::Publisher<std::optional<QString>> &remove)
{
    QPointer<FlashcardDeckListViewModel> self(this);
    m_addDeckSubscription = add.sink([self](const QString &title) {
        if (self && !title.isEmpty())
            self->addDeck(title);
    });
    // The pair is deck uuid, then title; a request with either one empty is dropped.
    rename
        .sink([self](const std::pair<QString, QString> &request) {
            if (self && !request.first.isEmpty() && !request.second.isEmpty())
                self->runRename(request.first, request.second);
        })
        .store(m_subscriptions);
    remove
        .sink([self](const std::optional<QString> &uuid) {
            if (!self || !uuid || !self->decks.value())
                return;
            // By the deck's uuid, never by a position that may have moved.
            DeckList list = *self->decks.value();
            const auto at = std::find_if(list.begin(), list.end(),
                                         [&](const auto &deck) { return deck->deck().uuid == *uuid; });
            // An unknown uuid ends here, so a repeated request for a deck already taken out does
            // not reach the service again.
            if (at == list.end())
                return;
            list.erase(at);
            self->decks = list;
            self->runRemove(*uuid);
        })
        .store(m_subscriptions);
}

} // namespace pagemoor
