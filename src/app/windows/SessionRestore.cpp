/*
 * Carries the open books, windows and frames from one run to the next. startLibrary() makes the
 * histories and clears the flags; scheduleReopen() leads to reopenBooks(), which opens the books,
 * settles what is in front, opens files handed over and ends in restoreSecondaryWindows(). Flags
 * hold back writing meanwhile: m_reopenedBooks guards the snapshot and the focused book,
 * m_saveWindowResizes and m_windowSizeRestored the frames, so a half-restored session does not
 * replace the saved one. The coroutines can outlive this object and test a QPointer to it after
 * waiting.
 */
#include "app/windows/SessionRestore.h"

#include "app/config/logging/LogFunction.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/windows/BookHistory.h"
#include "app/windows/DocumentWindow.h"
#include "app/windows/LibraryBooks.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/ReaderWindowContent.h"
#include "app/windows/SecondaryWindows.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowContent.h"
#include "app/windows/WindowManager.h"
#include "app/windows/WindowMenus.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/StageTrace.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <QCoroTimer>

#include <algorithm>

namespace pagemoor {

SessionRestore::SessionRestore(WindowManager &manager) : QObject(&manager), m_manager(manager)
{
    // frameChanged() restarts this timer, so a drag is saved once, when it rests: changes at 0,
    // 100 and 200 ms lead to one save at 500 ms.
    m_frameSaveTimer.setSingleShot(true);
    m_frameSaveTimer.setInterval(300);
    connect(&m_frameSaveTimer, &QTimer::timeout, this, [this] {
        // Copied and cleared first, because saveWindowFrame() may itself resize the library
        // window. A change noted by that goes into the next round and does not disturb the list
        // being walked.
        const auto windows = m_framesToSave;
        m_framesToSave.clear();
        for (const QPointer<QWidget> &window : windows) {
            // A window destroyed during the wait reads as null here.
            if (window)
                saveWindowFrame(window);
        }
    });
}

// Defined here because the header only declares BookHistory, and the unique_ptr members need the
// whole type to delete it.
SessionRestore::~SessionRestore() = default;

void SessionRestore::startLibrary()
{
    const AnonymousUserStorageEntityClient store = *m_store;
    const auto openEntity = store.getOrCreateChild(QString::fromLatin1(bookOpenHistoryEntityName));
    // Failure is only logged and the history is made all the same, so a later null test of
    // m_openHistory tells whether a library has been started, not whether the store had the
    // entity.
    if (!openEntity) {
        PM_LOG("failed to create bookOpenEntity");
    }
    const auto recentEntity = store.getOrCreateChild(QString::fromLatin1(bookRecentHistoryEntityName));
    if (!recentEntity) {
        PM_LOG("failed to create bookRecentEntity");
    }
    m_openHistory = std::make_unique<BookHistory>(openEntity, QString::fromLatin1(bookOpenHistoryEntityName));
    m_recentHistory = std::make_unique<BookHistory>(recentEntity, QString::fromLatin1(bookRecentHistoryEntityName));
    // Cleared for each start, so that signing in again within one run restores the frame and
    // reopens the books anew. Frames stay unsaved until startFrameSaving().
    m_windowSizeRestored = false;
    m_saveWindowResizes = false;
    m_reopenedBooks = false;
    m_reopenScheduled = false;
    m_libraryInputSeen = false;
    watchLibraryInput(true);
}

void SessionRestore::stopLibrary()
{
    // With both flags down, frameChanged(), saveAllWindowStates() and updateFocusedBook() return
    // early, so windows that close from here on leave the saved session as it was.
    m_saveWindowResizes = false;
    m_reopenedBooks = false;
    watchLibraryInput(false);
}

void SessionRestore::watchLibraryInput(bool watch)
{
    // A filter on the application sees the events of all its objects in the GUI thread, so it is
    // installed only while its answer is wanted. qApp is null when no application object exists.
    if (watch == m_watchingLibraryInput || !qApp)
        return;
    m_watchingLibraryInput = watch;
    if (watch)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool SessionRestore::personAtWorkInLibrary() const
{
    // Once the watch has ended the answer is false, even though m_libraryInputSeen keeps its value
    // until the next start.
    return m_watchingLibraryInput && m_libraryInputSeen && m_manager.libraryWindowHasKeyboard();
}

bool SessionRestore::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key that is a menu's shortcut
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Input also passes through QWindow objects, which are no widgets, so the type is tested
        // before the cast. The event is only noted and still reaches its target.
        if (watched->isWidgetType() && m_manager.isInLibraryWindow(static_cast<QWidget *>(watched)))
            m_libraryInputSeen = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SessionRestore::scheduleReopen()
{
    // The flag stays up until the next startLibrary(), so later book lists start no second pass. A
    // call while signed out returns before setting it and leaves the pass still to be scheduled.
    if (m_reopenScheduled || !m_manager.isSignedIn())
        return;
    m_reopenScheduled = true;
    TESSELLOR_STAGE << "library's first book list read";
    QPointer<SessionRestore> self(this);
    // The wait is the last session's books' own. Files handed over at the
    // start with none of those books to reopen before them wait for nothing:
    // the pass runs now, and they open.
    if (!m_manager.router().pendingFiles().isEmpty() && !hasBooksToReopen()) {
        // A QCoro task starts at once and runs on after its handle is dropped, so nothing here has
        // to wait for it.
        reopenBooks();
        return;
    }
    QTimer::singleShot(reopenDelayMs, this, [self] {
        if (self)
            self->reopenBooks();
    });
}

bool SessionRestore::hasBooksToReopen() const
{
    LibraryBooks *library = m_manager.libraryBooks();
    if (!m_openHistory || !library)
        return false;
    // The history gets the library's present books before it is asked for its own, as in
    // reopenBooks().
    m_openHistory->setBooks(library->books());
    const auto books = m_openHistory->historyBooks();
    // Only downloaded books count, as only those are reopened. With three books in the history and
    // none downloaded this is false, and files handed over open without the delay.
    return std::any_of(books.cbegin(), books.cend(), [](const auto &book) { return book->isDownloaded(); });
}

QCoro::Task<> SessionRestore::reopenBooks()
{
    LibraryBooks *library = m_manager.libraryBooks();
    // m_reopenedBooks goes up only near the end of the pass; it is the flag in scheduleReopen()
    // that keeps a second one from being scheduled meanwhile.
    if (m_reopenedBooks || !m_manager.isSignedIn() || !library)
        co_return;
    TESSELLOR_STAGE << "last session's books reopen";
    QPointer<SessionRestore> self(this);
    // A copy, so the whole pass works on one list, even if the library's changes while a book
    // opens.
    const auto books = library->books();
    if (books.empty()) {
        if (m_openHistory)
            m_openHistory->clear();
        // Set before the files are awaited, so that a file opened now can already count as the
        // focused book.
        m_reopenedBooks = true;
        watchLibraryInput(false);
        // Files handed over at the start are a first book's way in.
        co_await m_manager.router().openPendingFiles();
        if (self)
            emit reopenFinished();
        co_return;
    }
    QString focused;
    if (m_openHistory) {
        PM_LOG("have bookOpenHistory");
        focused = m_openHistory->focusedBookId();
        m_openHistory->setBooks(books);
        for (const auto &book : m_openHistory->historyBooks()) {
            PM_LOG("book '" + book->title() + "' in Library: true");
            // A book the person opened before the pass came is theirs: it
            // stays as they left it.
            if (!book->isDownloaded() || m_manager.bookContent(book->id()))
                continue;
            OpenRequest request = OpenRequest::book(book->id(), OpenSource::reopenSession);
            // A book with a saved window frame of its own goes back to its own window.
            request.separateWindow = m_windowState.hasSavedBookWindow(book->id());
            // Only the book that had the focus opens without delay: with A, B and C in the history
            // and B focused, A and C get delayedOpen and B does not.
            request.parameters.delayedOpen = book->id() != focused;
            request.isRestoreSession = true;
            // One book at a time, in the history's order. This object may be gone when the wait
            // ends, so self is tested before any member is used again.
            co_await m_manager.router().open(request);
            if (!self)
                co_return;
        }
    }
    if (m_recentHistory) {
        m_recentHistory->setBooks(books);
        // Oldest first, so the most recent ends on top.
        const auto recent = m_recentHistory->historyBooks();
        for (auto it = recent.rbegin(); it != recent.rend(); ++it)
            m_manager.menus().addToRecentSubmenu(*it);
    }
    // The book that was in front comes forward again, or else the library,
    // unless the person is already at work in the library window: the
    // keyboard stays where they put it (in the search field of the Search
    // page, an Open panel) while the books reopened. Where the window put
    // the keyboard itself as it showed is no one's work: the shelf takes it.
    const bool atWork = personAtWorkInLibrary();
    // A focused book that was not reopened, for example because it is no longer downloaded, has no
    // content, and the library window comes forward in its place.
    if (WindowContent *content = focused.isEmpty() ? nullptr : m_manager.bookContent(focused)) {
        if (!atWork)
            m_manager.selectContent(content);
    } else if (!atWork) {
        m_manager.showLibraryWindow();
    }
    // From here on snapshots and focus changes are recorded. Any earlier, a snapshot would lack
    // the books still waiting to open.
    m_reopenedBooks = true;
    // Must come after atWork was read, since personAtWorkInLibrary() answers false once the watch
    // is off.
    watchLibraryInput(false);
    PM_LOG("last session's books reopened");
    co_await m_manager.router().openPendingFiles();
    if (!self)
        co_return;
    // Like the books before them, the figure and flashcard windows open
    // behind the person's work in the library window, if they had begun some.
    co_await restoreSecondaryWindows(atWork);
    // Sent after the secondary windows were dealt with. A pass turned away by the checks at the
    // top sends nothing.
    if (self)
        emit reopenFinished();
}

QCoro::Task<> SessionRestore::restoreSecondaryWindows(bool atWork)
{
    if (!m_manager.libraryBooks())
        co_return;
    // Read in one go before the first window opens, so saves made by the opening windows cannot
    // change the lists walked below.
    const SavedWindowStates states = m_windowState.loadAllSavedStates();
    SecondaryWindows &windows = m_manager.secondaryWindows();
    const auto inFront = [atWork](const QString &what) {
        if (atWork)
            PM_LOG("a window of the last session opens behind the person's work: " + what);
        return !atWork;
    };
    for (const auto &state : states.figures) {
        const auto book = m_manager.libraryBooks()->book(state.fqid);
        // A viewer comes back only beside its book, which must be in the library, downloaded and
        // open by now.
        if (!book || !book->isDownloaded() || !m_manager.bookContent(state.fqid))
            continue;
        // The frame saved for this book's viewer goes before the one in the list of states, which
        // is the fallback.
        const auto frame = m_windowState.savedFigureViewerFrame(state.fqid);
        windows.openFigureViewer(book, true, frame ? frame : std::optional<QRect>(state.frame), state.figureIndex,
                                 state.figurePath, inFront(QStringLiteral("the figures of ") + state.fqid));
    }
    QPointer<SessionRestore> self(this);
    PM_LOG(QStringLiteral("flashcard reviews of the last session: %1").arg(states.flashcards.size()));
    for (const auto &state : states.flashcards) {
        // Asked for again in each round, because the library may end during the waits below.
        LibraryBooks *library = m_manager.libraryBooks();
        const auto book = library ? library->book(state.fqid) : nullptr;
        if (!book || !book->isDownloaded() || !m_manager.bookContent(state.fqid)) {
            PM_LOG("a flashcard review of the last session has no open book: " + state.fqid);
            continue;
        }
        // The deck of the saved title, once the reader's deck list has come
        // (read again every 0.3 s, for at most 3 s); a book without
        // flashcards (an imported one) has none to wait for.
        const auto panel = [this, fqid = state.fqid]() -> FlashcardPanelCoordinator * {
            // Looked up afresh at each call, as the book can be closed during the wait. The null
            // result then ends the retries as well.
            auto *reader = qobject_cast<ReaderWindowContent *>(m_manager.bookContent(fqid));
            return reader ? reader->flashcardPanelCoordinator() : nullptr;
        };
        const auto decks = [&panel] {
            FlashcardPanelCoordinator *flashcards = panel();
            return flashcards ? flashcards->decks : QList<std::shared_ptr<FlashcardDeckViewModel>>();
        };
        auto list = decks();
        // The first look costs no wait. The loop ends when decks have come, when the panel is
        // gone, or after ten pauses.
        for (int retries = 10; panel() && list.isEmpty() && retries > 0; --retries) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(300));
            co_await pause;
            if (!self)
                co_return;
            list = decks();
        }
        // Decks are matched by their stored form, so titles holding "_" or "|" come back too.
        const QString saved = state.safeDeckTitle;
        std::shared_ptr<FlashcardDeckViewModel> deck;
        // The first deck that matches, by its title as it is or by its stored form, is taken.
        for (const auto &candidate : std::as_const(list)) {
            if (candidate->deck().title == saved
                || SecondaryWindowStateManager::safeTitle(candidate->deck().title) == saved) {
                deck = candidate;
                break;
            }
        }
        if (!deck) {
            PM_LOG("a flashcard review of the last session has no deck any more: " + state.fqid);
            continue;
        }
        // The frame is looked up by the deck's real title, not by the stored form it was matched
        // with.
        const auto frame = m_windowState.savedFlashcardWindowFrame(state.fqid, deck->deck().title);
        const std::optional<QRect> at = frame ? frame : std::optional<QRect>(state.frame);
        const bool front = inFront(QStringLiteral("the flashcards of ") + state.fqid);
        QCoro::Task<> opening = windows.openFlashcardReview(book, deck, at, front);
        co_await opening;
        if (!self)
            co_return;
    }
}

std::vector<WindowSnapshotEntry> SessionRestore::snapshot() const
{
    std::vector<WindowSnapshotEntry> entries;
    WindowSnapshotEntry library;
    library.kind = WindowSnapshotEntry::Kind::library;
    library.frame = m_manager.window()->geometry();
    entries.push_back(library);
    for (WindowContent *content : m_manager.allContents()) {
        WindowSnapshotEntry entry;
        switch (content->kind()) {
        case WindowContent::Kind::book:
            // A book that is not ready yet is left out of the snapshot.
            if (!content->isReady())
                continue;
            entry.kind = WindowSnapshotEntry::Kind::book;
            break;
        case WindowContent::Kind::figureViewer:
            entry.kind = WindowSnapshotEntry::Kind::figureViewer;
            break;
        case WindowContent::Kind::flashcardReview:
            entry.kind = WindowSnapshotEntry::Kind::flashcardReview;
            break;
        default:
            // Goes on with the next content: other kinds, such as settings, are not recorded.
            continue;
        }
        entry.fqid = content->bookId();
        entry.deckTitle = content->deckTitle();
        entry.figureIndex = content->figureIndex();
        entry.figurePath = content->figurePath();
        QWidget *top = content->window();
        entry.frame = top ? top->geometry() : QRect();
        entry.screenIndex = SecondaryWindowStateManager::screenIndexOf(entry.frame);
        // Tells a tab of the library window from one in a window of its own; the frame above is
        // that of whichever window holds it.
        entry.mergedWithLibrary = m_manager.hostOf(content) == m_manager.libraryTabs();
        entries.push_back(entry);
    }
    return entries;
}

void SessionRestore::startFrameSaving()
{
    m_saveWindowResizes = true;
}

void SessionRestore::stopFrameSaving()
{
    m_saveWindowResizes = false;
}

void SessionRestore::frameChanged(QWidget *window)
{
    if (!m_saveWindowResizes || !window)
        return;
    // Each window is listed once however often it changes. Its geometry is read only when the
    // timer fires, so the last one counts.
    if (!m_framesToSave.contains(window))
        m_framesToSave << window;
    m_frameSaveTimer.start();
}

void SessionRestore::saveAllWindowStates()
{
    const bool signedIn = m_manager.isSignedIn();
    if (m_manager.isShutDown() || !signedIn || !m_reopenedBooks)
        return;
    m_windowState.saveAllWindowStates(signedIn, snapshot());
    QMainWindow *library = m_manager.window();
    // The library window's geometry is worth keeping only once its saved frame was put back and
    // while it is on screen.
    if (m_windowSizeRestored && library->isVisible())
        m_windowState.saveMainWindowFrame(library->geometry(),
                                          SecondaryWindowStateManager::screenIndexOf(library->geometry()));
}

void SessionRestore::restoreSavedWindowSize()
{
    if (m_windowSizeRestored || !m_manager.isSignedIn())
        return;
    // Set before the frame is applied: setGeometry() can bring on another frame change, whose save
    // must not come back here. It stays set when there is no frame to apply, so one try is made
    // per library start.
    m_windowSizeRestored = true;
    const auto saved = m_windowState.savedMainWindowFrame();
    const auto frame = saved ? saved : SecondaryWindowStateManager::defaultMainWindowFrame();
    if (!frame)
        return;
    QMainWindow *library = m_manager.window();
    if (library->geometry() == *frame)
        return;
    PM_LOG("restoring saved window size");
    library->setGeometry(*frame);
}

void SessionRestore::saveWindowFrame(QWidget *top)
{
    // Tested again because sign-out or shutdown can fall between frameChanged() and the timer.
    if (!top || !m_manager.isSignedIn() || !m_saveWindowResizes || m_manager.isShutDown())
        return;
    // The first save restores instead: the window still has its starting geometry, which would
    // overwrite the saved frame.
    if (!m_windowSizeRestored) {
        restoreSavedWindowSize();
        return;
    }
    const QRect frame = top->geometry();
    const int screen = SecondaryWindowStateManager::screenIndexOf(frame);
    if (top == m_manager.window()) {
        m_windowState.saveMainWindowFrame(frame, screen);
        return;
    }
    for (DocumentWindow *document : m_manager.documentWindows()) {
        if (document != top)
            continue;
        // Every page with a book id stores the frame of the shared window. Two books in one window
        // of 900x700 each keep 900x700, so either can find it again alone.
        for (QWidget *page : document->tabHost()->pages()) {
            auto *content = qobject_cast<WindowContent *>(page);
            if (!content || content->bookId().isEmpty())
                continue;
            switch (content->kind()) {
            case WindowContent::Kind::book:
                // This check holds back book frames only; figure viewers and flashcard reviews are
                // saved regardless.
                if (!m_windowState.isMergeSuppressed()) {
                    m_windowState.saveBookWindow(content->bookId(), frame, screen, true);
                    PM_LOG(QStringLiteral("saved the frame of %1: %2,%3 %4x%5")
                               .arg(content->bookId())
                               .arg(frame.x())
                               .arg(frame.y())
                               .arg(frame.width())
                               .arg(frame.height()));
                }
                break;
            case WindowContent::Kind::figureViewer:
                m_windowState.saveFigureViewer(content->bookId(), content->figureIndex(), content->figurePath(),
                                               frame, screen);
                break;
            case WindowContent::Kind::flashcardReview:
                m_windowState.saveFlashcardWindow(content->bookId(), content->deckTitle(), frame, screen);
                break;
            default:
                break;
            }
        }
    }
}

void SessionRestore::updateFocusedBook()
{
    // While the books reopen, each may come to the front for a moment; none of them may replace
    // the focused book of the last session.
    if (!m_reopenedBooks || !m_openHistory || m_manager.isShutDown())
        return;
    QWidget *active = QApplication::activeWindow();
    // No active window means the application is in the background, and the last book noted stays.
    if (!active)
        return;
    WindowContent *content = m_manager.currentContent();
    if (content && content->kind() == WindowContent::Kind::book) {
        if (!content->bookId().isEmpty())
            m_openHistory->setFocusedBookId(content->bookId());
    } else if (active == m_manager.window() && !content) {
        // Only the library window with no content in front clears the book, so the next start
        // shows the library. A figure viewer or the settings in front leave it as it was.
        m_openHistory->setFocusedBookId(QString());
    }
}

} // namespace pagemoor
