#pragma once

#include "app/views/windows/DebugNSWindow.h"

#include <QList>
#include <functional>
#include <QPointer>

namespace pagemoor {

class EscapeDismissibleWindow;

// The window of sheets, tool-tips and popup windows: Escape first takes away
// its visible escape-dismissible child windows, is swallowed while a tool-tip
// shows, and otherwise closes the window. Closing goes through closeEvent(),
// so a window whose owner refuses to close stays open.
class EscapableWindow : public DebugNSWindow
{
    Q_OBJECT

public:
    explicit EscapableWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    ~EscapableWindow() override;

    // The visible EscapeDismissibleWindow children, in child order.
    QList<EscapeDismissibleWindow *> escapeDismissibleChildWindows() const;
    // Whether the Escape watcher is installed (from the first activation on).
    bool hasEscapeKeyMonitor() const { return !m_escapeKeyMonitor.isNull(); }

    // Asked before an Escape closes the window; false keeps it open.
    void setShouldCloseHandler(std::function<bool()> handler) { m_shouldClose = std::move(handler); }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class EscapeKeyMonitor;
    // The first stage of Escape; true when the key was consumed.
    bool handleEscapeMonitor();

    QPointer<QObject> m_escapeKeyMonitor;
    std::function<bool()> m_shouldClose;
};

} // namespace pagemoor
