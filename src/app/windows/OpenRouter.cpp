/*
 * Sends each OpenRequest one of three ways: files to the import, a link to the coordinator, a book
 * to its window. Files that come before sign-in wait in m_pendingFiles; libraryStarted() prepares
 * for them and has to run before openPendingFiles(), which empties the list. A book passes through
 * openBookRequest(), internalOpenBook() and findOrCreateBookWindow(), while m_booksBeingOpened
 * keeps requests for the same id apart. Holds on content indexing and on the window's frames
 * bridge the time until a handed-over book shows. Coroutines that go on using the router after a
 * wait check a QPointer to it first.
 */
#include "app/windows/OpenRouter.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/library/LibraryCoordinator.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/views/windows/WindowFrameHold.h"
#include "app/windows/BookFileImport.h"
#include "app/windows/BookHistory.h"
#include "app/windows/LibraryBooks.h"
#include "app/windows/SessionRestore.h"
#include "app/windows/SignedInLibrary.h"
#include "app/windows/TabHost.h"
#include "app/windows/WindowManager.h"
#include "app/windows/WindowMenus.h"
#include "base/NextSignal.h"
#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "tessellor/core/StageTrace.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/QNLink.h"

#include <QCoreApplication>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <algorithm>

namespace pagemoor {

namespace {

// Keeps a missing text apart from an empty one in the log: no value reads "nil", an empty string
// reads as nothing.
QString describe(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("nil");
}

QString sourceName(OpenSource source)
{
    switch (source) {
    case OpenSource::secondLaunch:
        return QStringLiteral("secondLaunch");
    case OpenSource::openPanel:
        return QStringLiteral("openPanel");
    case OpenSource::dragAndDrop:
        return QStringLiteral("dragAndDrop");
    case OpenSource::libraryCard:
        return QStringLiteral("libraryCard");
    case OpenSource::recentMenu:
        return QStringLiteral("recentMenu");
    case OpenSource::favoritesMenu:
        return QStringLiteral("favoritesMenu");
    case OpenSource::notification:
        return QStringLiteral("notification");
    case OpenSource::reopenSession:
        return QStringLiteral("reopenSession");
    case OpenSource::flashcardReview:
        return QStringLiteral("flashcardReview");
    case OpenSource::importedBook:
        return QStringLiteral("importedBook");
    case OpenSource::figureViewer:
        return QStringLiteral("figureViewer");
    }
    return QString();
}

// An EPUB book handed over is about to be shown: the web engine that shows
// it starts while the file is imported, rather than once the book's window
// asks for its first page. Its start holds the GUI thread for a while: it
// comes after what the event loop has queued already.
void startEngineFor(const QStringList &paths)
{
    // Goes by the file name's ending alone, in any case: "Novel.EPUB" counts, a list of PDFs does
    // not, and an empty list starts nothing.
    const bool anyEpub = std::any_of(paths.cbegin(), paths.cend(), [](const QString &path) {
        return path.endsWith(QLatin1String(".epub"), Qt::CaseInsensitive);
    });
    if (anyEpub)
        QTimer::singleShot(0, qApp, [] { tessellor::BookViewEngine::prepare(); });
}

} // namespace

OpenRouter::OpenRouter(WindowManager &manager) : QObject(&manager), m_manager(manager) {}

// A hold still in force has to end here, since the timer that would end it is a child of the
// router and goes with it.
OpenRouter::~OpenRouter() { letIndexingGo(); }

void OpenRouter::holdIndexingForBook()
{
    const auto service = m_manager.libraryService();
    if (!service)
        return;
    // A hold on this same service stays as it is and only its timer starts anew. If the library
    // has a different service now, the old one is released first, so no service is left held.
    if (service != m_indexingHeld.lock()) {
        letIndexingGo();
        m_indexingHeld = service;
        service->holdContentIndexing(true);
        TESSELLOR_STAGE << "content indexing held for a book handed over";
    }
    if (!m_indexingHold) {
        m_indexingHold = new QTimer(this);
        m_indexingHold->setSingleShot(true);
        connect(m_indexingHold, &QTimer::timeout, this, &OpenRouter::letIndexingGo);
    }
    // Starting a running timer sets it back to the full time: files handed over at 0 s and again
    // at 6 s keep the indexing held until 16 s at the latest.
    m_indexingHold->start(indexingHeldMs);
}

// Called by the timer, by a book's first page, by a change of service and by the destructor, in
// whatever order they come. The exchange empties m_indexingHeld before the service is told, so a
// second call finds nothing to release. A service that has gone already is skipped by the lock.
void OpenRouter::letIndexingGo()
{
    if (m_indexingHold)
        m_indexingHold->stop();
    if (const auto service = std::exchange(m_indexingHeld, {}).lock()) {
        TESSELLOR_STAGE << "content indexing goes on";
        service->holdContentIndexing(false);
    }
}

QCoro::Task<> OpenRouter::open(OpenRequest request)
{
    assertMainThread("WindowManager::open");
    // The text is made before the switch, because the book branch moves the request away.
    const QString what = request.kind == OpenRequest::Kind::files ? QStringLiteral("%1 files").arg(request.filePaths.size())
        : request.kind == OpenRequest::Kind::link                 ? QStringLiteral("a link")
                                                                  : QStringLiteral("book ") + request.bookId;
    PM_LOG("open request: " + what + " from " + sourceName(request.source));
    switch (request.kind) {
    case OpenRequest::Kind::files:
        if (request.filePaths.isEmpty())
            co_return;
        TESSELLOR_STAGE << request.filePaths.size() << " files handed over";
        // Without a signed-in library nothing can be imported yet. The paths stay in
        // m_pendingFiles, and openPendingFiles() later sends them through this method again.
        if (!m_manager.isSignedIn()) {
            // Kept, without duplicates, until the library has started.
            for (const QString &path : std::as_const(request.filePaths)) {
                if (!m_pendingFiles.contains(path))
                    m_pendingFiles << path;
            }
            PM_LOG(QStringLiteral("files wait for the library: %1").arg(m_pendingFiles.size()));
            // They wait for the library, not for the coordinator's start-up wait.
            if (AppCoordinator *coordinator = m_manager.madeAppCoordinator())
                coordinator->startLibraryForHandedOverBooks();
            co_return;
        }
        // Both come before the import, which is waited for: the engine's start is only queued
        // here, and the indexing is held from the import's beginning.
        startEngineFor(request.filePaths);
        holdIndexingForBook();
        co_await importFiles(request.filePaths);
        co_return;
    case OpenRequest::Kind::link: {
        m_manager.showLibraryWindow();
        QPointer<OpenRouter> self(this);
        const bool handled = co_await m_manager.appCoordinator()->handleFQKLink(request.link);
        // An error is shown only for a link that was not handled, and only while the router still
        // exists.
        if (!self || handled)
            co_return;
        PM_LOG("handleFQKLink failed");
        presentError(nullptr, tr("Import book"), tr("Book could not be imported"));
        co_return;
    }
    case OpenRequest::Kind::book:
        co_await openBookRequest(std::move(request));
        co_return;
    }
}

// Finds the book, downloads it if the request says so, and opens it, with its id marked as busy
// meanwhile. Unlike files, a book request that comes before sign-in is dropped, as is one without
// an id.
QCoro::Task<> OpenRouter::openBookRequest(OpenRequest request)
{
    if (!m_manager.isSignedIn() || request.bookId.isEmpty())
        co_return;
    QPointer<OpenRouter> self(this);
    // Two quick requests for one book give one window: the second waits for the first.
    while (m_booksBeingOpened.contains(request.bookId)) {
        // The signal does not say which book has finished, so the loop checks the id again after
        // each one. With several requests waiting, the first to go on marks the id again and the
        // others wait for another round.
        co_await base::nextSignal(this, &OpenRouter::bookRequestFinished);
        if (!self)
            co_return;
    }
    LibraryBooks *library = m_manager.libraryBooks();
    std::shared_ptr<tessellor::Book> book = request.givenBook;
    // The book is looked for in three places: the request itself, the windows' list, then the
    // service, which may know a book the list has not taken in yet.
    if (!book && library)
        book = library->book(request.bookId);
    if (!book) {
        if (const auto service = m_manager.libraryService())
            book = service->getBook(request.bookId);
    }
    if (!book) {
        PM_LOG("no book in the library with id " + request.bookId);
        co_return;
    }
    const QString fqid = request.bookId;
    // From here on other requests for this id wait. A way out that leaves the router alive has to
    // remove the id and emit bookRequestFinished(), or they would wait on.
    m_booksBeingOpened.insert(fqid);
    if (!book->isDownloaded() && request.download != OpenRequest::Download::never) {
        if (request.download == OpenRequest::Download::ask) {
            // The id is released before the question is put, because a "Yes" comes back as a new
            // request for the same book and must not find it busy.
            m_booksBeingOpened.remove(fqid);
            emit bookRequestFinished();
            co_await offerDownload(book, request);
            co_return;
        }
        // A failed download is only logged. internalOpenBook() then finds the book not downloaded
        // and returns, and the id is released below as usual.
        if (const auto service = m_manager.libraryService()) {
            try {
                co_await service->download(fqid);
            } catch (const std::exception &error) {
                PM_LOG(QStringLiteral("⚠️ download failed: ") + QString::fromUtf8(error.what()));
            }
        }
        if (!self)
            co_return;
    }
    co_await internalOpenBook(book, request.parameters, request.separateWindow, request.isRestoreSession);
    if (!self)
        co_return;
    m_booksBeingOpened.remove(fqid);
    emit bookRequestFinished();
}

// Puts the question and returns without waiting for the answer. The copy of the request carries
// Download::start, so after "Yes" the second pass through open() goes straight to the download
// instead of asking again. Link, location and window choice stay as they were, so the book still
// opens at the place first asked for.
QCoro::Task<> OpenRouter::offerDownload(std::shared_ptr<tessellor::Book> book, OpenRequest request)
{
    QPointer<OpenRouter> self(this);
    request.download = OpenRequest::Download::start;
    askQuestion(
        nullptr, tr("Book Title: %1").arg(book->title()),
        tr("You've linked to a book that hasn't been saved to the device, download now?"), tr("Yes"),
        tr("Yes, download the book."), tr("No"), tr("No, don't download the book right now."), QImage(),
        [self, request] {
            if (self)
                self->open(request);
        },
        [] {});
    co_return;
}

QCoro::Task<> OpenRouter::internalOpenBook(std::shared_ptr<tessellor::Book> book, BookOpenParameters parameters,
                                           std::optional<bool> separateWindow, bool isRestoreSession)
{
    if (!book)
        co_return;
    PM_LOG("WindowManager::internalOpenBook - FQID: " + book->id() + " Title: " + book->title() + " link: "
           + (parameters.link ? parameters.link->toString() : QStringLiteral("nil")) + " location: "
           + (parameters.location ? parameters.location->getCFI() : QStringLiteral("nil"))
           + " searchQuery: " + describe(parameters.searchQuery) + " panelType: "
           + (parameters.panelType ? QString::number(int(*parameters.panelType)) : QStringLiteral("nil")));
    if (!book->isDownloaded())
        co_return;
    // Noted before the window is made, since afterwards the content exists either way. It decides
    // both the early reading of the book and the bookWindowOpened signal.
    const bool existed = m_manager.bookContent(book->id()) != nullptr;
    // The book is read while its window and reader are made.
    if (!existed)
        book->prepareContent();
    findOrCreateBookWindow(book, parameters, separateWindow, isRestoreSession);
    // No content here means the factory made none; such a book enters neither the submenu nor the
    // histories.
    if (!m_manager.bookContent(book->id()))
        co_return;
    // Recorded for a book that was open already as well, so bringing it forward also counts as
    // recent use.
    m_manager.menus().addToRecentSubmenu(book);
    SessionRestore &restore = m_manager.restore();
    if (restore.recentHistory())
        restore.recentHistory()->add(book->id());
    // A book the person opens is open from now on, for the next start too,
    // whether or not the last session's books came back yet (those the
    // start reopens are in the open history already).
    if (!isRestoreSession && restore.openHistory())
        restore.openHistory()->add(book->id());
    if (const auto service = m_manager.libraryService())
        service->noteBookActivity(book->id());
    if (!existed)
        emit bookWindowOpened(book->id());
    co_return;
}

// Brings the book's open content forward, or makes one, places it and starts it.
void OpenRouter::findOrCreateBookWindow(const std::shared_ptr<tessellor::Book> &book,
                                        const BookOpenParameters &parameters, std::optional<bool> separateWindow,
                                        bool isRestoreSession)
{
    const QString fqid = book->id();
    PM_LOG("creating book window for " + fqid + " '" + book->title() + "'...");
    // One book has one content. An open one stays where it is and only takes the new parameters;
    // separateWindow and isRestoreSession have no effect on it.
    if (WindowContent *existing = m_manager.bookContent(fqid)) {
        PM_LOG("...already created book window for " + fqid + " '" + book->title() + "'");
        m_manager.selectContent(existing);
        existing->openAgain(parameters);
        return;
    }
    // An explicit choice in the request wins. Without one, a book the person opens follows the
    // setting, and a restored book becomes a tab even if the setting asks for new windows.
    bool separate = false;
    if (separateWindow)
        separate = *separateWindow;
    else if (!isRestoreSession)
        separate = m_manager.openBooksInNewWindow();
    WindowContent *content = m_manager.contentFactory().createBookContent(book);
    if (!content) {
        PM_LOG("contentViewController is not BookViewController");
        return;
    }
    // With this attribute off, Qt hides the widget when it is closed and leaves deleting it to
    // other code.
    content->setAttribute(Qt::WA_DeleteOnClose, false);
    // A book of the last session comes forward as it opens, unless the
    // person is already at work in the library window meanwhile: its tab
    // goes in behind theirs, its window behind the library's.
    const bool inFront = !isRestoreSession || !m_manager.restore().personAtWorkInLibrary();
    if (!inFront)
        PM_LOG("a book of the last session opens behind the person's work: " + fqid);
    if (separate)
        m_manager.placeInNewWindow(content, content->title(),
                                   m_manager.restore().windowState().savedBookWindowFrame(fqid), m_manager.window(),
                                   inFront);
    else
        m_manager.libraryTabs()->addTab(content, content->title(), true, inFront);
    TESSELLOR_STAGE << "book window made";
    // Connected before start(), so that the first page cannot show unnoticed. Without a hold in
    // force there is nothing to release, and no connection is made.
    if (!m_indexingHeld.expired())
        connect(content, &WindowContent::firstPageShown, this, &OpenRouter::letIndexingGo, Qt::SingleShotConnection);
    content->start(parameters);
    if (inFront)
        m_manager.selectContent(content);
    // A book that starts now holds the window's frames itself as its reader
    // starts, taking over from the library's hold.
    if (parameters.delayedOpen)
        m_startFrames.reset();
    emit m_manager.windowsChanged();
}

// Splits the URLs into one request for all local files and one for the first link. Given two files
// and two links, it imports both files together, then follows the first link; the second link is
// not opened.
QCoro::Task<> OpenRouter::openFiles(QList<QUrl> urls)
{
    QStringList paths;
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    QStringList described;
    for (const QUrl &url : std::as_const(urls))
        described << (url.isLocalFile() ? url.toLocalFile() : AppCoordinator::loggableLink(url));
    PM_LOG("openFiles: " + described.join(QStringLiteral(", ")));
    QPointer<OpenRouter> self(this);
    // Waits for the whole import, so the link is not followed while files are still being read in.
    if (!paths.isEmpty())
        co_await open(OpenRequest::files(paths, OpenSource::secondLaunch));
    if (!self)
        co_return;
    // One link per request, after the files.
    for (const QUrl &url : std::as_const(urls)) {
        // A URL without a scheme, such as a bare "book.epub", is neither a local file nor a link
        // and is passed over.
        if (!url.isLocalFile() && !url.scheme().isEmpty()) {
            co_await open(OpenRequest::forLink(url, OpenSource::secondLaunch));
            co_return;
        }
    }
}

// Reads m_pendingFiles without changing it; with no files waiting, it starts and holds nothing.
void OpenRouter::libraryStarted()
{
    startEngineFor(m_pendingFiles);
    if (!m_pendingFiles.isEmpty())
        holdIndexingForBook();
    // A hold that is still running is kept, so a second call does not lengthen it. One that has
    // run out is replaced.
    if (!m_pendingFiles.isEmpty() && (!m_startFrames || !m_startFrames->isHolding()))
        m_startFrames = std::make_unique<WindowFrameHold>(m_manager.window(), startFramesHeldMs, nullptr,
                                                          WindowFrameHold::Exposes::drawAndHoldOn);
}

QCoro::Task<> OpenRouter::openPendingFiles()
{
    if (m_pendingFiles.isEmpty())
        co_return;
    // The copy is taken and the list cleared before open() runs, because open() puts the files
    // back if nobody is signed in. Clearing afterwards would lose them.
    const QStringList files = m_pendingFiles;
    // Handed over once.
    m_pendingFiles.clear();
    PM_LOG(QStringLiteral("openPendingUrls %1").arg(files.size()));
    co_await open(OpenRequest::files(files, OpenSource::secondLaunch));
}

// Shows the library, runs the import and passes its outcome on to postSideLoading().
QCoro::Task<> OpenRouter::importFiles(QStringList paths)
{
    TESSELLOR_STAGE << "import of " << paths.size() << " files begins";
    m_manager.showLibraryWindow();
    QPointer<OpenRouter> self(this);
    QPointer<WindowManager> manager(&m_manager);
    auto *import = new BookFileImport(
        m_manager.sideLoadedFolder(), m_manager.libraryService(), m_manager.window(),
        [manager](const std::shared_ptr<tessellor::Book> &book) {
            if (manager && book && manager->bookContent(book->id()))
                manager->closeBook(book->id());
        },
        this);
    const BookFileImport::Outcome outcome = co_await import->run(paths);
    import->deleteLater();
    if (!self)
        co_return;
    // If the folder failed, the person gets one error and the method ends here: importFinished is
    // not emitted and the library gets no summary.
    if (outcome.folderFailed) {
        presentError(m_manager.window(), tr("Import book"), tr("Book could not be imported"));
        co_return;
    }
    co_await postSideLoading(outcome);
}

QCoro::Task<> OpenRouter::postSideLoading(BookFileImport::Outcome outcome)
{
    TESSELLOR_STAGE << "import ends";
    emit importFinished(outcome.bookIds, outcome.failedNames);
    // The windows' book list takes the new books in before one of them opens.
    QPointer<OpenRouter> self(this);
    // The reload is waited for, so the coordinator below acts on a list that holds the new books.
    // If one is running already, reload() reads once more before it returns, so books imported
    // during the first read are not missed.
    if (LibraryBooks *library = m_manager.libraryBooks())
        co_await library->reload();
    if (!self)
        co_return;
    // The library decides: the one new book opens, anything else is summed
    // up with the folder's earlier files.
    if (LibraryCoordinator *coordinator = m_manager.library().coordinator()) {
        coordinator->postSideLoading(outcome.fileNames, outcome.failedNames, outcome.failureTexts,
                                     outcome.alreadyInLibrary);
        co_return;
    }
    PM_LOG(QStringLiteral("import summary dropped: the library has gone (%1 imported, %2 failed)")
               .arg(outcome.bookIds.size())
               .arg(outcome.failedNames.size()));
}

} // namespace pagemoor
