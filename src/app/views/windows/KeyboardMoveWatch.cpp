#include "app/views/windows/KeyboardMoveWatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace pagemoor {

KeyboardMoveWatch::KeyboardMoveWatch(QObject *parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

bool KeyboardMoveWatch::movedByPerson() const
{
    return m_pressed && QApplication::focusWidget() != m_focusAtPress;
}

bool KeyboardMoveWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: // a key that is a shortcut
    // A click reaches its window before the widget under it takes the keyboard.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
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
