#pragma once

#include <QObject>

namespace pagemoor {

class MyWindow;

// Application-wide notifications of the document windows, observed by the
// window-and-tab manager.
class MyWindowNotifications : public QObject
{
    Q_OBJECT

public:
    static MyWindowNotifications &shared();

signals:
    // "SecondaryWindowStateManager.mergeAllWindowsDidComplete": the library
    // window now hosts the single tab group.
    void mergeAllWindowsDidComplete(MyWindow *libraryWindow);
};

} // namespace pagemoor
