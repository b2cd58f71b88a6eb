#pragma once

#include "app/bookmodel/BookViewModel.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace pagemoor {

class BookCardView;
class LibraryCoordinator;

// A scrolling grid of book cards of fixed size, 16 apart, as many columns
// as the width holds. Only the cards in sight (and one row either side)
// exist: they are taken from a pool and configured for the books they stand
// for, so ten thousand books cost a screenful of cards. Arrow keys, Home,
// End and the page keys move the selection (the selected card's options
// button has the keyboard focus); Return and Space open the selected card's
// options menu; Tab and Shift-Tab leave the grid. Scrolling closes an open
// options menu. GUI thread only.
class BookCardGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int spacing = 16;

    explicit BookCardGrid(QWidget *parent = nullptr);
    ~BookCardGrid() override;

    void setCoordinator(LibraryCoordinator *coordinator);
    void setBooks(std::vector<std::shared_ptr<BookViewModel>> books);
    const std::vector<std::shared_ptr<BookViewModel>> &books() const { return m_books; }

    int columnCount() const;
    int selectedIndex() const { return m_selected; }
    // Selects the card (scrolled into sight, its options button focused); -1 clears.
    void selectItem(int index, bool focus = true);
    void scrollToItem(int index);
    QRect itemRect(int index) const;
    // The card of a book in sight, or null.
    BookCardView *cardAt(int index) const;
    QList<BookCardView *> visibleCards() const;
    int pooledCardCount() const { return int(m_cards.size() + m_free.size()); }

    // Told when the selection changes (-1 for none).
    std::function<void(int)> onSelectionChanged;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    int rowHeight() const;
    void updateGeometries();
    void layoutCards();
    bool handleKey(QKeyEvent *event);
    void leaveGrid(bool forward);
    BookCardView *takeCard();
    // Returns to the pool the cards for which `release` says so.
    void releaseCards(const std::function<bool(int, BookCardView *)> &release);

    std::vector<std::shared_ptr<BookViewModel>> m_books;
    QPointer<LibraryCoordinator> m_coordinator;
    QHash<int, BookCardView *> m_cards;
    QList<BookCardView *> m_free;
    int m_selected = -1;
};

} // namespace pagemoor
