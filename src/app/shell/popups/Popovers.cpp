/*
 * Shows a view controller's view in a frameless window placed beside a source view. Each show()
 * creates a new window and moves the view into it. However a shown popover closes, the Hide event
 * reaches eventFilter(), and popoverWillClose() then restores the button, stops listening for
 * Escape and tells the delegate. m_open ensures that this happens once for each opening.
 */
#include "app/shell/popups/Popovers.h"

#include "app/controls/images/ImageTint.h"
#include "app/shell/popups/PopupsViewController.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/containers/ViewController.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The frame of a popover of `size` beside `anchor` (global coordinates) on `edge`.
QRectF frameBeside(const QRectF &anchor, QSizeF size, PopoverEdge edge)
{
    // The popover touches the anchor's edge and is centred along it. For an anchor at (100, 100)
    // of 40 × 20 and a size of 200 × 100, maxY gives the top left corner (20, 120) and minY gives
    // (20, 0). maxY leaves the switch for the final return, which also covers any other value.
    switch (edge) {
    case PopoverEdge::minX:
        return {QPointF(anchor.left() - size.width(), anchor.center().y() - size.height() / 2), size};
    case PopoverEdge::maxX:
        return {QPointF(anchor.right(), anchor.center().y() - size.height() / 2), size};
    case PopoverEdge::minY:
        return {QPointF(anchor.center().x() - size.width() / 2, anchor.top() - size.height()), size};
    case PopoverEdge::maxY:
        break;
    }
    return {QPointF(anchor.center().x() - size.width() / 2, anchor.bottom()), size};
}

} // namespace

Popovers::Popovers(ViewController *viewController, PopoversStyle style, Options options, QObject *parent)
    : QObject(parent), m_viewController(viewController), m_popupType(style), m_options(std::move(options))
{
}

// The event filters go first, so this teardown is not reported to the delegate as a close. Views
// that belong to a controller are detached, because deleting the popover would delete its children
// with it.
Popovers::~Popovers()
{
    removeEscapeKeyMonitor();
    if (m_popover) {
        m_popover->removeEventFilter(this);
        for (QWidget *content : m_popover->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (ViewController::controllerOf(content)) {
                content->hide();
                content->setParent(nullptr);
            }
        }
        delete m_popover.data();
    }
}

PopupsWillCloseProtocol *Popovers::willCloseDelegate() const
{
    // Gives null when the delegate object is gone or does not implement the protocol.
    return dynamic_cast<PopupsWillCloseProtocol *>(m_willCloseDelegate.data());
}

bool Popovers::isShown() const
{
    return m_popover && m_popover->isVisible();
}

void Popovers::show(std::optional<QRectF> rect)
{
    // Each show makes a new popover; the previous one goes.
    if (m_popover) {
        // Without the filter, hiding the old popover does not count as a close, and the delegate
        // hears nothing. Deletion is deferred to the event loop, by which time the controller's
        // view has moved to the new popover.
        m_popover->removeEventFilter(this);
        m_popover->hide();
        m_popover->deleteLater();
    }
    // A transient popover is a Qt popup, which closes on any click outside it.
    const Qt::WindowFlags flags = (m_popupType == PopoversStyle::transient ? Qt::Popup : Qt::Tool)
        | Qt::FramelessWindowHint;
    auto *popover = new QWidget(nullptr, flags);
    popover->setObjectName(QStringLiteral("popover"));
    popover->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    popover->installEventFilter(this);
    m_popover = popover;

    // The content gets its delegate before its view is requested below.
    if (auto *content = dynamic_cast<PopupsViewController *>(m_viewController.data()))
        content->setPopupDelegate(this);
    if (m_viewController) {
        QWidget *view = m_viewController->view();
        // A size set explicitly on the view wins; otherwise its size hint is used.
        const QSize size = view->testAttribute(Qt::WA_Resized) ? view->size() : view->sizeHint();
        // Changing the parent hides a widget, so the view has to be shown again afterwards.
        view->setParent(popover);
        layout->addWidget(view);
        view->show();
        popover->resize(size);
    }

    // Without a source view in a visible window there is nothing to anchor
    // to: the popover is kept but neither shown, announced nor monitored.
    QWidget *source = m_options.sourceView;
    if (!source || !source->window()->isVisible())
        return;

    // The rectangle is in the source view's own coordinates and defaults to the whole view. Only
    // its corner needs mapping to the screen, as the size stays the same.
    const QRectF local = rect.value_or(QRectF(source->rect()));
    const QRectF anchor(QPointF(source->mapToGlobal(local.topLeft().toPoint())), local.size());
    QRectF frame = frameBeside(anchor, QSizeF(popover->size()), m_options.preferredEdge);
    frame = frameFittedToMainScreen(frame);
    // Fitting to the screen affects only the position here; the popover keeps the size set above.
    popover->move(frame.topLeft().toPoint());
    popover->setProperty("arrowUp", m_options.preferredEdge == PopoverEdge::maxY);
    // Set before showing, so that a Hide event from here on counts as a close.
    m_open = true;
    popover->show();
    popover->raise();
    popover->activateWindow();

    if (m_options.title && !m_options.title->isEmpty()) {
        // The title is put in after translation, so a translation can place it anywhere: "Notes"
        // gives "Notes popup opened".
        QString text = QCoreApplication::translate("Popovers", "%@ popup opened");
        AccessibilityAnnouncer::announce(text.replace(QStringLiteral("%@"), *m_options.title));
    }

    if (m_popupType == PopoversStyle::appDefined) {
        // Clears the marker of an earlier show() before a new one is made.
        removeEscapeKeyMonitor();
        // Escape anywhere in the application closes the popover.
        m_escapeKeyMonitor = new QObject(this);
        qApp->installEventFilter(this);
    }
}

// The monitor object does nothing itself; its presence records that this object filters the
// application's events. The separate filter on the popover stays in place.
void Popovers::removeEscapeKeyMonitor()
{
    if (!m_escapeKeyMonitor)
        return;
    qApp->removeEventFilter(this);
    delete m_escapeKeyMonitor;
    m_escapeKeyMonitor = nullptr;
}

void Popovers::tintButton()
{
    m_tint.tint(m_options.tintButton, m_options.tintImage, m_options.tintColor);
}

void Popovers::untintButton()
{
    m_tint.untint(m_options.untintColor);
}

// Closing a visible popover already restores the button through popoverWillClose(). The call here
// covers a popover that was never shown, for which that method returns early.
void Popovers::closePopup()
{
    if (m_popover)
        m_popover->close();
    untintButton();
}

void Popovers::popoverWillClose()
{
    if (!m_open)
        return;
    // Cleared before the delegate is called, so a close triggered from within the delegate stops
    // at the test above. The delegate comes last and finds the button and the Escape filter
    // already reset.
    m_open = false;
    untintButton();
    removeEscapeKeyMonitor();
    if (PopupsWillCloseProtocol *delegate = willCloseDelegate())
        delegate->popupsWillClose();
}

bool Popovers::eventFilter(QObject *watched, QEvent *event)
{
    // A click outside, Escape and closePopup() all end in this event. Returning false lets the
    // popover process it as usual.
    if (watched == m_popover && event->type() == QEvent::Hide) {
        popoverWillClose();
        return false;
    }
    // The application filter also sees key events sent to window objects that are not widgets;
    // those are left to pass.
    if (m_escapeKeyMonitor && event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && isShown()) {
            m_popover->close();
            untintButton();
            // Consumes the key, so the Escape that closed the popover does not also act on the
            // focused widget.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pagemoor
