/*
 * Hosts the controller's view in a frameless tool window that is made at the first showing and
 * later only hidden and shown again. showTooltipWindow() closes what is open, makes the window or
 * moves it to the anchor's window, measures it, asks the subclass's originFor() for a place, fits
 * that to the screen and activates the window. The event filter on the window closes it again when
 * it loses activation or gets Escape.
 */
#include "app/views/popovers/TooltipWindowController.h"

#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QtDebug>

namespace pagemoor {

TooltipWindowController::TooltipWindowController(QObject *parent) : ViewController(parent) { }

TooltipWindowController::~TooltipWindowController()
{
    // The window holds the view; the base deletes only a view without a parent.
    delete m_window.data();
}

BasicView *TooltipWindowController::theView()
{
    // The cast relies on loadView() returning a BasicView; an override has to keep to that, for
    // instance by filling the root the base makes.
    return static_cast<BasicView *>(view());
}

QWidget *TooltipWindowController::loadView()
{
    return new BasicView;
}

void TooltipWindowController::viewDidLoad()
{
    BasicView *root = theView();
    onAppearance(root, [view = root] { view->setBackgroundColor(PaletteColors::defaultBackground()); });
    root->setShadowColor(PaletteColors::dropShadow());
    root->setShadowOffset(QSizeF(0, 2));
    root->setShadowRadius(2);
    root->setUseBasicFocusMe(false);
}

void TooltipWindowController::setTooltipText(QLabel *field, const QString &text)
{
    // Changes a copy of the field's font, so other traits such as bold survive a second call.
    QFont font = field->font();
    font.setPointSizeF(13);
    field->setFont(font);
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::brightText());
    field->setPalette(palette);
    field->setTextFormat(Qt::PlainText);
    field->setText(text);
    field->setToolTip(QString());
}

bool TooltipWindowController::isShown() const
{
    // The window pointer is a QPointer: it turns null if the anchor's window is destroyed and
    // takes this child window with it.
    return m_window && m_window->isVisible();
}

void TooltipWindowController::closeTooltip()
{
    if (!m_window)
        return;
    // Windows opened on top of the tooltip as its direct children are closed first; ordinary child
    // widgets such as the view are left alone.
    for (QWidget *child :
         m_window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            child->close();
    }
    m_window->hide();
}

void TooltipWindowController::showTooltipWindow(const QString &title, QWidget *anchor)
{
    closeTooltip();
    QWidget *anchorWindow = anchor ? anchor->window() : nullptr;
    // Without an anchor in a visible window nothing new is shown, but the earlier tooltip is
    // already closed.
    if (!anchorWindow || !anchorWindow->isVisible())
        return;
    if (!m_window) {
        auto *window = new QWidget(anchorWindow, Qt::Tool | Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_TranslucentBackground);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(4, 4, 4, 6); // room for the shadow
        layout->addWidget(theView());
        window->installEventFilter(this);
        m_window = window;
    } else if (m_window->parentWidget() != anchorWindow) {
        // The flags must be passed again: setParent() with a parent alone would drop the window
        // type and embed the tooltip in the anchor's window.
        m_window->setParent(anchorWindow, Qt::Tool | Qt::FramelessWindowHint);
    }
    if (!m_window || !QGuiApplication::primaryScreen()) {
        qWarning() << "Tooltip window could not be created; tooltip skipped";
        return;
    }
    m_window->setWindowTitle(title);
    m_window->setAccessibleName(title);
    // The size has to be settled here, as originFor() places the window by its width and height.
    m_window->adjustSize();
    const QRect anchorOnScreen(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QSize size = m_window->size();
    // Kept inside the part of the anchor's screen that panels leave free.
    QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRectF frame = frameFittedToScreen(QRectF(originFor(anchorOnScreen, size), size),
                                             QRectF(screen->availableGeometry()));
    m_window->move(frame.topLeft().toPoint());
    m_window->show();
    m_window->raise();
    // The window must become active, or the deactivation that closes it on a click elsewhere would
    // not come.
    m_window->activateWindow();
    if (!title.isEmpty())
        AccessibilityAnnouncer::announce(tr("%1 window opened").arg(title));
}

bool TooltipWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::WindowDeactivate) {
            // Queued, so that the window is hidden after it has finished handling the deactivation
            // and not in the middle of it.
            QMetaObject::invokeMethod(this, &TooltipWindowController::closeTooltip,
                                      Qt::QueuedConnection);
        } else if (event->type() == QEvent::KeyPress
                   && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            closeTooltip();
            // The key stops here and does not also reach the window's own handling.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pagemoor
