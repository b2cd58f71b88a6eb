#pragma once

#include <QCoroTask>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class QWidget;

namespace tessellor {
class QNBookLocation;
class QNLink;
} // namespace tessellor

namespace pagemoor {

class BookViewModel;
class FlashcardDeckViewModel;
class ReadAloudWindows;

// What a reader window's objects ask of the window management: the window
// the reader lives in, closing the windows of a book, opening a book again.
class ReaderWindowControlling
{
public:
    virtual ~ReaderWindowControlling() = default;

    // The reader's window, or null while it has none.
    virtual QWidget *window() const = 0;
    // Closes every reader window of the book and drops it from the open-book
    // history; each closing window's reader is torn down.
    virtual void close(BookViewModel *bookViewModel) = 0;
    // Opens the book in a reader window (a new one, or its own brought forward).
    virtual QCoro::Task<> openBook(BookViewModel *bookViewModel) = 0;
    // The window that shows a reader's error once the reader's own window
    // has closed (the library window); null lets the sheet pick the key window.
    virtual QWidget *errorPresentationWindow() const { return nullptr; }
    // True while the books of the last session are being reopened.
    virtual bool reopenedBooksFromLastSession() const { return false; }

    // The library's services a reader window uses, while the library runs:
    // checking a book for a newer version (its errors shown when asked) and
    // the account's page. A reader without them offers neither.
    virtual bool canCheckForBookUpdate() const { return false; }
    virtual void checkForBookUpdate(BookViewModel *bookViewModel, bool showErrors)
    {
        Q_UNUSED(bookViewModel);
        Q_UNUSED(showErrors);
    }
    virtual bool canOpenMyAccount() const { return false; }
    virtual void openMyAccount() {}
    // The library's search of the person's books for a term, titles first,
    // the library window brought forward. A reader without it offers no way
    // there.
    virtual bool canSearchLibrary() const { return false; }
    virtual void searchLibrary(const QString &text) { Q_UNUSED(text); }
    // The application's read-aloud bar and settings windows; without them
    // the reader offers no read aloud.
    virtual ReadAloudWindows *readAloudWindows() const { return nullptr; }
    // A link of the platform followed inside a book (another of its books):
    // the library follows it as any book link. Without the library nothing
    // happens.
    virtual void followLink(std::shared_ptr<tessellor::QNLink> link) { Q_UNUSED(link); }
    // The study of a deck of the book in its review window (a tab beside the
    // reader or a window of its own, as the person's setting says; a saved
    // frame makes it a window). One review per book: an earlier one closes
    // first. A window management without reviews does nothing.
    virtual QCoro::Task<> openFlashcardReview(BookViewModel *bookViewModel, std::shared_ptr<FlashcardDeckViewModel> deck,
                                              std::optional<QRect> savedFrame)
    {
        Q_UNUSED(bookViewModel);
        Q_UNUSED(deck);
        Q_UNUSED(savedFrame);
        co_return;
    }
    // Closes the book's review window; returns once it is gone.
    virtual QCoro::Task<> closeFlashcardReview(BookViewModel *bookViewModel)
    {
        Q_UNUSED(bookViewModel);
        co_return;
    }
    // An image of the book (its place, its path in the book, its alternative
    // text) in the figure viewer; a window management without viewers
    // offers none.
    virtual bool canOpenFigureViewer() const { return false; }
    virtual void openFigureViewer(BookViewModel *bookViewModel, std::shared_ptr<const tessellor::QNBookLocation> location,
                                  const QString &path, const QString &altText)
    {
        Q_UNUSED(bookViewModel);
        Q_UNUSED(location);
        Q_UNUSED(path);
        Q_UNUSED(altText);
    }
};

} // namespace pagemoor
