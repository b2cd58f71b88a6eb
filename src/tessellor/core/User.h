#pragma once

#include <QString>

#include <QCoroTask>

namespace tessellor {

// The person using the framework: the anonymous (per-installation) id, which
// names the store of device-wide user state, and the signed-in account's id,
// which names the account's store. The platform makes the user and puts it
// in the session on sign-in. Called on the GUI thread only.
class User
{
public:
    User(const QString &anonymousUserGuid, const QString &quenlowUserGuid);
    virtual ~User() = default;

    QString anonymousUserGuid() const { return m_anonymousUserGuid; }
    // Empty while no account is signed in.
    QString quenlowUserGuid() const { return m_quenlowUserGuid; }
    // The id under which analytics know this user (never a secret).
    virtual QString getAnalyticsIdentifier() const;

    // The address to open in place of the given one (for pages that need the
    // user's session). The local platform needs none and answers the address
    // unchanged; a platform with remote accounts overrides it. Never puts a
    // secret into the address. May throw TessellorError.
    virtual QCoro::Task<QString> getRedirect(QString to);

private:
    QString m_anonymousUserGuid;
    QString m_quenlowUserGuid;
};

} // namespace tessellor
