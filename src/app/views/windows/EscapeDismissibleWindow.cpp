#include "app/views/windows/EscapeDismissibleWindow.h"

namespace pagemoor {

EscapeDismissibleWindow::EscapeDismissibleWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}

} // namespace pagemoor
