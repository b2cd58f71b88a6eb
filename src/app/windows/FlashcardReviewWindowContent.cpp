/*
 * Puts a deck's flashcard review into a tab or window. The constructor builds the review
 * controller and its view, while the deck and the book's view model are handed to it only in
 * start(). A request to close goes from the controller through the window manager to its secondary
 * windows.
 */
#include "app/windows/FlashcardReviewWindowContent.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/flashcardreview/FlashcardReviewViewController.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/windows/SecondaryWindows.h"
#include "app/windows/WindowManager.h"

#include "tessellor/books/Book.h"

#include <QVBoxLayout>

namespace pagemoor {

FlashcardReviewWindowContent::FlashcardReviewWindowContent(std::shared_ptr<tessellor::Book> book,
                                                           std::shared_ptr<BookViewModel> bookViewModel,
                                                           std::shared_ptr<FlashcardDeckViewModel> deck,
                                                           WindowManager &manager, QWidget *parent)
    : WindowContent(Kind::flashcardReview, std::move(book), parent)
    , m_bookViewModel(std::move(bookViewModel))
    , m_deck(std::move(deck))
    , m_manager(&manager)
{
    setObjectName(QStringLiteral("flashcardReviewContent"));
    // A null deck is accepted here and gives an empty title.
    setDeckTitle(m_deck ? m_deck->deck().title : QString());
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(560, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_controller = new FlashcardReviewViewController;
    // This parent link is what owns the controller; the QPointer member only observes it.
    m_controller->setParent(this);
    layout->addWidget(m_controller->view());
    // Focus given to this widget lands in the review's view, which then receives the keys.
    setFocusProxy(m_controller->view());
    // The handler captures the manager and not this widget, so it does not depend on the content
    // that it asks to have closed.
    QPointer<WindowManager> windows = m_manager;
    m_controller->closeFlashcardReview = [windows](BookViewModel *book, bool fromKeyboard) -> QCoro::Task<> {
        if (windows && book) {
            // The focus reason passes on whether the close came from the keyboard or the mouse.
            QCoro::Task<> closing = windows->secondaryWindows().closeFlashcardReview(
                book->id(), fromKeyboard ? Qt::OtherFocusReason : Qt::MouseFocusReason);
            co_await closing;
        }
    };
}

FlashcardReviewWindowContent::~FlashcardReviewWindowContent() = default;

void FlashcardReviewWindowContent::start(const BookOpenParameters &parameters)
{
    WindowContent::start(parameters);
    // The review follows the desktop's appearance as it changes.
    m_controller->setup(m_deck, m_bookViewModel.get(), true, dependency<NotificationCenterKey>());
}

} // namespace pagemoor
