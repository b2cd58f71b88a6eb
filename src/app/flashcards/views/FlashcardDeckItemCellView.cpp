/*
 * Shows one deck as a card in a list row, with its name, card count and icon buttons to delete,
 * rename and study, and lets the name be edited in place. A call to configure fills the row,
 * stores the callbacks and rebuilds the signal connections; until then the widgets have no deck
 * behind them. Whether the Save button is hidden decides between the resting and the editing
 * state, and height, layout, hover look and tab order follow from it. beginEditing and endEditing
 * switch between the two and mirror the change in the coordinator's inEditMode, which in turn
 * enables or disables the buttons of each row subscribed to it.
 */
#include "app/flashcards/views/FlashcardDeckItemCellView.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/text/TextFieldWithPlaceholder.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/FlashcardImages.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/style/TextMeasuring.h"
#include "app/views/basic/BasicView.h"
#include "app/flashcards/views/FlashcardViewParts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace pagemoor {

using namespace flashcardviews;

namespace {

// This margin lies inside the row heights below: a resting row of 126 leaves a card of 126 - 2 * 8
// = 110, and an editing row of 158 leaves one of 142.
constexpr int outer = 8;
constexpr int iconSize = 28;
constexpr int viewHeight = 126;
constexpr int editingHeight = 158;

QFont nameFont()
{
    return SystemFonts::systemFont(17);
}

} // namespace

// Builds the widgets once, for both states. Texts that depend on the deck, visibility and
// callbacks are left to configure, so the same cell can be filled again for another deck.
FlashcardDeckItemCellView::FlashcardDeckItemCellView(QWidget *parent) : BasicTableCellView(parent)
{
    setBackgroundColor(named("PaletteAllOnes"));
    m_innerView = new BasicView(this);
    m_innerView->setObjectName(QStringLiteral("deckCard"));
    m_innerView->setAcceptsFirst(true);
    m_innerView->setOverrideTabHandling(true);
    m_innerView->setUseBasicFocusMe(true);
    m_deleteButton = iconButton(m_innerView, "deckDelete");
    m_editButton = iconButton(m_innerView, "deckEdit");
    m_playButton = iconButton(m_innerView, "deckStudy");
    m_deckNameLabel = new QLabel(tr("Deck Name"), m_innerView);
    m_deckNameLabel->setTextFormat(Qt::PlainText);
    m_deckNameLabel->setFont(SystemFonts::systemFont(14, QFont::Bold));
    colorLabel(m_deckNameLabel, named("PaletteLightText"));
    m_nameView = new QLabel(m_innerView);
    m_nameView->setObjectName(QStringLiteral("deckName"));
    m_nameView->setTextFormat(Qt::PlainText);
    m_nameView->setWordWrap(true);
    m_nameView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_nameView->setFont(nameFont());
    colorLabel(m_nameView, named("PaletteNavbarAndButtonsForeground"));
    // A QLabel has no click signal, so eventFilter catches the mouse release on the name and opens
    // the deck.
    m_nameView->installEventFilter(this);
    m_deckNameTextField = new TextFieldWithPlaceholder(m_innerView);
    m_deckNameTextField->setObjectName(QStringLiteral("deckNameField"));
    m_deckNameTextField->setFont(nameFont());
    m_deckNameTextField->setAlignment(Qt::AlignCenter);
    m_deckNameTextField->overrideEscapeHandling = true;
    m_deckNameTextField->overrideEnterHandling = true;
    m_deckNameTextField->placeholderAttributes.font = nameFont();
    m_deckNameTextField->placeholderAttributes.color = named("PaletteUnselectedButton");
    m_deckNameTextField->placeholderAttributes.alignment = Qt::AlignCenter;
    m_addCardsButton = new BasicButton(m_innerView);
    m_addCardsButton->setObjectName(QStringLiteral("deckCards"));
    m_addCardsButton->setBackgroundColor(Qt::transparent);
    m_inlineError = new QLabel(tr("Please enter a valid deck name."), m_innerView);
    m_inlineError->setTextFormat(Qt::PlainText);
    m_inlineError->setFont(SystemFonts::systemFont(13));
    colorLabel(m_inlineError, named("PaletteRedError"));
    m_errorImage = new BasicImageView(m_innerView);
    m_errorImage->setImage(FlashcardImages::image(QStringLiteral("red-error")));
    m_errorImage->setAcceptsFirst(false);
    m_cancelButton = new BasicButton(m_innerView);
    m_cancelButton->setObjectName(QStringLiteral("deckCancel"));
    m_saveButton = new BasicButton(m_innerView);
    m_saveButton->setObjectName(QStringLiteral("deckSave"));
    m_shadow = new CardShadow(this);
    followAppearance(this, [this] { applyColors(); });
}

FlashcardDeckItemCellView::~FlashcardDeckItemCellView() = default;

void FlashcardDeckItemCellView::applyColors()
{
    setBackgroundColor(named("PaletteAllOnes"));
    m_innerView->setBackgroundColor(named("PaletteAllOnes"));
    colorLabel(m_deckNameLabel, named("PaletteLightText"));
    colorLabel(m_nameView, named("PaletteNavbarAndButtonsForeground"));
    colorLabel(m_inlineError, named("PaletteRedError"));
    m_deckNameTextField->placeholderAttributes.color = named("PaletteUnselectedButton");
    // The title carries its own colour, so it is read, recoloured and set again. m_haveCards picks
    // the same colour as configure did: the brand colour marks the invitation to add cards.
    if (auto title = m_addCardsButton->attributedTitle()) {
        title->color = m_haveCards ? named("PaletteNavbarAndButtonsForeground") : named("PaletteBrandPrimary");
        m_addCardsButton->setAttributedTitle(*title);
    }
    styleSaveAndCancel(m_saveButton, m_cancelButton);
    // The delete icon stands for the state of the three icons: if it is empty the row is at rest,
    // and the refresh must not make the icons appear.
    setIcons(!m_deleteButton->icon().isNull());
    update();
}

// Tells whether a name has nothing but spaces and tabs or other white space within a line. An
// empty name counts as blank, since the loop finds no character to object to. Line and paragraph
// breaks do not count as blank: " \t" gives true, "\n" gives false.
bool FlashcardDeckItemCellView::isBlank(const QString &name)
{
    for (const QChar c : name) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && !(c.isSpace() && c != QLatin1Char('\n')
                                                                 && c != QLatin1Char('\r') && c != QChar(0x2028)
                                                                 && c != QChar(0x2029)))
            return false;
    }
    return true;
}

bool FlashcardDeckItemCellView::isEditing() const
{
    // No separate flag is kept, so showing or hiding Save is itself the change of state. isHidden,
    // unlike isVisible, does not depend on the parents being shown, so the answer also holds while
    // the row is off screen.
    return !m_saveButton->isHidden();
}

// Fills the row for a deck and undoes the looks an earlier deck or edit left behind. A missing
// name means a new deck, which goes straight into editing; a missing count is treated like zero.
// The callbacks and the coordinator must be stored before setupSubscriptions runs, because it
// subscribes to the coordinator given here.
void FlashcardDeckItemCellView::configure(const std::optional<QString> &name, std::optional<int> numberOfCards,
                                          FlashcardPanelCoordinator *coordinator, std::function<void()> deleteDeckMethod,
                                          std::function<void(const QString &)> saveDeckMethod,
                                          std::function<void()> playDeckMethod, std::function<void(bool)> openDeckMethod,
                                          std::function<void()> tabMethod, std::function<void()> backtabMethod)
{
    cancelPendingClick();
    setBackgroundColor(named("PaletteAllOnes"));
    m_tabMethod = std::move(tabMethod);
    m_backtabMethod = std::move(backtabMethod);
    m_deleteDeckMethod = std::move(deleteDeckMethod);
    m_saveDeckMethod = std::move(saveDeckMethod);
    m_playDeckMethod = std::move(playDeckMethod);
    m_openDeckMethod = std::move(openDeckMethod);
    m_coordinator = coordinator;

    m_innerView->setBorderWidth(1);
    m_innerView->setBorderColor(QColor(0xDA, 0xDA, 0xDA));
    m_innerView->setBackgroundColor(named("PaletteAllOnes"));
    m_innerView->setCornerRadius(4);
    m_shadow->reset();
    m_innerView->setupTrackingArea();

    m_deckNameLabel->hide();
    const QString text = name.value_or(QString());
    // Kept apart from the text field so that Cancel can put it back. A new deck has no value here,
    // and Cancel then restores an empty text.
    m_savedTitle = name;
    m_nameView->setText(text);
    m_nameView->setToolTip(name ? text : tr("Type a deck name"));
    m_nameView->show();
    m_deckNameTextField->setText(text);
    m_deckNameTextField->setToolTip(name ? text : tr("Type a deck name"));
    m_deckNameTextField->setAccessibleName(name ? text : tr("Type a deck name"));
    m_deckNameTextField->setEditing(BasicTextField::Editing::labelOnly);
    m_deckNameTextField->setCustomColorPlaceholderString(name ? std::optional<QString>() : tr("Type a deck name"));
    m_deckNameTextField->hide();
    m_errorImage->hide();
    m_inlineError->hide();
    if (name) {
        m_innerView->setAccessibleName(tr("Deck title %1").arg(text));
        m_innerView->setAccessibleDescription(tr("Deck %1, click to open").arg(text));
    } else {
        m_innerView->setAccessibleName(tr("Type a deck name"));
        m_innerView->setAccessibleDescription(QString());
    }

    const std::pair<BasicButton *, QString> icons[] = { { m_deleteButton, tr("Delete deck") },
                                                        { m_editButton, tr("Edit deck name") },
                                                        { m_playButton, tr("Study deck") } };
    for (const auto &[button, tip] : icons) {
        // applyEditingLook disables the study button and edit mode can disable all three, so a
        // reused row has to enable them again.
        button->setEnabled(true);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setAccessibleDescription(QString());
    }
    QFont countFont = SystemFonts::systemFont(13, QFont::Light);
    // Three titles are possible: 1 gives "1 card", 5 gives "5 cards", and zero or no count gives
    // "Add cards". m_haveCards records the choice for applyColors and for the argument passed when
    // the button is pressed.
    if (numberOfCards && *numberOfCards != 0) {
        m_haveCards = true;
        const QString title = *numberOfCards == 1 ? tr("1 card") : tr("%1 cards").arg(*numberOfCards);
        m_addCardsButton->setAttributedTitle({ title, named("PaletteNavbarAndButtonsForeground"), Qt::AlignCenter, countFont });
        m_addCardsButton->setAccessibleName(title);
        m_addCardsButton->setToolTip(tr("Show cards"));
    } else {
        m_haveCards = false;
        m_addCardsButton->setAttributedTitle({ tr("Add cards"), named("PaletteBrandPrimary"), Qt::AlignCenter, countFont });
        m_addCardsButton->setAccessibleName(tr("Add cards"));
        m_addCardsButton->setToolTip(tr("Add cards"));
    }
    m_addCardsButton->show();
    // Besides its look, this makes isEditing false, so the height, icons and tab order worked out
    // below are those of a resting row. It bypasses endEditing, so no save callback runs here.
    m_saveButton->hide();
    m_cancelButton->hide();
    styleSaveAndCancel(m_saveButton, m_cancelButton);
    // Resting look: no icons, no study button.
    setIcons(false);
    m_playButton->hide();
    m_deleteButton->show();
    m_editButton->show();
    updateDeckNameHeight();
    setupSubscriptions();
    // This comes after setupSubscriptions, so the field's and the buttons' signals are already
    // connected when editing starts.
    if (!name) {
        m_addCardsButton->hide();
        beginEditing();
    }
    // Must follow the choice of state and of shown buttons, since the tab order is built from
    // both.
    updateItemsResponders();
    setupTrackingArea();
    updateGeometry();
    update();
}

// Hides the icons by emptying them, not by hiding the buttons. An empty icon also switches its
// button off in effect, because iconPress in setupSubscriptions ignores presses while the icon is
// null. The alternate images are set either way.
void FlashcardDeckItemCellView::setIcons(bool shown)
{
    const QColor ink = named("PaletteNavbarAndButtonsForeground");
    const QColor blue = named("PaletteBrandPrimary");
    m_deleteButton->setIcon(shown ? icon("delete_card", ink) : QIcon());
    m_deleteButton->setAlternateImage(icon("delete_blue", blue));
    m_editButton->setIcon(shown ? icon("edit", ink) : QIcon());
    m_editButton->setAlternateImage(icon("edit_blue", blue));
    m_playButton->setIcon(shown ? icon("play_card", ink) : QIcon());
    m_playButton->setAlternateImage(icon("play_card_blue", blue));
}

// Measures the name for the present row width and stores its height and top, which heightForWidth
// and resizeEvent read. Call it after a change of text or width, or the row keeps the old measure.
void FlashcardDeckItemCellView::updateDeckNameHeight()
{
    // The floor of 40 keeps the measuring width positive while the row is still narrow or has no
    // size yet.
    const int width = std::max(40, this->width() - 89);
    const QFontMetricsF metrics(nameFont());
    const qreal line = metrics.height();
    const qreal measured = TextMeasuring::heightForWidth(m_nameView->text(), nameFont(), width, 3);
    // An empty name still takes the height of one line, and at least 21, so the card does not
    // collapse around it.
    m_nameHeight = int(std::ceil(std::max({ line, measured, 21.0 })));
    // Centres the name and lifts it by 18, but not above 35. With a height of 21 this is (126 -
    // 21) * 0.5 - 18 = 34.5, cut to 34, so the top becomes 35.
    m_nameTop = std::max(35, int((viewHeight - m_nameHeight) * 0.5 - 18));
}

// Ignores the width it is given and uses the name height last measured for the actual width;
// resizeEvent asks for a new layout when that height changes.
int FlashcardDeckItemCellView::heightForWidth(int) const
{
    // The editing height is fixed, as the field has one line: 158, or 178 while the error line is
    // shown.
    if (isEditing())
        return editingHeight + (m_inlineError->isHidden() ? 0 : 20);
    // With the name at 35, a name 20 high needs 35 + 20 + 48 + 16 = 119 and the minimum of 126
    // applies, while one 63 high needs 162. The 48 leaves room for the card count at the bottom.
    return std::max(viewHeight, m_nameTop + m_nameHeight + 48 + 2 * outer);
}

// Places every child by hand, from the card's size and the current state. beginEditing also calls
// this with a null event, so the code here must not read from the event.
void FlashcardDeckItemCellView::resizeEvent(QResizeEvent *event)
{
    BasicTableCellView::resizeEvent(event);
    // The old height is kept to tell below whether the new width wraps the name differently.
    const int before = m_nameHeight;
    updateDeckNameHeight();
    const bool editing = isEditing();
    const int leading = editing ? 14 : outer;
    const int trailing = editing ? 13 : outer;
    // The card is a little narrower while editing: a row 300 wide gives 300 - 16 = 284 at rest and
    // 300 - 27 = 273 in editing.
    const QRect card(leading, outer, width() - leading - trailing, height() - 2 * outer);
    m_innerView->setGeometry(card);
    const int w = card.width();
    const int h = card.height();
    // The icons are set from the right edge inwards. In a card 284 wide, study is at 250, edit at
    // 222 and delete at 194.
    m_playButton->move(w - 6 - iconSize, 6);
    m_editButton->move(w - 6 - 2 * iconSize, 6);
    m_deleteButton->move(w - 6 - 3 * iconSize, 6);
    m_deckNameLabel->setGeometry(16, 10, w - 32, 20);
    // The name's coordinates are relative to the card while m_nameTop is relative to the row,
    // hence the subtraction of the outer margin. The width is the one used for measuring, so the
    // text wraps as it was measured.
    m_nameView->setGeometry(std::max(0, (w - (width() - 89)) / 2), m_nameTop - outer, std::min(w, width() - 89),
                            m_nameHeight);
    m_deckNameTextField->setGeometry(16, 34, w - 32, 32);
    m_errorImage->setGeometry(16, 72, 16, 16);
    m_inlineError->setGeometry(38, 70, w - 54, 20);
    m_addCardsButton->setGeometry(16, h - 34, w - 32, 26);
    m_saveButton->move(w - 16 - 80, h - 42);
    m_cancelButton->move(w - 16 - 80 - 8 - 70, h - 42);
    // Asks for a new row height only when the name's height changed; asking on each resize could
    // set off one layout after another.
    if (before != m_nameHeight)
        updateGeometry();
}

// The shadow is painted by the row, not by the card. Qt paints a parent before its children, so
// the card covers the middle and only the rim of the shadow shows.
void FlashcardDeckItemCellView::paintEvent(QPaintEvent *event)
{
    BasicTableCellView::paintEvent(event);
    QPainter painter(this);
    QColor shadow(0, 0, 0, 128);
    m_shadow->paint(painter, QRectF(m_innerView->geometry()), shadow);
}

qreal FlashcardDeckItemCellView::shadowRadius() const
{
    return m_shadow->radius();
}

// Gives the raised look with icons, for the pointer as well as for keyboard focus. A row in
// editing is left alone, because its icon buttons are hidden and must stay so.
void FlashcardDeckItemCellView::showHover()
{
    if (isEditing())
        return;
    m_shadow->animate(2, 8);
    setIcons(true);
    // Study stays disabled while the coordinator reports that a name is being edited; without a
    // coordinator it is enabled.
    m_playButton->setEnabled(!(m_coordinator && m_coordinator->inEditMode.value()));
    m_playButton->show();
    // Comes last because a button that is disabled or hidden is left out of the tab order.
    updateItemsResponders();
}

void FlashcardDeckItemCellView::hideHover()
{
    if (!isEditing()) {
        m_shadow->animate(8, 2);
        setIcons(false);
        m_playButton->show();
        m_playButton->setEnabled(!(m_coordinator && m_coordinator->inEditMode.value()));
    }
    updateItemsResponders();
}

void FlashcardDeckItemCellView::showFocusImages(bool show)
{
    if (isEditing())
        return;
    // The keyboard going on to another control of the row keeps the looks:
    // the study button it may go to stays shown to take it.
    QWidget *focused = QApplication::focusWidget();
    if (!show && focused && m_innerView->isAncestorOf(focused))
        return;
    if (show) {
        const QColor blue = named("PaletteBrandPrimary");
        m_deleteButton->setIcon(icon("delete_blue", blue));
        m_editButton->setIcon(icon("edit_blue", blue));
        m_playButton->setIcon(icon("play_card_blue", blue));
        m_playButton->show();
    } else {
        setIcons(false);
        m_playButton->hide();
    }
}

// Rebuilds the list of controls the keyboard can reach. It has to be called again after each
// change of state or of a button's visibility or enabling, since it takes a snapshot.
void FlashcardDeckItemCellView::updateItemsResponders()
{
    QList<QWidget *> responders;
    if (!isEditing()) {
        // The order matches the places on the card from left to right, with the card count below
        // them last.
        for (BasicButton *button : { m_deleteButton, m_editButton, m_playButton }) {
            if (button->isEnabled() && !button->isHidden())
                responders.append(button);
        }
        responders.append(m_addCardsButton);
    } else {
        responders = { m_deckNameTextField, m_cancelButton, m_saveButton };
    }
    setItemsResponders(responders);
}

void FlashcardDeckItemCellView::focusInEvent(QFocusEvent *event)
{
    BasicTableCellView::focusInEvent(event);
    if (window())
        restoreItemFocus();
    showHover();
}

// Connects the controls to the stored callbacks. It runs on each configure, so the former
// subscriptions and connections are dropped first; otherwise one press would run its action once
// for every time the row was filled.
void FlashcardDeckItemCellView::setupSubscriptions()
{
    m_subscriptions.clear();
    for (const auto &connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    // The sinks hold a guarded pointer, which turns null when the cell is destroyed, and test it
    // before they touch a member.
    QPointer<FlashcardDeckItemCellView> self(this);
    // Wraps an action so that it runs only while the button is enabled and its icon is showing. A
    // press on the empty place of an icon in a resting row therefore does not delete or rename
    // anything.
    const auto iconPress = [self](BasicButton *button, const std::function<void()> &action) {
        return [self, button, action](base::Unit) {
            if (self && !button->icon().isNull() && button->isEnabled() && action)
                action();
        };
    };
    m_deleteButton->pressed.publisher().sink(iconPress(m_deleteButton, [self] {
        if (self && self->m_deleteDeckMethod)
            self->m_deleteDeckMethod();
    })).store(m_subscriptions);
    m_playButton->pressed.publisher().sink(iconPress(m_playButton, [self] {
        if (self && self->m_playDeckMethod)
            self->m_playDeckMethod();
    })).store(m_subscriptions);
    m_editButton->pressed.publisher().sink(iconPress(m_editButton, [self] {
        if (self)
            self->beginEditing();
    })).store(m_subscriptions);
    m_addCardsButton->pressed.publisher()
        .sink([self](base::Unit) {
            // Passes true for a deck without cards, where the button reads "Add cards", and false
            // where it shows a count. The other ways of opening a deck pass false.
            if (self && self->m_openDeckMethod)
                self->m_openDeckMethod(!self->m_haveCards);
        })
        .store(m_subscriptions);
    m_saveButton->pressed.publisher()
        .sink([self](base::Unit) {
            if (self)
                self->endEditing(true);
        })
        .store(m_subscriptions);
    m_cancelButton->pressed.publisher()
        .sink([self](base::Unit) {
            if (self)
                self->endEditing(false);
        })
        .store(m_subscriptions);
    m_connections.push_back(connect(m_deckNameTextField, &BasicTextField::editCanceled, this, [this] { endEditing(false); }));
    m_connections.push_back(connect(m_deckNameTextField, &BasicTextField::textEnterPressed, this, [this] { returnPressed(); }));
    m_connections.push_back(connect(m_deckNameTextField, &BasicTextField::textChangedEvent, this, [this] { textChanged(); }));
    // Shared by clicks on the row and on the card. A click beside the text field during editing
    // must not leave for the deck, hence the test of the state.
    const auto open = [this] {
        if (!isEditing() && m_openDeckMethod)
            m_openDeckMethod(false);
    };
    m_connections.push_back(connect(this, &BasicTableCellView::pressed, this, open));
    m_connections.push_back(connect(m_innerView, &BasicView::pressed, this, open));
    m_connections.push_back(connect(m_innerView, &BasicView::enteredTrackingArea, this, [this] { showHover(); }));
    m_connections.push_back(connect(this, &BasicTableCellView::enteredTrackingArea, this, [this] { showHover(); }));
    m_connections.push_back(connect(this, &BasicTableCellView::leftTrackingArea, this, [this] { hideHover(); }));
    for (BasicButton *button : { m_deleteButton, m_editButton, m_playButton, m_addCardsButton }) {
        button->focusChange.publisher()
            .sink([self](bool focused) {
                if (self)
                    self->showFocusImages(focused);
            })
            .store(m_subscriptions);
    }
    m_connections.push_back(connect(m_innerView, &BasicView::focusChange, this, [this](bool focused) {
        showFocusImages(focused);
        focused ? showHover() : hideHover();
    }));
    m_connections.push_back(connect(m_innerView, &BasicView::tabPressed, this, [this] {
        if (m_tabMethod)
            m_tabMethod();
    }));
    m_connections.push_back(connect(m_innerView, &BasicView::backTabPressed, this, [this] {
        if (m_backtabMethod)
            m_backtabMethod();
    }));
    if (m_coordinator) {
        // beginEditing and endEditing write this value, so an edit in one row also disables the
        // buttons of other rows given the same coordinator, and its end enables them again.
        m_coordinator->inEditMode.publisher()
            .sink([self](bool editing) {
                if (!self)
                    return;
                for (BasicButton *button : { self->m_deleteButton, self->m_editButton, self->m_playButton,
                                             self->m_addCardsButton })
                    button->setEnabled(!editing);
            })
            .store(m_subscriptions);
    }
}

// Opens the deck when a mouse button is released over the name. Returning true ends the event
// here, so the label does not handle it as well; without an open callback the event takes its
// normal way.
bool FlashcardDeckItemCellView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameView && event->type() == QEvent::MouseButtonRelease && !isEditing() && m_openDeckMethod) {
        m_openDeckMethod(false);
        return true;
    }
    return BasicTableCellView::eventFilter(watched, event);
}

// Turns the resting card into the name editor. Save is shown early because the later steps, such
// as the tab order and the layout, ask isEditing and would otherwise still treat the row as
// resting.
void FlashcardDeckItemCellView::beginEditing()
{
    if (m_coordinator)
        m_coordinator->inEditMode = true;
    m_saveButton->show();
    // A new deck starts with an empty field, so Save is disabled until textChanged finds a usable
    // name. The error is not shown yet, as nothing has been typed.
    m_saveButton->setEnabled(!isBlank(m_deckNameTextField->text()));
    m_inlineError->hide();
    m_errorImage->hide();
    m_deckNameLabel->show();
    applyEditingLook();
    m_nameView->hide();
    m_deckNameTextField->show();
    m_deckNameTextField->setEditing(BasicTextField::Editing::editable);
    m_deckNameTextField->setCustomColorPlaceholderString(tr("Type a deck name"));
    m_deckNameTextField->setPlaceholderText(QString());
    m_deckNameTextField->setBorderWidth(1);
    m_deckNameTextField->setFocus(Qt::OtherFocusReason);
    m_cancelButton->show();
    m_addCardsButton->hide();
    updateDeckNameHeight();
    updateItemsResponders();
    updateGeometry();
    // updateGeometry only asks for a layout, and no resize event comes if the size stays the same.
    // The direct call moves the children to their editing places at once.
    resizeEvent(nullptr);
    QPointer<FlashcardDeckItemCellView> self(this);
    // Takes the focus once more after a second, in case something else took it meanwhile. By then
    // the edit may be over or the row out of sight, so both are checked again.
    QTimer::singleShot(1000, this, [self] {
        if (self && self->isEditing() && self->window() && self->isVisible())
            self->m_deckNameTextField->setFocus(Qt::OtherFocusReason);
    });
    PM_LOG(QStringLiteral("flashcards: editing a deck's name"));
}

void FlashcardDeckItemCellView::applyEditingLook()
{
    m_shadow->reset();
    m_deleteButton->hide();
    m_editButton->hide();
    m_playButton->hide();
    m_playButton->setEnabled(false);
    updateItemsResponders();
    update();
}

// Runs on each change of the field's text and keeps Save and the error line in step with it: a
// blank name disables the one and shows the other.
void FlashcardDeckItemCellView::textChanged()
{
    const bool usable = !isBlank(m_deckNameTextField->text());
    m_saveButton->setEnabled(usable);
    const bool wasHidden = m_inlineError->isHidden();
    m_inlineError->setVisible(!usable);
    m_errorImage->setVisible(!usable);
    // The row's height depends on the error line, 158 without and 178 with it, so a new layout is
    // needed only when the line appears or goes, not on each key.
    if (wasHidden != m_inlineError->isHidden())
        updateGeometry();
}

void FlashcardDeckItemCellView::returnPressed()
{
    // Return saves what Save would: a blank name is refused the same way.
    if (!isBlank(m_deckNameTextField->text())) {
        endEditing(true);
        return;
    }
    // Needed for a new deck whose field was never touched: no text change has shown the error yet,
    // so Return does it and makes room for the line.
    m_inlineError->show();
    m_errorImage->show();
    updateGeometry();
}

// Leaves editing, either keeping the typed name or putting back the saved one. Both ways share the
// steps that restore the resting look; they differ in the text restored before them and in who is
// told afterwards.
void FlashcardDeckItemCellView::endEditing(bool save)
{
    if (m_coordinator)
        m_coordinator->inEditMode = false;
    // A read-only field has no edit to finish, so a repeated call ends here and does not run the
    // save callback a second time.
    if (m_deckNameTextField->isReadOnly())
        return;
    if (!save) {
        if (!isEditing())
            return;
        // Must happen before the text is read back below, so that the label shows the old name and
        // not the discarded one.
        m_deckNameTextField->setText(m_savedTitle.value_or(QString()));
    }
    m_deckNameLabel->hide();
    m_deckNameTextField->setEditing(BasicTextField::Editing::labelOnly);
    m_deckNameTextField->setCustomColorPlaceholderString(std::nullopt);
    m_deckNameTextField->setBorderWidth(0);
    // From here on isEditing is false, which the tab order built near the end relies on.
    m_saveButton->hide();
    m_inlineError->hide();
    m_errorImage->hide();
    m_cancelButton->hide();
    m_addCardsButton->show();
    const QString typed = m_deckNameTextField->text();
    m_deckNameTextField->hide();
    m_nameView->setText(typed);
    m_nameView->show();
    updateDeckNameHeight();
    // Only a save reaches the callback, with the text exactly as typed, spaces at the ends
    // included. A cancelled edit asks the coordinator, if there is one, to show the deck list
    // instead.
    if (save) {
        m_nameView->setToolTip(typed);
        m_deckNameTextField->setToolTip(typed);
        PM_LOG(QStringLiteral("flashcards: a deck's name saved"));
        if (m_saveDeckMethod)
            m_saveDeckMethod(typed);
    } else if (m_coordinator) {
        PM_LOG(QStringLiteral("flashcards: a deck's name left unchanged"));
        m_coordinator->showDeckList();
    }
    m_deleteButton->show();
    m_editButton->show();
    m_playButton->show();
    updateItemsResponders();
    // Setting the text again drops what undo would take back.
    m_deckNameTextField->setText(m_deckNameTextField->text());
    updateGeometry();
}

} // namespace pagemoor
