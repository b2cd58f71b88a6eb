/*
 * Arranges the regions of an open book's window: the page in the centre, the contents at one side,
 * and the search, workbook or drillwise panel and the margin at the other. start() configures the
 * split view, puts the page into its container, subscribes to the split view's reports, then
 * creates the contents and binds their page labels; tearDown() empties the same pieces and the
 * destructor frees them. Requests for a right-hand panel meet in setTrailingVC(), which keeps
 * m_trailingPanelType, the stored book state and the toolbar buttons in step, while
 * bindSplitView() carries closings reported by the split view back into the same three. Much of
 * the work is coroutines, so a QPointer to the coordinator is tested after a wait before members
 * are used again.
 */
#include "app/reader/layout/BookPanelsCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/contents/TOCCoordinator.h"
#include "app/contents/TOCViewController.h"
#include "app/figures/FigureContextMenuCoordinator.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookState.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/layout/BookToolbarCoordinator.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"
#include "app/reader/layout/ReaderFeaturesOverlayViewController.h"
#include "app/reader/layout/SplitviewViewController.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include "base/NextSignal.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/platform/QNLink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCoroSignal>
#include <QEvent>
#include <QTimer>
#include <QLayout>

#include <cstdio>
#include <functional>

namespace pagemoor {

namespace {

// Calls `shown` when the widget it watches is shown or resized.
class ShowWatch : public QObject
{
public:
    ShowWatch(QObject *parent, std::function<void()> shown)
        : QObject(parent)
        , m_shown(std::move(shown))
    {
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            m_shown();
        // Returning false lets the event go on to the watched widget; returning true would swallow
        // its show and resize events.
        return false;
    }

private:
    std::function<void()> m_shown;
};

} // namespace

BookPanelsCoordinator::BookPanelsCoordinator(ReaderPanelsContext context, QObject *parent)
    : ReaderPanels(parent)
    , m_context(std::move(context))
{
}

// The subscriptions go first, so that a visibility or divider report sent while the split view is
// being destroyed no longer reaches the sinks. Either controller may never have been created,
// since both are made on first use; deleting null does nothing.
BookPanelsCoordinator::~BookPanelsCoordinator()
{
    m_subscriptions.clear();
    delete m_splitviewVC;
    delete m_bookContainerVC.data();
}

// Created on first use, so even a plain question such as hasMargin() brings the split view into
// being, which is why those methods are not const. The view is loaded at once because callers go
// straight on to splitView() without a check.
SplitviewViewController *BookPanelsCoordinator::splitviewVC()
{
    if (!m_splitviewVC) {
        m_splitviewVC = new SplitviewViewController;
        m_splitviewVC->view();
    }
    return m_splitviewVC;
}

bool BookPanelsCoordinator::hasContentsPanel()
{
    return splitviewVC()->splitView()->indexPanelViewController() != nullptr;
}

// Both hooks have to be set: offersDetailsPanel decides, and detailsPanelFactory must be there to
// make the panel. With either one unset, the answer is false for every panel type.
bool BookPanelsCoordinator::hasDetailsPanel(TrailingPanelType panel) const
{
    return panel != TrailingPanelType::none && detailsPanelFactory && offersDetailsPanel && offersDetailsPanel(panel);
}

bool BookPanelsCoordinator::hasMargin()
{
    return splitviewVC()->splitView()->hasGutter();
}

bool BookPanelsCoordinator::marginShowsNotes()
{
    // The book view tells where notes stand on reflowable pages only: on
    // fixed-layout and PDF pages a note written in the margin would not be
    // shown there again.
    tessellor::ViewerBookViewController *book = m_context.tessellorBookVC;
    return hasMargin() && book && book->contentPointOfInterestSet() && !book->isShowingFixedLayoutPages();
}

// Gives true when the margin has taken the note over, and false, with nothing changed, when there
// is no item, no editor hook or no margin that can show notes. The editor hook is called before
// the wait, and no member is read after it, so this coroutine needs no check that the coordinator
// still exists.
QCoro::Task<bool> BookPanelsCoordinator::openNoteEditor(std::shared_ptr<HighlightItem> item, bool madeForTheNote,
                                                        double yPosition)
{
    if (!item || !editNoteInMargin || !marginShowsNotes())
        co_return false;
    editNoteInMargin(item, madeForTheNote, yPosition);
    // The right-hand panel closes and the margin opens beside the page.
    co_await setTrailingVC(TrailingPanelType::none, true, true, false);
    co_return true;
}

// Unlike openNoteEditor(), this closes the right-hand panel first and calls the hook afterwards,
// without asking setTrailingVC() to expand the margin.
QCoro::Task<bool> BookPanelsCoordinator::showNoteInMargin(std::shared_ptr<HighlightItem> item)
{
    if (!item || !revealNoteInMargin || !marginShowsNotes())
        co_return false;
    QPointer<BookPanelsCoordinator> self(this);
    co_await setTrailingVC(TrailingPanelType::none, true, false, false);
    // The wait may outlast the coordinator, and the hook may have been cleared meanwhile, so both
    // are tested again. The caller then gets false, although the right-hand panel has already been
    // asked to close.
    if (!self || !revealNoteInMargin)
        co_return false;
    revealNoteInMargin(item);
    co_return true;
}

void BookPanelsCoordinator::panelsChanged()
{
    if (auto *toolbar = this->toolbar())
        toolbar->showPanelButtons();
}

bool BookPanelsCoordinator::gutterExpanded()
{
    return splitviewVC()->splitView()->gutterExpanded.value();
}

// Null when the context has no reader coordinator, so each caller tests the result before using
// it.
ReaderToolbar *BookPanelsCoordinator::toolbar() const
{
    return m_context.readerCoordinator ? m_context.readerCoordinator->bookToolbarCoordinator() : nullptr;
}

void BookPanelsCoordinator::bindSplitView()
{
    BasicSplitView *split = splitviewVC()->splitView();
    QPointer<BookPanelsCoordinator> self(this);
    // The report can be empty as well as true or false. An empty one is passed on to m_tocVisible
    // but goes no further, so it neither overwrites the stored choice nor changes the toolbar
    // button.
    split->indexPanelVisible.publisher()
        .sink([self](const std::optional<bool> &visible) {
            if (!self)
                return;
            self->m_tocVisible.send(visible);
            if (!visible)
                return;
            // Only a contents panel that is there opens or closes: the
            // split view's report before one arrived is no person's choice.
            if (self->m_context.bookState && self->hasContentsPanel())
                self->m_context.bookState->setShowTOCOnOpen(*visible);
            if (auto *toolbar = self->toolbar())
                toolbar->updateTOCButton(*visible);
        })
        .store(m_subscriptions);
    // Only a definite false is acted on. It clears the stored panel, the current type and the
    // buttons however the right side came to close, so a closing that did not start in
    // setTrailingVC() leaves no button lit.
    split->detailsPanelVisible.publisher()
        .sink([self](const std::optional<bool> &visible) {
            if (!self || !visible || *visible)
                return;
            if (self->m_context.bookState)
                self->m_context.bookState->setOpenPanel(TrailingPanelType::none);
            self->m_trailingPanelType = TrailingPanelType::none;
            if (auto *toolbar = self->toolbar())
                toolbar->resetTrailingPanelButtons();
        })
        .store(m_subscriptions);
    splitviewVC()->splittersState.publisher()
        .sink([self](const BasicSplitView::SplitterPair &state) {
            if (!self || !self->m_bookContainerVC)
                return;
            // The container's sizers are named by the book's edges: the
            // leading one is the index panel's.
            self->m_bookContainerVC->setSizerStates(state.first, state.second);
        })
        .store(m_subscriptions);
}

QCoro::Task<bool> BookPanelsCoordinator::adjustPanelWidth(bool leftDivider, bool moveLeft, double by)
{
    QPointer<SplitviewViewController> controller = splitviewVC();
    const bool changed = co_await controller->splitView()->adjustPanelWidth(leftDivider, moveLeft, by);
    co_return changed;
}

QCoro::Task<> BookPanelsCoordinator::closeIndexPanelIfTooNarrow()
{
    co_await splitviewVC()->splitView()->closeIndexPanelIfTooNarrow();
}

void BookPanelsCoordinator::setAccessibilityRolesHidden(bool hidden)
{
    splitviewVC()->setAccessibilityRolesHidden(hidden);
}

// The value is kept as well as passed on, because the contents are created later, in
// startContents(), which reads m_surfacesDark to give them the same look.
void BookPanelsCoordinator::setSurfacesDark(bool dark)
{
    m_surfacesDark = dark;
    splitviewVC()->setSurfacesDark(dark);
    if (m_tocCoordinator)
        m_tocCoordinator->tocViewController()->setSurfacesDark(dark);
}

BookContainerViewController *BookPanelsCoordinator::bookContainerVC()
{
    if (!m_bookContainerVC) {
        m_bookContainerVC = new BookContainerViewController;
        m_bookContainerVC->view();
    }
    return m_bookContainerVC;
}

// Does nothing without a book view. The order matters: the split view is configured before
// anything is put in it or listened to, and startContents() runs before bindPageLabels(), which
// returns at once when there is no contents coordinator. The margin hook comes last and is waited
// for, so start() finishes after it.
QCoro::Task<> BookPanelsCoordinator::start(QSize windowSize, QString appTitleAndVersion, bool flashcardsEnabled)
{
    Q_UNUSED(windowSize);
    Q_UNUSED(appTitleAndVersion);
    if (!m_context.tessellorBookVC) {
        PM_LOG(QStringLiteral("BookPanelsCoordinator:start - tessellorBookVC nil"));
        co_return;
    }
    QPointer<BookPanelsCoordinator> self(this);
    // A book that shows its contents on open keeps their width from the
    // start: its page is laid out once, beside them.
    const bool contentsOnOpen = m_context.bookViewModel && m_context.tessellorBookVC && m_context.bookReaderDelegate
                             && m_context.bookState && m_context.bookState->getBool(BookState::showTOCOnOpenEntity, true);
    co_await splitviewVC()->configure(m_context.tessellorBookVC, m_context.bookState,
                                      PaletteColors::assetColor(QStringLiteral("ThemeColor6A")),
                                      PaletteColors::assetColor(QStringLiteral("PaletteHoverBackgroundColor")), windowSize,
                                      contentsOnOpen);
    if (!self)
        co_return;
    // The flashcards and practice-question coordinators are made here as
    // their subsystems arrive.
    startFigureMenu(flashcardsEnabled);
    embedReaderViewController(m_context.tessellorBookVC);
    bindSplitView();
    startContents();
    bindPageLabels();
    if (startMargin)
        co_await startMargin();
}

// Makes the image menu once. A second call returns early because the coordinator already exists,
// which also prevents a second subscription that would show the menu twice for one pick. No menu
// is made when the window cannot open a figure viewer.
void BookPanelsCoordinator::startFigureMenu(bool flashcardsEnabled)
{
    if (!m_context.bookViewModel || !m_context.bookReaderDelegate || m_figureContextMenuCoordinator
        || !m_context.windowController || !m_context.windowController->canOpenFigureViewer())
        return;
    const auto &book = m_context.bookViewModel->book();
    m_figureContextMenuCoordinator
        = std::make_unique<FigureContextMenuCoordinator>(book && book->isSideLoaded(), flashcardsEnabled);
    // The picked image waits in the menu's View image.
    struct Pending
    {
        std::shared_ptr<const tessellor::QNBookLocation> location;
        QString path;
        QString altText;
    };
    // Shared by the two lambdas below: the pick handler fills it and the View image handler
    // empties it. Being a shared pointer, it lives as long as either lambda does, after this
    // method has returned.
    auto pending = std::make_shared<std::optional<Pending>>();
    QPointer<BookPanelsCoordinator> self(this);
    m_figureContextMenuCoordinator->openFigureViewer = [self, pending] {
        ReaderWindowControlling *window = self ? self->m_context.windowController : nullptr;
        if (!window || !*pending)
            return;
        // Taking the image out leaves the slot empty, so one pick opens the viewer at most once; a
        // second call without a new pick stops at the test above.
        const Pending image = std::exchange(*pending, std::nullopt).value();
        window->openFigureViewer(self->m_context.bookViewModel, image.location, image.path, image.altText);
    };
    m_context.bookReaderDelegate->imageSelectedSubject
        .sink([self, pending](const std::tuple<BookLocation, QString, QString, tessellor::QNPopupMenuLocation> &picked) {
            if (!self || self->figureMenuGivenElsewhere || !self->m_figureContextMenuCoordinator)
                return;
            const auto &[location, path, altText, menu] = picked;
            *pending = Pending { tessellor::QNBookLocation::create(location.getCFI()), path, altText };
            PM_LOG(QStringLiteral("figure picked: %1").arg(path));
            self->m_figureContextMenuCoordinator->showMenu(menu);
        })
        .store(m_subscriptions);
}

// Fills a context with data, streams and callbacks and hands it to a new TOCCoordinator. The
// callbacks hold QPointers or a weak pointer, so the contents neither keep the coordinator, the
// view model or the book state alive nor reach them once they are gone. Without a view model, book
// view or delegate no contents are made, and m_tocCoordinator stays null.
void BookPanelsCoordinator::startContents()
{
    if (!m_context.bookViewModel || !m_context.tessellorBookVC || !m_context.bookReaderDelegate)
        return;
    QPointer<BookPanelsCoordinator> self(this);
    TOCCoordinatorContext context;
    context.book = m_context.bookViewModel->book();
    context.tableOfContentsViewModel = m_context.bookViewModel->tableOfContentsViewModel();
    QPointer<BookViewModel> model(m_context.bookViewModel);
    context.onlineURL = [model]() -> std::optional<QString> { return model ? model->onlineURL.value() : std::nullopt; };
    // This loader and the cover loader below are coroutines with a capture, and they read it only
    // before their first suspension. Keep it so: after a co_await the lambda that holds the model
    // pointer may no longer exist, while locals such as cover live in the coroutine's own frame.
    context.loadOnlineURL = [model]() -> QCoro::Task<> {
        if (model)
            co_await model->loadOnlineURL();
    };
    context.loadCover = [model]() -> QCoro::Task<std::optional<QByteArray>> {
        if (!model)
            co_return std::nullopt;
        const auto cover = co_await model->loadCover();
        if (!cover)
            co_return std::nullopt;
        co_return cover->pngData;
    };
    context.parentWindow = [self]() -> QWidget * {
        return self && self->splitviewVC()->view() ? self->splitviewVC()->view()->window() : nullptr;
    };
    // The callback is given only if the hook is set by now, so showCitations has to be assigned
    // before start() for the contents to receive it. It is tested again on each call because it
    // may be cleared later.
    if (showCitations)
        context.showCitation = [self] {
            if (self && self->showCitations)
                self->showCitations();
        };
    context.tessellorBookVC = m_context.tessellorBookVC;
    context.navigatedLocations = m_context.bookReaderDelegate->navigatedLocations();
    context.scrolledLocations = m_context.bookReaderDelegate->scrolledLocations();
    context.panelVisible = splitviewVC()->splitView()->indexPanelVisible.publisher();
    // Held weakly so that the contents do not prolong the life of the book state. Once it is gone
    // the answer is empty, which is distinct from a stored false.
    std::weak_ptr<BookState> state = m_context.bookState;
    context.showTOCOnOpen = [state]() -> std::optional<bool> {
        if (const auto bookState = state.lock())
            return bookState->getBool(BookState::showTOCOnOpenEntity, true);
        return std::nullopt;
    };
    // The coroutines take what they use as parameters: a lambda's captures
    // live in the lambda, which may be gone (its book closed) by the time a
    // coroutine that it started goes on.
    context.installIndexPanel = [self](ViewController *panel, QString title, bool visible) -> QCoro::Task<> {
        // A lambda without captures, called at once with its arguments, which are copied into the
        // coroutine's frame. Giving it a capture would bring back the lifetime problem described
        // above.
        return [](QPointer<BookPanelsCoordinator> self, ViewController *panel, QString title,
                  bool visible) -> QCoro::Task<> {
            if (!self)
                co_return;
            QPointer<BasicSplitView> split = self->splitviewVC()->splitView();
            // The contents may arrive before the window has laid the split view
            // out, or while it stands in a tab behind another: the panel goes in
            // once it has its width.
            const auto laidOutNow = [split] {
                return split && split->isVisible() && split->width() > 2 * BasicSplitView::closedWidth;
            };
            if (!laidOutNow()) {
                // Its first layout, taken once (the split view reports several in
                // a row), or its showing with its width (a tab brought forward
                // lays out no panel again), gone on with on the next turn of the
                // event loop.
                QPointer<QTimer> laidOut = new QTimer(split);
                laidOut->setSingleShot(true);
                auto connection = std::make_shared<QMetaObject::Connection>();
                *connection = QObject::connect(split, &BasicSplitView::layoutChanged, laidOut, [laidOut, connection] {
                    QObject::disconnect(*connection);
                    if (laidOut)
                        laidOut->start(0);
                });
                // The watch belongs to the timer, so deleting the timer after the wait also
                // removes the filter from the split view. It tests the width again because a show
                // event may come while the split view is still too narrow.
                split->installEventFilter(new ShowWatch(laidOut, [laidOut, laidOutNow] {
                    if (laidOut && laidOutNow())
                        laidOut->start(0);
                }));
                co_await base::nextSignal(laidOut.data(), &QTimer::timeout);
                if (laidOut)
                    laidOut->deleteLater();
                // The book may have been closed during the wait, in which case the panel is not
                // installed.
                if (!self || !split)
                    co_return;
            }
            // A window too narrow for the contents beside an open right-hand panel
            // opens without the contents.
            const bool crowded = split->detailsPanelVisible.value().value_or(false)
                              && split->lastDetailsPanelVisibleSize() > BasicSplitView::closedWidth
                              && split->width() - 600 < 300;
            // The panel is installed even when it is not shown, so hasContentsPanel() becomes true
            // and it can be opened later.
            co_await split->setIndexPanel(panel, title, visible && !crowded);
            if (self)
                self->panelsChanged();
        }(self, panel, std::move(title), visible);
    };
    // The counterpart of installIndexPanel: it gives back the width that configure() may have
    // reserved for the contents. The toolbar is told in both cases, since which panel buttons
    // apply can change.
    context.releaseIndexPanel = [self]() -> QCoro::Task<> {
        return [](QPointer<BookPanelsCoordinator> self) -> QCoro::Task<> {
            if (!self)
                co_return;
            QPointer<BasicSplitView> split = self->splitviewVC()->splitView();
            co_await split->releaseIndexPanelReservation();
            if (self)
                self->panelsChanged();
        }(self);
    };
    // The dark setting is applied between construction and start(), so the contents have it before
    // they begin their work.
    m_tocCoordinator = std::make_unique<TOCCoordinator>(std::move(context));
    m_tocCoordinator->tocViewController()->setSurfacesDark(m_surfacesDark);
    m_tocCoordinator->start();
}

// Puts the book's view into the container and connects the container to the reader's objects. The
// view is placed even when the context lacks a view model or reader coordinator; the wiring after
// it is then skipped.
void BookPanelsCoordinator::embedReaderViewController(tessellor::ViewerBookViewController *controller)
{
    if (m_readerViewController) {
        // Detaching the earlier view takes it out of the container's ownership, so the container
        // no longer deletes it, and keeps it out of the list of children taken below.
        if (QWidget *old = m_readerViewController->view())
            old->setParent(nullptr);
        m_readerViewController = nullptr;
    }
    m_readerViewController = controller;
    BookContainerViewController *container = bookContainerVC();
    if (QWidget *contents = container->contentsView(); contents && controller && controller->view()) {
        QWidget *view = controller->view();
        // The list is taken before the book's view joins it. Qt keeps child widgets in stacking
        // order, lowest first, so going under the first one puts the page beneath everything else
        // in the container; otherwise it would cover them.
        const auto children = contents->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        view->setParent(contents);
        if (!children.isEmpty())
            view->stackUnder(children.first());
        view->setGeometry(contents->rect());
        // Changing a widget's parent hides it, even if it was visible before, so it has to be
        // shown again.
        view->show();
    }
    if (!m_context.tessellorBookVC || !m_context.bookViewModel || !m_context.readerCoordinator)
        return;
    container->tessellorBookVC = m_context.tessellorBookVC;
    container->bookViewModel = m_context.bookViewModel;
    container->readerViewModel = m_context.readerViewModel;
    container->readerCoordinator = m_context.readerCoordinator;
    container->bookReaderDelegate = m_context.bookReaderDelegate;
    container->bookPanelsCoordinator = this;
    container->bookState = m_context.bookState;
    container->initialPageLoaded.send(false);
    container->resetPagePosition();
    m_context.tessellorBookVC->clearNavigationHistoryOnPageTurn(true);
    const auto book = m_context.bookViewModel->book();
    // History is cleared on scrolling for every kind of content except PDF. A missing book counts
    // as not PDF and gives true.
    m_context.tessellorBookVC->clearNavigationHistoryOnScroll(!(book && book->contentKind() == tessellor::QNContentKind::pdf));
    if (m_context.bookReaderDelegate && m_context.readerViewModel) {
        auto *bridge = m_context.bookReaderDelegate.data();
        m_context.readerViewModel->bindNavigationEvents(bridge->navigatedLocations(),
                                                        bridge->onNavigationHistoryClearedSubject.publisher(),
                                                        bridge->scrolledLocations());
    }
    container->setIsPaginated(m_context.readerViewModel ? m_context.readerViewModel->bookContentPaginated().value_or(false)
                                                        : false);
    // Comes last, once the container's pointers and its paginated setting are in place. Anything
    // new that the container's UI depends on belongs above this call.
    container->bindUI();
}

// Puts the split view into the window's area. A null area does nothing, and without a host the
// split view is still placed, but has no parent controller and no bar below the page.
void BookPanelsCoordinator::embedSplitView(BookViewController *host, QWidget *containerView)
{
    if (!containerView)
        return;
    SplitviewViewController *controller = splitviewVC();
    if (host)
        host->addChildViewController(controller);
    QWidget *view = controller->view();
    // The book and the navigation bar below it, between the side panels, go
    // in before the split view takes the area: the room the window kept for
    // the bar below the area is the area's again at once. Taken in the
    // other order, the bar's room was taken twice until the window's next
    // layout, and the book view laid out that much shorter for that while.
    BasicSplitView *split = controller->splitView();
    split->presentInCenterPanel(bookContainerVC());
    if (host && host->bottomBox()) {
        split->setCenterBottomView(host->bottomBox());
        // Activating the layouts from the area up to the top-level window makes them recompute now
        // and not on the next event, so the room freed by the moved bar is already counted when
        // the split view goes in.
        for (QWidget *widget = containerView; widget; widget = widget->parentWidget()) {
            if (QLayout *layout = widget->layout())
                layout->activate();
        }
    }
    view->setParent(containerView);
    // Without a layout the view gets the area's present rectangle once; later changes of size are
    // not followed from here.
    if (containerView->layout())
        containerView->layout()->addWidget(view);
    else
        view->setGeometry(containerView->rect());
    view->show();
}

// The page labels of the contents coordinator: the book's own, merged with
// those of its contents entries.
void BookPanelsCoordinator::bindPageLabels()
{
    if (!m_tocCoordinator)
        return;
    QPointer<BookPanelsCoordinator> self(this);
    m_tocCoordinator->pageLabels.publisher().sink([self](const QList<PageLabelPair> &pairs) {
        if (!self)
            return;
        QList<std::pair<QString, OptionalLocation>> labels;
        labels.reserve(pairs.size());
        // Order and count are kept. A label without a location stays in the list with an empty
        // one, so its text can still be shown although there is nowhere to go.
        for (const auto &[text, location] : pairs)
            labels.append({ text, location ? tessellor::BookViewLocation::fromCfi(location->getCFI()) : std::nullopt });
        self->m_pageLabels.send(labels);
    }).store(m_subscriptions);
}

void BookPanelsCoordinator::endPanelResizeNow()
{
    splitviewVC()->endAnimatedResizeNow();
}

// Empties the panels but frees none of the controllers; that is left to the destructor. The
// members are tested directly, not through splitviewVC() or bookContainerVC(), because those would
// create a new controller just to tear it down.
void BookPanelsCoordinator::tearDown()
{
    if (m_figureContextMenuCoordinator)
        m_figureContextMenuCoordinator->dismissMenu();
    if (m_tocCoordinator)
        m_tocCoordinator->clearTocItemViewModel();
    if (releaseMargin)
        releaseMargin();
    if (m_splitviewVC && m_splitviewVC->splitView())
        m_splitviewVC->splitView()->removeAllPanels();
    if (m_bookContainerVC)
        m_bookContainerVC->tearDown();
    if (m_context.tessellorBookVC)
        m_context.tessellorBookVC->viewWillDisappear();
}

// The single way to change the right-hand side. The none branch closes the panel, or expands the
// margin in its place when showGutterAfter is set; the other branch shows the panel for `to`.
// shouldFocusDisclosureButton matters only together with showGutterAfter, and animate only without
// it.
QCoro::Task<> BookPanelsCoordinator::setTrailingVC(TrailingPanelType to, bool animate, bool showGutterAfter,
                                                   bool shouldFocusDisclosureButton)
{
    QPointer<BookPanelsCoordinator> self(this);
    if (auto *toolbar = this->toolbar())
        toolbar->resetTrailingPanelButtons();
    // Read before m_trailingPanelType changes, because leaving the search, the keyboard, the
    // announcement and the final signal all depend on which panel was there.
    const TrailingPanelType old = m_trailingPanelType;
    if (old != to && old == TrailingPanelType::search && m_context.tessellorBookVC) {
        m_context.tessellorBookVC->search(QString());
        m_context.tessellorBookVC->clearTextSelection();
    }
    const auto state = m_context.bookState;
    QPointer<BasicSplitView> split = splitviewVC()->splitView();
    // The keyboard in the panel that goes goes back to the book.
    ViewController *oldPanel = old != to && detailsPanelFactory ? detailsPanelFactory(old) : nullptr;
    const QWidget *focus = QApplication::focusWidget();
    // Worked out before the panel changes, since hiding a widget that has the focus moves the
    // focus elsewhere and the answer would be lost. isViewLoaded() comes before view(), so asking
    // does not load a panel that was never shown.
    const bool focusInOldPanel = oldPanel && oldPanel->isViewLoaded() && focus && oldPanel->view()->isAncestorOf(focus);
    QPointer<tessellor::ViewerBookViewController> book = m_context.tessellorBookVC;
    // Captures the result and a guarded pointer to the book by value, because it runs after a
    // wait. If the keyboard was not in the old panel it does nothing, so typing elsewhere is not
    // interrupted.
    auto giveBackKeyboard = [focusInOldPanel, book] {
        if (focusInOldPanel && book && book->view() && book->view()->isVisible())
            book->view()->setFocus(Qt::OtherFocusReason);
    };
    // A request for drillwise while m_hasDrillwise is false is handled as a closing, so a panel
    // that was open before it closes too.
    if (to == TrailingPanelType::none || (to == TrailingPanelType::drillwise && !m_hasDrillwise.value())) {
        PM_LOG(QStringLiteral("Trailing vc set to none"));
        if (state)
            state->setOpenPanel(TrailingPanelType::none);
        m_trailingPanelType = TrailingPanelType::none;
        if (showGutterAfter)
            co_await split->expandGutter(shouldFocusDisclosureButton);
        else
            co_await split->showDetailsPanel(nullptr, QString(), animate);
        if (!self)
            co_return;
        giveBackKeyboard();
        if (showGutterAfter)
            AccessibilityAnnouncer::announce(tr("Opening the %1 Panel").arg(tr("Margin")));
        else if (old != TrailingPanelType::none || to == TrailingPanelType::drillwise)
            AccessibilityAnnouncer::announce(tr("Closed Panel"));
        co_return;
    }
    PM_LOG(to == TrailingPanelType::search ? QStringLiteral("opening search panel")
                                           : to == TrailingPanelType::workbook ? QStringLiteral("opening workbook panel")
                                                                               : QStringLiteral("opening drillwise panel"));
    if (state)
        state->setOpenPanel(to);
    // Set before the wait, so that other calls arriving while the panel is still opening, such as
    // a second toggle, already see the new choice.
    m_trailingPanelType = to;
    if (auto *toolbar = this->toolbar())
        toolbar->setTrailingPanelButtonActive(to);
    // The panel's own controller comes from its subsystem; without one the
    // choice is kept and the right side stays as it is.
    ViewController *panel = detailsPanelFactory ? detailsPanelFactory(to) : nullptr;
    if (panel && split) {
        const QString title = to == TrailingPanelType::search     ? tr("Search Book")
                              : to == TrailingPanelType::workbook ? tr("Workbook")
                                                                  : tr("Drillwise");
        co_await split->showDetailsPanel(panel, title, animate);
        if (!self)
            co_return;
        giveBackKeyboard();
        // Showing the panel reports the right side open; a layout that could
        // not fit it closed it again.
        if (split && !split->detailsPanelVisible.value().value_or(false)) {
            m_trailingPanelType = TrailingPanelType::none;
            if (state)
                state->setOpenPanel(TrailingPanelType::none);
            if (auto *toolbar = this->toolbar())
                toolbar->resetTrailingPanelButtons();
        } else if (old != to) {
            // Sent only for a real change that lasted: going from workbook to search sends it,
            // showing search again does not, and neither does a panel the layout closed again.
            emit detailsPanelShown(to);
        }
    }
}

QCoro::Task<> BookPanelsCoordinator::toggleSearchPanel()
{
    co_await setTrailingVC(m_trailingPanelType == TrailingPanelType::search ? TrailingPanelType::none
                                                                            : TrailingPanelType::search,
                           true, false, false);
}

// With search already open this only moves the keyboard there; it does not close the panel as
// toggleSearchPanel() would. The type is checked again after the wait because setTrailingVC()
// resets it to none when the panel did not fit.
QCoro::Task<> BookPanelsCoordinator::find()
{
    QPointer<BookPanelsCoordinator> self(this);
    if (m_trailingPanelType != TrailingPanelType::search)
        co_await setTrailingVC(TrailingPanelType::search, true, false, false);
    if (self && self->m_trailingPanelType == TrailingPanelType::search && self->focusSearch)
        self->focusSearch();
}

QCoro::Task<> BookPanelsCoordinator::showFlashcardsPanel()
{
    QPointer<BookPanelsCoordinator> self(this);
    // Called before the panel is requested, while selectFlashcardsTab waits until the showing has
    // finished.
    if (flashcardsPanelWillShow)
        flashcardsPanelWillShow();
    QCoro::Task<> showing = setTrailingVC(TrailingPanelType::workbook, true, false, false);
    co_await showing;
    if (self && self->selectFlashcardsTab)
        self->selectFlashcardsTab();
}

QCoro::Task<> BookPanelsCoordinator::toggleWorkbookPanel()
{
    co_await setTrailingVC(m_trailingPanelType == TrailingPanelType::workbook ? TrailingPanelType::none
                                                                              : TrailingPanelType::workbook,
                           true, false, false);
}

// Applies the panel first, then one destination: a link wins over a location, and a location over
// a bare search. Given both a link and a location, the location is ignored. An empty panelType
// leaves the right side alone, while none closes it; a panel opened here appears without
// animation.
QCoro::Task<> BookPanelsCoordinator::onOpenBook(std::shared_ptr<tessellor::QNLink> link, OptionalLocation location,
                                                std::optional<QString> searchQuery,
                                                std::optional<TrailingPanelType> panelType)
{
    QPointer<BookPanelsCoordinator> self(this);
    if (panelType) {
        if (*panelType == TrailingPanelType::none)
            co_await setTrailingVC(TrailingPanelType::none, true, false, false);
        else
            co_await setTrailingVC(*panelType, false, false, false);
        if (!self)
            co_return;
    }
    if (link) {
        co_await openLink(link, searchQuery);
    } else if (location) {
        std::printf("BookPanelsCoordinator:onOpenBook navigate to %s\n", qPrintable(location->getCFI()));
        co_await navigate(location, searchQuery);
    } else if (searchQuery) {
        co_await search(*searchQuery);
    }
    if (!self)
        co_return;
    if (self->m_context.readerViewModel && self->m_context.tessellorBookVC) {
        const int size = self->m_context.readerViewModel->bookTextSize();
        // A size of -1 is skipped, leaving the book view's text size as it is.
        if (size != -1)
            self->m_context.tessellorBookVC->setTextSize(size);
    }
}

// A search term given by the caller goes before the link's own. If the link resolves in the book,
// navigate() takes both place and term; if not, the term alone is searched, and with no term
// nothing happens.
QCoro::Task<> BookPanelsCoordinator::openLink(std::shared_ptr<tessellor::QNLink> link, std::optional<QString> searchTerm)
{
    if (!searchTerm && link && !link->getSearchTerms().isEmpty())
        searchTerm = link->getSearchTerms();
    if (m_context.bookViewModel && link && m_context.bookViewModel->book()) {
        const auto target = m_context.bookViewModel->book()->resolve(link->getLocation());
        if (target) {
            co_await navigate(tessellor::BookViewLocation::fromCfi(target->getCFI()), searchTerm);
            co_return;
        }
    }
    if (searchTerm)
        co_await search(*searchTerm);
}

// Either argument may be empty. The search goes first and the jump last, so the explicit location
// is the final instruction the book view receives. The book view is tested again after the wait,
// as it may have gone while the panel opened.
QCoro::Task<> BookPanelsCoordinator::navigate(OptionalLocation to, std::optional<QString> searchTerm)
{
    QPointer<BookPanelsCoordinator> self(this);
    if (!m_context.tessellorBookVC)
        co_return;
    if (searchTerm) {
        co_await setTrailingVC(TrailingPanelType::search, false, false, false);
        if (!self || !self->m_context.tessellorBookVC)
            co_return;
        // When the search subsystem has set its hook, it runs the search; otherwise the book view
        // is asked directly. search() below makes the same choice.
        if (self->runSearch)
            self->runSearch(*searchTerm);
        else
            self->m_context.tessellorBookVC->search(*searchTerm);
    }
    if (to) {
        std::printf("BookPanelsCoordinator:navigate(to navigate to %s\n", qPrintable(to->getCFI()));
        self->m_context.tessellorBookVC->navigate(*to);
    }
}

QCoro::Task<> BookPanelsCoordinator::search(QString text)
{
    QPointer<BookPanelsCoordinator> self(this);
    if (!m_context.tessellorBookVC)
        co_return;
    co_await setTrailingVC(TrailingPanelType::search, false, false, false);
    if (self && self->runSearch)
        self->runSearch(text);
    else if (self && self->m_context.tessellorBookVC)
        self->m_context.tessellorBookVC->search(text);
}

// Passes no search term, so a jump by location text leaves the right-hand panel as it is. Text
// from which the book cannot create a location is dropped without a message.
QCoro::Task<> BookPanelsCoordinator::gotoLocation(QString locationText)
{
    if (!m_context.bookViewModel || !m_context.bookViewModel->book())
        co_return;
    // Only a well-formed location text is followed.
    const auto location = m_context.bookViewModel->book()->createLocation(locationText);
    if (!location)
        co_return;
    std::printf("BookPanelsCoordinator:gotoLocation navigate to %s\n", qPrintable(location->getCFI()));
    co_await navigate(tessellor::BookViewLocation::fromCfi(location->getCFI()), std::nullopt);
}

void BookPanelsCoordinator::setDrillwiseShown(bool shown)
{
    if (setDrillwiseEnabled)
        setDrillwiseEnabled(shown);
    if (auto *toolbar = this->toolbar())
        toolbar->updateDrillwiseButton(shown);
}

QCoro::Task<> BookPanelsCoordinator::toggleDrillwiseQuestions()
{
    const auto state = m_context.bookState;
    if (!state)
        co_return;
    // The stored value is flipped and saved before the hook, the button and the refresh, so
    // whichever of them reads the state finds the new setting. For example, a stored true becomes
    // false, and setDrillwiseShown(false) follows.
    const bool shown = !state->showDrillwiseNudgeForEachQuestion();
    state->setShowDrillwiseNudgeForEachQuestion(shown);
    QPointer<BookPanelsCoordinator> self(this);
    setDrillwiseShown(shown);
    if (refreshDrillwise)
        co_await refreshDrillwise();
}

// Hands out the makers of the concrete layout classes behind their interfaces, so a caller can
// build the reader's layout without naming those classes.
ReaderLayoutFactory readerLayoutFactory()
{
    ReaderLayoutFactory factory;
    factory.makePanels = [](const ReaderPanelsContext &context) -> std::unique_ptr<ReaderPanels> {
        return std::make_unique<BookPanelsCoordinator>(context);
    };
    factory.makeMoreOptionsMenu = []() -> std::unique_ptr<MoreOptionsMenu> {
        return std::make_unique<MoreOptionsMenuCoordinator>();
    };
    factory.makeFeaturesOverlay = []() -> std::unique_ptr<ReaderFeaturesOverlay> {
        return std::make_unique<ReaderFeaturesOverlayViewController>();
    };
    // The outlets and the two coordinators are read from the reader at this moment, so the panels
    // and the menu should exist before the toolbar is made. qobject_cast gives null for a missing
    // object or one of another class, and the toolbar then holds null for it.
    factory.makeToolbar = [](ReaderCoordinator *reader) -> std::unique_ptr<ReaderToolbar> {
        auto toolbar = std::make_unique<BookToolbarCoordinator>();
        const ReaderOutlets &outlets = reader->outlets();
        toolbar->toggleTOCButton = qobject_cast<TintedImageButton *>(outlets.toggleTOCButton.data());
        toolbar->searchButton = qobject_cast<TintedImageButton *>(outlets.searchButton.data());
        toolbar->readerPreferencesButton = qobject_cast<TintedImageButton *>(outlets.readerPreferencesButton.data());
        toolbar->workbookButton = qobject_cast<TintedImageButton *>(outlets.workbookButton.data());
        toolbar->drillwiseButton = qobject_cast<TintedImageButton *>(outlets.drillwiseButton.data());
        toolbar->menuButton = qobject_cast<TintedImageButton *>(outlets.menuButton.data());
        toolbar->bookPanelsCoordinator = qobject_cast<BookPanelsCoordinator *>(reader->bookPanelsCoordinator());
        toolbar->moreOptionsMenuCoordinator = qobject_cast<MoreOptionsMenuCoordinator *>(reader->moreOptionsMenuCoordinator());
        toolbar->readerCoordinator = reader;
        toolbar->showAccountEnabled = reader->brand().showAccountEnabled;
        return toolbar;
    };
    return factory;
}

} // namespace pagemoor
