/*
 * Chooses the account's id for analytics, or the anonymous one while the account's is empty, and
 * gives redirect addresses back unchanged.
 */
#include "tessellor/core/User.h"

namespace tessellor {

User::User(const QString &anonymousUserGuid, const QString &quenlowUserGuid)
    : m_anonymousUserGuid(anonymousUserGuid)
    , m_quenlowUserGuid(quenlowUserGuid)
{
}

QString User::getAnalyticsIdentifier() const
{
    return m_quenlowUserGuid.isEmpty() ? m_anonymousUserGuid : m_quenlowUserGuid;
}

QCoro::Task<QString> User::getRedirect(QString to)
{
    co_return to;
}

} // namespace tessellor
