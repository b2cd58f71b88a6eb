/*
 * An application-wide event filter notes the focus widget at the first press, and movedByPerson()
 * compares it with the focus of the moment it is asked.
 */
#include "app/views/windows/KeyboardMoveWatch.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace pagemoor {

KeyboardMoveWatch::KeyboardMoveWatch(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool KeyboardMoveWatch::movedByPerson() const
{
    // A noted widget that has since been destroyed reads as null here, so focus on any other
    // widget then counts as moved.
    return m_pressed && QApplication::focusWidget() != m_focusAtPress;
}

void KeyboardMoveWatch::unlessMovedLater(QObject *context, int ms, std::function<void()> action,
                                         std::function<void()> whenMoved)
{
    auto *watch = new KeyboardMoveWatch(context);
    // With the watch as the timer's context and `context` as its parent, destroying `context`
    // first means neither callback runs.
    QTimer::singleShot(ms, watch, [watch, action = std::move(action), whenMoved = std::move(whenMoved)] {
        watch->deleteLater();
        if (!watch->movedByPerson())
            action();
        else if (whenMoved)
            whenMoved();
    });
}

bool KeyboardMoveWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key that is a shortcut
    // A click reaches its window before the widget under it takes the keyboard.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Later presses keep the first note: Tab from A to B and on to C still compares with A.
        if (!m_pressed) {
            m_pressed = true;
            m_focusAtPress = QApplication::focusWidget();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pagemoor
