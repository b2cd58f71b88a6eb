/*
 * Keeps one database row per normalised address with its number of failures and the time until
 * which it is blocked. A caller asks waitFor() first, then calls recordFailure(), and calls
 * recordSuccess() if the password proves right. Time alone does not lower the count, so a wrong
 * try after a wait has passed brings a longer one.
 */
#include "tessellor/platform/local/SignInThrottle.h"

#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/PlatformDatabase.h"

#include <algorithm>

namespace tessellor {

SignInThrottle::SignInThrottle(PlatformDatabase &db)
    : m_db(db)
{
}

std::chrono::milliseconds SignInThrottle::waitFor(const QString &email, const QDateTime &now) const
{
    const QVariant until = m_db.scalar("SELECT blocked_until FROM sign_in_failures WHERE email = ?1",
                                       {AccountStore::normalisedEmail(email)});
    if (!until.isValid())
        return std::chrono::milliseconds(0);
    // A clock set back never makes the wait longer than the longest one.
    const qint64 left = std::min<qint64>(until.toLongLong() - now.toMSecsSinceEpoch(),
                                         std::chrono::milliseconds(longestWait).count());
    return std::chrono::milliseconds(std::max<qint64>(0, left));
}

void SignInThrottle::recordFailure(const QString &email, const QDateTime &now)
{
    const QString address = AccountStore::normalisedEmail(email);
    m_db.transaction([&] {
        // An address without a row reads as 0, so its first failure counts as 1. The transaction
        // keeps this read and the write below together, so no failure is lost.
        const int failures = m_db.scalar("SELECT failures FROM sign_in_failures WHERE email = ?1", {address}).toInt() + 1;
        qint64 wait = 0;
        if (failures >= freeTries) {
            // The 5th failure waits 30 seconds, the 6th 60 and the 10th 960. The 11th would wait
            // 1920 and is cut to 1800. The limit of 20 keeps the shift from overflowing at high
            // counts.
            const int doublings = std::min(failures - freeTries, 20);
            wait = std::min<qint64>(std::chrono::milliseconds(firstWait).count() << doublings,
                                    std::chrono::milliseconds(longestWait).count());
        }
        m_db.execute("INSERT INTO sign_in_failures (email, failures, blocked_until) VALUES (?1, ?2, ?3) "
                     "ON CONFLICT(email) DO UPDATE SET failures = excluded.failures, blocked_until = excluded.blocked_until",
                     {address, failures, now.toMSecsSinceEpoch() + wait});
    });
}

void SignInThrottle::recordSuccess(const QString &email)
{
    m_db.execute("DELETE FROM sign_in_failures WHERE email = ?1", {AccountStore::normalisedEmail(email)});
}

} // namespace tessellor
