#pragma once

#include "tessellor/platform/local/PlatformAccount.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace tessellor {

class PlatformDatabase;

// Why an account could not be created.
class AccountError : public std::runtime_error
{
public:
    enum class Reason { invalidEmail = 0, emailTaken = 1, weakPassword = 2 };
    AccountError(Reason reason, const std::string &message)
        : std::runtime_error(message)
        , m_reason(reason)
    {
    }
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// The accounts of the local platform. Passwords arrive here already hashed
// (see PasswordHasher); nothing in this class sees one in the clear.
class AccountStore
{
public:
    static constexpr int kMinimumPasswordLength = 8;
    static constexpr int kMaximumPasswordLength = 1024;
    // How many catalogue books a new account holds from the start.
    static constexpr int kStarterBookCount = 4;

    explicit AccountStore(PlatformDatabase &db);

    // Throws AccountError for a malformed or taken address.
    void checkNewEmail(const QString &email) const;
    // Throws AccountError for a password that is too short or too long.
    static void checkPassword(const QString &password);

    // Creates the account and licenses its starter books; throws AccountError.
    PlatformAccount createAccount(const QString &email, const QByteArray &passwordHash);

    std::optional<PlatformAccount> findByEmail(const QString &email) const;
    std::optional<PlatformAccount> findById(const QString &id) const;
    // Stores a new hash of the password exactly as typed.
    void setPasswordHash(const QString &accountId, const QByteArray &passwordHash);

    // Licenses the starter books of the catalogue to `accountId`; returns how many were new.
    int grantStarterLicences(const QString &accountId);
    bool grantLicence(const QString &accountId, const QString &bookId);
    bool revokeLicence(const QString &accountId, const QString &bookId);

    static QString normalisedEmail(const QString &email);

private:
    PlatformDatabase &m_db;
};

} // namespace tessellor
