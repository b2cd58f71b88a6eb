#include "app/views/windows/EscapableWindow.h"

#include "app/views/windows/EscapeDismissibleWindow.h"
#include "app/views/windows/ScreenPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>

namespace pagemoor {

// Sees every key press of the application before the focused widget does,
// so Escape reaches the window even inside a text field. Holds its window
// weakly and passes everything on once the window is gone.
class EscapeKeyMonitor : public QObject
{
public:
    explicit EscapeKeyMonitor(EscapableWindow *window) : m_window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || static_cast<QWidget *>(watched)->window() != m_window)
            return false;
        return m_window->handleEscapeMonitor();
    }

private:
    QPointer<EscapableWindow> m_window;
};

EscapableWindow::EscapableWindow(QWidget *parent, Qt::WindowFlags flags) : DebugNSWindow(parent, flags)
{
}

EscapableWindow::~EscapableWindow()
{
    delete m_escapeKeyMonitor.data();
}

QList<EscapeDismissibleWindow *> EscapableWindow::escapeDismissibleChildWindows() const
{
    QList<EscapeDismissibleWindow *> result;
    for (QObject *child : children()) {
        auto *window = qobject_cast<EscapeDismissibleWindow *>(child);
        if (window && window->isWindow() && window->isVisible())
            result.append(window);
    }
    return result;
}

bool EscapableWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_escapeKeyMonitor.isNull()) {
        auto *monitor = new EscapeKeyMonitor(this);
        qApp->installEventFilter(monitor);
        m_escapeKeyMonitor = monitor;
    }
    return DebugNSWindow::event(event);
}

bool EscapableWindow::handleEscapeMonitor()
{
    const QList<EscapeDismissibleWindow *> children = escapeDismissibleChildWindows();
    if (!children.isEmpty()) {
        for (EscapeDismissibleWindow *child : children)
            child->hide();
        return true;
    }
    // The window stays while a tool-tip shows; Escape takes the tool-tip.
    return isToolTipPanelVisible();
}

void EscapableWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    DebugNSWindow::keyPressEvent(event);
}

void EscapableWindow::closeEvent(QCloseEvent *event)
{
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    DebugNSWindow::closeEvent(event);
}

} // namespace pagemoor
