/*
 * Runs the frame of the flashcards tab: a header with its buttons, title and sync line, a progress
 * strip, and below them two grounds that take turns. loadView() builds the widgets, and setup()
 * then stores the coordinator and has bindUI() route the button presses to it. The coordinator
 * pointer and m_isShowingCards are the state the handlers read, so the same buttons serve the deck
 * list and the card list. Pages are placed with pin() and taken out with clear(), which never
 * deletes them.
 */
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/flashcards/models/FlashcardDeckListViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/FlashcardImages.h"
#include "app/flashcards/views/FlashcardsNullViewController.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "app/views/lists/ReusingTableView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/flashcards/views/FlashcardViewParts.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace pagemoor {

using namespace flashcardviews;

namespace {

// Puts `child` into the parent's column, making the layout at the first call and reusing it
// afterwards; clear() empties that layout but leaves it in place.
void pin(QWidget *child, QWidget *parent)
{
    if (!parent->layout()) {
        auto *layout = new QVBoxLayout(parent);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    child->setParent(parent);
    parent->layout()->addWidget(child);
    // Needed because setParent() hides a widget, even one that was visible before.
    child->show();
}

// Takes the items out one by one from the front until takeAt() returns null. Only the layout items
// are deleted: a widget is merely detached, so its owner can place it again later.
void clear(QWidget *parent)
{
    if (QLayout *layout = parent->layout()) {
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // Without a parent a widget counts as a window of its own; it is hidden here and
                // stays so until pin() shows it in its next place.
                widget->hide();
                widget->setParent(nullptr);
            }
            delete item;
        }
    }
}

} // namespace

WorkbookFlashcardsViewController::WorkbookFlashcardsViewController() = default;

// Detaches the placed pages, because a parent widget deletes its children along with itself. The
// null checks cover a controller whose view was never built.
WorkbookFlashcardsViewController::~WorkbookFlashcardsViewController()
{
    // The content views belong to their own controllers.
    if (m_contentView)
        clear(m_contentView);
    if (m_nullView)
        clear(m_nullView);
}

QWidget *WorkbookFlashcardsViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("workbookFlashcards"));
    m_theView->setBackgroundColor(named("PaletteAllOnes"));
    auto *root = new QVBoxLayout(m_theView);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_headerView = new BasicView(m_theView);
    m_headerView->setObjectName(QStringLiteral("flashcardsHeader"));
    m_headerView->setBackgroundColor(named("PaletteDefaultBackground"));
    m_headerView->setAcceptsFirst(false);
    auto *header = new QVBoxLayout(m_headerView);
    header->setContentsMargins(8, 8, 8, 6);
    header->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_backButton = new TintedImageButton(m_headerView);
    m_backButton->setObjectName(QStringLiteral("flashcardsBack"));
    m_backButton->setFixedSize(28, 32);
    m_backButton->setToolTip(tr("Back to decks"));
    m_backButton->setAccessibleName(tr("Back to decks"));
    row->addWidget(m_backButton);
    m_headerLabel = new QLabel(tr("My Decks"), m_headerView);
    m_headerLabel->setObjectName(QStringLiteral("flashcardsTitle"));
    m_headerLabel->setTextFormat(Qt::PlainText);
    m_headerLabel->setFocusPolicy(Qt::NoFocus);
    m_headerLabel->setMinimumWidth(20);
    // Ignored keeps the text's length out of the layout: a long title gives way to the buttons
    // instead of widening the panel, and shortening the text on a resize does not itself cause
    // another change of width.
    m_headerLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Brings the label's clicks and resizes to eventFilter(), as a QLabel has no click signal of
    // its own.
    m_headerLabel->installEventFilter(this);
    row->addWidget(m_headerLabel, 1);
    m_headerTrailing = new QWidget(m_headerView);
    m_headerTrailing->setFixedWidth(0);
    row->addWidget(m_headerTrailing);
    m_studyButton = new BasicButton(m_headerView);
    m_studyButton->setObjectName(QStringLiteral("flashcardsStudy"));
    m_studyButton->setFixedSize(90, 32);
    row->addWidget(m_studyButton);
    m_headerButton = new BasicButton(m_headerView);
    m_headerButton->setObjectName(QStringLiteral("flashcardsAdd"));
    // For the Tab key, which eventFilter() leads into the list.
    m_headerButton->installEventFilter(this);
    m_headerButton->setFixedSize(32, 32);
    m_headerButton->setIcon(QIcon(QPixmap::fromImage(
        FlashcardImages::tintedImage(QStringLiteral("add"), named("PaletteNavbarAndButtonsForeground")))));
    m_headerButton->setIconSize(QSize(20, 20));
    row->addWidget(m_headerButton);
    header->addLayout(row);
    m_lastSyncLabel = new QLabel(QStringLiteral("..."), m_headerView);
    m_lastSyncLabel->setObjectName(QStringLiteral("flashcardsLastSynced"));
    m_lastSyncLabel->setTextFormat(Qt::PlainText);
    m_lastSyncLabel->setAlignment(Qt::AlignCenter);
    m_lastSyncLabel->setFont(SystemFonts::systemFont(12, QFont::Light));
    m_lastSyncLabel->setFocusPolicy(Qt::NoFocus);
    // The muted text colour: the unselected buttons' grey stands out from
    // the header's light ground by 4.3:1 only, too little for small text.
    colorLabel(m_lastSyncLabel, named("PaletteLightText"));
    m_lastSyncLabel->installEventFilter(this);
    header->addWidget(m_lastSyncLabel);
    root->addWidget(m_headerView);

    m_progressView = new QWidget(m_theView);
    m_progressView->setFixedHeight(24);
    root->addWidget(m_progressView);
    m_contentView = new BasicView(m_theView);
    m_contentView->setObjectName(QStringLiteral("flashcardsContent"));
    m_contentView->setBackgroundColor(named("PaletteAllOnes"));
    m_contentView->setAcceptsFirst(false);
    // This ground and the null ground both have stretch 1; the hidden one takes no room, so the
    // other fills everything below the strip.
    root->addWidget(m_contentView, 1);
    m_nullView = new BasicView(m_theView);
    m_nullView->setBackgroundColor(named("PaletteAllOnes"));
    m_nullView->setAcceptsFirst(false);
    m_nullView->hide();
    root->addWidget(m_nullView, 1);

    // The layout has not run yet, so the title is cut to a provisional width; the label's first
    // resize cuts it again from the full text.
    setTitle(tr("My Decks"));
    m_headerLabel->setToolTip(tr("My Decks"));
    m_headerLabel->setAccessibleName(tr("My Decks"));
    m_headerLabel->setAccessibleDescription(tr("heading level 2"));
    styleStudyButton(tr("Study"));
    progressIndicatorVC()->setup(m_progressView, std::nullopt, { true, true }, 1.0);
    progressIndicatorVC()->animate(true);
    // Connected once the widgets exist, since applyColors() uses them without checking, apart from
    // the label that is made on demand.
    followAppearance(this, [this] { applyColors(); });
    return m_theView;
}

// Asks the palette for every colour again and draws the tinted icons anew, because the widgets
// were given finished colours and pictures. A colour added in loadView() or setup() needs its line
// here too, or it keeps the old appearance after a switch.
void WorkbookFlashcardsViewController::applyColors()
{
    for (BasicView *ground : { m_theView, m_contentView, m_nullView })
        ground->setBackgroundColor(named("PaletteAllOnes"));
    m_headerView->setBackgroundColor(named("PaletteDefaultBackground"));
    m_headerButton->setIcon(QIcon(QPixmap::fromImage(
        FlashcardImages::tintedImage(QStringLiteral("add"), named("PaletteNavbarAndButtonsForeground")))));
    colorLabel(m_lastSyncLabel, named("PaletteLightText"));
    colorLabel(m_headerLabel, named("PaletteBrightText"));
    if (m_unavailableLabel)
        colorLabel(m_unavailableLabel, named("PaletteLightText"));
    TintedImageButton::BaseImage back;
    back.image = FlashcardImages::image(QStringLiteral("chevron_left_large"));
    back.tint = named("ThemeColor6A");
    m_backButton->setBaseImage(back);
    m_backButton->setUsingBaseImage(true);
    // The current tooltip is handed back in, so restyling changes the colours and keeps the
    // wording set by setup().
    styleStudyButton(m_studyButton->toolTip());
}

// Shows as much of the title as fits and keeps the whole of it in the "fullTitle" property.
// eventFilter() starts from that property when the width changes; starting from the visible text
// would lose the cut letters for good.
void WorkbookFlashcardsViewController::setTitle(const QString &title)
{
    // The font comes before the measuring below, which uses the label's current font metrics.
    m_headerLabel->setFont(SystemFonts::systemFont(17, QFont::Bold));
    colorLabel(m_headerLabel, named("PaletteBrightText"));
    // A long title ends in an ellipsis, at its tail.
    const int width = std::max(20, m_headerLabel->width());
    m_headerLabel->setText(m_headerLabel->fontMetrics().elidedText(title, Qt::ElideRight, width));
    m_headerLabel->setProperty("fullTitle", title);
}

void WorkbookFlashcardsViewController::styleStudyButton(const QString &tooltip)
{
    m_studyButton->setupMouseOverBackground(tr("Study"), QColor(0xFF, 0xFF, 0xFF), named("PaletteBrandPrimary"),
                                            named("PaletteBrandSecondary"), SystemFonts::systemFont(14, QFont::Medium));
    m_studyButton->setFixedHeight(32);
    // Half of the fixed height of 32, which makes the ends of the button full half circles.
    m_studyButton->setCornerRadius(16);
    m_studyButton->setToolTip(tooltip);
    m_studyButton->setAccessibleName(tr("Study"));
}

// Made at the first call, with this controller as its parent, and the same one is returned from
// then on. Its view is built at once, so callers can use it straight away.
ProgressIndicatorViewController *WorkbookFlashcardsViewController::progressIndicatorVC()
{
    if (!m_progressIndicatorVC) {
        m_progressIndicatorVC = new ProgressIndicatorViewController(this);
        m_progressIndicatorVC->view();
    }
    return m_progressIndicatorVC;
}

// One page serves every showing of the empty state, so setContent() can recognise it when it is
// already in place.
FlashcardsNullViewController *WorkbookFlashcardsViewController::flashcardsNullVC()
{
    if (!m_flashcardsNullVC) {
        m_flashcardsNullVC = new FlashcardsNullViewController(this);
        m_flashcardsNullVC->view();
    }
    return m_flashcardsNullVC;
}

// Puts the header into its starting state, the deck list with neither Back nor Study, and then
// connects it. A null coordinator is accepted: the handlers check for it and the edit mode is not
// followed.
void WorkbookFlashcardsViewController::setup(FlashcardPanelCoordinator *coordinator)
{
    // Has the view built first, since the widgets used below are created by loadView(). The other
    // entry points begin the same way for the same reason.
    view();
    m_coordinator = coordinator;
    m_headerButton->setToolTip(tr("Add New Deck"));
    m_headerButton->setAccessibleName(tr("Add New Deck"));
    TintedImageButton::BaseImage back;
    back.image = FlashcardImages::image(QStringLiteral("chevron_left_large"));
    back.tint = named("ThemeColor6A");
    m_backButton->setBaseImage(back);
    m_backButton->setUsingBaseImage(true);
    setTitle(tr("My Decks"));
    m_headerLabel->setToolTip(tr("My Decks"));
    m_headerLabel->setAccessibleName(tr("My Decks"));
    styleStudyButton(tr("Study Deck in Full Screen"));
    m_studyButton->hide();
    m_headerLabelTrailing = 12;
    m_backButton->hide();
    m_headerButton->show();
    m_lastSyncLabel->show();
    m_nullView->hide();
    // Comes after the coordinator is stored, because bindUI() subscribes to its edit mode
    // directly.
    bindUI();
}

// Sets the title and shows or hides Back and Study. The accessible name and the tooltip get the
// full title, as the label's own text may end in an ellipsis.
void WorkbookFlashcardsViewController::setHeader(const QString &title, bool showBack, bool showStudy)
{
    view();
    setTitle(title);
    m_headerLabel->setAccessibleName(title);
    m_headerLabel->setToolTip(title);
    // The keyboard on a button that goes waits on the add button, or the
    // window would hand it on from one control to the next as each hides.
    QWidget *focused = QApplication::focusWidget();
    // Must run before the setVisible() calls: a button that is hidden loses the focus, and the
    // comparison would no longer match. Focus moves only to an add button that can take it;
    // otherwise Qt's own choice stands.
    if (((focused == m_backButton && !showBack) || (focused == m_studyButton && !showStudy))
        && m_headerButton->isVisible() && m_headerButton->isEnabled())
        m_headerButton->setFocus(Qt::OtherFocusReason);
    m_backButton->setVisible(showBack);
    m_studyButton->setVisible(showStudy);
    m_headerLabelTrailing = showStudy ? 114 : 12;
}

void WorkbookFlashcardsViewController::setAddNoun(const QString &noun)
{
    // The noun fills the %1, so "Card" gives "Add New Card", for both the tooltip and the screen
    // reader.
    const QString text = tr("Add New %1").arg(noun);
    m_headerButton->setToolTip(text);
    m_headerButton->setAccessibleName(text);
    m_headerButton->setAccessibleDescription(QString());
}

// Changes what the header does, not the page below it, which setContent() places. With the flag
// false, the add button reports decks and a click on the title does nothing.
void WorkbookFlashcardsViewController::setDecksMode()
{
    view();
    setAddNoun(tr("Deck"));
    m_isShowingCards = false;
    m_nullView->hide();
}

void WorkbookFlashcardsViewController::setCardsMode()
{
    view();
    setAddNoun(tr("Card"));
    // From here the add button passes true to addButtonPressed(), and a click on the title leads
    // back to the decks.
    m_isShowingCards = true;
    m_nullView->hide();
}

void WorkbookFlashcardsViewController::setLastSynced(const QString &text)
{
    view();
    m_lastSyncLabel->setText(text);
    m_lastSyncLabel->setAccessibleName(text);
}

// Replaces the page shown in the content ground; null leaves the ground empty. The page is a child
// of the ground only while it is placed, and clear() releases it when the next one comes.
void WorkbookFlashcardsViewController::setContent(QWidget *content)
{
    view();
    // A page already in place and visible is left alone, so a repeated call does not take it out
    // and put it back, which would cost it the keyboard focus. A page in place but not visible
    // goes through the full path and is placed again.
    if (content && content->parentWidget() == m_contentView && content->isVisible()) {
        m_nullView->hide();
        m_contentView->show();
        return;
    }
    // The keyboard in the content that goes waits on the tab, or the window
    // would hand it on to whatever follows in its Tab order.
    if (m_contentView->isAncestorOf(QApplication::focusWidget()))
        m_theView->setFocus(Qt::OtherFocusReason);
    clear(m_contentView);
    if (content) {
        pin(content, m_contentView);
        // Shift+Tab out of the list comes back to the header's add button,
        // as Tab from it goes into the list (see eventFilter).
        for (ReusingTableView *list : content->findChildren<ReusingTableView *>())
            list->setKeyViewBefore(m_headerButton);
    }
    // showUnavailable() hides this ground, so it has to be shown again here.
    m_contentView->show();
    m_nullView->hide();
}

// The empty state is placed as ordinary content, in m_contentView; m_nullView holds only the
// notice of showUnavailable().
void WorkbookFlashcardsViewController::showEmptyState()
{
    setContent(flashcardsNullVC()->view());
    PM_LOG(QStringLiteral("flashcards: the empty state shows"));
}

// Replaces the whole tab, header included, with a centred notice. Repeated calls are fine: the
// label is made once, taken out by clear() and placed again by pin().
void WorkbookFlashcardsViewController::showUnavailable()
{
    view();
    if (!m_unavailableLabel) {
        // Has no parent at first; pin() gives it one below.
        m_unavailableLabel = new QLabel(tr("Flashcards are unavailable for this book."));
        m_unavailableLabel->setObjectName(QStringLiteral("flashcardsUnavailable"));
        m_unavailableLabel->setTextFormat(Qt::PlainText);
        m_unavailableLabel->setAlignment(Qt::AlignCenter);
        m_unavailableLabel->setWordWrap(true);
        m_unavailableLabel->setFont(SystemFonts::systemFont(16));
        colorLabel(m_unavailableLabel, named("PaletteLightText"));
    }
    // Both grounds are emptied, so no page stays attached behind the notice and the label is not
    // added to the layout twice.
    clear(m_contentView);
    clear(m_nullView);
    pin(m_unavailableLabel, m_nullView);
    m_studyButton->hide();
    m_headerLabelTrailing = 12;
    m_headerButton->hide();
    m_lastSyncLabel->hide();
    m_contentView->hide();
    m_nullView->show();
    m_headerView->hide();
    PM_LOG(QStringLiteral("flashcards: unavailable for this book"));
}

// Gives the keyboard to the add button, or does nothing if the tab or the button is not visible or
// the button is disabled. While an editor is open onEditModeChanged() has disabled the button, so
// the editor keeps the focus.
void WorkbookFlashcardsViewController::takeFocus()
{
    // At once, and only once: a later placement would take the keyboard away
    // from wherever the person has moved it meanwhile.
    if (!m_theView || !m_theView->window() || !m_theView->isVisible() || !m_headerButton->isVisible()
        || !m_headerButton->isEnabled())
        return;
    m_headerButton->setFocus(Qt::OtherFocusReason);
    PM_LOG(QStringLiteral("flashcards: the keyboard placed on ") + m_headerButton->accessibleName());
}

// Connects the three header buttons and the coordinator's edit mode to this controller, keeping
// the subscriptions in m_subscriptions.
void WorkbookFlashcardsViewController::bindUI()
{
    // Old subscriptions go first; without this a second setup() would make one press act twice.
    m_subscriptions.clear();
    // The handlers hold a QPointer, which turns null when the controller is destroyed, and they
    // test it before use.
    QPointer<WorkbookFlashcardsViewController> self(this);
    m_studyButton->pressed.publisher()
        .sink([self](base::Unit) {
            if (!self || !self->m_coordinator || !self->m_coordinator->openedDeck)
                return;
            // The shared pointer keeps the deck alive through the calls below, even if openedDeck
            // changes meanwhile. shared_from_this() requires that the deck is already held by a
            // shared pointer.
            auto deck = self->m_coordinator->openedDeck->shared_from_this();
            // Recorded before the review is opened, so it is already set while
            // openFlashcardReview() runs.
            self->m_coordinator->deckBeingReviewed = deck.get();
            self->m_coordinator->openFlashcardReview(deck);
        })
        .store(m_subscriptions);
    m_headerButton->pressed.publisher()
        .sink([self](base::Unit) {
            if (self && self->m_coordinator)
                self->m_coordinator->addButtonPressed(self->m_isShowingCards);
        })
        .store(m_subscriptions);
    m_backButton->pressed.publisher()
        .sink([self](base::Unit) {
            if (self && self->m_coordinator)
                self->m_coordinator->showDeckList();
        })
        .store(m_subscriptions);
    if (m_coordinator) {
        m_coordinator->inEditMode.publisher()
            .sink([self](bool editing) {
                if (self)
                    self->onEditModeChanged(editing);
            })
            .store(m_subscriptions);
    }
}

// Locks the header while an editor is open and unlocks it afterwards. When editing ends the focus
// is left where it is; only the controls come back.
void WorkbookFlashcardsViewController::onEditModeChanged(bool editing)
{
    // A header button with the keyboard that is turned off leaves it on the
    // tab, for the editor that takes it next: the window would hand it on
    // to its tab bar.
    if (QWidget *focused = QApplication::focusWidget(); editing && focused && m_headerView->isAncestorOf(focused))
        m_theView->setFocus(Qt::OtherFocusReason);
    m_backButton->setEnabled(!editing);
    m_studyButton->setEnabled(!editing);
    m_headerButton->setEnabled(!editing);
    m_lastSyncLabel->setEnabled(!editing);
}

// Handles clicks on the two labels, Tab on the add button, and resizes of the title. Returning
// true ends the event here; whatever is not handled goes on to the base class.
bool WorkbookFlashcardsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_coordinator) {
        // The title acts as a second Back button, but only while cards are shown.
        if (watched == m_headerLabel && m_isShowingCards) {
            m_coordinator->showDeckList();
            return true;
        }
        // The edit mode is tested here because Qt calls event filters before a disabled widget
        // discards its mouse events, so disabling the label would not stop the click.
        if (watched == m_lastSyncLabel && !m_coordinator->inEditMode.value()) {
            m_coordinator->showDeckList();
            // The list is shown first and then reloaded; without a model the click still leads to
            // the list.
            if (FlashcardDeckListViewModel *model = m_coordinator->flashcardDeckListViewModel())
                model->loadDecks();
            return true;
        }
    }
    if (watched == m_headerButton && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Tab is taken over; with Shift, Ctrl or Alt held the key keeps its usual
        // meaning.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            // Tab goes on into the list shown: made after the header, the
            // list stands at the end of the window's Tab order, behind the
            // book's page.
            for (ReusingTableView *list : m_contentView->findChildren<ReusingTableView *>()) {
                // The first list that is visible, has rows and accepts focus gets the keyboard. If
                // none does, as with the empty state, the loop ends and Tab follows the normal
                // order.
                if (list->isVisible() && list->numberOfRows() > 0 && list->focusPolicy() != Qt::NoFocus) {
                    list->setFocus(Qt::TabFocusReason);
                    return true;
                }
            }
        }
    }
    // The label already has its new size here, so a title cut at a width of 120 regains letters
    // when it grows to 200. The event is not consumed, and the label still handles its own resize.
    if (watched == m_headerLabel && event->type() == QEvent::Resize)
        setTitle(m_headerLabel->property("fullTitle").toString());
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
