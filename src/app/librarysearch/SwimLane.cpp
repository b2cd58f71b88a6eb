/*
 * Shows a row of cards that scrolls sideways, and makes the cards only as they come near. setCards
 * stores a count and a factory; makeCardsInReach then appends cards, so m_cards holds the first of
 * m_cardCount cards without gaps. Scrolling and resizing run the same three steps in order: make
 * cards, fade the cut ones, update the arrows. The position lives in the hidden horizontal scroll
 * bar. One event filter on the cards and their children handles keys and focus, and m_pendingFocus
 * keeps a wish for a card that is not made yet.
 */
#include "app/librarysearch/SwimLane.h"

#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookCardView.h"
#include "app/library/views/LibraryColors.h"
#include "app/searchbox/TypeAheadResults.h"
#include "app/style/AccessibilitySettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Painted on 64 by 64 pixels with a ratio of 2, so the coordinates below run from 0 to 32. The two
// arrows mirror each other about x = 16: the tip is at 12 or at 20.
QIcon arrow(bool pointsLeft)
{
    QPixmap pixmap(QSize(32, 32) * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.setPen(QPen(librarycolors::named("PaletteBrightText", "#1C1C1C"), 1));
    painter.drawEllipse(QRectF(1, 1, 30, 30));
    painter.setPen(QPen(librarycolors::named("PaletteBrightText", "#1C1C1C"), 2.2));
    if (pointsLeft)
        painter.drawPolyline(QPolygonF({QPointF(19, 9), QPointF(12, 16), QPointF(19, 23)}));
    else
        painter.drawPolyline(QPolygonF({QPointF(13, 9), QPointF(20, 16), QPointF(13, 23)}));
    return QIcon(pixmap);
}

} // namespace

SwimLane::SwimLane(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("swimLane"));
    setFixedHeight(laneHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 8);
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("laneHeading"));
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(24);
    headingFont.setWeight(QFont::DemiBold);
    m_heading->setFont(headingFont);
    m_heading->setAccessibleDescription(tr("heading level 1"));
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("laneCount"));
    QFont countFont = m_count->font();
    countFont.setPixelSize(14);
    m_count->setFont(countFont);
    const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
    for (QLabel *label : {m_heading.data(), m_count.data()}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
    top->addWidget(m_heading);
    top->addSpacing(12);
    top->addWidget(m_count, 0, Qt::AlignBottom);
    top->addStretch();
    column->addLayout(top);

    auto *laneRow = new QHBoxLayout;
    m_leftButton = new QToolButton(this);
    m_rightButton = new QToolButton(this);
    m_leftButton->setObjectName(QStringLiteral("laneScrollLeft"));
    m_rightButton->setObjectName(QStringLiteral("laneScrollRight"));
    // A right-to-left layout mirrors the row of buttons, so m_leftButton stands at the right end
    // there: it gets the arrow to the right and pages forward. The cards keep running from left to
    // right.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    m_leftButton->setIcon(arrow(!rtl));
    m_rightButton->setIcon(arrow(rtl));
    m_leftButton->setAccessibleName(tr("Scroll left"));
    m_rightButton->setAccessibleName(tr("Scroll right"));
    for (QToolButton *button : {m_leftButton.data(), m_rightButton.data()}) {
        button->setIconSize(QSize(32, 32));
        button->setAutoRaise(true);
        // The arrows take the keyboard from Tab but not from a click, so paging with the mouse
        // leaves the focus where it was.
        button->setFocusPolicy(Qt::TabFocus);
        // A button that comes or goes does not change the width of the lane in sight.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    connect(m_leftButton, &QToolButton::clicked, this, [this] {
        layoutDirection() == Qt::RightToLeft ? scrollPageForward() : scrollPageBack();
    });
    connect(m_rightButton, &QToolButton::clicked, this, [this] {
        layoutDirection() == Qt::RightToLeft ? scrollPageBack() : scrollPageForward();
    });
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("laneScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The bars are only out of sight: the horizontal one still holds the offset that paging,
    // fading and the arrows work with.
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row keeps the width that makeCardsInReach gives it; if it were resizable, the scroll
    // area would manage its size instead.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    // Created without a parent because setWidget hands it to the scroll area. Its fixed direction
    // keeps offset 0 at the first card in right-to-left layouts too.
    m_row = new QWidget;
    m_row->setLayoutDirection(Qt::LeftToRight);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(cardSpacing);
    m_scrollView->setWidget(m_row);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_row->setAutoFillBackground(false);
    m_scrollView->setLayoutDirection(Qt::LeftToRight);
    laneRow->addWidget(m_leftButton, 0, Qt::AlignVCenter);
    laneRow->addWidget(m_scrollView, 1);
    laneRow->addWidget(m_rightButton, 0, Qt::AlignVCenter);
    column->addLayout(laneRow, 1);
    // Cards are made first, since new ones widen the row, and both the fade and the arrows depend
    // on the row as it then is.
    connect(m_scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        makeCardsInReach();
        updateFade();
        updateScrollButtons();
    });
    m_scrollView->viewport()->installEventFilter(this);
    m_row->installEventFilter(this);
    updateScrollButtons();
}

void SwimLane::setHeading(const QString &text)
{
    m_heading->setText(text);
    // The label follows the text it shows.
    m_heading->setAccessibleName(text);
    m_scrollView->setAccessibleDescription(text);
}

QString SwimLane::heading() const
{
    return m_heading->text();
}

// One result has its own text; other counts, 0 included, are written the way the locale does, such
// as "1,234 results" in US English.
QString SwimLane::resultCountText(qsizetype count)
{
    if (count == 1)
        return tr("1 result");
    return fillFormat(tr("%1 results"), QLocale().toString(qlonglong(count)));
}

// This number is only shown. It does not touch m_cardCount, so it can differ from the number of
// cards in the lane.
void SwimLane::setResultCount(qsizetype count)
{
    m_count->setText(resultCountText(count));
}

QString SwimLane::countText() const
{
    return m_count->text();
}

// Replaces the whole content and starts again at the first card. A factory that is empty or
// returns null leaves the lane without cards for now.
void SwimLane::setCards(int count, std::function<QWidget *(int index)> makeCard)
{
    for (const auto &card : m_cards) {
        if (!card)
            continue;
        // The old cards are deleted later, as the call may come from an event of one of them.
        // Hiding them and taking them out of the layout makes them vanish at once.
        card->hide();
        m_rowLayout->removeWidget(card);
        card->deleteLater();
    }
    // From here on, events that still reach an old card match no index in the event filter.
    m_cards.clear();
    m_pendingFocus = -1;
    m_cardCount = count;
    m_makeCard = std::move(makeCard);
    // Moving the bar can run makeCardsInReach through valueChanged, so the new count and factory
    // must be in place before it. A bar already at 0 sends no signal, hence the explicit calls
    // that follow.
    m_scrollView->horizontalScrollBar()->setValue(0);
    makeCardsInReach();
    updateFade();
    updateScrollButtons();
}

// Fills the lane to three widths past the offset, a width being at least four card steps. At
// offset 0 a narrow lane gets 12 cards, and one six steps wide gets 18. The minimum also covers a
// lane that has no real size yet.
void SwimLane::makeCardsInReach()
{
    const int cardStep = 238 + cardSpacing;
    const int reach = scrollOffset() + 3 * qMax(m_scrollView->viewport()->width(), 4 * cardStep);
    bool made = false;
    while (int(m_cards.size()) < m_cardCount && int(m_cards.size()) * cardStep < reach) {
        // The index is the current length of m_cards, which keeps the list free of gaps. A null
        // card ends the round, and the same index is asked for again next time.
        QWidget *card = m_makeCard ? m_makeCard(int(m_cards.size())) : nullptr;
        if (!card)
            break;
        card->setParent(m_row);
        m_rowLayout->addWidget(card);
        // The children are watched too, because the keyboard can go to a widget inside the card.
        // Children added to the card later are not covered.
        card->installEventFilter(this);
        for (QWidget *child : card->findChildren<QWidget *>())
            child->installEventFilter(this);
        // Qt hides a widget when its parent changes, so the card has to be shown again.
        card->show();
        m_cards.push_back(card);
        made = true;
    }
    // A new row size sends a Resize, which leads back here through the event filter; that round
    // finds the reach filled and ends. An empty lane is adjusted too, so the row shrinks after its
    // cards are gone.
    if (made || m_cards.empty())
        m_row->adjustSize();
}

// The count cannot fall below the cards already made: with 12 made, 5 gives 12 and 40 gives 40.
// Nothing is made here; refreshCards or the next scroll or resize does that.
void SwimLane::setCardCount(int count)
{
    m_cardCount = qMax(int(m_cards.size()), count);
    if (m_pendingFocus >= m_cardCount)
        m_pendingFocus = -1;
}

// For a lane whose factory can now give cards it did not give before. A focus that was waiting for
// one of them is carried out here.
void SwimLane::refreshCards()
{
    makeCardsInReach();
    updateFade();
    updateScrollButtons();
    if (m_pendingFocus >= 0 && m_pendingFocus < int(m_cards.size()))
        focusCard(m_pendingFocus);
}

// True means that the index exists, not that the focus has moved: a card that cannot be made yet
// is remembered in m_pendingFocus.
bool SwimLane::focusCard(int index)
{
    if (index < 0 || index >= m_cardCount)
        return false;
    // Scrolling comes first because it also makes the cards up to this index where it can.
    scrollToCard(index);
    if (index >= int(m_cards.size()) || !m_cards[index]) {
        m_pendingFocus = index;
        return true;
    }
    m_pendingFocus = -1;
    QWidget *card = m_cards[index];
    auto *bookCard = qobject_cast<BookCardView *>(card);
    QWidget *target = bookCard ? bookCard->keyboardTarget() : card;
    target->setFocus(Qt::TabFocusReason);
    // The mark is switched on by hand here; the FocusOut branch of the event filter switches it
    // off.
    if (bookCard)
        bookCard->showKeyboardFocus(true);
    return true;
}

int SwimLane::focusedCard() const
{
    const QWidget *focused = QApplication::focusWidget();
    return focused ? cardOfKeyboardTarget(const_cast<QWidget *>(focused)) : -1;
}

// Matches only the widget that takes the keyboard for a card. For another control inside the card
// the result is -1, which leaves that control's keys alone.
int SwimLane::cardOfKeyboardTarget(QObject *widget) const
{
    for (int i = 0; i < int(m_cards.size()); ++i) {
        QWidget *card = m_cards[i];
        if (!card)
            continue;
        auto *bookCard = qobject_cast<BookCardView *>(card);
        QWidget *target = bookCard ? bookCard->keyboardTarget() : card;
        if (target == widget)
            return i;
    }
    return -1;
}

bool SwimLane::handleCardKey(int index, QKeyEvent *event)
{
    // The keypad flag is removed so that the keypad's arrows and Enter count as plain keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const int key = event->key();
    const bool forward = (key == Qt::Key_Right && plain) || (key == Qt::Key_Tab && plain);
    // Shift+Tab usually arrives as Key_Backtab with Shift held, so that key is taken without a
    // look at the modifiers.
    const bool backward = (key == Qt::Key_Left && plain) || key == Qt::Key_Backtab
        || (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
    if (forward) {
        // Compared with m_cardCount, not with the cards made, so the step can go to a card still
        // to come. With three cards, Right on index 1 focuses 2, and on 2 it calls onTabOut. The
        // key is used up even without a callback.
        if (index + 1 < m_cardCount)
            focusCard(index + 1);
        else if (onTabOut)
            onTabOut();
        return true;
    }
    if (backward) {
        if (index > 0)
            focusCard(index - 1);
        else if (onBackTabOut)
            onBackTabOut();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && plain) {
        if (auto *bookCard = qobject_cast<BookCardView *>(m_cards[index].data()))
            bookCard->focusInnerControl();
        return true;
    }
    return false;
}

int SwimLane::scrollOffset() const
{
    return m_scrollView->horizontalScrollBar()->value();
}

int SwimLane::visibleWidth() const
{
    return m_scrollView->viewport()->width();
}

void SwimLane::scrollPageForward()
{
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    // Stops at the end of the cards made so far: with a width of 800 and a maximum of 1500, two
    // pages go 0, 800, 1500. The move itself then makes further cards, which raises the maximum.
    bar->setValue(qMin(bar->maximum(), bar->value() + m_scrollView->viewport()->width()));
}

void SwimLane::scrollPageBack()
{
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    bar->setValue(qMax(0, bar->value() - m_scrollView->viewport()->width()));
}

void SwimLane::scrollToCard(int index)
{
    // Jumping to the end moves the reach on: a lane four steps wide with 12 cards gets to 20 in
    // one round. A round that adds none ends the loop, which would otherwise never finish when the
    // factory returns null.
    while (index >= int(m_cards.size()) && int(m_cards.size()) < m_cardCount) {
        const int before = int(m_cards.size());
        m_scrollView->horizontalScrollBar()->setValue(m_scrollView->horizontalScrollBar()->maximum());
        makeCardsInReach();
        if (int(m_cards.size()) == before)
            break;
    }
    if (index < 0 || index >= int(m_cards.size()) || !m_cards[index])
        return;
    m_scrollView->ensureWidgetVisible(m_cards[index], 0, 0);
}

bool SwimLane::canGoBack() const
{
    return scrollOffset() > 0;
}

bool SwimLane::canGoForward() const
{
    // Cards still to be made count as room ahead, even when the bar is at its end. With all of
    // them made, a row of 2000 in a width of 800 ends at offset 1200.
    return int(m_cards.size()) < m_cardCount || m_row->width() > scrollOffset() + m_scrollView->viewport()->width();
}

// Back means towards offset 0. In a right-to-left layout that is m_rightButton, which the mirrored
// row puts at the left end.
QToolButton *SwimLane::backButton() const
{
    return layoutDirection() == Qt::RightToLeft ? m_rightButton : m_leftButton;
}

QToolButton *SwimLane::forwardButton() const
{
    return layoutDirection() == Qt::RightToLeft ? m_leftButton : m_rightButton;
}

qreal SwimLane::cardOpacity(int index) const
{
    if (index < 0 || index >= int(m_cards.size()) || !m_cards[index])
        return 1;
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_cards[index]->graphicsEffect());
    // No effect means fully opaque, since updateFade takes the effect off cards that are not cut.
    return effect ? effect->opacity() : 1;
}

// Gives a card cut by an edge the opacity of its visible share. With 100 to 900 in sight, a card
// 238 wide at 850 shows 50 and gets about 0.21; one at 0 shows 138 and gets about 0.58.
void SwimLane::updateFade()
{
    const int visibleLeft = scrollOffset();
    const int visibleRight = visibleLeft + m_scrollView->viewport()->width();
    for (const auto &card : m_cards) {
        if (!card)
            continue;
        const QRect frame = card->geometry();
        qreal alpha = 1;
        // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge.
        const bool inside = frame.left() >= visibleLeft && frame.right() + 1 <= visibleRight;
        const bool partly = visibleRight > frame.left() && frame.right() + 1 > visibleLeft;
        if (!inside && partly && frame.width() > 0) {
            const int visible = visibleLeft > frame.left() ? frame.right() + 1 - visibleLeft : visibleRight - frame.left();
            const qreal fraction = qreal(visible) / frame.width();
            if (fraction > 0)
                alpha = fraction;
        }
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(card->graphicsEffect());
        // Cards in full view or wholly out of sight carry no effect, so only the cut ones are
        // painted through one. Setting null deletes the old effect.
        if (alpha >= 1) {
            if (effect)
                card->setGraphicsEffect(nullptr);
            continue;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(card);
            card->setGraphicsEffect(effect);
        }
        effect->setOpacity(alpha);
    }
}

void SwimLane::updateScrollButtons()
{
    // The arrows appear under the mouse, and also for people who work by keyboard or screen reader
    // and may never hover over the lane.
    const bool reveal = m_mouseInView || AccessibilitySettings::instance().isFullKeyboardAccessEnabled()
        || AccessibilitySettings::isScreenReaderRunning();
    const bool screenReader = AccessibilitySettings::isScreenReaderRunning();
    backButton()->setEnabled(canGoBack());
    forwardButton()->setEnabled(canGoForward());
    // Hidden while they would not scroll; with a screen reader always there.
    backButton()->setVisible(screenReader || (reveal && canGoBack()));
    forwardButton()->setVisible(screenReader || (reveal && canGoForward()));
    // A button that disappears passes the keyboard to the other one.
    if (!forwardButton()->isVisible() && forwardButton()->hasFocus() && backButton()->isVisible())
        backButton()->setFocus(Qt::OtherFocusReason);
    if (!backButton()->isVisible() && backButton()->hasFocus() && forwardButton()->isVisible())
        forwardButton()->setFocus(Qt::OtherFocusReason);
}

void SwimLane::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Asked only as the mouse enters: if blocked then, the arrows stay away until the mouse leaves
    // and comes back.
    if (revealBlocked && revealBlocked())
        return;
    m_mouseInView = true;
    updateScrollButtons();
}

void SwimLane::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_mouseInView = false;
    updateScrollButtons();
}

bool SwimLane::eventFilter(QObject *watched, QEvent *event)
{
    // The row is watched as well as the viewport, because its width decides whether the lane can
    // go forward.
    if ((watched == m_scrollView->viewport() || watched == m_row) && event->type() == QEvent::Resize) {
        makeCardsInReach();
        updateFade();
        updateScrollButtons();
    }
    // The keys between cards are the lane's, also where the window has a
    // shortcut for the same key.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // Both event types are QKeyEvents, so the cast below holds. An index below 0 means the key
        // belongs to some other widget and goes on untouched.
        const int index = cardOfKeyboardTarget(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (index >= 0 && event->type() == QEvent::ShortcutOverride) {
            const int k = key->key();
            if (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Tab || k == Qt::Key_Backtab
                || k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space) {
                // Accepting the override makes Qt send the key as a normal KeyPress, which comes
                // back through this filter to handleCardKey. Modifiers are left to that method.
                event->accept();
                return true;
            }
        } else if (index >= 0 && handleCardKey(index, key)) {
            return true;
        }
    }
    // Switches off the mark that focusCard switched on. The event is not used up, so the widget
    // still sees its own loss of focus.
    if (event->type() == QEvent::FocusOut) {
        for (const auto &card : m_cards) {
            auto *bookCard = qobject_cast<BookCardView *>(card.data());
            if (bookCard && bookCard->keyboardTarget() == watched)
                bookCard->showKeyboardFocus(false);
        }
    }
    if (event->type() == QEvent::FocusIn) {
        // A card (or a control of it) that takes the keyboard comes into
        // sight: along the lane, and the lane in the page around it.
        for (int i = 0; i < int(m_cards.size()); ++i) {
            if (m_cards[i] && (m_cards[i] == watched || m_cards[i]->isAncestorOf(qobject_cast<QWidget *>(watched)))) {
                scrollToCard(i);
                // Starts at the lane's parent, so the lane's own scroll area is not the one found.
                // The walk ends at the nearest scroll area, which leaves 16 pixels above or below
                // the card.
                for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
                    if (auto *page = qobject_cast<QScrollArea *>(up)) {
                        // ensureWidgetVisible works only for widgets inside the area's content, so
                        // that is checked first.
                        if (page->widget() && page->widget()->isAncestorOf(this))
                            page->ensureWidgetVisible(m_cards[i], 0, 16);
                        break;
                    }
                }
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pagemoor
