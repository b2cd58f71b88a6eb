#pragma once

#include "app/home/RecentActivityBookCardViewController.h"
#include <QLabel>
#include <QPushButton>
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>


namespace pagemoor {

class BookViewModel;
class LibraryCoordinator;

// Home's "Recent Activity": the two books the person read last (the
// library's first books after them, while fewer were read), each on a card
// with its progress, and "View All Books" (to My Library) from three books
// on. An empty library shows the heading alone. The books are ordered anew
// as the library's list changes and each time the section comes into
// sight, so that a book just read moves to the front. Main thread only.
class RecentActivityViewController : public ViewController
{
    Q_OBJECT

public:
    explicit RecentActivityViewController(QObject *parent = nullptr);
    ~RecentActivityViewController() override;

    void setLibraryCoordinator(LibraryCoordinator *coordinator) { m_libraryCoordinator = coordinator; }
    // Follows the library's list (again after a new coordinator).
    void setupSubscriptions();
    // Orders the list anew and fills the cards.
    void refresh();
    // The books of `books` in Home's order: read last first, then the rest as listed.
    static std::vector<std::shared_ptr<BookViewModel>> ordered(const std::vector<std::shared_ptr<BookViewModel>> &books);

    QLabel *headerLabel() const { return m_headerLabel; }
    QPushButton *viewAllButton() const { return m_viewAllButton; }
    RecentActivityBookCardViewController *firstCard() const { return m_firstCardVC; }
    RecentActivityBookCardViewController *secondCard() const { return m_secondCardVC; }
    std::vector<std::shared_ptr<BookViewModel>> shownBooks() const;

    base::PassthroughSubject<bool> focusChange;
    // The book of the card whose control took the keyboard; none when it left.
    base::PassthroughSubject<std::shared_ptr<BookViewModel>> focusedBookChange;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(const std::vector<std::shared_ptr<BookViewModel>> &books);

    QPointer<QWidget> m_theView;
    QPointer<QLabel> m_headerLabel;
    QPointer<QPushButton> m_viewAllButton;
    QPointer<QWidget> m_firstCardView;
    QPointer<QWidget> m_secondCardView;
    QPointer<RecentActivityBookCardViewController> m_firstCardVC;
    QPointer<RecentActivityBookCardViewController> m_secondCardVC;
    std::shared_ptr<BookViewModel> m_firstBookViewModel;
    std::shared_ptr<BookViewModel> m_secondBookViewModel;
    std::vector<std::shared_ptr<BookViewModel>> m_books;
    QString m_lastLogged;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
