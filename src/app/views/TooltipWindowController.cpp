/*
 * Shows one content view in a frameless tool window beside an anchor widget, and hides it again
 * when the window loses activation or gets Escape. The window is made on the first show and reused
 * later, moving to a new parent when the anchor sits in another window. Closing only hides it, so
 * m_view stays in its layout for the next show.
 */
#include "app/views/TooltipWindowController.h"

#include "app/views/AccessibilityAnnouncer.h"
#include "app/views/BasicView.h"
#include "app/views/ViewColors.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDebug>

TooltipWindowController::TooltipWindowController(QObject *parent)
    : QObject(parent)
    , m_view(new BasicView)
{
    m_view->setBackgroundColor(ViewColors::defaultBackground());
    m_view->setShadowColor(QColor(0xDA, 0xDA, 0xDA)); // PaletteDropShadow
    m_view->setShadowOffset(QSizeF(0, 2));
    m_view->setShadowRadius(2);
    m_view->setUseBasicFocusMe(false);
}

TooltipWindowController::~TooltipWindowController()
{
    // The window's layout made it the parent of m_view, so deleting the window takes the view
    // along. A view that never got a parent has to be deleted by itself.
    if (m_window)
        delete m_window.data();
    else if (!m_view->parentWidget())
        delete m_view;
}

bool TooltipWindowController::isShown() const
{
    return m_window && m_window->isVisible();
}

QRect TooltipWindowController::fittedToScreen(QRect frame, const QRect &screen)
{
    frame.setWidth(std::min(frame.width(), screen.width()));
    frame.setHeight(std::min(frame.height(), screen.height()));
    // The size was cut to the screen first, so the upper bound can't fall below the lower one, as
    // std::clamp requires. On a screen from 0 to 1919, a frame 300 wide at 1800 moves to 1919 + 1
    // - 300 = 1620.
    frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - frame.height()));
    return frame;
}

void TooltipWindowController::closeTooltip()
{
    if (!m_window)
        return;
    for (QWidget *child : m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            child->close();
    }
    m_window->hide();
}

void TooltipWindowController::showTooltipWindow(const QString &title, QWidget *anchor)
{
    closeTooltip();
    QWidget *anchorWindow = anchor ? anchor->window() : nullptr;
    if (!anchorWindow || !anchorWindow->isVisible())
        return;
    if (!m_window) {
        auto *window = new QWidget(anchorWindow, Qt::Tool | Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(4, 4, 4, 6); // room for the shadow
        layout->addWidget(m_view);
        window->installEventFilter(this);
        m_window = window;
    } else if (m_window->parentWidget() != anchorWindow) {
        // The flags must be passed again, since a plain setParent would turn the window into an
        // embedded child.
        m_window->setParent(anchorWindow, Qt::Tool | Qt::FramelessWindowHint);
    }
    if (!m_window || !QGuiApplication::primaryScreen()) {
        qWarning() << "Tooltip window could not be created; tooltip skipped";
        return;
    }
    m_window->setWindowTitle(title);
    m_window->setAccessibleName(title);
    m_window->adjustSize();
    const QRect anchorOnScreen(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QSize size = m_window->size();
    QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect frame = fittedToScreen(QRect(originFor(anchorOnScreen, size), size), screen->availableGeometry());
    m_window->move(frame.topLeft());
    m_window->show();
    m_window->raise();
    // Closing on WindowDeactivate depends on the window having been active first.
    m_window->activateWindow();
    if (!title.isEmpty())
        AccessibilityAnnouncer::announce(tr("%1 window opened").arg(title));
}

bool TooltipWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowDeactivate) {
            // Queued, so that the window is hidden after the deactivation has been delivered, not
            // in the middle of it.
            QMetaObject::invokeMethod(this, &TooltipWindowController::closeTooltip, Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            closeTooltip();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
