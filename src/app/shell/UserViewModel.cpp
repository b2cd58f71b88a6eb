/*
 * Mirrors the session's user as a signed-in flag: the constructor and the userChanged signal both
 * run update(), which publishes changes, while signOut() goes through the session's user service.
 */
#include "app/shell/UserViewModel.h"

#include "app/config/LogFunction.h"
#include "tessellor/core/Session.h"
#include "tessellor/platform/UserService.h"

UserViewModel::UserViewModel(tessellor::Session &session, QObject *parent)
    : QObject(parent), m_session(session)
{
    connect(&session, &tessellor::Session::userChanged, this, &UserViewModel::update);
    update();
}

void UserViewModel::update()
{
    const bool signedIn = m_session.user() != nullptr;
    // Sends on a change alone, so a switch from one user straight to another stays silent.
    if (signedIn != m_signedIn.value()) {
        m_signedIn.send(signedIn);
    }
}

QCoro::Task<> UserViewModel::signOut()
{
    const auto service = m_session.userService();
    if (!service)
        co_return;
    try {
        co_await service->signOut();
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("⚠️ Unable to sign out: ") + QString::fromUtf8(error.what()));
    }
}
