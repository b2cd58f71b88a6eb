/*
 * Hosts a book's reader inside a window and connects the two in both directions. start() builds
 * the BookViewController, puts its view into the layout and then follows the reader's coordinator:
 * the page made, the first page shown or the open failed, the parts ready for flashcards and
 * workbook. WindowLink carries the reader's requests the other way, to the window manager, its
 * router and the library's coordinator. Much of the rest decides when the book's page may take the
 * keyboard, which involves start(), the event filter and the return from a flashcard review.
 * tearDown() undoes what start() set up and may run more than once.
 */
#include "app/windows/ReaderWindowContent.h"

#include "app/config/logging/LogFunction.h"
#include "app/drillwise/Drillwise.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/flashcards/ReaderFlashcards.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/margin/Citations.h"
#include "app/margin/Margin.h"
#include "app/windows/FigureViewerWindowContent.h"
#include "app/search/InBookSearch.h"
#include "app/windows/SecondaryWindows.h"
#include "app/workbook/WorkbookCoordinator.h"
#include "app/shell/launch/AppCoordinator.h"
#include "app/windows/FlashcardReviewWindowContent.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/SecondaryWindows.h"
#include "app/windows/SignedInLibrary.h"
#include "app/windows/WindowManager.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/core/Session.h"
#include "tessellor/platform/QNLink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// What the reader is asked to show.
ReaderOpenRequest readerRequest(const BookOpenParameters &parameters)
{
    // delayedOpen is not part of the request: start() hands it to the controller separately.
    ReaderOpenRequest request;
    request.link = parameters.link;
    request.location = parameters.location;
    request.searchQuery = parameters.searchQuery;
    request.panelType = parameters.panelType;
    return request;
}

} // namespace

// What the reader asks of its window, answered by the window manager.
class ReaderWindowContent::WindowLink : public ReaderWindowControlling
{
public:
    // Both pointers are guarded, so a request that comes after the manager is gone gets null or
    // false, or does nothing.
    WindowLink(ReaderWindowContent &content, WindowManager &manager) : m_content(&content), m_manager(&manager) {}

    QWidget *window() const override { return m_content ? m_content->window() : nullptr; }

    void close(BookViewModel *bookViewModel) override
    {
        // The reader asks from inside its own work: the windows close on the next turn.
        const QString fqid = bookViewModel ? bookViewModel->id() : QString();
        // The timer's call holds only copies of the guarded manager pointer and the id, so neither
        // this link nor the view model has to live until it runs.
        QPointer<WindowManager> manager = m_manager;
        QTimer::singleShot(0, manager, [manager, fqid] {
            if (manager && !fqid.isEmpty())
                manager->closeBook(fqid);
        });
    }

    QCoro::Task<> openBook(BookViewModel *bookViewModel) override
    {
        if (!m_manager || !bookViewModel)
            co_return;
        // The router handles this like a book chosen in the library.
        co_await m_manager->router().open(OpenRequest::book(bookViewModel->id(), OpenSource::libraryCard));
    }

    QWidget *errorPresentationWindow() const override { return m_manager ? m_manager->window() : nullptr; }

    ReadAloudWindows *readAloudWindows() const override
    {
        return m_manager ? &m_manager->readAloudWindows() : nullptr;
    }

    bool reopenedBooksFromLastSession() const override
    {
        return m_manager && m_manager->reopenedBooksFromLastSession();
    }

    // The library's update check and account page, while the library runs.
    bool canCheckForBookUpdate() const override { return library() != nullptr; }

    void checkForBookUpdate(BookViewModel *bookViewModel, bool showErrors) override
    {
        // The coordinator is asked for its own view model under the same id; a book it has none
        // for is not checked.
        LibraryCoordinator *coordinator = library();
        const auto book = coordinator && bookViewModel ? coordinator->bookViewModel(bookViewModel->id()) : nullptr;
        if (book)
            coordinator->checkForBookUpdate(book, showErrors);
    }

    bool canOpenMyAccount() const override
    {
        const LibraryCoordinator *coordinator = library();
        return coordinator && coordinator->brand().showAccountEnabled;
    }

    void openMyAccount() override
    {
        if (LibraryCoordinator *coordinator = library())
            coordinator->openMyAccount();
    }

    bool canSearchLibrary() const override { return library() != nullptr; }

    void searchLibrary(const QString &text) override
    {
        if (LibraryCoordinator *coordinator = library())
            coordinator->searchLibrary(text, PreferedSearchResults::title);
    }

    QCoro::Task<> openFlashcardReview(BookViewModel *bookViewModel, std::shared_ptr<FlashcardDeckViewModel> deck,
                                      std::optional<QRect> savedFrame) override
    {
        if (!m_manager || !bookViewModel || !deck)
            co_return;
        QCoro::Task<> opening = m_manager->secondaryWindows().openFlashcardReview(bookViewModel->book(), std::move(deck),
                                                                                  savedFrame);
        co_await opening;
    }

    QCoro::Task<> closeFlashcardReview(BookViewModel *bookViewModel) override
    {
        if (m_manager && bookViewModel) {
            QCoro::Task<> closing = m_manager->secondaryWindows().closeFlashcardReview(bookViewModel->id());
            co_await closing;
        }
    }

    bool canOpenFigureViewer() const override { return m_manager != nullptr; }

    void openFigureViewer(BookViewModel *bookViewModel, std::shared_ptr<const tessellor::QNBookLocation> location,
                          const QString &path, const QString &altText) override
    {
        if (m_manager && bookViewModel)
            m_manager->secondaryWindows().openFigureViewerOnImage(bookViewModel->book(), std::move(location), path,
                                                                   altText);
    }

    void followLink(std::shared_ptr<tessellor::QNLink> link) override
    {
        LibraryCoordinator *coordinator = library();
        // The link is dropped without a word when no library is running or the coordinator has no
        // view model yet.
        if (LibraryViewModel_V2 *model = coordinator ? coordinator->libraryViewModel() : nullptr; model && link)
            model->links.send(std::move(link));
    }

private:
    // Looked up anew for each request and not stored, because the coordinator is there only while
    // the library runs. Callers have to expect null.
    LibraryCoordinator *library() const { return m_manager ? m_manager->library().coordinator() : nullptr; }

    QPointer<ReaderWindowContent> m_content;
    QPointer<WindowManager> m_manager;
};

// Makes only the empty shell; the reader itself waits for start(). WindowLink gets this object
// while it is still being built, which works because its constructor does no more than keep the
// address.
ReaderWindowContent::ReaderWindowContent(std::shared_ptr<tessellor::Book> book,
                                         std::shared_ptr<BookViewModel> bookViewModel, WindowManager &manager,
                                         QWidget *parent)
    : WindowContent(Kind::book, std::move(book), parent)
    , m_bookViewModel(std::move(bookViewModel))
    , m_manager(&manager)
    , m_link(std::make_unique<WindowLink>(*this, manager))
{
    setObjectName(QStringLiteral("bookContent"));
    // The content must be able to hold the keyboard itself, as it does until the book's page is
    // shown.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(250, 250);
    connect(&m_keyboardKeeper, &KeyboardKeeper::keyboardKept, this, [this] {
        PM_LOG(QStringLiteral("the window of %1 was made anew and keeps the keys").arg(bookId()));
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

ReaderWindowContent::~ReaderWindowContent()
{
    // Covers a content deleted without being torn down first. After an earlier tearDown() the
    // controller is already null, so only the base class part runs again.
    tearDown();
}

void ReaderWindowContent::start(const BookOpenParameters &parameters)
{
    // A second start while a reader exists is ignored; openAgain() is the way to send a running
    // reader somewhere else.
    if (m_controller || !m_manager)
        return;
    WindowContent::start(parameters);
    // Noted before the reader builds its views, since these may disturb the focus. focusBookPage()
    // falls back on it when no widget has the focus.
    m_windowHadKeys = window() == QApplication::activeWindow();
    AppCoordinator *app = m_manager->appCoordinator();
    BookViewControllerDependencies dependencies;
    // Without an app coordinator the reader gets neither user nor session.
    dependencies.userViewModel = app ? app->userViewModel() : nullptr;
    dependencies.session = app ? &app->session() : nullptr;
    // These are plain pointers on loan: this content owns the link and holds a share of the view
    // model.
    dependencies.windowController = m_link.get();
    dependencies.bookViewModel = m_bookViewModel.get();
    dependencies.brand = m_manager->appConfig();
    dependencies.appTitleAndVersion
        = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
    dependencies.layout = readerLayoutFactory();
    // The reader's panels come with the subsystems that give them.
    dependencies.layout.makePanels = [makePanels = dependencies.layout.makePanels](const ReaderPanelsContext &context) {
        // makePanels here is the copy captured before the member was overwritten, so the wrapper
        // calls the layout's own factory and not itself.
        auto panels = makePanels(context);
        // Panels of another type are passed on as they are, without search, citations, margin or
        // Drillwise.
        if (auto *coordinator = qobject_cast<BookPanelsCoordinator *>(panels.get())) {
            installInBookSearch(*coordinator, context);
            installCitations(*coordinator, context);
            // The margin comes before Drillwise, which is given the gutter that installing the
            // margin returns.
            GutterViewController *gutter = installMargin(*coordinator, context);
            installDrillwise(*coordinator, context, gutter);
        }
        return panels;
    };
    auto *controller = new BookViewController(dependencies, readerRequest(parameters),
                                              parameters.delayedOpen, this);
    // Set before the reader starts, because bookPage() and everything that asks for the page reach
    // the reader through this pointer.
    m_controller = controller;
    // Until the book's page shows, the keys stay with this plain content:
    // the window's shortcuts work while the reader sets up.
    layout()->addWidget(controller->view());
    watchWindow();
    controller->start();
    if (ReaderCoordinator *reader = controller->readerCoordinator()) {
        // Once the book shows, the keys go to its page: the page keys turn it
        // from its first page on, while the reader still sets up around it.
        connect(reader, &ReaderCoordinator::opened, this, [this] {
            // A page that is still hidden is only watched here; eventFilter() gives it the keys
            // when its Show event arrives.
            if (QWidget *page = bookPage()) {
                m_bookPage = page;
                page->installEventFilter(this);
                if (page->isVisible())
                    focusBookPage();
            }
        });
        connect(reader, &ReaderCoordinator::firstPageShown, this, &WindowContent::firstPageShown);
        // A failed open sends the same signal as a shown page, so whoever waits for the first page
        // also hears of a book that does not open.
        connect(reader, &ReaderCoordinator::openFailed, this, &WindowContent::firstPageShown);
        connect(reader, &ReaderCoordinator::subCoordinatorsReady, this, [this, reader] {
            // The flashcards first: the workbook takes their tab.
            m_flashcards = installFlashcards(reader);
            installWorkbook(reader);
            // Asked once more now that the reader's parts are in place; if the page has the keys
            // already, they stay as they are.
            focusBookPage();
        });
    }
}

FlashcardPanelCoordinator *ReaderWindowContent::flashcardPanelCoordinator() const
{
    return m_flashcards ? m_flashcards->flashcardPanelCoordinator() : nullptr;
}

QWidget *ReaderWindowContent::giveKeysBackAfterReview(QWidget *opener, Qt::FocusReason reason)
{
    // A widget qualifies only if it lies inside this content, is visible and enabled, and accepts
    // focus at all. The fallback button goes through the same test as the opener.
    const auto takes = [this](QWidget *widget) {
        return widget && isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && widget->focusPolicy() != Qt::NoFocus;
    };
    QWidget *to = opener;
    if (!takes(to)) {
        FlashcardPanelCoordinator *panel = flashcardPanelCoordinator();
        to = panel ? panel->workbookFlashcardsVC()->studyButton() : nullptr;
    }
    if (!takes(to))
        return nullptr;
    // The window is activated first, because setFocus() brings a widget the keys only when its
    // window is the active one.
    to->window()->activateWindow();
    to->setFocus(reason);
    // The page shown again asks for the keyboard on the next turn (see
    // eventFilter); asked before this, it finds it here and leaves it.
    m_keysGivenBack = to;
    // The mark lasts until the next turn of the event loop; after that focusBookPage() may move
    // the focus away from this widget again.
    QTimer::singleShot(0, this, [self = QPointer<ReaderWindowContent>(this)] {
        if (self)
            self->m_keysGivenBack = nullptr;
    });
    return to;
}

QWidget *ReaderWindowContent::bookPage() const
{
    // Walks from the controller to the engine's view on each call. The result is null until the
    // reader has got that far, and again after tearDown(), which clears m_controller.
    ReaderCoordinator *reader = m_controller ? m_controller->readerCoordinator() : nullptr;
    tessellor::ViewerBookViewController *engine = reader ? reader->tessellorBookVC() : nullptr;
    return engine ? engine->view() : nullptr;
}

// Called when the reader starts and at each change of parent, so that the keeper follows the
// content from one window to the next. A content without a parent is its own window, and the
// keeper is then given null.
void ReaderWindowContent::watchWindow()
{
    // The window's first book page is drawn through the GPU path: its native
    // window is made anew, and the window keeps the keyboard through that, so
    // that its shortcuts keep working while the reader sets up.
    m_keyboardKeeper.keep(window() != this ? window() : nullptr);
}

bool ReaderWindowContent::event(QEvent *event)
{
    // The new parent is already in place when this event arrives, so window() gives the new
    // window.
    if (event->type() == QEvent::ParentChange)
        watchWindow();
    return WindowContent::event(event);
}

bool ReaderWindowContent::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only noticed, not consumed: the base class still gets it below.
    if (watched == m_bookPage && event->type() == QEvent::Show) {
        // The page was put in its place: it takes the keys once shown.
        QTimer::singleShot(0, this, [this] { focusBookPage(); });
    }
    return WindowContent::eventFilter(watched, event);
}

// Called from several places whenever the page may have become ready, so it has to be harmless
// when repeated. It moves the focus only if the page is visible and the keyboard is already within
// this reader.
void ReaderWindowContent::focusBookPage()
{
    QWidget *page = bookPage();
    if (!page || !page->isVisible())
        return;
    // Set even when the focus stays elsewhere for now: a later setFocus() on this content then
    // lands on the page.
    setFocusProxy(page);
    // Only a reader in front whose window has the keys takes them; a book
    // opened behind others does not steal them.
    QWidget *focused = QApplication::focusWidget();
    // If some widget has the focus, it alone decides: inside this content means yes, anywhere else
    // in the application means no. If none has it, the state noted in start() decides.
    const bool keysHere = focused ? (focused == this || isAncestorOf(focused)) : m_windowHadKeys;
    if (!isVisible() || !keysHere)
        return;
    // Setting up the book view may have taken the keyboard from the window
    // it was opened from: the window gets it back.
    if (!focused && !QGuiApplication::focusWindow())
        window()->activateWindow();
    // Something inside the page, such as a text field, keeps the focus it has, and so does the
    // widget chosen after a review.
    if (page->hasFocus() || page->isAncestorOf(focused) || (m_keysGivenBack && focused == m_keysGivenBack))
        return;
    page->setFocus(Qt::OtherFocusReason);
    PM_LOG(QStringLiteral("the reader of %1 takes the keys").arg(bookId()));
}

void ReaderWindowContent::openAgain(const BookOpenParameters &parameters)
{
    // A place asked for again is the reader's to follow; the window is in front already.
    if (!m_controller || !parameters.hasPlace())
        return;
    PM_LOG(QStringLiteral("open again at a place: ") + bookId());
    if (ReaderCoordinator *reader = m_controller->readerCoordinator()) {
        if (auto *panels = qobject_cast<BookPanelsCoordinator *>(reader->bookPanelsCoordinator())) {
            // When both a link and a location are given, the link wins and the location is not
            // used. With neither of them the panels are left where they are.
            const ReaderOpenRequest request = readerRequest(parameters);
            if (request.link)
                panels->openLink(request.link, request.searchQuery);
            else if (request.location)
                panels->navigate(request.location, request.searchQuery);
        }
    }
}

void ReaderWindowContent::tearDown()
{
    if (QPointer<BookViewController> controller = m_controller) {
        // Cleared before the controller's own tearDown(), so that a call coming back during it
        // finds no reader and a repeated tearDown() skips this block.
        m_controller = nullptr;
        if (m_bookPage)
            m_bookPage->removeEventFilter(this);
        m_bookPage = nullptr;
        // The content stops passing its focus on to the page before the reader takes its views
        // down.
        setFocusProxy(nullptr);
        // The local pointer is guarded as well, since the controller may be deleted while it tears
        // itself down; the test below relies on that.
        controller->tearDown();
        // The close may come from inside the reader's own work: it goes once that has returned.
        if (controller)
            controller->deleteLater();
    }
    // Runs on each call, even when no reader was ever started.
    WindowContent::tearDown();
}

ReaderContentFactory::ReaderContentFactory(WindowManager &manager) : m_manager(&manager) {}

WindowContent *ReaderContentFactory::createBookContent(std::shared_ptr<tessellor::Book> book)
{
    if (!m_manager || !book)
        return nullptr;
    // The view model comes from the library, so the reader, the figure viewer and the review of
    // one book all ask the same place for it. The content has no parent yet; the caller has to
    // take it over.
    return new ReaderWindowContent(book, m_manager->library().bookViewModel(book), *m_manager);
}

WindowContent *ReaderContentFactory::createFigureViewer(std::shared_ptr<tessellor::Book> book)
{
    if (!m_manager || !book)
        return nullptr;
    return new FigureViewerWindowContent(book, m_manager->library().bookViewModel(book), *m_manager);
}

WindowContent *ReaderContentFactory::createFlashcardReview(std::shared_ptr<tessellor::Book> book,
                                                           std::shared_ptr<FlashcardDeckViewModel> deck)
{
    // A review needs its deck as well as the book; if either is missing, there is no content and
    // the caller gets null.
    if (!m_manager || !book || !deck)
        return nullptr;
    return new FlashcardReviewWindowContent(book, m_manager->library().bookViewModel(book), std::move(deck),
                                            *m_manager);
}

WindowContent *ReaderContentFactory::createUtility(WindowContent::Kind kind)
{
    // Needs neither manager nor book, so it works even after the manager is gone.
    return m_plain.createUtility(kind);
}

} // namespace pagemoor
