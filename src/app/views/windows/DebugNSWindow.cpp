#include "app/views/windows/DebugNSWindow.h"

#include <QApplication>
#include <QMouseEvent>

namespace pagemoor {

DebugNSWindow::DebugNSWindow(QWidget *parent, Qt::WindowFlags flags) : QWidget(parent, flags | Qt::Window)
{
}

DebugNSWindow::~DebugNSWindow()
{
    if (m_filterInstalled)
        qApp->removeEventFilter(this);
}

bool DebugNSWindow::canBecomeKeyWindow() const
{
    return !windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && !testAttribute(Qt::WA_ShowWithoutActivating);
}

void DebugNSWindow::showEvent(QShowEvent *event)
{
    // The click rule needs every press meant for this window's widgets,
    // which reach the children first; an application filter sees them.
    if (!m_filterInstalled) {
        qApp->installEventFilter(this);
        m_filterInstalled = true;
    }
    QWidget::showEvent(event);
}

bool DebugNSWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !m_firstClickOnlyActivates || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *widget = static_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The title bar belongs to the window manager, so every press that
    // reaches a widget lies in the content area.
    if (mouse->button() != Qt::LeftButton || widget->window() != this || isActiveWindow())
        return QWidget::eventFilter(watched, event);
    raise();
    activateWindow();
    return true;
}

} // namespace pagemoor
