#pragma once

#include "app/config/dependencies/RootServiceKey.h"

#include <QObject>

namespace pagemoor {

class MyWindow;

// Application-wide notifications of the document windows, observed by the
// window-and-tab manager. The composition root makes them and installs them
// in the container (MyWindowNotificationsKey).
class MyWindowNotifications : public QObject
{
    Q_OBJECT

signals:
    // "SecondaryWindowStateManager.mergeAllWindowsDidComplete": the library
    // window now hosts the single tab group.
    void mergeAllWindowsDidComplete(MyWindow *libraryWindow);
};

using MyWindowNotificationsKey = RootServiceKey<MyWindowNotifications>;

} // namespace pagemoor
