#include "app/shell/popups/PopupWindows.h"

#include "app/config/logging/FatalError.h"
#include "app/controls/images/ImageTint.h"
#include "app/shell/popups/PopupsViewController.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/containers/ViewController.h"
#include "app/views/windows/CanBecomeKeyEscapableWindow.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QSize contentSizeOf(QWidget *view)
{
    const QSize size = view->size();
    if (view->testAttribute(Qt::WA_Resized) && !size.isEmpty())
        return size;
    return view->sizeHint().expandedTo(view->minimumSize());
}

// Puts `view` as the only content of `window`, at its own size.
void placeContent(QWidget *window, QWidget *view)
{
    if (!window->layout()) {
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    const QSize size = contentSizeOf(view);
    if (view->parentWidget() != window) {
        view->setParent(window);
        window->layout()->addWidget(view);
    }
    view->show();
    window->resize(size);
}

} // namespace

PopupWindows::PopupWindows(ViewController *viewController, PopupWindowStyle style, Options options,
                           QObject *parent)
    : QObject(parent), m_viewController(viewController), m_popupType(style), m_options(std::move(options))
{
}

PopupWindows::~PopupWindows()
{
    // The content view belongs to its controller, not to the window: take it
    // out before the window goes, so that the controller can show it again.
    for (QWidget *window : {static_cast<QWidget *>(m_childWin.data()), static_cast<QWidget *>(m_window.data())}) {
        if (!window)
            continue;
        window->removeEventFilter(this);
        for (QWidget *content : window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (ViewController::controllerOf(content)) {
                content->hide();
                content->setParent(nullptr);
            }
        }
        window->hide();
        delete window;
    }
}

PopupsWillCloseProtocol *PopupWindows::willCloseDelegate() const
{
    return dynamic_cast<PopupsWillCloseProtocol *>(m_willCloseDelegate.data());
}

std::optional<QPointF> PopupWindows::centeredOrigin() const
{
    const std::optional<QRectF> screen = mainScreenFrame();
    if (!screen || !m_viewController)
        return std::nullopt;
    const QSizeF view = contentSizeOf(m_viewController->view());
    // Our y grows downwards: the top lies 200 below the screen's top. As on
    // the other platform, the screen's own origin is not added.
    return QPointF(screen->width() * 0.5 - view.width() * 0.5, 200.0);
}

void PopupWindows::makeWindow(bool hidesCloseButton, bool transparentTitlebar)
{
    if (!m_viewController)
        return;
    QWidget *view = m_viewController->view();

    Qt::WindowFlags flags = Qt::Tool;
    if (transparentTitlebar) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (!hidesCloseButton)
            flags |= Qt::WindowCloseButtonHint;
    }
    if (m_popupType == PopupWindowStyle::cornerPanel)
        flags |= Qt::WindowStaysOnTopHint;

    auto *window = new CanBecomeKeyEscapableWindow(nullptr, flags);
    window->setObjectName(QStringLiteral("popupWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (transparentTitlebar) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        window->setAutoFillBackground(false);
    }
    const QString title = m_options.title.value_or(QString());
    window->setWindowTitle(transparentTitlebar ? QString() : title);
    window->setAccessibleName(title);
    placeContent(window, view);
    window->installEventFilter(this);
    window->setShouldCloseHandler([this, guard = QPointer<PopupWindows>(this)] {
        // Escape or the close button: the window closes now, and the popup
        // finishes its own closing on the next turn.
        QTimer::singleShot(0, this, [guard] {
            if (guard) {
                guard->closeWindow();
                guard->untintButton();
            }
        });
        return true;
    });
    m_window = window;
}

void PopupWindows::show(bool hidesCloseButton, bool transparentTitlebar, std::optional<QPointF> origin)
{
    if (auto *content = dynamic_cast<PopupsViewController *>(m_viewController.data()))
        content->setPopupDelegate(this);

    if (!m_window) {
        if (!m_viewController)
            return;
        makeWindow(hidesCloseButton, transparentTitlebar);
        if (!m_window) {
            presentFatalError(QCoreApplication::translate("PopupWindows", "Fatal Error"),
                              QCoreApplication::translate("PopupWindows", "Can't create window"));
        }
    }

    if (origin) {
        const QSizeF size = m_options.initialFrame ? m_options.initialFrame->size() : QSizeF(m_window->size());
        const QRectF fitted = frameFittedToMainScreen(QRectF(*origin, size));
        if (m_options.initialFrame)
            m_window->setGeometry(fitted.toRect());
        else
            m_window->move(fitted.topLeft().toPoint());
    }

    if (m_popupType == PopupWindowStyle::childPopup) {
        QWidget *source = m_options.sourceView;
        QWidget *sourceWindow = source ? source->window() : nullptr;
        if (!sourceWindow || !sourceWindow->isVisible())
            return;
        if (m_window->parentWidget() != sourceWindow) {
            const QRect geometry = m_window->geometry();
            m_window->setParent(sourceWindow, m_window->windowFlags());
            m_window->setGeometry(geometry);
        }
    }

    // The window that had the keyboard gets it back when the popup closes with
    // it. One hidden already (another popup, closed as this one opens from
    // it) can take nothing back: the source view's window does.
    if (QWidget *active = QApplication::activeWindow(); active && active != m_window && active->isVisible())
        m_returnWindow = active;
    else if (QWidget *source = m_options.sourceView ? m_options.sourceView->window() : nullptr;
             source && source != m_window)
        m_returnWindow = source;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_closing = false;

    if (m_options.title && !m_options.title->isEmpty()) {
        const char *key = m_popupType == PopupWindowStyle::noTitleBar ? "%@ popup opened" : "%@ window opened";
        QString text = QCoreApplication::translate("PopupWindows", key);
        AccessibilityAnnouncer::announce(text.replace(QStringLiteral("%@"), *m_options.title));
    }
}

void PopupWindows::showPopup(std::optional<QPointF> origin)
{
    closeWindow();
    untintButton();
    tintButton();
    if (m_popupType != PopupWindowStyle::childPopup)
        show(true, true, origin);
    else if (m_options.initialFrame)
        show(false, true, m_options.initialFrame->topLeft());
    else
        show(false, false, centeredOrigin());
}

void PopupWindows::tintButton()
{
    m_tint.tint(m_options.tintButton, m_options.tintImage, m_options.tintColor);
}

void PopupWindows::untintButton()
{
    m_tint.untint(m_options.untintColor);
}

void PopupWindows::showAtKeyWindowTopRight(qreal xInset, qreal yInset)
{
    closeWindow();
    untintButton();
    tintButton();
    QWidget *anchor = nullptr;
    QWidget *first = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget == m_window || widget->windowType() == Qt::Popup
            || widget->windowType() == Qt::ToolTip)
            continue;
        if (!first)
            first = widget;
        if (widget->isActiveWindow()) {
            anchor = widget;
            break;
        }
    }
    if (!anchor)
        anchor = first;
    if (!anchor)
        return;
    // The popup's bottom edge lies yInset below the anchor's top edge and its
    // left edge xInset left of the anchor's right edge.
    const QRect k = anchor->frameGeometry();
    qreal height = 0;
    if (m_window)
        height = m_window->height();
    else if (m_viewController)
        height = contentSizeOf(m_viewController->view()).height();
    show(true, true, QPointF(k.x() + k.width() - xInset, k.y() + yInset - height));
}

std::pair<QWidget *, bool> PopupWindows::makeChildWindow(ViewController *controller, QWidget *firstResponder,
                                                         QPointF origin)
{
    auto *window = new CanBecomeKeyEscapableWindow(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window->setObjectName(QStringLiteral("popupChildWindow"));
    window->setAttribute(Qt::WA_TranslucentBackground);
    if (controller)
        placeContent(window, controller->view());
    if (firstResponder)
        firstResponder->setFocus(Qt::OtherFocusReason);
    const qreal flipX = m_window ? m_window->frameGeometry().left() : 0.0;
    const auto [frame, kept] = popupFrameFittedToMainScreen(QRectF(origin, QSizeF(window->size())), flipX);
    window->move(frame.topLeft().toPoint());
    return {window, kept};
}

bool PopupWindows::showChildWindow(ViewController *controller, QWidget *firstResponder, QPointF origin)
{
    if (m_childWin) {
        m_childWin->close();
        delete m_childWin.data();
    }
    const auto [window, kept] = makeChildWindow(controller, firstResponder, origin);
    m_childWin = window;
    window->show();
    window->raise();
    window->activateWindow();
    if (firstResponder)
        firstResponder->setFocus(Qt::OtherFocusReason);
    return kept;
}

void PopupWindows::closePopup()
{
    closeWindow();
    untintButton();
}

void PopupWindows::closeWindow()
{
    if (m_window && m_window->isVisible()) {
        giveKeysBack();
        m_window->hide(); // the Hide event runs windowWillClose()
    }
}

void PopupWindows::giveKeysBack()
{
    // While the popup still shows: once it is gone the display has put the
    // keyboard elsewhere, later than the window could ask for it back. A
    // popup closed right after it showed may not have heard yet that it has
    // the keyboard (the application still names the window before it, or
    // none): it gets the keyboard after all, and gives it back all the same.
    // A window the user went to meanwhile keeps it.
    if (!m_window || !m_returnWindow || !m_returnWindow->isVisible())
        return;
    QWidget *active = QApplication::activeWindow();
    if (!active || active == m_window || active == m_returnWindow)
        m_returnWindow->activateWindow();
}

void PopupWindows::scheduleClose()
{
    if (m_closing)
        return;
    m_closing = true;
    QTimer::singleShot(0, this, [guard = QPointer<PopupWindows>(this)] {
        if (!guard)
            return;
        guard->m_closing = false;
        guard->closeWindow();
        guard->untintButton();
    });
}

void PopupWindows::windowWillClose()
{
    m_viewController = nullptr;
    if (PopupsWillCloseProtocol *delegate = willCloseDelegate())
        delegate->popupsWillClose();
    if (m_childWin) {
        m_childWin->hide();
        m_childWin->deleteLater();
        m_childWin = nullptr;
    }
}

bool PopupWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Hide:
            if (!m_window->isMinimized())
                windowWillClose();
            break;
        case QEvent::Close:
            // Closing by itself (Escape, its close button): still on the screen.
            giveKeysBack();
            break;
        case QEvent::WindowDeactivate:
            // Menu-like popups close when another window takes focus; a
            // focus move into our own submenu does not count.
            if (m_popupType == PopupWindowStyle::noTitleBar && !m_neverResign && m_window->isVisible()) {
                QWidget *active = QApplication::activeWindow();
                if (!active || active != m_childWin)
                    scheduleClose();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pagemoor
