/*
 * Builds the workbook panel and connects its tabs to the reader, the book engine and the window's
 * panels. installWorkbook() wraps the panels' factory, so the first request for the workbook makes
 * a WorkbookCoordinator and later ones reuse it. Its constructor fetches the annotations model,
 * makes the panel's view, subscribes to the reader's events and then fills the tabs, which need
 * both model and view. The clearCurrentPage subject is shared by the annotations and bookmarks
 * tabs: a move in the book, a change of tab or a new showing of the panel sends it, and moves
 * started from the panel itself are held back.
 */
#include "app/workbook/WorkbookCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/contents/TableOfContentsViewModel2.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/BookmarksViewModel.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/DrawnImages.h"
#include "app/views/containers/TabbedViewController.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/workbook/WorkbookAnnotationsViewController.h"
#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"
#include "app/workbook/WorkbookBookmarksViewController.h"
#include "app/workbook/WorkbookViewController.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QLayout>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace pagemoor {

namespace {

constexpr qint64 ownNavigationMs = 2000;

// The reader view model makes the workbook's annotations model when it is
// first asked for it: with the book, its highlights as the engine keeps
// them, and its contents as the book's contents model has them, loaded once
// for every part of the reader and held weakly, the model being the book's.
void giveAnnotationsViewModelMaker(ReaderViewModel *readerViewModel)
{
    // Called both when the workbook is installed and when a coordinator is made; the maker set
    // first stays.
    if (readerViewModel->hasAnnotationsViewModelMaker())
        return;
    readerViewModel->setAnnotationsViewModelMaker([](ReaderViewModel &owner) -> std::shared_ptr<QObject> {
        tessellor::ViewerBookViewController *engine = owner.navigationProtocol();
        BookViewModel *bookViewModel = owner.bookViewModel();
        // Without an engine or its annotations there is no model, and the coordinator then goes on
        // with a null one.
        if (!engine || !engine->annotations())
            return nullptr;
        QPointer<TableOfContentsViewModel2> contents = bookViewModel ? bookViewModel->tableOfContentsViewModel2() : nullptr;
        return std::make_shared<WorkbookAnnotationsViewModel_V2>(
            bookViewModel ? bookViewModel->book() : nullptr, engine->annotations(),
            [contents]() -> QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>> {
                // Copied into the coroutine's own frame before the first wait. A capture lives in
                // the lambda object, not in the frame, and would dangle if the lambda were
                // destroyed while the load is suspended.
                QPointer<TableOfContentsViewModel2> model = contents;
                if (model)
                    co_await model->loadTableOfContents();
                // The model is checked again because it may have gone during the wait. The result
                // is null if it has, or if no contents were loaded.
                co_return model && model->flattenedTOC() ? model->flattenedTOC()->collection : nullptr;
            });
    });
}

} // namespace

WorkbookCoordinator::WorkbookCoordinator(ReaderCoordinator *reader, QObject *parent)
    : QObject(parent), m_reader(reader)
{
    // The reader's model of the book's highlights, which its menus use too.
    if (ReaderViewModel *readerViewModel = reader ? reader->readerViewModel() : nullptr) {
        // The maker has to be in place before the next line asks for the model, since the model is
        // made on that first request.
        giveAnnotationsViewModelMaker(readerViewModel);
        // The hold keeps the object alive for as long as the coordinator needs it; the typed
        // pointer after it refers to the same object and is null if there is none.
        m_annotationsViewModelHold = readerViewModel->annotationsViewModel();
        m_annotationsViewModel = qobject_cast<WorkbookAnnotationsViewModel_V2 *>(m_annotationsViewModelHold.get());
    }
    // The order matters: setupTabs() puts its content into the view made by
    // configureWorkbookView(). The sinks of bindViewModels() may run before the tabs exist and
    // check for that.
    configureWorkbookView();
    bindViewModels();
    setupTabs();
    m_workbookViewController->progressIndicatorVC()->animate(false);
}

WorkbookCoordinator::~WorkbookCoordinator()
{
    // A note being typed is kept when the window closes.
    if (m_workbookAnnotationsVC)
        m_workbookAnnotationsVC->commitEditing();
    // Ended after the note is stored and before the view goes, so that no reader event reaches a
    // panel being taken down.
    m_subscriptions.clear();
    // Made without a parent in configureWorkbookView(), so it is deleted here.
    delete m_workbookViewController;
}

WorkbookAnnotationsViewController *WorkbookCoordinator::workbookAnnotationsVC() const
{
    return m_workbookAnnotationsVC.data();
}

WorkbookBookmarksViewController *WorkbookCoordinator::workbookBookmarksVC() const
{
    return m_workbookBookmarksVC.data();
}

void WorkbookCoordinator::configureWorkbookView()
{
    m_workbookViewController = new WorkbookViewController;
    m_workbookViewController->view();
    QPointer<WorkbookCoordinator> self(this);
    // The close action asks the reader's panels to show no trailing panel and leaves this
    // coordinator in place for the next opening. It does nothing once the reader is gone.
    m_workbookViewController->configure(tr("Workbook"), [self] {
        if (!self || !self->m_reader)
            return;
        if (auto *panels = qobject_cast<BookPanelsCoordinator *>(self->m_reader->bookPanelsCoordinator()))
            panels->setTrailingVC(TrailingPanelType::none, true, false, false);
    });
    m_workbookViewController->focusCloseButton();
    QTimer::singleShot(3000, this, [self] {
        if (self && self->m_workbookViewController)
            self->m_workbookViewController->focusCloseButton();
    });
}

// Both tabs move the book through here, which lets one time limit cover highlights and bookmarks.
// A location that can't be parsed, or a missing engine, leaves the book and the limit as they
// were.
void WorkbookCoordinator::navigate(const QString &cfi)
{
    tessellor::ViewerBookViewController *engine = m_reader ? m_reader->tessellorBookVC() : nullptr;
    const auto at = tessellor::BookViewLocation::fromCfi(cfi);
    if (!engine || !at)
        return;
    // Set before the engine is told to move, so that a report sent from within that call already
    // falls inside the limit.
    m_ownNavigationUntil = QDateTime::currentMSecsSinceEpoch() + ownNavigationMs;
    engine->navigate(*at);
}

// Without a reader or its delegate nothing is subscribed, and the panel then doesn't follow the
// book.
void WorkbookCoordinator::bindViewModels()
{
    BookReaderDelegate *delegate = m_reader ? m_reader->bookReaderDelegate() : nullptr;
    if (!delegate)
        return;
    QPointer<WorkbookCoordinator> self(this);
    delegate->didFinishLoadingPage.publisher()
        .sink([self](base::Unit) {
            if (self && self->m_workbookAnnotationsVC)
                self->m_workbookAnnotationsVC->pageDidLoad();
        })
        .store(m_subscriptions);
    // The first value delivered is skipped, so clearing starts with the second. Values without a
    // location are passed over as well.
    delegate->didNavigateSubject.publisher()
        .dropFirst()
        .sink([self](const OptionalLocation &location) {
            if (!self || !location)
                return;
            // The move to a chosen highlight or bookmark is not the reader
            // leaving it.
            if (QDateTime::currentMSecsSinceEpoch() < self->m_ownNavigationUntil)
                return;
            self->clearCurrentPage.send({});
        })
        .store(m_subscriptions);
}

// Each tab gets its view, then a set of links, then configure(). The links hold guarded pointers
// to this coordinator and the engine, because a tab may call them after either has gone.
void WorkbookCoordinator::setupTabs()
{
    BookViewModel *bookViewModel = m_reader ? m_reader->bookViewModel() : nullptr;
    const std::shared_ptr<tessellor::Book> book = bookViewModel ? bookViewModel->book() : nullptr;
    tessellor::ViewerBookViewController *engine = m_reader ? m_reader->tessellorBookVC() : nullptr;
    // One answer for both tabs, so they agree on it. The checks run from left to right, and the
    // later ones rely on the book and the engine being there.
    const bool unavailable = !book || book->isSideLoaded() || !engine || !engine->annotations();
    QPointer<WorkbookCoordinator> self(this);
    QPointer<tessellor::ViewerBookViewController> weakEngine(engine);

    m_workbookAnnotationsVC = new WorkbookAnnotationsViewController;
    WorkbookAnnotationsViewController::Links annotations;
    annotations.model = m_annotationsViewModel;
    annotations.highlightersCoordinator = m_reader ? m_reader->highlightersCoordinator() : nullptr;
    annotations.navigate = [self](const tessellor::QNBookLocation &at) {
        if (self)
            self->navigate(at.getCFI());
    };
    // Gives an empty label if the engine has gone or the location can't be parsed.
    annotations.pageLabel = [weakEngine](const tessellor::QNBookLocation &at) {
        const auto location = tessellor::BookViewLocation::fromCfi(at.getCFI());
        return weakEngine && location ? weakEngine->pageLabel(*location) : QString();
    };
    // The panel's view serves as the anchor, and the window it is in at the time of the call is
    // passed along with it.
    annotations.showHighlighterPreferences = [self] {
        if (!self || !self->m_reader || !self->m_reader->preferencesCoordinator())
            return;
        QWidget *anchor = self->m_workbookViewController->view();
        self->m_reader->preferencesCoordinator()->showReaderPreferences(ReaderPreferencesTab::highlighters, nullptr,
                                                                         anchor->window(), anchor);
    };
    annotations.unavailable = unavailable;
    m_workbookAnnotationsVC->configure(annotations, clearCurrentPage.publisher());

    m_workbookBookmarksVC = new WorkbookBookmarksViewController;
    WorkbookBookmarksViewController::Links bookmarks;
    bookmarks.bookmarksViewModel = m_reader ? m_reader->bookmarksViewModel() : nullptr;
    // The same function as the annotations tab uses, so a visit to a bookmark also starts the time
    // limit that protects its mark.
    bookmarks.navigate = annotations.navigate;
    // Without a navigation bar this gives no label and the next link gives false; the bookmarks
    // tab then takes the page as not yet known and only writes to the log.
    bookmarks.currentPageBookmark = [self]() -> std::optional<QString> {
        BookNavBarCoordinator *bar = self && self->m_reader ? self->m_reader->bookNavBarCoordinator() : nullptr;
        return bar ? bar->navBarVC()->currentPageBookmark() : std::nullopt;
    };
    bookmarks.currentPageHasBookmark = [self] {
        BookNavBarCoordinator *bar = self && self->m_reader ? self->m_reader->bookNavBarCoordinator() : nullptr;
        return bar && bar->navBarVC()->shownPageBookmark().has_value();
    };
    bookmarks.makeUserBookmark = [weakEngine] {
        if (weakEngine)
            weakEngine->makeUserBookmark();
    };
    bookmarks.bookId = book ? book->id() : QString();
    bookmarks.unavailable = unavailable;
    // Both tabs listen to the same subject, so one send clears the marks in both.
    m_workbookBookmarksVC->configure(bookmarks, clearCurrentPage.publisher());

    m_tabbedViewController = new TabbedViewController(this);
    // The flashcards tab, where the window has flashcards; else its place stays empty and hidden.
    auto *panels = m_reader ? qobject_cast<BookPanelsCoordinator *>(m_reader->bookPanelsCoordinator()) : nullptr;
    // The function itself may be unset, so it is tested before the call; a null result also counts
    // as having no flashcards.
    QWidget *flashcards = panels && panels->flashcardsTab ? panels->flashcardsTab() : nullptr;
    const bool hasFlashcards = flashcards != nullptr;
    if (!flashcards)
        flashcards = new QWidget;
    m_tabbedViewController->populate(
        { tr("Highlights & Notes"), DrawnImages::iconHighlightNotes(), std::nullopt, m_workbookAnnotationsVC },
        { tr("My Bookmarks"), DrawnImages::bookmark(), std::nullopt, m_workbookBookmarksVC },
        { tr("Flashcards"), DrawnImages::iconFlashcards(), std::nullopt, flashcards });
    // Tabs are numbered from 1 here, so 3 is the flashcards tab.
    if (auto *third = m_tabbedViewController->tabButton(3); third && !hasFlashcards)
        third->hide();
    connect(m_tabbedViewController, &TabbedViewController::tabChanged, this, [self] {
        if (!self)
            return;
        // A mark belongs to the last visit made from a list, so it is dropped when the reader
        // turns to another tab.
        self->clearCurrentPage.send({});
        // The tab chosen, for the log of a session driven by keys alone: a
        // tab's button selects it on the turn after its key, and a key typed
        // before that still goes to the page that is leaving.
        if (const std::optional<int> tab = self->m_tabbedViewController->selectedTab())
            PM_LOG(QStringLiteral("workbook tab: ") + self->m_tabbedViewController->labelText(*tab));
    });
    QWidget *content = m_workbookViewController->contentView();
    content->layout()->addWidget(m_tabbedViewController->view());
    // What has the keyboard in the panel, for the log of a session driven
    // by keys alone.
    // One line for each control that takes it (a control given the keyboard
    // back, as its list is made anew, is no new line).
    auto logged = std::make_shared<QPointer<QWidget>>();
    // The signal covers the whole application, so controls outside the panel are filtered out. The
    // last logged control sits behind a shared pointer because the handler has to change it
    // between calls, and it is a guarded pointer because rows are deleted as lists are rebuilt.
    connect(qApp, &QApplication::focusChanged, this, [self, logged](QWidget *, QWidget *now) {
        // No new widget means the focus has left the application. The remembered control is kept,
        // so coming back to it writes no second line.
        if (!self || !now)
            return;
        // Moving to a control elsewhere in the application forgets the last one, so going from a
        // button to the page and back logs that button twice.
        if (!self->m_workbookViewController->view()->isAncestorOf(now)) {
            *logged = nullptr;
            return;
        }
        if (*logged == now && QApplication::focusWidget() == now)
            return;
        *logged = now;
        // The accessible name comes first, as a button's text may be a bare sign such as "+".
        // Other controls without a name are logged with an empty one.
        QString name = now->accessibleName();
        if (name.isEmpty())
            if (auto *button = qobject_cast<QAbstractButton *>(now))
                name = button->text();
        if (qobject_cast<QAbstractItemView *>(now))
            name += QStringLiteral(" (list)");
        PM_LOG(QStringLiteral("workbook focus: ") + name);
    });
}

// Runs on every request for the panel, not just the first, so an old mark is gone whenever it
// opens again. The coordinator still owns the controller it returns.
ViewController *WorkbookCoordinator::workbookPanelForShowing()
{
    clearCurrentPage.send({});
    AccessibilityAnnouncer::announce(tr("Opening the %1 Panel").arg(tr("Workbook")));
    return m_workbookViewController;
}

// Adds the workbook to the panels by replacing two of their functions with ones that pass other
// panel types on to the earlier functions. Nothing of the workbook's view is built until it is
// asked for.
void installWorkbook(ReaderCoordinator *reader)
{
    auto *panels = reader ? qobject_cast<BookPanelsCoordinator *>(reader->bookPanelsCoordinator()) : nullptr;
    if (!panels)
        return;
    // Given now so that the reader can make the annotations model even if the workbook is not
    // opened.
    if (ReaderViewModel *readerViewModel = reader->readerViewModel())
        giveAnnotationsViewModelMaker(readerViewModel);
    QPointer<ReaderCoordinator> weakReader(reader);
    QPointer<BookPanelsCoordinator> weakPanels(panels);
    // Shared by the factory, which fills it, and the flashcards function, which reads it. The
    // coordinator is a child of the panels, and the guarded pointer turns null when it is
    // destroyed.
    auto coordinator = std::make_shared<QPointer<WorkbookCoordinator>>();
    // The earlier functions are copied before they are replaced. Reading the members from inside
    // the new functions would make them call themselves without end.
    auto previous = panels->detailsPanelFactory;
    auto previousOffers = panels->offersDetailsPanel;
    panels->detailsPanelFactory = [weakReader, weakPanels, coordinator, previous](TrailingPanelType type) -> ViewController * {
        if (type != TrailingPanelType::workbook)
            return previous ? previous(type) : nullptr;
        if (!weakReader || !weakPanels)
            return nullptr;
        if (!*coordinator) {
            PM_LOG(QStringLiteral("Creating the workbook"));
            *coordinator = new WorkbookCoordinator(weakReader, weakPanels);
        }
        // Set when the workbook is requested, since there are no tabs to select before that. It
        // reads the shared pointer at each call and does nothing if the coordinator has gone.
        weakPanels->selectFlashcardsTab = [coordinator] {
            if (*coordinator && (*coordinator)->tabbedViewController())
                (*coordinator)->tabbedViewController()->selectTab3();
        };
        return (*coordinator)->workbookPanelForShowing();
    };
    // The workbook is offered without asking further; for other types an unset earlier function
    // counts as no.
    panels->offersDetailsPanel = [previousOffers](TrailingPanelType type) {
        return type == TrailingPanelType::workbook || (previousOffers && previousOffers(type));
    };
    // Comes last, so that whoever reacts to the change already finds the new functions in place.
    panels->panelsChanged();
}

} // namespace pagemoor
