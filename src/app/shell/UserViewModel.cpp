#include "app/shell/UserViewModel.h"

#include "tessellor/core/Session.h"

UserViewModel::UserViewModel(tessellor::Session &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    connect(&session, &tessellor::Session::userChanged, this, &UserViewModel::update);
    update();
}

void UserViewModel::update()
{
    const bool signedIn = m_session.user() != nullptr;
    if (signedIn != m_signedIn.value()) {
        m_signedIn.send(signedIn);
    }
}
