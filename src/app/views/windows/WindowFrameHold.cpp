#include "app/views/windows/WindowFrameHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace pagemoor {

namespace {

// The hold a window is under, on the window itself.
constexpr const char *holdProperty = "_pagemoorFrameHold";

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
        earlier->release();
    }
    window->setProperty(holdProperty, QVariant::fromValue(static_cast<QObject *>(this)));
    window->installEventFilter(this);
    m_handle->installEventFilter(this);
    QCoreApplication::instance()->installEventFilter(this);
    m_longest.setSingleShot(true);
    connect(&m_longest, &QTimer::timeout, this, &WindowFrameHold::release);
    m_longest.start(longestMs);
}

WindowFrameHold::~WindowFrameHold() { release(); }

void WindowFrameHold::release()
{
    m_longest.stop();
    for (const QMetaObject::Connection &watch : std::as_const(m_frameWatches))
        disconnect(watch);
    m_frameWatches.clear();
    QCoreApplication::instance()->removeEventFilter(this);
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
    QList<QQuickWindow *> scenes;
    if (view) {
        for (QQuickWidget *quick : view->findChildren<QQuickWidget *>()) {
            if (quick->isVisible() && quick->quickWindow())
                scenes.append(quick->quickWindow());
        }
    }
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
        // Drawn by the window at once, whatever is held: what the display
        // lost is there again.
        if (watched == m_handle && m_exposes == Exposes::end)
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
        release();
        break;
    default:
        break;
    }
    return false;
}

} // namespace pagemoor
