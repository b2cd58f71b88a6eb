/*
 * Builds a frameless tool window that appears without activating or accepting focus.
 */
#include "app/views/EscapeDismissibleWindow.h"

EscapeDismissibleWindow::EscapeDismissibleWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
}
