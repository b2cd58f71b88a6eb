#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/figures/FiguresInTOCItem.h"
#include "app/flashcards/models/FlashcardDeckListViewModel.h"
#include "app/flashcards/models/FlashcardTypes.h"
#include "app/flashcards/views/FlashcardCardsViewController.h"
#include "app/flashcards/views/FlashcardDecksViewController.h"
#include "app/flashcards/views/FlashcardFigurePickerViewController.h"
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"
#include "base/Reactive.h"

#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tessellor {
class Book;
class Flashcards;
} // namespace tessellor

namespace pagemoor {

class BookViewModel;
class FlashcardCardsViewController;
class FlashcardCardViewModel;
class FlashcardDecksViewController;
class FlashcardDeckViewModel;
class FlashcardFigurePickerViewController;
class FlashcardDraft;
class WorkbookFlashcardsViewController;

// What the flashcards panel of a reader window reaches of its window: the
// book, the reader's review window, the window that parents its sheets, the
// reader's place and the book's figures. Each is optional: an absent one
// makes its step do nothing.
struct FlashcardPanelLinks
{
    QPointer<BookViewModel> bookViewModel;
    // The account's flashcards; none when it offers none.
    std::shared_ptr<tessellor::Flashcards> flashcards;
    // The reader's study of a deck in its review window.
    std::function<QCoro::Task<>(std::shared_ptr<FlashcardDeckViewModel>)> openFlashcardReview;
    // Closes the book's review window and waits until it is gone.
    std::function<QCoro::Task<>()> closeFlashcardReview;
    // The reader's window, which parents the question and figure sheets.
    std::function<QWidget *()> parentWindow;
    // The reader's place, as the contents last told it.
    std::optional<base::Publisher<std::optional<tessellor::BookViewLocation>>> lastLocation;
    // The book's figures by chapter.
    std::optional<base::Publisher<QList<FiguresInTOCItem>>> figuresByChapter;
};

// The flashcards tab of one reader window's workbook: it owns the tab, the
// deck table, the card table and the deck list model, decides what the tab
// shows (the decks, a deck's cards, the empty state, or that the book has
// no flashcards), and keeps a new card the reader asked for until a deck is
// open to take it. The views send every change through its actions. GUI
// thread only.
class FlashcardPanelCoordinator : public QObject, public FlashcardDeckDelegate
{
    Q_OBJECT

public:
    explicit FlashcardPanelCoordinator(FlashcardPanelLinks links, QObject *parent = nullptr);
    ~FlashcardPanelCoordinator() override;

    // A deck name or a card is being written.
    base::Published<bool> inEditMode { false };
    // The deck whose review window was opened last.
    QPointer<FlashcardDeckViewModel> deckBeingReviewed;
    // The deck whose cards the tab shows; none while the deck list shows.
    QPointer<FlashcardDeckViewModel> openedDeck;
    // The new card the reader asked for.
    base::CurrentValueSubject<std::shared_ptr<PendingFlashcardData>> pendingForDeckLoadFlashcardData { nullptr };
    base::CurrentValueSubject<QString> addFlashcardDeckRequests;
    base::CurrentValueSubject<std::pair<QString, QString>> renameFlashcardDeckRequests;
    base::PassthroughSubject<std::optional<QString>> deckToDelete;
    bool cardsEdited = false;
    std::optional<tessellor::BookViewLocation> lastLocation;
    QList<FiguresInTOCItem> figures;
    bool openNewDeck = false;
    // The deck list last received, newest first.
    QList<std::shared_ptr<FlashcardDeckViewModel>> decks;

    const FlashcardPanelLinks &links() const { return m_links; }
    BookViewModel *bookViewModel() const { return m_links.bookViewModel; }
    std::shared_ptr<tessellor::Book> book() const;
    QString fqidText() const;

    WorkbookFlashcardsViewController *workbookFlashcardsVC();
    FlashcardDecksViewController *flashcardDecksViewController();
    FlashcardCardsViewController *flashcardCardsViewController();
    // None when the account offers no flashcards.
    FlashcardDeckListViewModel *flashcardDeckListViewModel() override;
    std::shared_ptr<tessellor::Book> flashcardsBook() const override { return book(); }
    FlashcardFigurePickerViewController *pickerVC() const { return m_pickerVC; }

    // The card being written, kept apart from its row until it is stored or
    // dropped (a row taken for another card, a reload of the rows or a failed
    // save keeps it).
    std::shared_ptr<FlashcardDraft> draft() const { return m_draft; }
    void setDraft(std::shared_ptr<FlashcardDraft> draft) { m_draft = std::move(draft); }

    void showDeckList();
    void openDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck, bool addingNewCard);
    void markPendingHandled();

    // The views' and the reader's requests.
    void saveDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck, const QString &title);
    void confirmDeleteDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck);
    void deleteDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck);
    QCoro::Task<> addButtonPressed(bool isShowingCards);
    QCoro::Task<> deleteCard(std::shared_ptr<FlashcardCardViewModel> card);
    QCoro::Task<> saveCard(std::shared_ptr<FlashcardCardViewModel> card, tessellor::QNFlashcardContentRecord front,
                           tessellor::QNFlashcardContentRecord back);
    void createPendingFlashcard(const std::shared_ptr<FlashcardDeckViewModel> &deck, const QString &text);
    FlashcardFigurePickerViewController *prepareFigurePicker();
    QString altText(const QString &imagePath) const;
    // The deck of the list with that uuid, or none.
    std::shared_ptr<FlashcardDeckViewModel> deckWithUuid(const QString &uuid) const;
    QCoro::Task<> openFlashcardReview(std::shared_ptr<FlashcardDeckViewModel> deck);

private:
    void bindDeckList();
    void bindFigures();
    void followTocLocation();
    void showDeck(const std::shared_ptr<FlashcardDeckViewModel> &deck);
    QCoro::Task<> handleDecks(FlashcardDeckListViewModel::DeckList list, bool isLoading,
                              std::shared_ptr<PendingFlashcardData> pending);
    void updateLastSynced(const QString &text);
    bool openedDeckIsListed() const;
    QCoro::Task<> closeReviewIfListed();

    FlashcardPanelLinks m_links;
    Dependency<AnalyticsClient> m_analytics;
    base::CancellableSet m_subscriptions;
    QPointer<WorkbookFlashcardsViewController> m_workbookFlashcardsVC;
    QPointer<FlashcardDecksViewController> m_flashcardDecksViewController;
    QPointer<FlashcardCardsViewController> m_flashcardCardsViewController;
    std::optional<FlashcardDeckListViewModel *> m_flashcardDeckListViewModel;
    QPointer<FlashcardFigurePickerViewController> m_pickerVC;
    std::shared_ptr<FlashcardDraft> m_draft;
    // The list and the pending card last shown once loaded: a combination
    // that brings them again shows nothing new.
    std::optional<FlashcardDeckListViewModel::DeckList> m_shownDecks;
    std::shared_ptr<PendingFlashcardData> m_shownPending;
};

} // namespace pagemoor
