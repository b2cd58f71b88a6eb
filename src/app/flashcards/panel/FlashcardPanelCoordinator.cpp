/*
 * Runs the flashcards tab, switching it between the deck list, one deck's cards and an empty
 * state. The deck list, its loading flag and a pending new card are combined in bindDeckList, and
 * handleDecks decides from them what to show. Deck changes go out through request subjects and
 * card changes through the open deck's edit models; after a save, a reload about a second later
 * fetches the result. The methods share `decks`, `openedDeck` and the draft. A reload can replace
 * the deck models, so decks are mostly matched by uuid, and coroutines check that the coordinator
 * still exists after they wait.
 */
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/figures/FigureViewModel.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/models/FlashcardEditCardViewModel.h"
#include "app/flashcards/panel/FlashcardDraft.h"
#include "app/flashcards/views/FlashcardCardsViewController.h"
#include "app/flashcards/views/FlashcardDecksViewController.h"
#include "app/flashcards/views/FlashcardFigurePickerViewController.h"
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "base/PublisherCombining.h"

#include "tessellor/books/Book.h"
#include "tessellor/flashcards/Flashcards.h"

#include <QTimer>

#include <algorithm>

namespace pagemoor {

FlashcardPanelCoordinator::FlashcardPanelCoordinator(FlashcardPanelLinks links, QObject *parent)
    : QObject(parent), m_links(std::move(links))
{
    workbookFlashcardsVC()->setup(this);
    const std::shared_ptr<tessellor::Book> theBook = book();
    // A side-loaded book gets only the notice. Nothing is bound, so no deck list, figures or
    // location arrive for it.
    if (theBook && theBook->isSideLoaded()) {
        workbookFlashcardsVC()->progressIndicatorVC()->animate(false);
        workbookFlashcardsVC()->showUnavailable();
        return;
    }
    m_subscriptions.clear();
    bindDeckList();
    bindFigures();
    followTocLocation();
    workbookFlashcardsVC()->progressIndicatorVC()->animate(true);
    flashcardDecksViewController()->setup(this);
    // Runs after the bindings. As long as `decks` is empty this shows the empty state, which
    // handleDecks replaces when a list arrives.
    showDeckList();
}

FlashcardPanelCoordinator::~FlashcardPanelCoordinator()
{
    // Ended first, so that no new list reaches handleDecks while the controllers it uses are being
    // deleted. Deleting one that was never made does nothing.
    m_subscriptions.clear();
    delete m_pickerVC;
    // The tab first: it gives back the tables' views, which then go with their controllers.
    delete m_workbookFlashcardsVC;
    delete m_flashcardCardsViewController;
    delete m_flashcardDecksViewController;
}

std::shared_ptr<tessellor::Book> FlashcardPanelCoordinator::book() const
{
    return m_links.bookViewModel ? m_links.bookViewModel->book() : nullptr;
}

QString FlashcardPanelCoordinator::fqidText() const
{
    const auto theBook = book();
    // A missing book and an empty id both give the text "nil", so the analytics events carry a
    // value in either case.
    return theBook && !theBook->id().isEmpty() ? theBook->id() : QStringLiteral("nil");
}

WorkbookFlashcardsViewController *FlashcardPanelCoordinator::workbookFlashcardsVC()
{
    // Made at first use with its view loaded at once, and without a parent, which is why the
    // destructor deletes it. The two table controllers below follow the same pattern.
    if (!m_workbookFlashcardsVC) {
        m_workbookFlashcardsVC = new WorkbookFlashcardsViewController;
        m_workbookFlashcardsVC->view();
    }
    return m_workbookFlashcardsVC;
}

FlashcardDecksViewController *FlashcardPanelCoordinator::flashcardDecksViewController()
{
    if (!m_flashcardDecksViewController) {
        m_flashcardDecksViewController = new FlashcardDecksViewController;
        m_flashcardDecksViewController->view();
    }
    return m_flashcardDecksViewController;
}

FlashcardCardsViewController *FlashcardPanelCoordinator::flashcardCardsViewController()
{
    if (!m_flashcardCardsViewController) {
        m_flashcardCardsViewController = new FlashcardCardsViewController;
        m_flashcardCardsViewController->view();
    }
    return m_flashcardCardsViewController;
}

FlashcardDeckListViewModel *FlashcardPanelCoordinator::flashcardDeckListViewModel()
{
    // Two levels: no value means that the model was not asked for yet, and a stored null means
    // that there is no flashcards service. The second is remembered too, so callers must test the
    // result for null.
    if (!m_flashcardDeckListViewModel) {
        FlashcardDeckListViewModel *model = nullptr;
        if (m_links.flashcards) {
            model = new FlashcardDeckListViewModel(m_links.flashcards, this);
            model->delegate = this;
        }
        m_flashcardDeckListViewModel = model;
    }
    return *m_flashcardDeckListViewModel;
}

void FlashcardPanelCoordinator::bindDeckList()
{
    FlashcardDeckListViewModel *model = flashcardDeckListViewModel();
    const auto theBook = book();
    if (!model || !theBook)
        return;
    model->isbn = theBook->id();
    model->delegate = this;
    QPointer<FlashcardPanelCoordinator> self(this);
    // Nothing is delivered until all three sources have a value, and compactMap holds back a list
    // that is not loaded yet. From then on a change in one of them calls handleDecks with the
    // newest value of the other two.
    base::combineLatest(model->decks.publisher().compactMap([](const std::optional<FlashcardDeckListViewModel::DeckList> &list) {
                            return list;
                        }),
                        model->isLoading.publisher().removeDuplicates(), pendingForDeckLoadFlashcardData.publisher())
        .sink([self](const std::tuple<FlashcardDeckListViewModel::DeckList, bool, std::shared_ptr<PendingFlashcardData>>
                         &values) {
            if (self)
                self->handleDecks(std::get<0>(values), std::get<1>(values), std::get<2>(values));
        })
        .store(m_subscriptions);
    model->lastSynced.publisher()
        .sink([self](const QString &text) {
            if (self)
                self->updateLastSynced(text);
        })
        .store(m_subscriptions);
    addFlashcardDeckRequests.send(QString());
    renameFlashcardDeckRequests.send({ QString(), QString() });
    model->bindDeckRequests(addFlashcardDeckRequests.publisher(), renameFlashcardDeckRequests.publisher(),
                            deckToDelete.publisher());
    // Reset and load come after the subscriptions, so that the list they lead to finds its
    // listeners in place.
    model->reset();
    model->loadDecks();
}

// Decides what the tab shows for a list. The arguments are taken by value because the coroutine
// suspends and goes on after the sender's own values may be gone.
QCoro::Task<> FlashcardPanelCoordinator::handleDecks(FlashcardDeckListViewModel::DeckList list, bool isLoading,
                                                     std::shared_ptr<PendingFlashcardData> pending)
{
    // Making a deck asked to open it once listed: done, when it is the open deck.
    if (openNewDeck && openedDeck) {
        FlashcardDeckListViewModel *model = flashcardDeckListViewModel();
        // Cleared here, because a flag left set would get past the check below and open the same
        // deck a second time.
        if (model && !model->lastAddedDeckUuid().isEmpty() && openedDeck->deck().uuid == model->lastAddedDeckUuid())
            openNewDeck = false;
    }
    // What is shown already (a reload that found the list as it was, the
    // loading flag turning) stays as it is: the deck rows, the open deck and
    // the card being written are not made again under the person's keys.
    if (m_shownDecks && *m_shownDecks == list && m_shownPending == pending && !openNewDeck) {
        // While cards are shown, the indicator belongs to the open deck, so the list's loading
        // flag leaves it alone.
        if (!workbookFlashcardsVC()->isShowingCards())
            workbookFlashcardsVC()->progressIndicatorVC()->animate(isLoading);
        co_return;
    }
    // Stored before the wait, so that deckWithUuid already searches the new list when the
    // coroutine goes on.
    decks = list;
    flashcardDecksViewController()->update(list);
    // This object may be destroyed during each wait below, so `self` is tested after each before a
    // member is touched.
    QPointer<FlashcardPanelCoordinator> self(this);
    // The rest on a later turn, once the deck table shows its list.
    co_await [] {
        struct Later
        {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> handle) const
            {
                // The timer has no context object on purpose of the check below: the coroutine is
                // resumed even when the coordinator is gone, and can then end by itself.
                QTimer::singleShot(0, [handle] { handle.resume(); });
            }
            void await_resume() const noexcept {}
        };
        return Later {};
    }();
    if (!self)
        co_return;
    // A card being written in the open deck stays before the person: a list
    // that arrives meanwhile (a reload, a sync) does not take its editor away.
    if (!(pending && !pending->handled) && openedDeck && m_draft && m_draft->deckUuid == openedDeck->deck().uuid
        && deckWithUuid(m_draft->deckUuid) && workbookFlashcardsVC()->isShowingCards()) {
        // m_shownDecks is left as it was, so this list does not count as shown, and the same list
        // can still be laid out once the draft is gone.
        workbookFlashcardsVC()->progressIndicatorVC()->animate(false);
        co_return;
    }
    workbookFlashcardsVC()->setDecksMode();
    workbookFlashcardsVC()->progressIndicatorVC()->animate(isLoading);
    // The list is recorded as shown only after loading. When a new list comes first with loading
    // true and then with false, the first call ends here, and the second passes the check at the
    // top and does the rest.
    if (isLoading)
        co_return;
    m_shownDecks = list;
    m_shownPending = pending;
    const bool pendingToHandle = pending && !pending->handled;
    // An empty list with a card waiting goes on, because the branch below then offers a new deck
    // for it.
    if (list.isEmpty() && !pendingToHandle) {
        workbookFlashcardsVC()->showEmptyState();
        co_return;
    }
    // The review closes when its deck is no longer listed (by the deck, not
    // by its model, which a reload may have made anew).
    const QString reviewed = deckBeingReviewed ? deckBeingReviewed->deck().uuid : QString();
    if (deckBeingReviewed
        && std::none_of(list.begin(), list.end(), [&](const auto &deck) { return deck->deck().uuid == reviewed; })
        && m_links.closeFlashcardReview) {
        QCoro::Task<> closing = m_links.closeFlashcardReview();
        co_await closing;
        if (!self)
            co_return;
    }
    inEditMode = false;
    // The deck list is the starting point; the branches below may replace it with an open deck.
    workbookFlashcardsVC()->setContent(flashcardDecksViewController()->view());
    if (pendingToHandle) {
        if (pending->pendingDeck) {
            // Looked up by uuid, because the request may hold a model from an older list. If that
            // deck is no longer listed, the deck list stays. A request without a deck goes to the
            // first one. The request is not marked handled here, since showDeck still has to pass
            // it to the card table.
            if (const auto deck = deckWithUuid(pending->pendingDeck->deck().uuid))
                openDeck(deck, true);
        } else if (list.isEmpty()) {
            flashcardDecksViewController()->addNewDeck();
        } else {
            openDeck(list.first(), true);
        }
        co_return;
    }
    if (openNewDeck) {
        // Cleared before the deck opens, so that the next list does not open it again.
        openNewDeck = false;
        if (!decks.isEmpty()) {
            // The deck made last, when the list holds it; else the newest.
            FlashcardDeckListViewModel *model = flashcardDeckListViewModel();
            const auto made = model ? deckWithUuid(model->lastAddedDeckUuid()) : nullptr;
            openDeck(made ? made : decks.first(), true);
        }
    }
}

void FlashcardPanelCoordinator::updateLastSynced(const QString &text)
{
    // An empty text leaves the line shown before.
    if (text.isEmpty())
        return;
    workbookFlashcardsVC()->setLastSynced(tr("Last synced %1").arg(text));
}

void FlashcardPanelCoordinator::markPendingHandled()
{
    // Changes the shared request in place and sends nothing, so handleDecks does not run for it,
    // yet each holder of the request sees the mark.
    if (const auto pending = pendingForDeckLoadFlashcardData.value())
        pending->handled = true;
}

void FlashcardPanelCoordinator::showDeckList()
{
    // Stops the updates of the deck being left from reaching the card table.
    flashcardCardsViewController()->cardsSubscriptions.clear();
    inEditMode = false;
    // Going back to the list drops a waiting card. Left unhandled, it would make the next new list
    // open a deck again.
    markPendingHandled();
    flashcardDecksViewController()->cancelNewDeck();
    if (!decks.isEmpty()) {
        // The cards may have changed while the deck was open, so the list is fetched again.
        if (cardsEdited) {
            if (FlashcardDeckListViewModel *model = flashcardDeckListViewModel())
                model->loadDecks();
        }
        openedDeck = nullptr;
        workbookFlashcardsVC()->setDecksMode();
        workbookFlashcardsVC()->setHeader(tr("My Decks"), false, false);
        workbookFlashcardsVC()->setContent(flashcardDecksViewController()->view());
        PM_LOG(QStringLiteral("flashcards: the deck list shows %1 decks").arg(decks.size()));
    } else {
        workbookFlashcardsVC()->showEmptyState();
    }
}

void FlashcardPanelCoordinator::openDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck, bool addingNewCard)
{
    if (!deck)
        return;
    // The same deck by uuid, perhaps with a new model after a reload: the pointer is replaced and
    // the table is bound again, but the opening is not logged a second time.
    if (openedDeck && openedDeck->deck().uuid == deck->deck().uuid) {
        cardsEdited = addingNewCard;
        openedDeck = deck.get();
        showDeck(deck);
        return;
    }
    openedDeck = deck.get();
    // Opening a deck in order to add a card already counts as an edit, so that going back reloads
    // the list.
    cardsEdited = addingNewCard;
    m_analytics->log(AnalyticsEvent::flashcards_deck, { { QStringLiteral("fqid"), fqidText() } });
    showDeck(deck);
}

void FlashcardPanelCoordinator::showDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck)
{
    WorkbookFlashcardsViewController *tab = workbookFlashcardsVC();
    tab->setHeader(openedDeck ? openedDeck->deck().title : QString(), true, false);
    tab->setCardsMode();
    tab->progressIndicatorVC()->animate(true);
    FlashcardCardsViewController *table = flashcardCardsViewController();
    const auto pending = pendingForDeckLoadFlashcardData.value();
    // A handled request is passed on as null, so that reopening the deck does not offer the same
    // card twice.
    table->pending = pending && !pending->handled ? pending : nullptr;
    table->flashcardPanelCoordinator = this;
    table->flashcardDeckViewModel = deck;
    table->bookViewModel = m_links.bookViewModel;
    // setupTable and bindDeck take no arguments, so the fields above have to be set before them.
    table->setupTable();
    table->bindDeck();
    inEditMode = false;
    // The keyboard goes to the deck's add button before the deck list goes:
    // a deck row that hid with it would hand it on to the window's tab bar.
    tab->takeFocus();
    tab->setContent(table->view());
    PM_LOG(QStringLiteral("flashcards: opened the deck \"%1\"").arg(deck->deck().title));
}

void FlashcardPanelCoordinator::bindFigures()
{
    if (!m_links.figuresByChapter)
        return;
    QPointer<FlashcardPanelCoordinator> self(this);
    m_links.figuresByChapter->sink([self](const QList<FiguresInTOCItem> &groups) {
        // altText searches these groups, so it answers from the newest ones received.
        if (self)
            self->figures = groups;
    }).store(m_subscriptions);
}

void FlashcardPanelCoordinator::followTocLocation()
{
    if (!m_links.lastLocation)
        return;
    QPointer<FlashcardPanelCoordinator> self(this);
    m_links.lastLocation->sink([self](const std::optional<tessellor::BookViewLocation> &location) {
        if (self)
            self->lastLocation = location;
    }).store(m_subscriptions);
}

std::shared_ptr<FlashcardDeckViewModel> FlashcardPanelCoordinator::deckWithUuid(const QString &uuid) const
{
    // Lets callers pass a uuid that may not be set yet, such as the last added deck's.
    if (uuid.isEmpty())
        return nullptr;
    for (const auto &deck : decks) {
        if (deck->deck().uuid == uuid)
            return deck;
    }
    return nullptr;
}

bool FlashcardPanelCoordinator::openedDeckIsListed() const
{
    if (!openedDeck)
        return false;
    for (const auto &deck : decks) {
        // Compared by model and not by uuid: a deck whose model was replaced in the list does not
        // count as listed.
        if (deck.get() == openedDeck)
            return true;
    }
    return false;
}

QCoro::Task<> FlashcardPanelCoordinator::closeReviewIfListed()
{
    // Callers wait for this before they change cards, so that the review is closed by then. No
    // member is used after the wait, so no check of this object is needed here.
    if (openedDeckIsListed() && m_links.closeFlashcardReview) {
        QCoro::Task<> closing = m_links.closeFlashcardReview();
        co_await closing;
    }
}

QCoro::Task<> FlashcardPanelCoordinator::openFlashcardReview(std::shared_ptr<FlashcardDeckViewModel> deck)
{
    if (deck && m_links.openFlashcardReview) {
        QCoro::Task<> opening = m_links.openFlashcardReview(deck);
        co_await opening;
    }
}

// Without a deck the title is for a new one; with a deck it renames that one. An empty title sends
// no request, but the reload still follows.
void FlashcardPanelCoordinator::saveDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck, const QString &title)
{
    workbookFlashcardsVC()->progressIndicatorVC()->animate(true);
    inEditMode = false;
    bool creating = false;
    if (!title.isEmpty()) {
        if (deck) {
            renameFlashcardDeckRequests.send({ deck->deck().uuid, title });
        } else {
            addFlashcardDeckRequests.send(title);
            creating = true;
        }
    }
    QPointer<FlashcardPanelCoordinator> self(this);
    // The requests give no result back here, so the list is loaded again after a second.
    // openNewDeck is set only at that point, so a list that arrives in between does not open some
    // other deck.
    QTimer::singleShot(1000, this, [self, creating] {
        if (!self)
            return;
        self->openNewDeck = creating;
        if (FlashcardDeckListViewModel *model = self->flashcardDeckListViewModel())
            model->loadDecks();
    });
}

void FlashcardPanelCoordinator::confirmDeleteDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck)
{
    if (!deck)
        return;
    const QString message
        = tr("If you select Delete, all of your flashcards in \"%1\" will be permanently deleted.").arg(deck->deck().title);
    QPointer<FlashcardPanelCoordinator> self(this);
    // The open question does not keep the deck alive: if its model is gone when the reader
    // answers, nothing is deleted.
    std::weak_ptr<FlashcardDeckViewModel> weakDeck = deck;
    // The question opens on a later event loop turn, once the handler that asked for it has
    // returned.
    QTimer::singleShot(0, this, [self, message, weakDeck] {
        if (!self)
            return;
        QWidget *parent = self->m_links.parentWindow ? self->m_links.parentWindow() : nullptr;
        askQuestion(parent, tr("Are you sure you want to delete this deck?"), message, tr("Delete"),
                    tr("Yes, delete this deck"), tr("Cancel"), tr("Cancel and do not delete deck"), QImage(),
                    [self, weakDeck] {
                        if (const auto deck = weakDeck.lock(); self && deck)
                            self->deleteDeck(deck);
                    },
                    {});
    });
}

void FlashcardPanelCoordinator::deleteDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck)
{
    inEditMode = false;
    markPendingHandled();
    // Only a deck that is still in the current list is sent for deletion.
    if (deck && deckWithUuid(deck->deck().uuid))
        deckToDelete.send(deck->deck().uuid);
}

QCoro::Task<> FlashcardPanelCoordinator::addButtonPressed(bool isShowingCards)
{
    QPointer<FlashcardPanelCoordinator> self(this);
    // One button with two meanings: in a deck it adds a card, in the list it adds a deck. Only the
    // first has to wait for the review to close.
    if (isShowingCards) {
        m_analytics->log(AnalyticsEvent::flashcards_card_create, { { QStringLiteral("fqid"), fqidText() } });
        QCoro::Task<> closing = closeReviewIfListed();
        co_await closing;
        if (self)
            flashcardCardsViewController()->addNewCard();
        co_return;
    }
    m_analytics->log(AnalyticsEvent::flashcards_deckcreate_reader, { { QStringLiteral("fqid"), fqidText() } });
    flashcardDecksViewController()->addNewDeck();
    workbookFlashcardsVC()->setContent(flashcardDecksViewController()->view());
}

// Deletes a stored card, or, when `card` is null, cancels the new one being written.
QCoro::Task<> FlashcardPanelCoordinator::deleteCard(std::shared_ptr<FlashcardCardViewModel> card)
{
    QPointer<FlashcardPanelCoordinator> self(this);
    markPendingHandled();
    // Makes showDeckList reload the decks when the reader goes back.
    cardsEdited = true;
    inEditMode = false;
    co_await closeReviewIfListed();
    if (!self)
        co_return;
    if (card) {
        flashcardCardsViewController()->deleteCard(card->card.uuid);
    } else {
        // Set again, because other code may have run while the review was closing.
        inEditMode = false;
        markPendingHandled();
        // Only the draft of a new card is dropped; one with a card uuid belongs to a stored card
        // and stays.
        if (m_draft && m_draft->cardUuid.isEmpty())
            m_draft.reset();
        flashcardCardsViewController()->cancelNewCard();
    }
}

// Stores both sides through an edit model of the open deck: the model of an existing card, or a
// new one when `card` is null.
QCoro::Task<> FlashcardPanelCoordinator::saveCard(std::shared_ptr<FlashcardCardViewModel> card,
                                                  tessellor::QNFlashcardContentRecord front,
                                                  tessellor::QNFlashcardContentRecord back)
{
    QPointer<FlashcardPanelCoordinator> self(this);
    cardsEdited = true;
    markPendingHandled();
    inEditMode = false;
    co_await closeReviewIfListed();
    if (!self)
        co_return;
    // Read after the wait, so it is the deck open at that moment. The shared pointer keeps it
    // alive until the save has been handed over.
    const std::shared_ptr<FlashcardDeckViewModel> deck = openedDeck ? openedDeck->shared_from_this() : nullptr;
    // The draft goes with the save; a save that fails brings it back.
    m_draft.reset();
    std::shared_ptr<FlashcardEditCardViewModel> editor;
    if (card && deck) {
        // Edit mode is entered before the search, which then looks in editCards for the model with
        // this card's uuid. If there is none, `editor` stays null and nothing is stored.
        deck->enterEditMode(card->card.uuid, std::nullopt);
        for (const auto &candidate : deck->editCards.value()) {
            if (candidate->uuid == card->card.uuid) {
                editor = candidate;
                break;
            }
        }
    } else if (deck) {
        editor = deck->addNewEditCard();
    }
    if (editor) {
        editor->frontInput.send(front);
        editor->backInput.send(back);
        // save() stores only a card marked as edited, so both sides and this flag must be set
        // before it.
        editor->isEdited = true;
        editor->save();
        PM_LOG(QStringLiteral("flashcards: a card saved in \"%1\"").arg(deck->deck().title));
    }
    // save() returns before the card is stored, so the deck is loaded again a second later.
    // openedDeck is read when the timer fires: a reader who has moved to another deck gets that
    // one reloaded.
    QTimer::singleShot(1000, this, [self] {
        if (self && self->openedDeck)
            self->openedDeck->loadDeck();
    });
}

void FlashcardPanelCoordinator::createPendingFlashcard(const std::shared_ptr<FlashcardDeckViewModel> &deck,
                                                       const QString &text)
{
    PM_LOG(QStringLiteral("flashcards: a new card of selected text for %1").arg(deck ? QStringLiteral("a chosen deck")
                                                                                    : QStringLiteral("no deck")));
    // Sending is enough to start the work, since bindDeckList combines this subject with the list.
    // Each call makes a new object, so handleDecks, which compares requests by pointer, takes the
    // same text sent twice as two requests. One sent before the first list has loaded waits for
    // it.
    pendingForDeckLoadFlashcardData.send(
        std::make_shared<PendingFlashcardData>(deck, text, std::nullopt, std::nullopt, std::nullopt));
}

FlashcardFigurePickerViewController *FlashcardPanelCoordinator::prepareFigurePicker()
{
    if (m_pickerVC && m_pickerVC->isShown())
        m_pickerVC->close();
    // Deleted later and not at once, so that code of the old picker that is still running can
    // finish.
    if (m_pickerVC)
        m_pickerVC->deleteLater();
    m_pickerVC = new FlashcardFigurePickerViewController;
    m_pickerVC->view()->resize(644, 477);
    // The coordinator keeps ownership: the pointer is good until the next call or until the
    // coordinator is destroyed.
    return m_pickerVC;
}

QString FlashcardPanelCoordinator::altText(const QString &imagePath) const
{
    for (const FiguresInTOCItem &group : figures) {
        for (const auto &figure : group.figures) {
            // The path must match exactly, and the first match in group order wins. Figures
            // without a collection are passed over, and a path that none of them has gives an
            // empty text.
            if (figure && figure->collection && figure->collection->imagePath(figure->token) == imagePath)
                return figure->altText;
        }
    }
    return QString();
}

} // namespace pagemoor
