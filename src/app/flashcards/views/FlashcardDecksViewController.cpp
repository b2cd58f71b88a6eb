/*
 * Fills the table of decks and joins each row to the panel coordinator. The coordinator's data
 * arrives through update, which stores the decks and has setRows turn them into row items; the
 * table then asks cellView for a cell per item, and the closures given to that cell carry its
 * actions back to the coordinator. A flag for the new deck's row and one for saves begun here are
 * shared by these steps. The coordinator set in setup must be alive for rows to be configured.
 */
#include "app/flashcards/views/FlashcardDecksViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/FlashcardDeckItemCellView.h"
#include "app/flashcards/views/FlashcardViewParts.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

using namespace flashcardviews;

FlashcardDecksViewController::FlashcardDecksViewController() = default;
FlashcardDecksViewController::~FlashcardDecksViewController() = default;

QWidget *FlashcardDecksViewController::loadView()
{
    const ListScreen screen = makeListScreen("flashcardDecks", "flashcardDecksTable", tr("Flashcard Decks"));
    m_theView = screen.root;
    m_tableView = screen.table;
    m_labelAfterScrollview = screen.labelAfter;
    followAppearance(this, [this] { m_theView->setBackgroundColor(named("PaletteTOCBackground")); });
    return m_theView;
}

void FlashcardDecksViewController::setup(FlashcardPanelCoordinator *coordinator)
{
    // The view is asked for first because loadView is what fills in m_tableView, used a few lines
    // below.
    view();
    m_coordinator = coordinator;
    if (m_coordinator)
        m_coordinator->inEditMode = false;
    m_tableView->setup(QStringLiteral("FlashcardDecksViewController"), this);
    colorListGround(m_tableView);
    m_addingNewDeck = false;
    m_tableView->setContentData({});
}

// Rebuilds the items from m_decks and m_addingNewDeck, so both must be up to date before the call.
// Each deck's item is its index in m_decks, not its row. With three decks and a new one being
// named the items are 1, 0, 1, 2: the leading 1 is only a placeholder, and the first deck sits in
// row 1 with item 0.
void FlashcardDecksViewController::setRows()
{
    QVariantList rows;
    if (m_addingNewDeck)
        rows.append(1);
    for (int i = 0; i < m_decks.size(); ++i)
        rows.append(QVariant::fromValue(i));
    m_tableView->setContentData(rows);
}

void FlashcardDecksViewController::update(const QList<std::shared_ptr<FlashcardDeckViewModel>> &decks)
{
    view();
    m_addingNewDeck = false;
    if (m_coordinator)
        m_coordinator->inEditMode = false;
    m_decks = decks;
    setRows();
    // Set by the rows' save closures and used up here, so only the first update after a save moves
    // the keyboard focus back to the table. Other updates leave the focus where it is.
    if (m_weCausedTheUpdate) {
        m_weCausedTheUpdate = false;
        QPointer<FlashcardDecksViewController> self(this);
        QTimer::singleShot(1000, this, [self] {
            if (self && self->m_tableView->window() && self->m_tableView->isVisible())
                self->m_tableView->setFocus(Qt::OtherFocusReason);
        });
    }
}

void FlashcardDecksViewController::addNewDeck()
{
    view();
    // An edit already under way is left alone, so a second request adds no second row and does not
    // disturb a rename.
    if (m_coordinator && m_coordinator->inEditMode.value())
        return;
    m_addingNewDeck = true;
    setRows();
    AccessibilityAnnouncer::announce(tr("New deck added"));
    PM_LOG(QStringLiteral("flashcards: a new deck's row"));
}

void FlashcardDecksViewController::cancelNewDeck()
{
    view();
    const bool was = m_addingNewDeck;
    m_addingNewDeck = false;
    // The row count is compared as well as the flag, so a table out of step with the decks is also
    // rebuilt. When neither differs the rows stay as they are.
    if (was || m_tableView->numberOfRows() != m_decks.size())
        setRows();
    if (m_coordinator)
        m_coordinator->inEditMode = false;
}

int FlashcardDecksViewController::estimatedRowHeight(ReusingTableView *, int, const QVariant &)
{
    return 126;
}

BasicTableCellView *FlashcardDecksViewController::cellView(ReusingTableView *tableView, int row, const QVariant &item)
{
    auto *cell = qobject_cast<FlashcardDeckItemCellView *>(
        tableView->makeView(QString::fromLatin1(FlashcardDeckItemCellView::reuseIdentifier)));
    if (!m_coordinator)
        return cell;
    if (!cell) {
        cell = new FlashcardDeckItemCellView;
        ReusingTableView::setReuseIdentifier(cell, QString::fromLatin1(FlashcardDeckItemCellView::reuseIdentifier));
    }
    QPointer<FlashcardDecksViewController> self(this);
    const auto tab = [self] {
        if (self)
            self->m_tableView->tabFromSelectedRow();
    };
    const auto backtab = [self] {
        if (self)
            self->backTabOut();
    };
    // The new deck's row is known by its place and the flag; its item is not read. It gets no
    // delete, study or open closure, and it saves with a null deck.
    if (row == 0 && m_addingNewDeck) {
        cell->configure(std::nullopt, std::nullopt, m_coordinator, {},
                        [self](const QString &name) {
                            if (!self || !self->m_coordinator)
                                return;
                            self->m_weCausedTheUpdate = true;
                            self->m_coordinator->saveDeck(nullptr, name);
                        },
                        {}, {}, tab, backtab);
        return cell;
    }
    const int index = item.toInt();
    if (index < 0 || index >= m_decks.size())
        return cell;
    const std::shared_ptr<FlashcardDeckViewModel> deck = m_decks.at(index);
    // The closures hold the deck weakly, so a row kept for reuse does not keep alive a deck that
    // update has dropped.
    std::weak_ptr<FlashcardDeckViewModel> weak = deck;
    cell->configure(
        deck->deck().title, deck->deck().cardCount, m_coordinator,
        [self, weak] {
            if (self && self->m_coordinator)
                self->m_coordinator->confirmDeleteDeck(weak.lock());
        },
        [self, weak](const QString &name) {
            if (!self || !self->m_coordinator)
                return;
            self->m_weCausedTheUpdate = true;
            self->m_coordinator->saveDeck(weak.lock(), name);
        },
        [self, weak] {
            // Study needs a living deck and stops without one, since the coordinator is given its
            // address before the review opens.
            const auto deck = weak.lock();
            if (!self || !self->m_coordinator || !deck)
                return;
            self->m_coordinator->deckBeingReviewed = deck.get();
            self->m_coordinator->openFlashcardReview(deck);
        },
        [self, weak](bool addingNewCard) {
            if (self && self->m_coordinator)
                self->m_coordinator->openDeck(weak.lock(), addingNewCard);
        },
        tab, backtab);
    return cell;
}

// Steps back through the selected row's own controls first. Only when the row has none left does
// it clear the row's current responder and move to the view before the table.
void FlashcardDecksViewController::backTabOut()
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
