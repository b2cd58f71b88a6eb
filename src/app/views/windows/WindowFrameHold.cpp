#include "app/views/windows/WindowFrameHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <utility>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace pagemoor {

namespace {

// The hold a window is under, on the window itself.
constexpr const char *holdProperty = "_pagemoorFrameHold";

// The scenes of the Qt Quick views shown inside `view` (a web page's view).
QList<QQuickWindow *> scenesOf(QWidget *view)
{
    QList<QQuickWindow *> scenes;
    if (!view)
        return scenes;
    for (QQuickWidget *quick : view->findChildren<QQuickWidget *>()) {
        if (quick->isVisible() && quick->quickWindow())
            scenes.append(quick->quickWindow());
    }
    return scenes;
}

} // namespace

WindowFrameHold::WindowFrameHold(QWidget *window, int longestMs, QObject *parent, Exposes exposes)
    : QObject(parent)
    , m_exposes(exposes)
{
    if (!window || !window->isWindow() || !window->isVisible() || !window->windowHandle()
        || !window->windowHandle()->isExposed())
        return;
    m_window = window;
    m_handle = window->windowHandle();
    // A window held already is held on by this hold: the frame the earlier
    // one kept comes when this one ends, not in between.
    if (auto *earlier = dynamic_cast<WindowFrameHold *>(window->property(holdProperty).value<QObject *>());
        earlier && earlier->m_window == window) {
        m_frameAsked = std::exchange(earlier->m_frameAsked, false);
        m_repeatedExposes = std::exchange(earlier->m_repeatedExposes, 0);
        earlier->release();
    }
#if QT_CONFIG(xcb)
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        // A request's number marks where the hold began in the display's
        // stream of events; its reply is not needed.
        xcb_connection_t *connection = x11->connection();
        const xcb_get_input_focus_cookie_t marker = xcb_get_input_focus(connection);
        xcb_discard_reply(connection, marker.sequence);
        m_heldFromRequest = quint16(marker.sequence);
        m_watchesTheDisplay = true;
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
#endif
    window->setProperty(holdProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    window->installEventFilter(this);
    m_handle->installEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
    m_longest.setSingleShot(true);
    connect(&m_longest, &QTimer::timeout, this, &WindowFrameHold::release);
    m_longest.start(longestMs);
    // The key or the click being handled as the hold began is not the
    // person's next one: a widget passes a key it ignores on to its parents
    // (a line edit its Return, for a dialog's default button) after its
    // handler made the hold.
    QMetaObject::invokeMethod(this, [this] { m_inputEnds = true; }, Qt::QueuedConnection);
}

WindowFrameHold::~WindowFrameHold() { release(); }

void WindowFrameHold::release()
{
    m_longest.stop();
    for (const QMetaObject::Connection &watch : std::as_const(m_frameWatches))
        disconnect(watch);
    m_frameWatches.clear();
    QCoreApplication::instance()->removeEventFilter(this);
    if (std::exchange(m_watchesTheDisplay, false))
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    QPointer<QWidget> window = m_window;
    m_window = nullptr;
    auto ended = std::exchange(m_ended, nullptr);
    if (window) {
        window->removeEventFilter(this);
        if (window->property(holdProperty).value<QObject *>() == this)
            window->setProperty(holdProperty, QVariant());
        // The window's dirty parts were kept; one frame draws them all. (The
        // window takes no other request for a frame until this one is handled.)
        if (m_frameAsked)
            QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
    m_frameAsked = false;
    m_repeatedExposes = 0;
    if (ended)
        ended();
}

void WindowFrameHold::whenEnded(std::function<void()> ended)
{
    if (!m_window) {
        if (ended)
            ended();
        return;
    }
    m_ended = std::move(ended);
}

void WindowFrameHold::releaseAfterNextFrameOf(QWidget *view, int longestMs)
{
    if (!m_window)
        return;
    const QList<QQuickWindow *> scenes = scenesOf(view);
    if (scenes.isEmpty()) {
        release();
        return;
    }
    for (QQuickWindow *scene : std::as_const(scenes))
        m_frameWatches.append(
            connect(scene, &QQuickWindow::afterRendering, this, &WindowFrameHold::release, Qt::QueuedConnection));
    if (m_longest.remainingTime() < 0 || m_longest.remainingTime() > longestMs)
        m_longest.start(longestMs);
}

void WindowFrameHold::countFramesOf(QWidget *view)
{
    if (!m_window)
        return;
    for (QQuickWindow *scene : scenesOf(view))
        m_frameWatches.append(connect(scene, &QQuickWindow::afterRendering, this, [this] { ++m_framesCounted; }));
}

bool WindowFrameHold::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window)
        return false;
    switch (event->type()) {
    case QEvent::UpdateRequest:
        if (watched == m_window) {
            m_frameAsked = true;
            return true;
        }
        break;
    case QEvent::Expose:
        if (watched != m_handle)
            break;
        // The display lost nothing: the window was drawn as it came on the
        // screen, after the X server sent this.
        if (m_repeatedExposes > 0 && m_handle->isExposed()) {
            --m_repeatedExposes;
            return true;
        }
        // Drawn by the window at once, whatever is held: what the display
        // lost is there again.
        if (m_exposes == Exposes::end)
            release();
        break;
    case QEvent::Show:
        if (m_exposes == Exposes::drawAndHoldOn && watched != m_window && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow())
            release();
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        if (m_inputEnds)
            release();
        break;
    default:
        break;
    }
    return false;
}

bool WindowFrameHold::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
#if QT_CONFIG(xcb)
    if (!m_window || !m_handle || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_EXPOSE)
        return false;
    const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
    if (expose->window != m_handle->winId())
        return false;
    // An event carries the number of the last request the server had done
    // as it sent it (the low 16 bits, hence the signed difference).
    const bool beforeTheHold = qint16(quint16(expose->sequence - m_heldFromRequest)) < 0;
    // The window was on the screen and drawn as the hold began: an expose of
    // all of it sent before then is the one of its coming on the screen. (A
    // part uncovered by another window is one the display lost.)
    const qreal ratio = m_handle->devicePixelRatio();
    const QRect exposed(qRound(expose->x / ratio), qRound(expose->y / ratio), qRound(expose->width / ratio),
                        qRound(expose->height / ratio));
    if (beforeTheHold && expose->count == 0 && exposed.contains(QRect(QPoint(), m_handle->size())))
        ++m_repeatedExposes;
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}

} // namespace pagemoor
