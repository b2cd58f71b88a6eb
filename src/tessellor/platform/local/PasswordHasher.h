#pragma once

#include <QByteArray>
#include <QString>

namespace tessellor {

// Argon2id password hashes in libsodium's self-describing text form. Both calls
// are slow on purpose (tens of milliseconds, tens of megabytes): call them off
// the GUI thread.
class PasswordHasher
{
public:
    // The encoded hash of `password`; throws std::runtime_error when memory runs out.
    static QByteArray hash(const QString &password);
    // Whether `password` matches `encodedHash`; false for a malformed hash.
    static bool verify(const QString &password, const QByteArray &encodedHash);
};

// Initialises libsodium once for the process; throws when it cannot.
void ensureSodium();

} // namespace tessellor
