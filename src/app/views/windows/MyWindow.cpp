/*
 * Turns window commands into signals and state changes: a merge only emits requests, leaving the
 * regrouping to connected slots, while full screen is switched through the window state.
 */
#include "app/views/windows/MyWindow.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/views/windows/MyWindowNotifications.h"

#include <QApplication>

namespace pagemoor {

MyWindow::MyWindow(QWidget *parent) : DebugNSWindow(parent)
{
}

void MyWindow::mergeAllWindows(QObject *sender)
{
    // The identifier starts out empty, so a window that was never given the document one asks for
    // itself alone.
    if (m_tabbingIdentifier != QLatin1String(documentTabbingIdentifier)) {
        emit mergeRequested(sender);
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *window = qobject_cast<MyWindow *>(widget);
        if (!window || !window->isLibWindow())
            continue;
        emit window->mergeRequested(sender);
        if (MyWindowNotifications *notifications = dependency<MyWindowNotificationsKey>())
            emit notifications->mergeAllWindowsDidComplete(window);
    }
}

void MyWindow::toggleFullScreen(QObject *)
{
    const auto text = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    PM_LOG(QStringLiteral("toggleFullScreen before: ") + text(isFullScreen()));
    // The exclusive or flips the full-screen bit alone, so a maximised window keeps its maximised
    // flag through both switches.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
    PM_LOG(QStringLiteral("toggleFullScreen after: ") + text(isFullScreen()));
}

} // namespace pagemoor
