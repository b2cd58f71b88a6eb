/*
 * Turns passwords into self-contained hash strings and checks passwords against them; both paths
 * first go through one process-wide libsodium initialisation.
 */
#include "tessellor/platform/local/PasswordHasher.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace tessellor {

void ensureSodium()
{
    static std::once_flag once;
    static bool ok = false;
    // sodium_init returns 1 when the library was already set up, so only a negative result is a
    // failure. The outcome is kept, so later calls throw as well.
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

QByteArray PasswordHasher::hash(const QString &password)
{
    ensureSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return QByteArray(out);
}

bool PasswordHasher::verify(const QString &password, const QByteArray &encodedHash)
{
    ensureSodium();
    // crypto_pwhash_STRBYTES counts the terminating zero, so the text itself must be shorter.
    if (encodedHash.isEmpty() || encodedHash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray utf8 = password.toUtf8();
    const QByteArray terminated = encodedHash + '\0';
    return crypto_pwhash_str_verify(terminated.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

} // namespace tessellor
