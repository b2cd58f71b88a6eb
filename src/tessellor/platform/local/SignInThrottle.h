#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace tessellor {

class PlatformDatabase;

// Slows down the guessing of a password: after a few wrong ones for an
// address, its next try waits, twice as long after each further wrong one, up
// to a limit. The count lives in the platform's store, so a restart does not
// clear it; a right password does. Addresses of no account count alike, so
// the wait tells nothing of which accounts exist.
class SignInThrottle
{
public:
    static constexpr int freeTries = 5;
    static constexpr std::chrono::seconds firstWait { 30 };
    static constexpr std::chrono::seconds longestWait { 30 * 60 };

    explicit SignInThrottle(PlatformDatabase &db);

    // How long `email` must still wait at `now` before it may try again; zero
    // when it may try now.
    std::chrono::milliseconds waitFor(const QString &email, const QDateTime &now) const;
    void recordFailure(const QString &email, const QDateTime &now);
    void recordSuccess(const QString &email);

private:
    PlatformDatabase &m_db;
};

} // namespace tessellor
