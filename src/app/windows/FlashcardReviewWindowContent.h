#pragma once

#include "app/flashcardreview/FlashcardReviewViewController.h"
#include "app/windows/WindowContent.h"

#include <QPointer>

#include <memory>

namespace pagemoor {

class BookViewModel;
class FlashcardDeckViewModel;
class FlashcardReviewViewController;
class WindowManager;

// A deck's review as a window's content (a tab beside the book's reader or
// a window of its own): the review screen over the deck model of the
// reader's flashcards panel and the book's one BookViewModel.
class FlashcardReviewWindowContent : public WindowContent
{
    Q_OBJECT

public:
    FlashcardReviewWindowContent(std::shared_ptr<tessellor::Book> book, std::shared_ptr<BookViewModel> bookViewModel,
                                 std::shared_ptr<FlashcardDeckViewModel> deck, WindowManager &manager,
                                 QWidget *parent = nullptr);
    ~FlashcardReviewWindowContent() override;

    void start(const BookOpenParameters &parameters) override;
    FlashcardReviewViewController *reviewViewController() const { return m_controller; }
    const std::shared_ptr<BookViewModel> &bookViewModel() const { return m_bookViewModel; }
    const std::shared_ptr<FlashcardDeckViewModel> &deck() const { return m_deck; }

private:
    std::shared_ptr<BookViewModel> m_bookViewModel;
    std::shared_ptr<FlashcardDeckViewModel> m_deck;
    QPointer<WindowManager> m_manager;
    QPointer<FlashcardReviewViewController> m_controller;
};

} // namespace pagemoor
