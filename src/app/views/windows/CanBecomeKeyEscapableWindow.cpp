#include "app/views/windows/CanBecomeKeyEscapableWindow.h"

namespace pagemoor {

CanBecomeKeyEscapableWindow::CanBecomeKeyEscapableWindow(QWidget *parent, Qt::WindowFlags flags)
    : EscapableWindow(parent, (flags | Qt::Window) & ~Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void CanBecomeKeyEscapableWindow::showEvent(QShowEvent *event)
{
    EscapableWindow::showEvent(event);
    activateWindow();
}

} // namespace pagemoor
