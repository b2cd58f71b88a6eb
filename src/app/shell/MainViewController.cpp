/*
 * Hosts the full-window screens of the main window and passes incoming links on to the window
 * controller. viewDidLoad() prepares a stacked layout and the window's minimum size; myPresent()
 * then swaps one screen for the next inside a parent view, keeping the controller tree and the
 * widget tree in step.
 */
#include "app/shell/MainViewController.h"

#include "app/config/LogFunction.h"
#include "app/shell/WindowController.h"

#include <QLayout>
#include <QMainWindow>
#include <QStackedLayout>
#include <QTimer>
#include <QUrl>

MainViewController::MainViewController(QObject *parent) : ViewController(parent) { }

void MainViewController::setWindowController(WindowController *controller)
{
    m_windowController = controller;
}

WindowController *MainViewController::windowController() const
{
    return m_windowController;
}

void MainViewController::viewDidLoad()
{
    view()->setObjectName(QStringLiteral("MainView"));
    // A layout that is already there is kept, since a widget can have only one.
    if (!view()->layout()) {
        auto *layout = new QStackedLayout(view());
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // setMainWindow() has to come before the view loads, or the minimum size is not set here.
    if (m_mainWindow) {
        configureMainWindow();
    } else {
        PM_LOG("no windows!");
    }
}

// Uses m_mainWindow unchecked; viewDidLoad() calls it only when the window is set, and any other
// caller must make sure of the same.
void MainViewController::configureMainWindow()
{
    m_mainWindow->setMinimumSize(850, 500);
}

void MainViewController::handleGetURLEvent(const QString &text)
{
    WindowController *controller = m_windowController;
    if (!controller) {
        return;
    }
    const QUrl url(text, QUrl::StrictMode);
    // Text without a scheme is refused although it may parse: "page/3" is a valid relative URL,
    // but it does not say what kind of link it is.
    if (!url.isValid() || url.scheme().isEmpty()) {
        return;
    }
    PM_LOG("handleGetURLEvent");
    // The link is opened from the event loop, after this call has returned. With the controller as
    // the timer's context, nothing runs if it is destroyed in between.
    QTimer::singleShot(0, controller, [controller = QPointer<WindowController>(controller), url] {
        if (controller) {
            controller->openFiles({ url });
        }
    });
}

// All three pointers must be non-null. The new screen is added and shown first and the old ones
// are taken out after, so the parent has a current page throughout.
void myPresent(ViewController *newViewController, ViewController *parentViewController,
               QWidget *parentView)
{
    QWidget *newView = newViewController->view();
    // The old children are collected before anything changes, because removing them alters the
    // list being walked. The weak pointers turn null if removing one destroys another.
    QList<QPointer<ViewController>> oldChildren;
    for (const QPointer<ViewController> &child : parentViewController->childViewControllers()) {
        if (child && child != newViewController) {
            oldChildren.append(child);
        }
    }
    QList<QPointer<QWidget>> oldViews;
    for (QWidget *child : parentView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Child widgets that are windows of their own, such as dialogs, are left alone.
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
    if (newView->parentWidget() != parentView) {
        newView->setParent(parentView);
        layout->addWidget(newView);
    }
    if (auto *stack = qobject_cast<QStackedLayout *>(layout)) {
        stack->setCurrentWidget(newView);
    }
    // Giving a widget a new parent hides it, so it has to be shown explicitly.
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
            // A detached view that still has a controller is left to that controller; a plain
            // widget has no other owner after losing its parent, so it is deleted here, later,
            // from the event loop.
            if (!ViewController::controllerOf(old)) {
                old->deleteLater();
            }
        }
    }
    layout->activate();
    const QSize parentSize = parentView->size();
    const QSize newSize = newView->size();
    // One pixel of difference is tolerated: for a parent 850 wide, a view of 849 passes and one of
    // 848 is logged. A hidden parent is not reported, as its layout may not have been applied yet.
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
