#pragma once

#include "app/windows/BookFileImport.h"
#include "app/windows/OpenRequest.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
class LibraryService;
} // namespace tessellor

class QTimer;

namespace pagemoor {

class WindowFrameHold;
class WindowManager;

// The one router of requests to open something: every entry point (the
// command line and a second launch, the Open panel, drag and drop, a
// library card, the Recent and Favorites submenus, a notification, the
// last session, the end of a flashcard review, an imported book) makes one
// OpenRequest and hands it here. Book files are imported, a link goes to
// the link handling, a book opens in its window (brought forward when it
// is open already) as a tab or a window of its own. GUI thread only.
class OpenRouter : public QObject
{
    Q_OBJECT

public:
    // The longest the library's window holds its frames for books handed over at the start.
    static constexpr int startFramesHeldMs = 2000;
    // The longest the library's content indexing waits for a book handed over to show.
    static constexpr int indexingHeldMs = 10000;

    explicit OpenRouter(WindowManager &manager);
    ~OpenRouter() override;

    QCoro::Task<> open(OpenRequest request);
    // URLs handed to the application: the files first, then the first link.
    QCoro::Task<> openFiles(QList<QUrl> urls);
    // Files that came before the library was there.
    QStringList pendingFiles() const { return m_pendingFiles; }
    // Opens the files that came before the library was there, once.
    QCoro::Task<> openPendingFiles();
    // The library has started: the web engine starts for the EPUB books
    // that wait for it. Not before: its start holds the GUI thread, which
    // would hold the user's restored session and the library behind it.
    // The library's window keeps showing what it shows until their book's
    // tab is there (see m_startFrames).
    void libraryStarted();

signals:
    // A book's window was made (not when an open one was brought forward).
    void bookWindowOpened(const QString &fqid);
    // Internal: an open request for a book has finished.
    void bookRequestFinished();
    void importFinished(const QStringList &bookIds, const QStringList &failedNames);

private:
    QCoro::Task<> openBookRequest(OpenRequest request);
    QCoro::Task<> offerDownload(std::shared_ptr<tessellor::Book> book, OpenRequest request);
    QCoro::Task<> internalOpenBook(std::shared_ptr<tessellor::Book> book, BookOpenParameters parameters,
                                   std::optional<bool> separateWindow, bool isRestoreSession);
    void findOrCreateBookWindow(const std::shared_ptr<tessellor::Book> &book, const BookOpenParameters &parameters,
                                std::optional<bool> separateWindow, bool isRestoreSession);
    QCoro::Task<> importFiles(QStringList paths);
    // After an import: one book opens; otherwise the library shows its summary.
    QCoro::Task<> postSideLoading(BookFileImport::Outcome outcome);
    // The library's content indexing (a worker's reading of every book) waits
    // while a book handed over is on its way to the screen: until the next
    // book window made shows its first page, or indexingHeldMs.
    void holdIndexingForBook();
    void letIndexingGo();

    WindowManager &m_manager;
    QStringList m_pendingFiles;
    QSet<QString> m_booksBeingOpened;
    // Books handed over at the start come as soon as they are imported: the
    // library's screens of the way there (its loading screen, the list
    // without the new book, the tab before the reader is set up) would each
    // cost a frame of the GUI thread the book's way needs, to be replaced at
    // once. The window's frames are held from the library's start until the
    // book's reader takes the hold over as it starts, another window shows
    // (a question, an error), or the person's first input.
    std::unique_ptr<WindowFrameHold> m_startFrames;
    std::weak_ptr<tessellor::LibraryService> m_indexingHeld;
    QTimer *m_indexingHold = nullptr;
};

} // namespace pagemoor
