/*
 * Holds the library window's content and answers the library commands of the main menu. A command
 * fetches the coordinator afresh through libraryCoordinator(), so it finds nothing to do once that
 * object is gone; the menu asks validateMenuItem() for an item's state and perform() to run it.
 * The commands that need a particular book take it from book(). Screens do not pass through the
 * class itself: WindowController hands them to the free function myPresent(), which swaps them
 * inside this controller's view. Links go the other way, from handleGetURLEvent() to the window
 * controller.
 */
#include "app/shell/windows/MainViewController.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/shell/menus/LibraryMenuTarget.h"
#include "app/shell/menus/MainMenuAction.h"
#include "app/shell/windows/WindowController.h"
#include "app/views/accessibility/RotorHandler.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>

namespace pagemoor {

// The rotor handler is a QObject child of this controller and is deleted with it.
MainViewController::MainViewController(QObject *parent)
    : ViewController(parent), m_rotorHandler(new RotorHandler(this))
{
}

MainViewController::~MainViewController() = default;

void MainViewController::setWindowController(WindowController *controller)
{
    m_windowController = controller;
}

WindowController *MainViewController::windowController() const
{
    return m_windowController;
}

// Two pointers are kept for one object: the QPointer notices when it is destroyed, the plain one
// gives its menu interface. An object of the wrong type leaves the interface null, so the commands
// stay without effect.
void MainViewController::setLibraryCoordinator(QObject *coordinator)
{
    m_libraryCoordinatorObject = coordinator;
    m_libraryCoordinator = dynamic_cast<LibraryMenuTarget *>(coordinator);
    if (coordinator && !m_libraryCoordinator)
        PM_LOG("⚠️ setLibraryCoordinator: the object does not take library commands");
}

// The plain pointer is handed out only while the guarded one is alive. Go through this accessor,
// as m_libraryCoordinator itself is not cleared when the coordinator is destroyed.
LibraryMenuTarget *MainViewController::libraryCoordinator() const
{
    return m_libraryCoordinatorObject ? m_libraryCoordinator : nullptr;
}

// setMainWindow() has to come before the view is loaded, as in WindowController's constructor: a
// window set later is only stored and gets neither its minimum size nor the rotors from here.
void MainViewController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("MainView"));
    // A view that already has a layout keeps it; myPresent() later adds the screens to whichever
    // layout it finds.
    if (!view()->layout()) {
        auto *layout = new QStackedLayout(view());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (m_mainWindow) {
        configureMainWindow();
    } else {
        PM_LOG("no windows!");
    }
    m_rotorHandler->setupRotors(m_mainWindow);
}

void MainViewController::configureMainWindow()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->setMinimumSize(850, 500);
}

std::optional<LibraryMenuBook> MainViewController::book() const
{
    const LibraryMenuTarget *coordinator = libraryCoordinator();
    if (!coordinator)
        return std::nullopt;
    if (auto info = coordinator->bookInfoBookViewModel())
        return info;
    return coordinator->selectedBookViewModel();
}

void MainViewController::find()
{
    assertMainThread("MainViewController::find");
    if (LibraryMenuTarget *coordinator = libraryCoordinator())
        coordinator->searchLibrary(QString(), 0);
}

// The coordinator picks the selected book itself here and in the two commands after it, whereas
// toggleFavorites() and checkForBookUpdate() pass book(), which prefers the book of an open
// information panel.
void MainViewController::downloadOrOpenBook()
{
    assertMainThread("MainViewController::downloadOrOpenBook");
    if (LibraryMenuTarget *coordinator = libraryCoordinator())
        coordinator->downloadOrOpenSelectedBook();
}

void MainViewController::bookDetails()
{
    assertMainThread("MainViewController::bookDetails");
    if (LibraryMenuTarget *coordinator = libraryCoordinator())
        coordinator->showSelectedBookDetails();
}

void MainViewController::bookAccessibilityClaims()
{
    assertMainThread("MainViewController::bookAccessibilityClaims");
    if (LibraryMenuTarget *coordinator = libraryCoordinator())
        coordinator->showSelectedBookAccessibilityClaims();
}

void MainViewController::toggleFavorites()
{
    assertMainThread("MainViewController::toggleFavorites");
    if (LibraryMenuTarget *coordinator = libraryCoordinator())
        coordinator->toggleFavorite(book());
}

void MainViewController::checkForBookUpdate()
{
    assertMainThread("MainViewController::checkForBookUpdate");
    if (LibraryMenuTarget *coordinator = libraryCoordinator())
        coordinator->checkForBookUpdate(book(), true);
}

// The book is fixed at the moment of the command: a selection that changes before the timer fires
// does not change which download is removed.
void MainViewController::removeDownload()
{
    assertMainThread("MainViewController::removeDownload");
    const auto current = book();
    if (!libraryCoordinator() || !current)
        return;
    // One turn later, as the menu closes first.
    QPointer<QObject> target = m_libraryCoordinatorObject;
    // With this controller as context the call is dropped if the controller dies first, and the
    // guarded pointer drops it if the coordinator does.
    QTimer::singleShot(0, this, [this, target, current] {
        if (target && m_libraryCoordinator)
            m_libraryCoordinator->removeFromDeviceOnMainActor(*current);
    });
}

void MainViewController::toggleConfirmOnQuit()
{
    assertMainThread("MainViewController::toggleConfirmOnQuit");
    if (WindowController::mainController())
        WindowController::toggleConfirmOnQuitOnMainController();
}

// True means that the action belongs to this controller, not that something was done: find()
// without a coordinator still gives true. On false WindowController tries its own perform().
bool MainViewController::perform(QAction *item)
{
    switch (mainMenuAction(item)) {
    case MainMenuAction::find:
        find();
        return true;
    case MainMenuAction::downloadOrOpenBook:
        downloadOrOpenBook();
        return true;
    case MainMenuAction::bookDetails:
        bookDetails();
        return true;
    case MainMenuAction::bookAccessibilityClaims:
        bookAccessibilityClaims();
        return true;
    case MainMenuAction::toggleFavorites:
        toggleFavorites();
        return true;
    case MainMenuAction::checkForBookUpdate:
        checkForBookUpdate();
        return true;
    case MainMenuAction::removeDownload:
        removeDownload();
        return true;
    case MainMenuAction::toggleConfirmOnQuit:
        toggleConfirmOnQuit();
        return true;
    default:
        return false;
    }
}

// Besides answering, this brings the item's text, visibility and check mark up to date, so it has
// to run again whenever the state behind them changes. An early false leaves the item's look as it
// was.
bool MainViewController::validateMenuItem(QAction *item)
{
    const MainMenuAction action = mainMenuAction(item);
    // Tested before the coordinator, because the quit switch must work while nobody is signed in.
    if (action == MainMenuAction::toggleConfirmOnQuit) {
        WindowController *controller = WindowController::mainController();
        if (!controller)
            return false;
        // An action shows a check mark only when it is checkable.
        item->setCheckable(true);
        item->setChecked(controller->confirmOnApplicationClose());
        return true;
    }
    LibraryMenuTarget *coordinator = libraryCoordinator();
    if (!coordinator)
        return false;
    // With a book's tab in front the library's commands would act on a book
    // the person does not see: they wait until the library is in front again.
    if (isViewLoaded() && !view()->isVisible())
        return false;
    const auto current = book();
    const bool isEBook = current && current->isEBook;
    switch (action) {
    case MainMenuAction::find:
        // Until the library can show results, Find leads nowhere.
        return coordinator->canSearchLibrary();
    case MainMenuAction::downloadOrOpenBook:
        // The title doubles as the answer: without one there is nothing to download or open, so
        // the item gets its default text back and disappears.
        if (const auto title = coordinator->downloadOrOpenMenuTitle()) {
            item->setText(*title);
            item->setVisible(true);
            return true;
        }
        item->setText(tr("Download Book"));
        item->setVisible(false);
        return false;
    case MainMenuAction::bookDetails:
        return isEBook;
    case MainMenuAction::bookAccessibilityClaims: {
        // isEBook is true only when a book is present, so testing it first keeps `current` from
        // being dereferenced while empty.
        const bool shown = isEBook && current->book && !current->book->isSideLoaded();
        item->setVisible(shown);
        return shown;
    }
    case MainMenuAction::toggleFavorites:
        // Without a title the item is only disabled and stays visible, unlike the download items
        // around it.
        if (const auto title = coordinator->favoritesMenuTitle(current)) {
            item->setText(*title);
            return true;
        }
        item->setText(tr("Add to Favorites"));
        return false;
    case MainMenuAction::checkForBookUpdate: {
        const bool shown = coordinator->canRemoveFromDevice(current);
        item->setVisible(shown);
        return shown;
    }
    case MainMenuAction::removeDownload: {
        const bool shown = current && current->book && current->book->isDownloaded();
        item->setVisible(shown);
        return shown;
    }
    default:
        return false;
    }
}

void MainViewController::handleGetURLEvent(const QString &text)
{
    assertMainThread("MainViewController::handleGetURLEvent");
    WindowController *controller = m_windowController;
    if (!controller)
        return;
    // Strict parsing rejects malformed text instead of repairing it. A text without a scheme, such
    // as "books/12", parses but is relative and is dropped as well.
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative())
        return;
    PM_LOG("handleGetURLEvent");
    // The link is opened on the next turn of the event loop, after the caller has returned; a
    // window controller destroyed by then cancels it.
    QTimer::singleShot(0, controller, [controller = QPointer<WindowController>(controller), url] {
        if (controller)
            controller->openFiles({ url });
    });
}

// Swaps screens in an order that never leaves the parent empty: list the old children, add and
// show the new view, then take the old ones out. The lists hold guarded pointers because removing
// one entry may destroy another. Presenting the screen that is already up is allowed: it is left
// out of both lists and not added twice.
void myPresent(ViewController *newViewController, ViewController *parentViewController,
               QWidget *parentView)
{
    QWidget *newView = newViewController->view();
    QList<QPointer<ViewController>> oldChildren;
    for (const QPointer<ViewController> &child : parentViewController->childViewControllers()) {
        if (child && child != newViewController) {
            oldChildren.append(child);
        }
    }
    QList<QPointer<QWidget>> oldViews;
    // Direct children only, so the insides of a screen are left alone; dialogs and other windows
    // parented to the view are skipped and stay open.
    for (QWidget *child : parentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child != newView && !child->isWindow()) {
            oldViews.append(child);
        }
    }
    if (!parentViewController->hasChild(newViewController)) {
        parentViewController->addChildViewController(newViewController);
    }
    QLayout *layout = parentView->layout();
    if (!layout) {
        layout = new QStackedLayout(parentView);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // setParent() hides a widget, which is why show() follows further down. A view already in this
    // parent is not added to the layout a second time.
    if (newView->parentWidget() != parentView) {
        newView->setParent(parentView);
        layout->addWidget(newView);
    }
    if (auto *stack = qobject_cast<QStackedLayout *>(layout)) {
        stack->setCurrentWidget(newView);
    }
    newView->show();
    for (const QPointer<ViewController> &child : oldChildren) {
        if (child) {
            child->removeFromParentViewController();
        }
    }
    for (const QPointer<QWidget> &old : oldViews) {
        if (old) {
            layout->removeWidget(old);
            old->hide();
            old->setParent(nullptr);
            // Without a parent the old view has no owner. One that belongs to a view controller is
            // left to it; one without would leak and is deleted on a later turn.
            if (!ViewController::controllerOf(old)) {
                old->deleteLater();
            }
        }
    }
    // Runs the layout at once, so that the sizes compared next are the final ones.
    layout->activate();
    const QSize parentSize = parentView->size();
    const QSize newSize = newView->size();
    // A parent 850 wide with a new view 849 wide passes, as the difference is 1; at 848 it is 2
    // and is logged, provided the parent is visible.
    if (qAbs(parentSize.width() - newSize.width()) > 1
        || qAbs(parentSize.height() - newSize.height()) > 1) {
        if (parentView->isVisible()) {
            PM_LOG(QStringLiteral("⚠️ myPresent: Size mismatch after layout - newVC (%1x%2) "
                                  "doesn't match parentView (%3x%4)")
                       .arg(newSize.width())
                       .arg(newSize.height())
                       .arg(parentSize.width())
                       .arg(parentSize.height()));
        }
    }
}

} // namespace pagemoor
