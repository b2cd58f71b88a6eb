#pragma once

#include "base/Reactive.h"

#include <QMetaObject>
#include <QObject>

#include <QCoroTask>

#include <functional>

namespace tessellor {
class Session;
}

// The least form of the application's one user view model: whether someone
// is signed in, following the session's user, and the quit request of its
// alerts.
class UserViewModel : public QObject
{
    Q_OBJECT

public:
    explicit UserViewModel(tessellor::Session &session, QObject *parent = nullptr);

    const base::CurrentValueSubject<bool> &signedIn() const { return m_signedIn; }
    std::function<void()> onUserDidRequestQuitApp;

    // Signs the account out; a failure is logged.
    QCoro::Task<> signOut();

private:
    void update();

    tessellor::Session &m_session;
    base::CurrentValueSubject<bool> m_signedIn { false };
};
