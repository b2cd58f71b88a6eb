#include "app/views/windows/KeyboardKeeper.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pagemoor {

KeyboardKeeper::KeyboardKeeper(QObject *parent) : QObject(parent) {}

void KeyboardKeeper::keep(QWidget *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_justDeactivated = false;
    m_regainKeys = false;
    if (window)
        window->installEventFilter(this);
}

bool KeyboardKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::WindowDeactivate:
        // A native window that goes deactivates first, in the same call: a
        // deactivation that is still this turn's when the native window goes
        // took the keyboard with it.
        m_justDeactivated = true;
        QTimer::singleShot(0, this, [this] { m_justDeactivated = false; });
        break;
    case QEvent::WinIdChange:
        if (!m_window->internalWinId()) {
            m_regainKeys = m_justDeactivated;
        } else if (m_regainKeys) {
            m_regainKeys = false;
            // Not mapped yet: the window system activates it once it is.
            m_window->activateWindow();
            emit keyboardKept();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pagemoor
