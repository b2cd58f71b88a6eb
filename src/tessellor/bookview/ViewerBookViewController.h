#pragma once

#include "tessellor/books/BookOpenError.h"
#include "tessellor/bookview/BookViewSource.h"
#include "tessellor/bookview/QNBookReaderDelegate.h"
#include "tessellor/bookview/QNBookReaderProtocol.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

class QUrl;

namespace tessellor {

class Book;
class BookAnnotations;
class QNTaskDelegateForString;

// The book view of one reader window: a widget that shows a book, and the
// reader protocol that drives it. `open` gives the EPUB or PDF view of a book
// of the library; `create` makes one over any source of book files (both in
// BookViewFactory.cpp: this class knows none of its kinds).
class ViewerBookViewController : public QObject, public QNBookReaderProtocol
{
    Q_OBJECT
public:
    // Reads the book's own file through the Book (off the GUI thread) and
    // gives its view, which has begun to show the book's start: the delegate
    // set right after the open gets the first navigation report. Throws
    // BookOpenError: the book is not on this computer, its file is gone, its
    // format is unknown or too new, or its content is corrupt. With `at`, the
    // view begins there instead (the reader's last place in the book). The
    // view shows and changes `annotations`, the reader's highlights and
    // bookmarks in this book (none: nobody is signed in). With `startNow`
    // false the view is given before it starts: the caller sets it up (the
    // reader's settings, its colours) and calls `start(at)`, so that the
    // first section is laid out once, with them.
    static QCoro::Task<std::unique_ptr<ViewerBookViewController>>
    open(std::shared_ptr<Book> book, QWidget *parent = nullptr, std::optional<BookViewLocation> at = std::nullopt,
         std::shared_ptr<BookAnnotations> annotations = nullptr, bool startNow = true);
    // The view of a source, not yet showing anything (call `start`), with the
    // reader's annotations of the book, if any. Throws BookOpenError
    // (corruptContent) when the source cannot be shown.
    static std::unique_ptr<ViewerBookViewController>
    create(std::shared_ptr<const BookViewSource> source, QWidget *parent = nullptr,
           std::shared_ptr<BookAnnotations> annotations = nullptr);
    ~ViewerBookViewController() override;

    // Shows the book's start, or `location`; a navigation report follows.
    virtual void start(const std::optional<BookViewLocation> &location = std::nullopt) = 0;

    // A section or page is being loaded (between the loading reports).
    virtual bool isLoading() const { return false; }
    // How far through the book's text the place shown lies, from 0 at its
    // start to 1 once its last screen shows: what a person has read of it.
    // None while no place shows (before the first, during a load).
    virtual std::optional<double> shareRead() const { return std::nullopt; }
    // The view shows fixed-layout pages of an EPUB book, alone or as a
    // spread: each turn shows whole pages, and nothing scrolls into view.
    virtual bool isShowingFixedLayoutPages() const { return false; }
    // The section shown last came on the screen once the view held the
    // engine's frame of its layout: the window's next paint shows the page
    // as laid out, with no frame of the view to wait for.
    virtual bool shownWithItsFrame() const { return false; }

    QWidget *view() const { return m_view; }
    // The library's book, when the view was opened for one; else null.
    const std::shared_ptr<Book> &book() const { return m_libraryBook; }
    const BookViewSource &source() const { return *m_book; }

    QNBookReaderDelegate *bookReaderDelegate() const { return m_delegate; }
    void setBookReaderDelegate(QNBookReaderDelegate *delegate);

    // Page label and chapter title of the page holding a location.
    virtual QString pageLabel(const BookViewLocation &location) const = 0;
    virtual QString chapterTitle(const BookViewLocation &location) const = 0;
    // The location of a page label; none when the book has no such page.
    virtual std::optional<BookViewLocation> locationOfPageLabel(const QString &label) const = 0;

    // History (shared by every kind of book).
    bool canGoBack() const override { return !m_back.isEmpty(); }
    void back() override;
    QList<BookViewLocation> backNavigationList() const override { return m_back; }
    QList<BookViewLocation> forwardNavigationList() const override { return m_forward; }
    void clearNavigationHistory() override;
    void clearNavigationHistoryOnScroll(bool clear) override { m_clearOnScroll = clear; }
    void clearNavigationHistoryOnPageTurn(bool clear) override { m_clearOnPageTurn = clear; }

    QNAppearance *appearance() override { return &m_appearance; }

    // The reader's highlights and bookmarks in this book, as handed to
    // create() or open(); none while nobody is signed in.
    std::shared_ptr<BookAnnotations> annotations() const { return m_annotations; }
    void setAnnotations(std::shared_ptr<BookAnnotations> annotations);
    // Answers the selected text once, on the GUI thread, on a later turn of
    // the event loop: the empty text with an error when there is none.
    virtual void getSelectionTextAsync(QNTaskDelegateForString *delegate);
    // A user bookmark at the current place; false when none was made (no
    // place yet, nobody signed in, or that place has one already).
    bool makeUserBookmark();
    void copyHighlightText(QNHighlightToken highlightToken) override;
    // A view that cannot select text highlights and copies nothing.
    void highlightSelectedText(const QString &) override { }
    void copySelectedText() override { }
    bool fastHighlightMode() const override { return m_fastHighlight; }
    void setFastHighlightMode(bool on) override { m_fastHighlight = on; }
    QNContentPointOfInterestSet *contentPointOfInterestSet() override { return nullptr; }

    // The page's width is about to change in steps (a side panel slides in or
    // out). Until endAnimatedResize the view keeps its layout instead of
    // laying out at every step; then it lays out once for the size it has and
    // keeps the reader's place. A second begin while one runs changes
    // nothing; any end ends it, and an end without a begin does nothing.
    void beginAnimatedResize();
    void endAnimatedResize();
    bool isAnimatingResize() const { return m_animatingResize; }

    // How far past either end of a scrolled section the reader scrolls on,
    // as a share of the page's height, before continuous scrolling moves on
    // to the next or previous section; 0 moves on at once.
    double overscrollPercentage() const { return m_overscrollPercentage; }
    void setOverscrollPercentage(double share) { m_overscrollPercentage = std::clamp(share, 0.0, 1.0); }

    // A link a person follows out of the book reaches the delegate when it is
    // a web or mail address, or when the check answers true for it (an
    // address of the application itself, such as another of its books); a
    // link of any other scheme goes nowhere. No check: only web and mail.
    using OwnLinkCheck = std::function<bool(const QUrl &)>;
    void setOwnLinkCheck(OwnLinkCheck check) { m_ownLinkCheck = std::move(check); }

    // Hides the view's own scrollers (another panel shows one for it); the
    // page still scrolls.
    virtual void setScrollBarVisibility(bool hideVertical, bool hideHorizontal) = 0;
    // Room, in pixels, at the start and the end of a scrolled section that
    // its content stays clear of: controls stand over the page there (the
    // section's previous and next buttons). Pages turned whole keep none.
    virtual void setSectionEndRoom(int pixels) { Q_UNUSED(pixels); }
    // The place the reader's key to the book's end goes to, as the reader
    // reckons it (its last page label or contents entry); none before it is
    // known. A view may make it ahead, so that the jump there shows at once.
    virtual void setEndTarget(const std::optional<BookViewLocation> &target) { Q_UNUSED(target); }
    // The height of the page's own scroll bar along the view's bottom (a
    // scrolled section whose lines run down scrolls across), in pixels; 0
    // without one. Controls that stand over the page's bottom stay above it.
    int bottomScrollBarHeight() const { return m_bottomScrollBarHeight; }

    // The view's widget is about to show, has shown, is about to go or has
    // gone, as the reader window's tab or panel changes or closes.
    virtual void viewWillAppear() {}
    virtual void viewDidAppear() {}
    virtual void viewWillDisappear();
    virtual void viewDidDisappear() {}

signals:
    // Mirrors of the main delegate reports, for observers that are not the delegate.
    void navigated(const QString &cfi);
    // A jump was asked for (a place, a link's target, a page of the history):
    // the view moves now, and reports where it went as the page shows it.
    void jumpAsked();
    void pageLoadFailed(const QString &cfi, const QString &error);
    // A section that loads in place of one shown leaves that one on the
    // screen for a short while; when it takes longer, the placeholder covers
    // the page, and this tells that it did.
    void placeholderShown();
    void bottomScrollBarHeightChanged();

protected:
    ViewerBookViewController(std::shared_ptr<const BookViewSource> book, QObject *parent);

    void setView(QWidget *view) { m_view = view; }
    void setBottomScrollBarHeight(int pixels);

    // A jump: the place being left goes on the back list.
    void recordJump();
    // Moves without touching the history; each kind of view implements it.
    virtual void show(const BookViewLocation &location) = 0;
    // The reader moved by turning or scrolling: the history policies apply.
    void userMoved(bool byPageTurn);
    // Each kind of view holds and releases its layout here.
    virtual void animatedResizeBegan() {}
    virtual void animatedResizeEnded() {}

    template<typename F> void notify(F &&call)
    {
        if (m_delegate)
            call(*m_delegate);
    }

    // Whether a link followed out of the book may reach the delegate.
    bool mayLeaveTheBook(const QUrl &url) const;

    // The annotations changed; a view that draws them starts over.
    virtual void annotationsReplaced() { }

    std::shared_ptr<const BookViewSource> m_book;
    QNAppearance m_appearance;
    std::shared_ptr<BookAnnotations> m_annotations;
    bool m_fastHighlight = false;

private:
    std::shared_ptr<Book> m_libraryBook;
    QPointer<QWidget> m_view;
    QNBookReaderDelegate *m_delegate = nullptr;
    QList<BookViewLocation> m_back;
    QList<BookViewLocation> m_forward;
    bool m_clearOnScroll = false;
    bool m_clearOnPageTurn = false;
    bool m_animatingResize = false;
    int m_bottomScrollBarHeight = 0;
    double m_overscrollPercentage = 0.0;
    OwnLinkCheck m_ownLinkCheck;
};

} // namespace tessellor
