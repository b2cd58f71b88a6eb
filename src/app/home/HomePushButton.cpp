/*
 * A fresh, unmodified Return press clicks the button at once; auto-repeats and other keys go to
 * QPushButton's own handling.
 */
#include "app/home/HomePushButton.h"

#include <QKeyEvent>

namespace pagemoor {

void HomePushButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && event->modifiers() == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

} // namespace pagemoor
