/*
 * Turns a brand's key text into raw bytes, rebuilds the text an appcast item was signed over, and
 * checks the signature with libsodium. verify() passes only when the library is ready, both sizes
 * fit and the signature matches.
 */
#include "app/shell/updates/UpdateSignature.h"

#include <sodium.h>

#include <mutex>

namespace pagemoor {

namespace UpdateSignature {

namespace {

bool sodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    // sodium_init() returns 1 when the library was already initialised, which is success too; only
    // a negative result is failure.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

} // namespace

std::optional<QByteArray> publicKeyFromText(const QString &text)
{
    const auto decoded
        = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != publicKeyBytes)
        return std::nullopt;
    return decoded.decoded;
}

QByteArray signedText(const AppcastItem &item)
{
    // Order, number and formatting of these lines are part of what is signed: any change makes
    // existing signatures fail.
    const QStringList lines = { QStringLiteral("pagemoor-update-1"),
                                item.version,
                                item.displayVersion,
                                item.url.toString(QUrl::FullyEncoded),
                                QString::number(item.length),
                                QString::fromLatin1(item.sha256.toHex()),
                                item.notes };
    return lines.join(QLatin1Char('\n')).toUtf8();
}

bool verify(const AppcastItem &item, const QByteArray &publicKey)
{
    // libsodium takes no length for key or signature and reads 32 and 64 bytes, so shorter arrays
    // must be turned away here.
    if (!sodiumReady() || publicKey.size() != publicKeyBytes || item.signature.size() != signatureBytes)
        return false;
    const QByteArray message = signedText(item);
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(item.signature.constData()),
                                       reinterpret_cast<const unsigned char *>(message.constData()),
                                       quint64(message.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

} // namespace UpdateSignature

} // namespace pagemoor
