#pragma once

#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;

namespace pagemoor {

// One horizontal lane of cards under a heading with a result count: the
// cards scroll a page (the visible width) at a time with the lane's two
// scroll buttons, and a card only partly in sight fades by the part hidden.
// The buttons show while the pointer is over the lane or Full Keyboard
// Access is on, and only while they would scroll. Cards lie left to right
// also in a right-to-left interface; the back button is then on the right.
// The keys move from card to card: Right Arrow and Tab to the next, Left
// Arrow and Shift-Tab to the one before; past either end the lane tells its
// owner. Return and Space act on the card that has the keyboard.
class SwimLane : public QWidget
{
    Q_OBJECT

public:
    static constexpr int laneHeight = 586;
    static constexpr int cardSpacing = 12;

    explicit SwimLane(QWidget *parent = nullptr);

    void setHeading(const QString &text);
    QString heading() const;
    // "1 result" or "%1 results", the number grouped as the locale does.
    void setResultCount(qsizetype count);
    QString countText() const;
    static QString resultCountText(qsizetype count);

    // Replaces the cards by `count` cards that `makeCard` makes as they come
    // near sight (a few pages at a time); the lane returns to its start.
    // `makeCard` gives null for a card not ready yet: refreshCards() asks again.
    void setCards(int count, std::function<QWidget *(int index)> makeCard);
    // The number of cards, when it turns out smaller than first said.
    void setCardCount(int count);
    // Makes the cards that have become ready; a card the keyboard was sent to takes it.
    void refreshCards();
    // Gives the keyboard to card `index`, brought into sight (made first);
    // a card not ready yet takes it once it is. False for no such card.
    bool focusCard(int index);
    // The card that has the keyboard, or -1.
    int focusedCard() const;
    // The cards made so far.
    const std::vector<QPointer<QWidget>> &cards() const { return m_cards; }
    int cardCount() const { return m_cardCount; }

    void scrollPageForward();
    void scrollPageBack();
    int scrollOffset() const;
    // The width of the lane's part in sight.
    int visibleWidth() const;
    // The opacity a card has now (1 when it is fully in sight or out of it).
    qreal cardOpacity(int index) const;
    QToolButton *backButton() const;
    QToolButton *forwardButton() const;
    bool canGoBack() const;
    bool canGoForward() const;
    // Brings the card into sight (a card that takes the keyboard focus does this itself).
    void scrollToCard(int index);

    // Tab past the last card, Shift-Tab before the first.
    std::function<void()> onTabOut;
    std::function<void()> onBackTabOut;
    // While this says so (a panel lies over the lanes), the pointer coming
    // into the lane does not reveal its scroll buttons.
    std::function<bool()> revealBlocked;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateFade();
    void updateScrollButtons();
    // Makes the cards up to a page past the visible end.
    void makeCardsInReach();
    // The index of the card whose keyboard stop `widget` is, or -1.
    int cardOfKeyboardTarget(QObject *widget) const;
    bool handleCardKey(int index, QKeyEvent *event);

    QPointer<QLabel> m_heading;
    QPointer<QLabel> m_count;
    QPointer<QToolButton> m_leftButton;
    QPointer<QToolButton> m_rightButton;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_row;
    QHBoxLayout *m_rowLayout = nullptr;
    std::vector<QPointer<QWidget>> m_cards;
    std::function<QWidget *(int)> m_makeCard;
    int m_cardCount = 0;
    // A card sent the keyboard before it was made, or -1.
    int m_pendingFocus = -1;
    bool m_mouseInView = false;
};

} // namespace pagemoor
