#pragma once

#include <QObject>

namespace tessellor {

// The account's events: sign-in, sign-out, a changed book list, changed
// licences. Emitted on the GUI thread; one sign-in or sign-out event for each
// completed sign-in or sign-out.
// The session holds one (Session::userEvents()).
class QNUserEventsMonitor : public QObject
{
    Q_OBJECT

public:
    explicit QNUserEventsMonitor(QObject *parent = nullptr) : QObject(parent) {}

Q_SIGNALS:
    void userDidSignIn();
    void userDidSignOut();
    void userBookListUpdated();
    void licenseInvalidated();
};

} // namespace tessellor
