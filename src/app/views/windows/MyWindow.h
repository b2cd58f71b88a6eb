#pragma once

#include "app/views/windows/DebugNSWindow.h"

namespace pagemoor {

// A document window: the library window and the windows that open beside
// it. Never takes part in session restoration. "Merge All Windows" gathers
// the document windows into the library window's tab group; the tab host of
// the window manager does the merging on mergeRequested.
class MyWindow : public DebugNSWindow
{
    Q_OBJECT

public:
    static constexpr const char *documentTabbingIdentifier = "MyDocumentWindow";
    static constexpr const char *mergeAllWindowsDidCompleteName =
        "SecondaryWindowStateManager.mergeAllWindowsDidComplete";

    explicit MyWindow(QWidget *parent = nullptr);

    bool isLibWindow() const { return m_isLibWindow; }
    void setLibWindow(bool on) { m_isLibWindow = on; }

    QString tabbingIdentifier() const { return m_tabbingIdentifier; }
    void setTabbingIdentifier(const QString &identifier) { m_tabbingIdentifier = identifier; }

    // Always false, whoever asks.
    bool isRestorable() const { return false; }
    void setRestorable(bool) {}

    // The Window menu's merge: around this window when it is no document
    // window; otherwise around every library window, each followed by
    // mergeAllWindowsDidComplete.
    virtual void mergeAllWindows(QObject *sender = nullptr);
    // Toggles full screen, logging the state before and after.
    virtual void toggleFullScreen(QObject *sender = nullptr);

signals:
    // The tab group of this window is to take in every other document window.
    void mergeRequested(QObject *sender);

private:
    bool m_isLibWindow = false;
    QString m_tabbingIdentifier;
};

} // namespace pagemoor
