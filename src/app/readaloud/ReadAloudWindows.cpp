/*
 * Builds the read-aloud bar window and the settings window on request, and undoes what depends on
 * them when they close. Both open methods first ask the matching lookup, which needs window and
 * controller alive, and build a new pair only when it finds none. The new window then owns its
 * controller, while this object keeps guarded pointers that turn null on deletion. A close arrives
 * through the event filter, and windowWillClose() clears the pointers before any clean-up, so a
 * lookup made during that clean-up already finds nothing.
 */
#include "app/readaloud/ReadAloudWindows.h"

#include "app/readaloud/ReadAloudCoordinator.h"
#include "app/readaloud/ReadAloudPreferencesViewController.h"
#include "app/readaloud/TTSControlViewController.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/views/basic/BasicView.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace pagemoor {

namespace {

// A floating window of read aloud: above the other windows, never one of
// the document windows' tabs, not resizable, its content its only child.
QWidget *floatingWindow(const QString &name, const QString &title, QWidget *content)
{
    auto *window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
    window->setObjectName(name);
    // Closing also deletes the window and the controller parented to it. Qt deletes only after the
    // close event has been handled, so windowWillClose() can still call into the controller.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Holds the window at its content's size hint and follows the hint when it changes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
    return window;
}

void bringForward(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

ReadAloudWindows::ReadAloudWindows(QObject *parent) : QObject(parent) { }

ReadAloudWindows::~ReadAloudWindows()
{
    for (QWidget *window : { m_barWindow.data(), m_preferencesWindow.data() }) {
        if (window) {
            // With the filter gone, a close event sent while the window is torn down no longer
            // reaches windowWillClose(), so destruction neither turns read aloud off nor touches
            // the bar's controls.
            window->removeEventFilter(this);
            delete window;
        }
    }
}

// A given parent may be any widget, since its top-level window is taken; without one the active
// window is preferred. On null the callers skip placement and leave the position to the platform.
QWidget *ReadAloudWindows::referenceWindow(QWidget *parentWindow)
{
    if (parentWindow)
        return parentWindow->window();
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && window->isWindow() && !(window->windowFlags() & Qt::Tool))
            return window;
    }
    return nullptr;
}

TTSControlViewController *ReadAloudWindows::existingTTSControlViewController(bool bringToFront)
{
    if (!m_barWindow || !m_bar)
        return nullptr;
    if (bringToFront) {
        bringForward(m_barWindow);
        m_bar->focusPlayPauseButton();
    }
    return m_bar;
}

TTSControlViewController *ReadAloudWindows::openTTSControlWindow(QWidget *parentWindow)
{
    if (TTSControlViewController *open = existingTTSControlViewController(true))
        return open;
    auto *bar = new TTSControlViewController;
    QWidget *content = bar->view();
    QWidget *window = floatingWindow(
        QStringLiteral("readAloudBarWindow"),
        localizedKey("ReadAloudWindows", "tts_controls_title", "Read Aloud"), content);
    window->setMinimumSize(250, 60);
    // The controller goes with its window.
    bar->setParent(window);
    window->installEventFilter(this);
    m_barWindow = window;
    m_bar = bar;
    // The width must be settled before it is used for centring. With a reference frame at left
    // 100, top 50 and 1000 wide, center().x() is 599, so a 300 wide bar goes to x 449, y 130.
    window->adjustSize();
    if (QWidget *reference = referenceWindow(parentWindow)) {
        const QRect frame = reference->frameGeometry();
        window->move(frame.center().x() - window->width() / 2, frame.top() + 80);
    }
    bringForward(window);
    return bar;
}

ReadAloudPreferencesViewController *ReadAloudWindows::existingReadAloudPreferencesViewController()
{
    if (!m_preferencesWindow || !m_preferences)
        return nullptr;
    bringForward(m_preferencesWindow);
    return m_preferences;
}

ReadAloudPreferencesViewController *
ReadAloudWindows::openReadAloudPreferencesWindow(QWidget *parentWindow)
{
    if (ReadAloudPreferencesViewController *open = existingReadAloudPreferencesViewController())
        return open;
    auto *preferences = new ReadAloudPreferencesViewController;
    // Set before view() is called below, so code that builds the content can already reach this
    // object.
    preferences->windowController = this;
    QWidget *window = floatingWindow(
        QStringLiteral("readAloudPreferencesWindow"),
        localizedKey("ReadAloudWindows", "read_aloud_settings_screen_title", "Read Aloud Settings"),
        preferences->view());
    preferences->setParent(window);
    window->installEventFilter(this);
    m_preferencesWindow = window;
    m_preferences = preferences;
    window->adjustSize();
    if (QWidget *reference = referenceWindow(parentWindow)) {
        const QRect frame = reference->frameGeometry();
        QPoint origin(frame.center().x() - window->width() / 2, frame.top() + 24);
        // Kept inside the screen.
        if (QScreen *screen = reference->screen()) {
            const QRect available = screen->availableGeometry();
            // Left and top are raised first and the right edge is checked last, so the right edge
            // decides if both cannot be met. With an available area from 0 to 1919, a 500 wide
            // window starts at 1419 at most.
            origin.setX(std::max(origin.x(), available.left()));
            origin.setY(std::max(origin.y(), available.top()));
            if (origin.x() + window->width() > available.right())
                origin.setX(available.right() - window->width());
        }
        window->move(origin);
    }
    bringForward(window);
    return preferences;
}

ReadAloudMenuTarget *ReadAloudWindows::menuTargetOf(const QWidget *window) const
{
    if (!window)
        return nullptr;
    if (window == m_barWindow && m_bar)
        return m_bar;
    if (window == m_preferencesWindow && m_preferences)
        return m_preferences;
    return nullptr;
}

// Acts before the window handles its own close event and does not consume it, so the close goes on
// as usual.
bool ReadAloudWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Close) {
        if (auto *window = qobject_cast<QWidget *>(watched))
            windowWillClose(window);
    }
    return QObject::eventFilter(watched, event);
}

void ReadAloudWindows::windowWillClose(QWidget *window)
{
    if (window == m_barWindow) {
        TTSControlViewController *bar = m_bar;
        // Cleared before turnOff(), whose listeners may ask for the open bar or close it again; a
        // second close event then matches no window here.
        m_barWindow = nullptr;
        m_bar = nullptr;
        // What the bar's coordinator's turnOffReadAloud() does, but for
        // closing the window, which closes already.
        if (bar)
            bar->turnOff();
        // This close re-enters windowWillClose() for the settings window, which may still call
        // setControlsEnabled() on the bar. The bar is alive then, because its window is deleted
        // only after this handler returns.
        if (m_preferencesWindow)
            m_preferencesWindow->close();
        return;
    }
    if (window == m_preferencesWindow) {
        ReadAloudPreferencesViewController *preferences = m_preferences;
        m_preferencesWindow = nullptr;
        m_preferences = nullptr;
        if (preferences)
            preferences->releaseTabs();
        if (preferences && preferences->ttsControlViewController)
            preferences->ttsControlViewController->setControlsEnabled(true);
    }
}

} // namespace pagemoor
