#pragma once

#include "app/reader/BookViewController.h"
#include "app/views/windows/KeyboardKeeper.h"
#include "app/windows/WindowContent.h"

#include <QPointer>

#include <memory>

namespace pagemoor {

class BookViewModel;
class FlashcardPanelCoordinator;
class ReaderFlashcards;
class WindowManager;

// A book's reader as a window's content: the reader's BookViewController
// over the book's one BookViewModel (the library's, shared). It starts the
// reader when the window manager starts the content and tears it down
// before the tab or window closes. The reader reaches the window
// management through it: closing the book's windows, opening the book
// again, the library window for messages that outlive the reader's window.
class ReaderWindowContent : public WindowContent
{
    Q_OBJECT

public:
    ReaderWindowContent(std::shared_ptr<tessellor::Book> book, std::shared_ptr<BookViewModel> bookViewModel,
                        WindowManager &manager, QWidget *parent = nullptr);
    ~ReaderWindowContent() override;

    void start(const BookOpenParameters &parameters) override;
    void openAgain(const BookOpenParameters &parameters) override;
    void tearDown() override;

    BookViewController *bookViewController() const { return m_controller; }
    const std::shared_ptr<BookViewModel> &bookViewModel() const { return m_bookViewModel; }
    // The reader's flashcards panel, once the reader is set up (none without flashcards).
    FlashcardPanelCoordinator *flashcardPanelCoordinator() const;
    // Gives the keyboard back to what had it here as the book's flashcard
    // review opened, or else to the opened deck's Study button, arriving as
    // `reason` says (its ring shows unless by the mouse); the page, which
    // takes the keyboard as it shows again, leaves it there. Which got it,
    // or none when neither can take it.
    QWidget *giveKeysBackAfterReview(QWidget *opener, Qt::FocusReason reason);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class WindowLink;

    QWidget *bookPage() const;
    void focusBookPage();
    void watchWindow();

    std::shared_ptr<BookViewModel> m_bookViewModel;
    QPointer<WindowManager> m_manager;
    std::unique_ptr<WindowLink> m_link;
    QPointer<BookViewController> m_controller;
    QPointer<ReaderFlashcards> m_flashcards;
    // The window had the keys when the reader started.
    bool m_windowHadKeys = false;
    // The book's page, once the reader has made it.
    QPointer<QWidget> m_bookPage;
    // Given the keyboard after a review, for the page's taking of it that follows.
    QPointer<QWidget> m_keysGivenBack;
    // The window this content is in keeps the keyboard when its native window is made anew.
    KeyboardKeeper m_keyboardKeeper;
};

// The content factory of the application: books open in the reader, decks
// in the flashcard review, figures in the figure viewer; the utility
// screens keep their plain pages until their subsystems give theirs.
class ReaderContentFactory : public WindowContentFactory
{
public:
    explicit ReaderContentFactory(WindowManager &manager);

    WindowContent *createBookContent(std::shared_ptr<tessellor::Book> book) override;
    WindowContent *createFigureViewer(std::shared_ptr<tessellor::Book> book) override;
    WindowContent *createFlashcardReview(std::shared_ptr<tessellor::Book> book,
                                         std::shared_ptr<FlashcardDeckViewModel> deck) override;
    WindowContent *createUtility(WindowContent::Kind kind) override;

private:
    QPointer<WindowManager> m_manager;
    PlainWindowContentFactory m_plain;
};

} // namespace pagemoor
