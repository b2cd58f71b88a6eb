#pragma once

#include <QObject>

namespace tessellor {

// The account's events: sign-in, sign-out, a changed book list, changed
// licences. Emitted on the GUI thread; one sign-in or sign-out event for each
// completed sign-in or sign-out.
class QNUserEventsMonitor : public QObject
{
    Q_OBJECT

public:
    static QNUserEventsMonitor &shared();

Q_SIGNALS:
    void userDidSignIn();
    void userDidSignOut();
    void userBookListUpdated();
    void licenseInvalidated();

private:
    QNUserEventsMonitor() = default;
};

} // namespace tessellor
