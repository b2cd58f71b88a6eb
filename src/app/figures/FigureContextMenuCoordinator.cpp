/*
 * Keeps a one-row menu and shows it in a new popup for each figure picked. The row stack is built
 * once and owned here, while each popup gets only a plain pointer to it. Closing has two halves:
 * closePopup hides the window, and popupsWillClose tells the remembered location and forgets it;
 * dismissMenu runs both.
 */
#include "app/figures/FigureContextMenuCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/NoScrollStackViewController.h"
#include "app/views/containers/SingleButtonViewController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

FigureContextMenuCoordinator::FigureContextMenuCoordinator(bool isSideloaded, bool flashcardsEnabled, QObject *parent)
    : QObject(parent), m_isSideloaded(isSideloaded), m_flashcardsEnabled(flashcardsEnabled)
{
    buildTopMenu();
}

FigureContextMenuCoordinator::~FigureContextMenuCoordinator()
{
    // The popup goes first because it was given a plain pointer to the stack, which must still
    // exist then. The row is deleted through its guarded pointer, so one that is already gone does
    // no harm.
    m_currentPopup.reset();
    delete m_viewImageRow.data();
}

bool FigureContextMenuCoordinator::showsFlashcardRow() const
{
    // The flashcard decks are not there yet: the row waits for them.
    return false;
}

// One row of 30 with the stack's margins of 10 above and below makes 50; a second row makes 80.
int FigureContextMenuCoordinator::menuHeight() const
{
    return showsFlashcardRow() ? topMenuHeight : topMenuHeightNoFlashcards;
}

void FigureContextMenuCoordinator::buildTopMenu()
{
    Q_UNUSED(m_isSideloaded);
    Q_UNUSED(m_flashcardsEnabled);
    m_stack = std::make_unique<NoScrollStackViewController>();
    m_stack->view();
    m_stack->stackView()->setSpacing(0);
    m_stack->stackView()->setContentsMargins(0, 10, 0, 10);
    auto *row = new SingleButtonViewController;
    row->styleAsMenuRow("viewImage", tr("View image"), tr("View image"), std::nullopt, 161, rowHeight);
    QPointer<FigureContextMenuCoordinator> self(this);
    row->actionMethod = [self](const QVariant &) {
        if (!self)
            return;
        // The menu is closed and its location told before the viewer opens.
        self->dismissMenu();
        PM_LOG(QStringLiteral("figure menu: View image"));
        if (self->openFigureViewer)
            self->openFigureViewer();
    };
    row->focusMethod = nullptr;
    row->theView()->setupTrackingArea();
    row->setupSubscriptions();
    m_stack->addItem(row);
    m_viewImageRow = row;
    m_stack->view()->resize(menuWidth, menuHeight());
}

QPoint FigureContextMenuCoordinator::popupOrigin(const QRectF &targetRect, const QRect &screen, int height)
{
    // The popup's right edge one point right of the figure's, its top 5 below the figure.
    QPoint origin(int(targetRect.right() + 1 - menuWidth), int(targetRect.bottom() + 5));
    if (screen.isValid()) {
        // The inner max keeps the upper bound from falling below the lower on a screen smaller
        // than the menu, for which std::clamp is undefined.
        origin.setX(std::clamp(origin.x(), screen.left(), std::max(screen.left(), screen.right() - menuWidth)));
        // With no room below, the menu goes above the figure. On a screen whose bottom is 799, a
        // top of 785 and a height of 50 reach 835, so a figure whose top is 600 gets the menu at
        // 545.
        if (origin.y() + height > screen.bottom())
            origin.setY(int(targetRect.top()) - height - 5);
        origin.setY(std::clamp(origin.y(), screen.top(), std::max(screen.top(), screen.bottom() - height)));
    }
    return origin;
}

void FigureContextMenuCoordinator::showMenu(const tessellor::QNPopupMenuLocation &location)
{
    closePopup();
    m_menuLocation = location;
    PopupWindowsOptions options;
    options.title = tr("Figure menu");
    options.sourceView = location.view;
    m_currentPopup = std::make_unique<PopupWindows>(m_stack.get(), PopupWindowStyle::noTitleBar, options);
    m_currentPopup->setWillCloseDelegate(this);
    location.setDelegate(this);
    QRectF target = location.targetRect;
    QRect screen;
    if (QWidget *view = location.view) {
        // The rectangle is relative to the view, so its corner is mapped to global coordinates
        // while its size stays. Without a view it is used as given, and the invalid screen turns
        // off the clamping.
        target.moveTopLeft(view->mapToGlobal(target.topLeft().toPoint()));
        if (QScreen *on = view->screen())
            screen = on->availableGeometry();
    }
    const QPoint origin = popupOrigin(target, screen, menuHeight());
    m_stack->view()->resize(menuWidth, menuHeight());
    m_currentPopup->show(true, true, QPointF(origin));
    // The window around the stack's view needs the menu's size too. If the view is its own window,
    // it has already been resized above.
    if (QWidget *window = m_stack->view()->window(); window && window != m_stack->view())
        window->resize(menuWidth, menuHeight());
    PM_LOG(QStringLiteral("figure menu opened at %1,%2").arg(origin.x()).arg(origin.y()));
    focusFirstRow();
    AccessibilityAnnouncer::announce(tr("Showing Figure Menu"));
}

// Tries twice: once when control is back in the event loop, and again two seconds later. Each try
// checks anew that the row exists and its window is visible, so a menu closed meanwhile does not
// take the focus.
void FigureContextMenuCoordinator::focusFirstRow()
{
    QPointer<SingleButtonViewController> first = m_viewImageRow;
    auto focus = [first] {
        if (!first || !first->view()->window() || !first->view()->window()->isVisible())
            return;
        first->view()->window()->activateWindow();
        first->theButton()->setFocus(Qt::OtherFocusReason);
        if (first->theButton()->hasFocus())
            PM_LOG(QStringLiteral("figure menu has the keys"));
    };
    QTimer::singleShot(0, this, focus);
    QTimer::singleShot(2000, this, focus);
}

// Hides the window but keeps the popup object until the next showMenu or the destructor, so
// currentPopup() is not a sign that the menu is open. The menu's location is not told here.
void FigureContextMenuCoordinator::closePopup()
{
    if (!m_currentPopup)
        return;
    if (m_currentPopup->window())
        m_currentPopup->window()->hide();
    m_currentPopup->untintButton();
}

void FigureContextMenuCoordinator::popupsWillClose()
{
    if (m_menuLocation)
        m_menuLocation->popupWasDismissed();
    // Forgetting the location means a second call tells it nothing more.
    m_menuLocation.reset();
}

void FigureContextMenuCoordinator::hideMenuForInteraction()
{
    dismissMenu();
}

void FigureContextMenuCoordinator::showMenuWithUpdatedTargetRect(const QRectF &)
{
    // The open popup stays where it is.
}

// May be called with no menu open, since both halves then do nothing that matters to a location.
void FigureContextMenuCoordinator::dismissMenu()
{
    closePopup();
    popupsWillClose();
}

} // namespace pagemoor
