/*
 * Feeds a deck's cards into a reusing table and builds the row cells, with an extra editor row on
 * top for a new card and a tip row when the deck is empty. bindDeck() subscribes to the deck's
 * filtered cards and loading flag; the newest pair waits in m_latest until deliver() hands it to
 * update(), which decides on the extra rows and calls setRows(). The table then asks for heights
 * and cells, and these read the same two flags, addingNewCard and needStudyTip, so the flags must
 * be set before setRows() runs. Adding, cancelling and a failed save change the flags and rebuild
 * the rows without waiting for the deck.
 */
#include "app/flashcards/views/FlashcardCardsViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/models/FlashcardTypes.h"
#include "app/flashcards/panel/FlashcardDraft.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/FlashcardCardItemCellView.h"
#include "app/flashcards/views/FlashcardImages.h"
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/style/TextMeasuring.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/flashcards/views/FlashcardViewParts.h"
#include "base/PublisherCombining.h"

#include "tessellor/books/Book.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace pagemoor {

using namespace flashcardviews;

namespace {

// Answers false for a missing model or book and for a book not yet downloaded, before any content
// is opened. An exception while opening the content counts as having no figures, so a damaged book
// still gets its card rows.
bool bookHasFigures(const BookViewModel *model)
{
    const auto book = model ? model->book() : nullptr;
    if (!book || !book->isDownloaded())
        return false;
    try {
        return !book->openContent()->figures().isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// The children get their look here and their places in resizeEvent(). The instructions stay empty
// until configure() picks the text, so the height is meaningful after that call.
FlashcardToolTipCellView::FlashcardToolTipCellView(QWidget *parent) : BasicTableCellView(parent)
{
    setBackgroundColor(named("PaletteAllOnes"));
    m_innerView = new BasicView(this);
    m_innerView->setBorderWidth(1);
    m_innerView->setBorderColor(named("PaletteNavbarAndButtonsBackground"));
    m_innerView->setCornerRadius(8);
    m_innerView->setBackgroundColor(QColor(0xEA, 0xF7, 0xFC));
    m_image = new QLabel(m_innerView);
    m_image->setPixmap(QPixmap::fromImage(FlashcardImages::tintedImage(QStringLiteral("study_tip"), named("PaletteBrandPrimary"))));
    m_header = new QLabel(tr("Study Tip"), m_innerView);
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(SystemFonts::systemFont(13, QFont::Bold));
    m_instructions = new QLabel(m_innerView);
    m_instructions->setObjectName(QStringLiteral("studyTip"));
    m_instructions->setWordWrap(true);
    m_instructions->setFont(SystemFonts::systemFont(13, QFont::Light));
    for (QLabel *label : { m_header, m_instructions }) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, named("PaletteBrightText"));
        label->setPalette(p);
    }
}

void FlashcardToolTipCellView::configure(bool figures, std::function<void()> actionMethod)
{
    m_actionMethod = std::move(actionMethod);
    if (figures) {
        // Fixed texts of the program around the icon: the only rich text of the flashcards.
        const QImage icon = FlashcardImages::tintedImage(QStringLiteral("icon_tab_figures"), named("ThemeColor6A"));
        Q_UNUSED(icon);
        m_instructions->setTextFormat(Qt::PlainText);
        m_instructions->setText(tr("Save images, figures, and diagrams to your flashcards by selecting ") + QStringLiteral("▣")
                                + tr(" in the textfield or hovering over any image in the book."));
    } else {
        m_instructions->setTextFormat(Qt::PlainText);
        m_instructions->setText(tr("Copy and paste text from the book right into a flashcard"));
    }
    // The label may be too small for the whole text, so the tooltip and the accessible name carry
    // it in full.
    m_instructions->setToolTip(m_instructions->text());
    m_instructions->setAccessibleName(m_instructions->text());
    // The two texts differ in length, so the layout has to ask for heightForWidth() again.
    updateGeometry();
}

QString FlashcardToolTipCellView::instructions() const
{
    return m_instructions->text();
}

// Must agree with the geometry in resizeEvent(). The text width loses 16 for the outer margins and
// 64 for the icon column and right edge: a cell 320 wide measures the text at 240. The floor of 40
// keeps very narrow or zero widths from giving a negative measure. The fixed parts add up to 68,
// and resizeEvent() gives the label the total less 56, which leaves the text 12 pixels to spare.
int FlashcardToolTipCellView::heightForWidth(int width) const
{
    const int text = int(std::ceil(TextMeasuring::heightForWidth(m_instructions->text(), m_instructions->font(),
                                                                 std::max(40, width - 16 - 64), 0)));
    return 16 + 12 + 20 + text + 20;
}

void FlashcardToolTipCellView::resizeEvent(QResizeEvent *event)
{
    BasicTableCellView::resizeEvent(event);
    m_innerView->setGeometry(8, 8, width() - 16, height() - 16);
    m_image->setGeometry(12, 12, 24, 24);
    m_header->setGeometry(48, 12, width() - 16 - 60, 20);
    m_instructions->setGeometry(48, 34, width() - 16 - 64, height() - 16 - 40);
}

// Single shot, so that each start() leads to at most one deliver(), one second after the last
// start.
FlashcardCardsViewController::FlashcardCardsViewController()
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(1000);
    connect(&m_debounce, &QTimer::timeout, this, &FlashcardCardsViewController::deliver);
}

FlashcardCardsViewController::~FlashcardCardsViewController() = default;

QWidget *FlashcardCardsViewController::loadView()
{
    const ListScreen screen = makeListScreen("flashcardCards", "flashcardCardsTable", tr("Flashcards"));
    m_theView = screen.root;
    m_tableView = screen.table;
    m_labelAfterScrollview = screen.labelAfter;
    followAppearance(this, [this] { m_theView->setBackgroundColor(named("PaletteTOCBackground")); });
    return m_theView;
}

void FlashcardCardsViewController::setupTable()
{
    // m_tableView is assigned in loadView(), so the view has to exist before the table is touched.
    view();
    QPointer<FlashcardCardsViewController> self(this);
    m_tableView->setup(QStringLiteral("FlashcardCardsViewController"), this, [self](std::optional<qreal> height) {
        if (self)
            self->tableResized(height);
    });
    colorListGround(m_tableView);
    m_tableView->show();
    m_tableView->setContentData({});
}

void FlashcardCardsViewController::tableResized(std::optional<qreal>) {}

// Can be called again for another deck. The old subscriptions and connections go first, so that
// the previous deck can no longer write into m_latest while the state is reset. Without a deck it
// stops once the old state is cleared.
void FlashcardCardsViewController::bindDeck()
{
    cardsSubscriptions.clear();
    for (const auto &connection : m_deckConnections)
        disconnect(connection);
    m_deckConnections.clear();
    m_debounce.stop();
    // A deliver() already queued for the previous deck now finds nothing and returns, or finds
    // values of the new deck.
    m_latest.reset();
    m_shownLoaded = false;
    if (flashcardDeckViewModel) {
        flashcardDeckViewModel->editCardViewModelDelegate = this;
        // Reset before the subscription below, so that a confidence filter left on the deck
        // doesn't narrow the first list shown.
        flashcardDeckViewModel->setConfidenceFilter(ViewByConfidenceOptions::all);
    }
    cards.clear();
    if (!flashcardDeckViewModel)
        return;
    if (flashcardPanelCoordinator && flashcardPanelCoordinator->openedDeck)
        flashcardPanelCoordinator->workbookFlashcardsVC()->setHeader(flashcardPanelCoordinator->openedDeck->deck().title,
                                                                     true, false);
    QPointer<FlashcardCardsViewController> self(this);
    // The sink holds the deck weakly; a shared pointer here would keep the deck alive for as long
    // as the subscription is stored.
    std::weak_ptr<FlashcardDeckViewModel> weakDeck = flashcardDeckViewModel;
    base::combineLatest(flashcardDeckViewModel->filteredCards.publisher(), flashcardDeckViewModel->isLoading.publisher())
        .sink([self, weakDeck](const std::tuple<QList<std::shared_ptr<FlashcardCardViewModel>>, bool> &values) {
            const auto deck = weakDeck.lock();
            if (!self || !deck)
                return;
            // Each emission overwrites the one before, so a burst of changes ends in one update
            // with the newest values.
            self->m_latest = std::make_pair(std::get<0>(values), std::get<1>(values));
            // The deck's first loaded list shows at once; later changes come
            // together, a second after the last of them.
            if (!self->m_shownLoaded && deck->cards.value().has_value() && !std::get<1>(values)) {
                self->m_shownLoaded = true;
                self->m_debounce.stop();
                // Deferred to the next turn of the event loop, so that the rows aren't rebuilt
                // inside the publisher's own call. deliver() reads m_latest at that time and so
                // picks up anything that came in between.
                QTimer::singleShot(0, self, [self] {
                    if (self)
                        self->deliver();
                });
                return;
            }
            // Starting a running timer begins its second anew: changes at 0, 400 and 900 ms give
            // one update at 1900 ms.
            self->m_debounce.start();
        })
        .store(cardsSubscriptions);
    m_deckConnections.push_back(connect(flashcardDeckViewModel.get(), &FlashcardDeckViewModel::cardSaveFailed, this,
                                        &FlashcardCardsViewController::saveFailed));
    // Set last, when the sink and the save failure connection are already in place to hear what
    // follows.
    flashcardDeckViewModel->active = true;
}

void FlashcardCardsViewController::deliver()
{
    if (!m_latest)
        return;
    // A copy, because update() takes references and a call to bindDeck() during it would reset
    // m_latest under them.
    const auto latest = *m_latest;
    update(latest.first, latest.second);
}

// While the deck is loading only the progress indicator changes, and the rows and flags stay as
// they were. Otherwise both flags are worked out afresh from the list, the pending data and the
// panel's draft.
void FlashcardCardsViewController::update(const QList<std::shared_ptr<FlashcardCardViewModel>> &list, bool isLoading)
{
    view();
    if (flashcardPanelCoordinator)
        flashcardPanelCoordinator->workbookFlashcardsVC()->progressIndicatorVC()->animate(isLoading);
    if (isLoading)
        return;
    addingNewCard = false;
    needStudyTip = false;
    const auto draft = flashcardPanelCoordinator ? flashcardPanelCoordinator->draft() : nullptr;
    // An empty card uuid marks a draft of a card not stored yet. The deck is compared too, so that
    // a draft begun in another deck doesn't open an editor row here.
    const bool newCardDraft = draft && draft->cardUuid.isEmpty() && flashcardDeckViewModel
                           && draft->deckUuid == flashcardDeckViewModel->deck().uuid;
    if (!list.isEmpty()) {
        // A new card being written keeps its row across a reload. An empty deck gets the row in
        // any case, together with the study tip.
        addingNewCard = pending != nullptr || newCardDraft;
    } else {
        addingNewCard = true;
        needStudyTip = true;
    }
    if (flashcardPanelCoordinator && flashcardPanelCoordinator->openedDeck)
        flashcardPanelCoordinator->workbookFlashcardsVC()->setHeader(flashcardPanelCoordinator->openedDeck->deck().title,
                                                                     true, true);
    cards = list;
    setRows();
    if (!addingNewCard && focusFirstCard) {
        QPointer<FlashcardCardsViewController> self(this);
        // The row count is checked when the call runs, since the rows may have been replaced by
        // then.
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_tableView->numberOfRows() > 0)
                self->m_tableView->selectRow(0, true);
        });
    }
    // Remembers for the next update that a new card's row was showing. In an empty deck this
    // becomes true; when the first card is saved and the list arrives with one card, the new row
    // is gone and row 0 gets selected.
    focusFirstCard = addingNewCard;
    PM_LOG(QStringLiteral("flashcards: the deck shows %1 cards%2").arg(cards.size()).arg(addingNewCard ? QStringLiteral(" and a new card") : QString()));
}

// Card rows hold an index into cards, while the new card and the tip hold 1 and 2, which are also
// valid indexes. Three cards with a new one give 1, 0, 1, 2, so a row's kind must be told from its
// number and the flags, not from its value. The cards can be left out beside the tip because
// needStudyTip is set only when there are none.
void FlashcardCardsViewController::setRows()
{
    QVariantList rows;
    if (addingNewCard) {
        rows.append(1);
        if (needStudyTip)
            rows.append(2);
    }
    if (!(addingNewCard && needStudyTip)) {
        for (int i = 0; i < cards.size(); ++i)
            rows.append(i);
    }
    ++m_rowSettings;
    m_tableView->setContentData(rows);
}

// Tests the rows in the same way as cellView(), and the two must stay in step. A new card's row
// comes to 125 + 60 + 16 = 201, a card being viewed to 165 + 16 = 181.
int FlashcardCardsViewController::estimatedRowHeight(ReusingTableView *, int row, const QVariant &)
{
    if (addingNewCard && row == 0)
        return FlashcardCardItemCellView::editingCardHeight + 60 + 2 * FlashcardCardItemCellView::margin;
    if (addingNewCard && needStudyTip && row == 1)
        return 100;
    return FlashcardCardItemCellView::viewingCardHeight + 2 * FlashcardCardItemCellView::margin;
}

BasicTableCellView *FlashcardCardsViewController::cellView(ReusingTableView *tableView, int row, const QVariant &item)
{
    if (addingNewCard && needStudyTip && row == 1)
        return makeStudyTipCell(tableView);
    return makeCardCell(tableView, row, item);
}

BasicTableCellView *FlashcardCardsViewController::makeCardCell(ReusingTableView *tableView, int row, const QVariant &item)
{
    if (!flashcardPanelCoordinator || !bookViewModel)
        return nullptr;
    // The cast gives null when there is no cell to reuse or it is of another class; a new cell is
    // then made and tagged so that it can be found under this identifier later.
    auto *cell = qobject_cast<FlashcardCardItemCellView *>(
        tableView->makeView(QString::fromLatin1(FlashcardCardItemCellView::reuseIdentifier)));
    if (!cell) {
        cell = new FlashcardCardItemCellView;
        ReusingTableView::setReuseIdentifier(cell, QString::fromLatin1(FlashcardCardItemCellView::reuseIdentifier));
    }
    // The cell keeps these callbacks and may outlive the controller or the table, hence the
    // guarded pointers.
    QPointer<FlashcardCardsViewController> self(this);
    QPointer<ReusingTableView> table(tableView);
    const bool hasFigures = bookHasFigures(bookViewModel);
    const auto tab = [self] {
        if (self)
            self->m_tableView->tabFromSelectedRow();
    };
    const auto backtab = [self] {
        if (self)
            self->backTabFromRow();
    };
    if (row == 0 && addingNewCard) {
        // The pending content is handed over once. The local pointer keeps it alive through
        // configure(), and clearing the member afterwards stops a row made again later from being
        // filled with it a second time.
        std::shared_ptr<PendingFlashcardData> used = pending;
        cell->configure(nullptr, flashcardPanelCoordinator, false, hasFigures,
                        used ? used->pendingText : std::nullopt, used ? used->pendingImagePath : std::nullopt,
                        used ? used->pendingImageLocation : std::nullopt, used ? used->pendingAltText : std::nullopt,
                        bookViewModel->book(),
                        [table] {
                            // Selects only when another row is selected, so that focus moving
                            // within the editor doesn't select the row over and over.
                            if (table && table->selectedRow() != 0)
                                table->selectRow(0, false);
                        },
                        tab, backtab);
        pending = nullptr;
        return cell;
    }
    const int index = item.toInt();
    // bindDeck() empties cards without touching the table, so a row can still carry an index past
    // the end of the list.
    if (index < 0 || index >= cards.size() || !flashcardDeckViewModel)
        return nullptr;
    // A reused cell still holds the callbacks of its former row, so all of them are passed anew.
    // The focus callback captures the table row, not the card's index: below a new card's row,
    // card 0 sits in row 1.
    cell->configure(cards.at(index), flashcardPanelCoordinator, flashcardDeckViewModel->hasBeenReviewed.value(),
                    hasFigures, std::nullopt, std::nullopt, std::nullopt, std::nullopt, bookViewModel->book(),
                    [table, row] {
                        if (table && table->selectedRow() != row)
                            table->selectRow(row, false);
                    },
                    tab, backtab);
    return cell;
}

BasicTableCellView *FlashcardCardsViewController::makeStudyTipCell(ReusingTableView *tableView)
{
    auto *cell = qobject_cast<FlashcardToolTipCellView *>(
        tableView->makeView(QString::fromLatin1(FlashcardToolTipCellView::reuseIdentifier)));
    if (!cell) {
        cell = new FlashcardToolTipCellView;
        ReusingTableView::setReuseIdentifier(cell, QString::fromLatin1(FlashcardToolTipCellView::reuseIdentifier));
    }
    cell->configure(bookHasFigures(bookViewModel), [] {});
    return cell;
}

// Does nothing while a card is being edited, so the open editor isn't replaced by a rebuilt row.
void FlashcardCardsViewController::addNewCard()
{
    view();
    if (flashcardPanelCoordinator && flashcardPanelCoordinator->inEditMode.value())
        return;
    addingNewCard = true;
    needStudyTip = cards.isEmpty();
    setRows();
    AccessibilityAnnouncer::announce(tr("New card added"));
    PM_LOG(QStringLiteral("flashcards: a new card's row"));
}

// Edit mode ends first, since addNewCard() refuses to work during it. Clearing focusFirstCard
// keeps the next update from jumping to the first card. With no cards left to show, the panel goes
// back to the deck list.
void FlashcardCardsViewController::cancelNewCard()
{
    if (flashcardPanelCoordinator)
        flashcardPanelCoordinator->inEditMode = false;
    focusFirstCard = false;
    if (!cards.isEmpty()) {
        addingNewCard = false;
        needStudyTip = false;
        setRows();
    } else if (flashcardPanelCoordinator) {
        flashcardPanelCoordinator->showDeckList();
    }
}

// The rows aren't changed here: the card stays visible until the deck publishes a list without it
// and the one-second wait has passed.
void FlashcardCardsViewController::deleteCard(const QString &uuid)
{
    if (flashcardPanelCoordinator)
        flashcardPanelCoordinator->inEditMode = false;
    if (flashcardDeckViewModel)
        flashcardDeckViewModel->removeCard(uuid);
}

void FlashcardCardsViewController::saveFailed(const QString &uuid, const tessellor::QNFlashcardContentRecord &front,
                                              const tessellor::QNFlashcardContentRecord &back)
{
    if (!flashcardPanelCoordinator || !flashcardDeckViewModel)
        return;
    // What was written comes back in its editor, with the reason.
    auto draft = std::make_shared<FlashcardDraft>();
    draft->deckUuid = flashcardDeckViewModel->deck().uuid;
    draft->cardUuid = uuid;
    draft->saveError = tr("The card could not be saved. Please try again.");
    for (const bool isFront : { true, false }) {
        const tessellor::QNFlashcardContentRecord &record = isFront ? front : back;
        FlashcardCardData &side = isFront ? *draft->front : *draft->back;
        side.originalRecord = record;
        if (record.kind == int(tessellor::QNFlashcardContentKindEnum::text)) {
            side.isText = true;
            // An empty text is stored as no value rather than as an empty string.
            side.text = record.value.isEmpty() ? std::nullopt : std::optional<QString>(record.value);
        } else {
            side.isText = false;
            // The picture isn't loaded here, so the placeholder stands for it and the alternative
            // text becomes the tooltip.
            side.image = FlashcardCardItemCellView::placeholderImage();
            side.tooltip = record.metadata.value(tessellor::QNFlashcardContentRecord::altTextKey);
        }
    }
    // The draft has to be with the panel before setRows() below, because the row made again takes
    // its content from there.
    flashcardPanelCoordinator->setDraft(draft);
    AccessibilityAnnouncer::announce(*draft->saveError);
    PM_LOG(QStringLiteral("flashcards: a card could not be saved"));
    // A card without a uuid was never stored and isn't in the list, so it needs the new card's row
    // back. A stored card reopens in its own row.
    if (uuid.isEmpty()) {
        addingNewCard = true;
        needStudyTip = cards.isEmpty();
    }
    setRows();
}

// Steps back inside the selected row first. When the row has no earlier item, its current
// responder is cleared and the focus leaves the table for the widget before it. The range check
// covers no selection as well as a row number left over from a longer list.
void FlashcardCardsViewController::backTabFromRow()
{
    const int selected = m_tableView->selectedRow();
    if (selected >= 0 && selected < m_tableView->numberOfRows()) {
        if (BasicTableCellView *cell = m_tableView->selectRow(selected, false)) {
            if (cell->focusPreviousItemResponder())
                return;
            cell->setCurrentResponder(std::nullopt);
        }
    }
    if (QWidget *previous = m_tableView->keyViewBefore())
        previous->setFocus(Qt::BacktabFocusReason);
}

} // namespace pagemoor
