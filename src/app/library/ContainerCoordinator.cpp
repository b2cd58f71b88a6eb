/*
 * Builds the library's root view, with a side column, a page area and a covering overlay, and
 * decides what is shown in it. Starting the coordinator places the root and then subscribes to the
 * model's selected tab; a published tab either leads the root to show its page or, if it has none,
 * sends the model back to My Library. Shelves and the Explore page are made on first use and
 * hidden when another page takes over, so they can be shown again. The info panel is separate from
 * those pages: it lies over the whole root, slides in, and turns file drops off until it is
 * closed. The Explore page is reached through a callback that the coordinator sets on the root.
 */
#include "app/library/ContainerCoordinator.h"

#include "app/account/UserState.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibrarySearchPages.h"
#include "app/library/LibraryWebViewController.h"
#include "app/library/LibraryWebViewModel.h"
#include "app/library/LibraryWindowHost.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryViews.h"
#include "app/shell/windows/MainViewController.h"
#include "app/views/dragdrop/DragAndDropView.h"
#include "app/views/animation/AnimationContext.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QPushButton>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Library", text);
}

} // namespace

// The root.

LibraryRootViewController::LibraryRootViewController(QObject *parent)
    : ViewController(parent)
    , m_preferQml(LibraryViews::preferQmlSetting())
{
}

// Null for tabs that have no shelf, and also for a shelf tab that select() has not yet shown,
// since the shelf is made there.
ViewController *LibraryRootViewController::shelf(Tab::Kind kind) const
{
    return kind == Tab::Kind::favorites ? m_favoritesShelf.data()
                                        : kind == Tab::Kind::myLibrary ? m_myLibraryShelf.data() : nullptr;
}

void LibraryRootViewController::selectPreviousFavoriteAfterRemoval()
{
    LibraryViews::selectPreviousItemAfterRemoval(m_favoritesShelf);
}

void LibraryRootViewController::clearFavoritesSelection()
{
    LibraryViews::clearSelection(m_favoritesShelf);
}

QWidget *LibraryRootViewController::loadView()
{
    auto *root = new DragAndDropView;
    root->setObjectName(QStringLiteral("libraryRoot"));
    root->setDragAndDropDelegate(this);
    root->setAutoFillBackground(true);
    librarycolors::followAppearance(root, [root] {
        librarycolors::setColors(root, librarycolors::named("PaletteTOCBackground", "#f6f8fc"),
                                 librarycolors::named("PaletteBrightText", "#1C1C1C"));
    });
    // The column and the page area side by side; the overlay lies over both.
    auto *layout = new QGridLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The overlay is made before the two views it must cover, and later siblings stack above
    // earlier ones. The raise() at the end of this method puts it on top.
    m_overlay = new QWidget(root);
    m_overlay->setObjectName(QStringLiteral("libraryOverlay"));
    m_overlay->setAutoFillBackground(true);
    // Black at 0.9 over the library, white lines: the same in either appearance.
    QPalette overlayPalette = m_overlay->palette();
    // An alpha of 230 out of 255 gives the 0.9.
    overlayPalette.setColor(QPalette::Window, QColor(0, 0, 0, 230));
    overlayPalette.setColor(QPalette::WindowText, Qt::white);
    m_overlay->setPalette(overlayPalette);
    auto *overlayLayout = new QVBoxLayout(m_overlay);
    overlayLayout->addStretch();
    m_overlayTitle = new QLabel(m_overlay);
    m_overlayTitle->setTextFormat(Qt::PlainText);
    m_overlayTitle->setAlignment(Qt::AlignCenter);
    QFont big = m_overlayTitle->font();
    big.setPointSize(15);
    big.setBold(true);
    m_overlayTitle->setFont(big);
    m_overlaySubtitle = new QLabel(m_overlay);
    m_overlaySubtitle->setTextFormat(Qt::PlainText);
    m_overlaySubtitle->setAlignment(Qt::AlignCenter);
    m_overlayTitle->setText(tr("Updating Library"));
    m_overlaySubtitle->setText(tr("this may take a moment..."));
    overlayLayout->addWidget(m_overlayTitle);
    overlayLayout->addWidget(m_overlaySubtitle);
    // An empty holder: progressIndicatorVC() puts the indicator into it when it is first asked
    // for.
    m_progressView = new QWidget(m_overlay);
    m_progressView->setObjectName(QStringLiteral("libraryOverlayProgress"));
    m_progressView->setFixedSize(120, 30);
    overlayLayout->addWidget(m_progressView, 0, Qt::AlignHCenter);
    overlayLayout->addStretch();
    m_overlay->hide();

    m_sideView = new QWidget(root);
    m_sideView->setObjectName(QStringLiteral("librarySideView"));
    auto *sideLayout = new QHBoxLayout(m_sideView);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(0);
    // While hidden, the side view takes no width in the grid, so the page area fills the whole
    // row.
    m_sideView->hide();

    m_mainView = new QWidget(root);
    m_mainView->setObjectName(QStringLiteral("libraryMainView"));
    auto *mainLayout = new QVBoxLayout(m_mainView);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    // Stands in for a page: select() writes the tab's title here when the tab has none, and
    // placePage() hides it again.
    m_placeholder = new QLabel(m_mainView);
    m_placeholder->setObjectName(QStringLiteral("libraryPageTitle"));
    m_placeholder->setAlignment(Qt::AlignCenter);
    mainLayout->addWidget(m_placeholder);

    layout->addWidget(m_sideView, 0, 0);
    layout->addWidget(m_mainView, 0, 1);
    layout->setColumnStretch(1, 1);
    layout->addWidget(m_overlay, 0, 0, 1, 2);
    m_overlay->raise();
    return root;
}

QWidget *LibraryRootViewController::mainView()
{
    // Called for its effect: m_mainView is set in loadView(), so the view has to exist before the
    // member is returned. The two getters below do the same.
    view();
    return m_mainView;
}

QWidget *LibraryRootViewController::sideView()
{
    view();
    return m_sideView;
}

QWidget *LibraryRootViewController::overlayView()
{
    view();
    return m_overlay;
}

ProgressIndicatorViewController *LibraryRootViewController::progressIndicatorVC()
{
    // The indicator is set up inside m_progressView, which exists only once the view is loaded.
    view();
    if (!m_progressIndicatorVC) {
        m_progressIndicatorVC = new ProgressIndicatorViewController(this);
        m_progressIndicatorVC->setup(m_progressView, std::nullopt, {false, false}, 1.0);
    }
    return m_progressIndicatorVC;
}

// A missing title hides the overlay, while an empty string still shows it with a blank first line.
void LibraryRootViewController::showOverlay(const std::optional<QString> &title, const QString &subtitle)
{
    view();
    ProgressIndicatorViewController *progress = progressIndicatorVC();
    if (!title) {
        m_overlay->hide();
        progress->animate(false);
        return;
    }
    m_overlayTitle->setText(*title);
    m_overlaySubtitle->setText(subtitle);
    m_overlay->show();
    m_overlay->raise();
    // The animation is started only if the indicator has no parent view or that view is hidden.
    // Otherwise a repeated call changes just the two texts.
    if (!progress->parentView() || progress->parentView()->isHidden()) {
        progress->setVisible(true);
        progress->startAnimation();
    }
}

// isVisible() also depends on the ancestors, so this is false while the window itself is hidden,
// even after showOverlay() was given a title.
bool LibraryRootViewController::isOverlayShowing() const
{
    return m_overlay && m_overlay->isVisible();
}

void LibraryRootViewController::setWindowTitle(const QString &title)
{
    // The window host is asked first and answers whether it took the title. If there is no host,
    // or it declines, the title goes to the top-level widget that holds this view.
    LibraryWindowHost *host = m_libraryCoordinator ? m_libraryCoordinator->windowHost() : nullptr;
    if (host && host->setWindowTitle(title))
        return;
    if (QWidget *window = view()->window())
        window->setWindowTitle(title);
}

// Decides whether bindSelectedTab() shows a tab or turns back to My Library, so a new tab kind
// needs its answer here as well as its case in select(). Explore counts as a page only while its
// callback is set.
bool LibraryRootViewController::hasPage(Tab::Kind kind) const
{
    switch (kind) {
    case Tab::Kind::myLibrary:
    case Tab::Kind::favorites:
        return true;
    case Tab::Kind::explore:
        return bool(showExplore);
    case Tab::Kind::search:
        return m_libraryCoordinator && m_libraryCoordinator->hasSearchPages();
    case Tab::Kind::home:
        return false;
    }
    return false;
}

void LibraryRootViewController::placePage(ViewController *page)
{
    view();
    if (!page)
        return;
    // The one page shown: every other page of the area goes out of sight.
    for (const auto &child : childViewControllers()) {
        // The loaded check comes first so that looking at a child does not build its view. The
        // parent check leaves alone children that live elsewhere in the root, such as the info
        // panel, whose view is a direct child of the root view.
        if (child && child != page && child->isViewLoaded() && child->view()->parentWidget() == m_mainView)
            child->view()->hide();
    }
    if (!hasChild(page))
        addChildViewController(page);
    QWidget *pageView = page->view();
    // A page that is already in the area keeps its place in the layout and is only shown again.
    if (pageView->parentWidget() != m_mainView) {
        pageView->setParent(m_mainView);
        m_mainView->layout()->addWidget(pageView);
    }
    if (m_placeholder)
        m_placeholder->hide();
    // Needed even for a page that was visible before, because setParent() hides a widget.
    pageView->show();
    m_shownPage = page;
}

// Tries Explore, then Search, then the shelves, and returns at the first that applies. What is
// left over, such as home, gets the title label instead of a page.
void LibraryRootViewController::select(const Tab &tab)
{
    view();
    setWindowTitle(tab.title().isEmpty() ? tr("My Library") : tab.title());
    // The callback leads to ContainerCoordinator::showExplore(), which comes back to placePage()
    // with the finished page.
    if (tab.kind == Tab::Kind::explore && showExplore) {
        showExplore(tab);
        return;
    }
    if (tab.kind == Tab::Kind::search && m_libraryCoordinator && m_libraryCoordinator->searchPages()) {
        placePage(m_libraryCoordinator->searchPages()->searchPage());
        return;
    }
    const bool shelfTab = tab.kind == Tab::Kind::myLibrary || tab.kind == Tab::Kind::favorites;
    if (shelfTab && m_libraryCoordinator) {
        // A reference to the member, so that a newly made shelf is remembered and the same one
        // returns on the next visit.
        QPointer<ViewController> &shelf = tab.kind == Tab::Kind::favorites ? m_favoritesShelf : m_myLibraryShelf;
        if (!shelf)
            shelf = LibraryViews::makeShelf(tab.kind, m_libraryCoordinator, m_preferQml, this, userState());
        placePage(shelf);
        return;
    }
    for (const auto &child : childViewControllers()) {
        if (child && child->isViewLoaded() && child->view()->parentWidget() == m_mainView)
            child->view()->hide();
    }
    // No page is shown now, so the pointer must not go on naming the one just hidden.
    m_shownPage = nullptr;
    if (m_placeholder) {
        m_placeholder->setText(tab.title());
        m_placeholder->show();
    }
}

// A shelf is handed the user state when it is made, so this has to be called before the first
// shelf tab is selected for the shelf to receive it.
void LibraryRootViewController::setUserState(UserState *state)
{
    m_userState = state;
}

// Makes a state of its own, owned by this controller, if none was set.
UserState *LibraryRootViewController::userState()
{
    if (!m_userState)
        m_userState = new UserState(this);
    return m_userState;
}

// With a model, the tab is changed there and the subscription in bindSelectedTab() brings the
// page; without one the root selects it directly. If Search is already the chosen tab, the page
// stays and only the new text is searched.
void LibraryRootViewController::search(const QString &text, PreferedSearchResults scope)
{
    // The Search page comes through the library's chosen page, once.
    LibraryViewModel_V2 *model = m_libraryCoordinator ? m_libraryCoordinator->libraryViewModel() : nullptr;
    if (!model)
        select(Tab::search());
    else if (model->selectedTab().value().kind != Tab::Kind::search)
        model->setSelectedTab(Tab::search());
    if (LibrarySearchPages *pages = m_libraryCoordinator ? m_libraryCoordinator->searchPages() : nullptr)
        pages->search(text, scope);
}

// presentInfoPanel() turns drops off and closeInfoPanel() turns them on again, so a panel that is
// taken away by another route would leave them off.
void LibraryRootViewController::setDragAndDropDisabled(bool disabled)
{
    if (auto *dropView = qobject_cast<DragAndDropView *>(view()))
        dropView->setDragAndDropDisabled(disabled);
    view()->setAcceptDrops(!disabled);
}

void LibraryRootViewController::focusShownShelf()
{
    for (ViewController *shelf : {m_myLibraryShelf.data(), m_favoritesShelf.data()}) {
        // isVisibleTo() asks whether the shelf would show if the root did, so this also finds the
        // shelf while the window is hidden. placePage() keeps one page in sight, so at most one
        // shelf matches; on Search or Explore nothing gets the focus.
        if (shelf && shelf->isViewLoaded() && shelf->view()->isVisibleTo(view())) {
            LibraryViews::focusShelf(shelf);
            return;
        }
    }
}

// Opening is the window host's work, so without a host there is nothing to pass dropped files to.
bool LibraryRootViewController::canOpenFiles() const
{
    return m_libraryCoordinator && m_libraryCoordinator->windowHost();
}

void LibraryRootViewController::openFiles(const QList<QUrl> &files)
{
    if (LibraryWindowHost *host = m_libraryCoordinator ? m_libraryCoordinator->windowHost() : nullptr)
        host->openDroppedFiles(files);
}

// The coordinator.

ContainerCoordinator::ContainerCoordinator(LibraryCoordinator *coordinator)
    : m_libraryCoordinator(coordinator)
{
}

ContainerCoordinator::~ContainerCoordinator()
{
    clearViewControllers();
}

// The root has to be in place before the subscription starts, because the subscriber drops a tab
// that arrives while there is no root.
void ContainerCoordinator::start()
{
    placeLibraryInMainVC();
    bindSelectedTab();
}

// Ends the subscription first, since its handler holds a bare pointer to this object. Setting the
// pointers to null deletes nothing; the controllers stay with their parents.
void ContainerCoordinator::clearViewControllers()
{
    m_subscriptions.clear();
    m_exploreViewController = nullptr;
    m_viewPanelViewController = nullptr;
    m_topViewController = nullptr;
}

void ContainerCoordinator::placeLibraryInMainVC()
{
    LibraryCoordinator *coordinator = m_libraryCoordinator;
    if (!coordinator || !coordinator->libraryViewModel() || !coordinator->mainViewController())
        return;
    coordinator->hideInfoPanel(true, true);
    ViewController *main = coordinator->mainViewController();
    // The root is made and wired once. A later call only presents the existing one again, without
    // a second sidebar or another refresh of the favourites.
    if (!m_topViewController) {
        LibraryRootViewController *top = coordinator->makeRootViewController(main);
        top->setLibraryCoordinator(coordinator);
        top->view();
        // The root is made with the main controller as its parent and may outlive this object. The
        // weak pointer lets the stored callback notice that before it touches any member.
        std::weak_ptr<bool> alive = m_alive;
        // Setting the callback also makes hasPage() accept the Explore tab.
        top->showExplore = [this, alive](const Tab &) {
            if (!alive.expired() && m_topViewController)
                showExplore(m_topViewController, m_topViewController->mainView());
        };
        m_topViewController = top;
        top->placeSidebar();
        coordinator->libraryViewModel()->refreshFavorites.send();
    }
    myPresent(m_topViewController, main, main->view());
}

void ContainerCoordinator::bindSelectedTab()
{
    if (!m_libraryCoordinator || !m_libraryCoordinator->libraryViewModel())
        return;
    m_libraryCoordinator->libraryViewModel()
        ->selectedTab()
        .publisher()
        .sink([this](const Tab &tab) {
            if (!m_topViewController)
                return;
            // A tab without a page leads back to My Library, never to an empty page.
            if (!m_topViewController->hasPage(tab.kind)) {
                // Unless another page was chosen meanwhile.
                QPointer<LibraryRootViewController> top = m_topViewController;
                // Waits for the event loop so that the current publication ends before the model
                // gets another value. If home was chosen and is still chosen then, My Library
                // replaces it; if Favorites was chosen meanwhile, it stays. The root is the
                // timer's context, so nothing runs once the root is gone.
                QTimer::singleShot(0, top.data(), [top, coordinator = m_libraryCoordinator] {
                    LibraryViewModel_V2 *model = coordinator ? coordinator->libraryViewModel() : nullptr;
                    if (model && !top->hasPage(model->selectedTab().value().kind))
                        model->setSelectedTab(Tab::myLibrary());
                });
                return;
            }
            m_topViewController->select(tab);
        })
        .store(m_subscriptions);
}

void ContainerCoordinator::showExplore(ViewController *parentViewController, QWidget *parentView)
{
    if (m_libraryCoordinator)
        m_libraryCoordinator->hideInfoPanel(true, true);
    // Logged each time Explore is shown, not only when its page is first made.
    dependency<AnalyticsClient>().log(AnalyticsEvent::explore_library, {});
    // The page and its model are made once and take the brand's scheme and name at that moment.
    // dropExplorePage() is the way to have them made anew.
    if (!m_exploreViewController) {
        auto *page = new LibraryWebViewController(parentViewController);
        page->view();
        auto model = std::make_shared<LibraryWebViewModel>(
            LibraryWebViewType::explore, m_libraryCoordinator ? m_libraryCoordinator->brand().urlScheme : QString(),
            m_libraryCoordinator ? m_libraryCoordinator->brand().exploreName : QString());
        page->configure(model, m_libraryCoordinator);
        m_exploreViewController = page;
    }
    // The page joins the page area as its one page shown.
    if (auto *root = qobject_cast<LibraryRootViewController *>(parentViewController); root && parentView == root->mainView()) {
        root->placePage(m_exploreViewController);
        return;
    }
    // Any other parent gets the page as an ordinary child, and the views already there are not
    // hidden.
    LibraryWebViewController *page = m_exploreViewController;
    if (!parentViewController->hasChild(page))
        parentViewController->addChildViewController(page);
    if (page->view()->parentWidget() != parentView) {
        page->view()->setParent(parentView);
        if (parentView->layout())
            parentView->layout()->addWidget(page->view());
    }
    page->view()->show();
}

// Deletion is left to the event loop, while the pointer is cleared at once so that the next
// showExplore() builds a new page.
void ContainerCoordinator::dropExplorePage()
{
    if (m_exploreViewController) {
        m_exploreViewController->removeFromParentViewController();
        m_exploreViewController->deleteLater();
    }
    m_exploreViewController = nullptr;
}

namespace {

// While a panel lies over the library, Escape with the keyboard behind it
// (where a tab switch can leave it) closes the panel, not what is behind.
class PanelEscape : public QObject
{
public:
    PanelEscape(QWidget *library, QWidget *panel, std::function<void()> close, QObject *parent)
        : QObject(parent)
        , m_library(library)
        , m_panel(panel)
        , m_close(std::move(close))
    {
        // Installed on the application, because the keyboard focus may be on any widget behind the
        // panel. QObject's destructor removes the filter again.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends ShortcutOverride before KeyPress. Accepting it keeps a shortcut on Escape from
        // firing, so the key arrives as the KeyPress that closes the panel.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        QWidget *focus = QApplication::focusWidget();
        // An application filter can see one key press at several objects, such as the window and
        // then the widget. Acting only at the focus widget closes the panel once per press.
        if (!m_library || !m_panel || !m_panel->isVisible() || !focus || focus != watched)
            return false;
        // The panel is itself a child of the library, so being inside the library is not enough:
        // focus in or on the panel leaves Escape to the panel.
        if (!m_library->isAncestorOf(focus) || m_panel->isAncestorOf(focus) || focus == m_panel)
            return false;
        event->accept();
        // Both events are swallowed, but only the key press closes, or one Escape would ask for it
        // twice.
        if (event->type() == QEvent::KeyPress) {
            PM_LOG(QStringLiteral("Escape behind the panel closes the panel"));
            // Runs once the key is done: closing deletes this filter.
            QTimer::singleShot(0, m_library, m_close);
        }
        return true;
    }

private:
    // Either widget may be destroyed while the filter is still installed; the pointers then turn
    // null and keys pass through.
    QPointer<QWidget> m_library;
    QPointer<QWidget> m_panel;
    std::function<void()> m_close;
};

} // namespace

// Replaces whatever panel is in place, then finishes only after the slide has ended.
// showInfoPanel() relies on that to set the focus on a panel that is at rest.
QCoro::Task<> ContainerCoordinator::presentInfoPanel(ViewController *panel)
{
    LibraryRootViewController *top = m_topViewController;
    if (!top || !panel)
        co_return;
    QWidget *topView = top->view();
    top->setDragAndDropDisabled(true);
    // The earlier view is detached, not deleted, since it can be the view of the very panel that
    // is about to be shown again.
    if (m_infoPanelView)
        m_infoPanelView->setParent(nullptr), m_infoPanelView->hide();
    if (m_infoPanelViewController)
        m_infoPanelViewController->removeFromParentViewController();
    m_infoPanelViewController = panel;
    if (!top->hasChild(panel))
        top->addChildViewController(panel);
    QWidget *panelView = panel->view();
    m_infoPanelView = panelView;
    // A filter left from the earlier panel would stay active next to the new one, so it goes
    // first.
    if (m_panelEscape)
        m_panelEscape->deleteLater();
    // The root owns the filter and may outlive this object, so the close action holds the library
    // coordinator by a guarded pointer instead of capturing this.
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    m_panelEscape = new PanelEscape(topView, panelView, [coordinator] {
        if (coordinator)
            coordinator->hideInfoPanel(true, true);
    }, top);
    panelView->setParent(topView);
    // The panel covers the whole library; it starts 420 wider, its trailing
    // part out of sight, and its trailing edge slides in.
    const QRect end(0, 0, topView->width(), topView->height());
    // In a library 1000 wide, the panel starts 1420 wide and shrinks to 1000. Its left edge stays
    // at 0 throughout.
    panelView->setGeometry(end.adjusted(0, 0, kPanelSlide, 0));
    // Reparenting has hidden the view, so it has to be shown again, and raised above the side and
    // page views.
    panelView->show();
    panelView->raise();
    PM_LOG(QStringLiteral("library panel shown"));
    // The panel may be deleted before the animation reads it, so the animation checks a guarded
    // pointer.
    QPointer<QWidget> guard = panelView;
    // Named: a lambda made inside a co_await expression is destroyed twice by GCC 12.
    const AnimationContext::Changes slide = [guard, end](AnimationContext &context) {
        if (guard)
            context.animate(guard, "geometry", end);
    };
    co_await AnimationContext::run(0.5, QEasingCurve(QEasingCurve::InOutQuad), std::nullopt, true, slide);
}

// Each step checks its own pointer, so this can be called with no panel open. The view and its
// controller are taken out of the root but kept, which lets showInfoPanel() use the same panel
// again.
void ContainerCoordinator::closeInfoPanel()
{
    if (m_panelEscape)
        m_panelEscape->deleteLater();
    m_panelEscape = nullptr;
    // Has to come before the view is hidden, because it reports only a panel that was really in
    // sight.
    if (m_infoPanelView && m_infoPanelView->isVisible())
        PM_LOG(QStringLiteral("library panel closed"));
    if (m_infoPanelView) {
        m_infoPanelView->hide();
        m_infoPanelView->setParent(nullptr);
    }
    if (m_infoPanelViewController)
        m_infoPanelViewController->removeFromParentViewController();
    if (m_topViewController)
        m_topViewController->setDragAndDropDisabled(false);
}

void ContainerCoordinator::showUpdatingOverlay()
{
    if (m_topViewController)
        m_topViewController->showOverlay(tr("Updating Library"), tr("this may take a moment..."));
}

void ContainerCoordinator::hideUpdatingOverlay()
{
    // The missing title is what tells showOverlay() to hide.
    if (m_topViewController)
        m_topViewController->showOverlay(std::nullopt);
}

QCoro::Task<> ContainerCoordinator::showInfoPanel(std::shared_ptr<BookViewModel> book, quint8 tab)
{
    // Remembered so that updateInfoPanel() can tell a change of tab from a change of book.
    m_bookViewModel = book;
    const bool qml = m_topViewController && m_topViewController->preferQml();
    // The panel is kept between books, but only while its kind matches the root's present QML
    // preference; otherwise it is dropped and made again below.
    if (m_viewPanelViewController && LibraryViews::isQmlPanel(m_viewPanelViewController) != qml) {
        m_viewPanelViewController->deleteLater();
        m_viewPanelViewController = nullptr;
    }
    if (!m_viewPanelViewController) {
        m_viewPanelViewController = LibraryViews::makeInfoPanel(m_libraryCoordinator, qml, m_topViewController.data());
        m_viewPanelViewController->view();
    }
    // Guarded because the panel may be deleted during the slide; it is checked again before it
    // gets the focus.
    QPointer<InfoPanelViewController> panel = m_viewPanelViewController;
    panel->populate(book, tab);
    // The panel's controls join the rotor group its opening pushed; they are
    // offered once the book is in, so that the edition is offered only when shown.
    auto *main = m_libraryCoordinator
        ? qobject_cast<MainViewController *>(m_libraryCoordinator->mainViewController())
        : nullptr;
    if (main && main->rotorHandler()) {
        panel->setRotorHandlerDelegate(main->rotorHandler());
        panel->registerRotorItems();
    }
    co_await presentInfoPanel(panel);
    if (panel)
        panel->focusPanel();
}

QCoro::Task<> ContainerCoordinator::updateInfoPanel(std::shared_ptr<BookViewModel> book, quint8 tab)
{
    // The same view model object means only the tab changes, with no new slide. Objects are
    // compared, not book ids, so another view model for the same book takes the long way.
    if (m_bookViewModel == book && m_viewPanelViewController) {
        m_viewPanelViewController->selectTab(tab);
        if (m_libraryCoordinator && m_libraryCoordinator->windowHost())
            m_libraryCoordinator->windowHost()->showLibraryWindow();
        co_return;
    }
    if (m_libraryCoordinator) {
        // The old panel is taken away before the new rotor group is pushed. In the opposite order,
        // hiding would drop the new group, and the controls registered in showInfoPanel() would
        // have no group of their own.
        m_libraryCoordinator->hideInfoPanel(false, false);
        // Hiding dropped the panel's rotor group; the new book gets its own.
        if (auto *main = qobject_cast<MainViewController *>(m_libraryCoordinator->mainViewController());
            main && main->rotorHandler())
            main->rotorHandler()->pushRotorItemGroup();
    }
    co_await showInfoPanel(book, tab);
}

bool ContainerCoordinator::canSearch() const
{
    return m_topViewController && m_topViewController->hasPage(Tab::Kind::search);
}

void ContainerCoordinator::search(const QString &text, PreferedSearchResults scope)
{
    // Without a page for the results the library stays where it is.
    if (!canSearch())
        return;
    // The tab is set before the root searches. The root's search() changes the tab only if Search
    // is not yet chosen, so the page is not selected a second time.
    if (m_libraryCoordinator && m_libraryCoordinator->libraryViewModel())
        m_libraryCoordinator->libraryViewModel()->setSelectedTab(Tab::search());
    m_topViewController->search(text, scope);
}

void ContainerCoordinator::selectPreviousFavoriteAfterRemoval()
{
    if (m_topViewController)
        m_topViewController->selectPreviousFavoriteAfterRemoval();
}

} // namespace pagemoor
