/*
 * Makes and checks tokens of three base64url parts joined by dots: header, payload and signature.
 * The constructor derives the public key from the secret key; issue() signs with the secret key
 * and verify() checks with the public one, and neither changes the object. verify() goes from the
 * token's form to its signature and then to its claims, and the first test that fails decides the
 * Check, which describe() turns into a sentence.
 */
#include "tessellor/platform/local/TokenSigner.h"

#include "tessellor/platform/local/PasswordHasher.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

#include <stdexcept>

namespace tessellor {

namespace {

// The URL alphabet without "=" padding, as JSON Web Tokens need. Writing and reading share these
// flags, so they must change together.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// Clocks of one machine agree; the leeway only absorbs rounding to whole seconds.
constexpr qint64 kLeewaySeconds = 5;

// issue() writes these words and verify() compares them, so changing one makes tokens already
// issued fail as wrongUse.
QString useName(TokenClaims::Use use)
{
    return use == TokenClaims::Use::session ? QStringLiteral("session") : QStringLiteral("access");
}

// Nullopt for bad base64, for bad JSON, and for JSON that is not an object, such as an array.
std::optional<QJsonObject> decodeJson(const QByteArray &part)
{
    // Without the abort flag Qt skips characters outside the alphabet, and a damaged part could
    // still decode.
    const auto decoded = QByteArray::fromBase64Encoding(part, kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

} // namespace

TokenSigner::TokenSigner(QByteArray secretKey)
    : m_secretKey(std::move(secretKey))
{
    ensureSodium();
    // Checked before the key is used: libsodium takes no length for it and reads 64 bytes whatever
    // the array holds.
    if (m_secretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw std::invalid_argument("a signing key has 64 bytes");
    m_publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char *>(m_publicKey.data()),
                                 reinterpret_cast<const unsigned char *>(m_secretKey.constData()));
}

// Only the secret key is returned, since the constructor can derive the public key from it again.
QByteArray TokenSigner::generateSecretKey()
{
    ensureSodium();
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, Qt::Uninitialized);
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, Qt::Uninitialized);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(publicKey.data()),
                        reinterpret_cast<unsigned char *>(secretKey.data()));
    return secretKey;
}

QString TokenSigner::issue(const TokenClaims &claims) const
{
    const QJsonObject header{{"alg", "EdDSA"}, {"typ", "JWT"}};
    // Times are cut to whole seconds. A claim set with another issuer is signed as it stands, but
    // verify() answers wrongIssuer for it.
    const QJsonObject payload{
        {"iss", claims.issuer.isEmpty() ? QString::fromLatin1(kIssuer) : claims.issuer},
        {"sub", claims.subject},
        {"email", claims.email},
        {"aud", claims.audience},
        {"use", useName(claims.use)},
        {"iat", claims.issuedAt.toSecsSinceEpoch()},
        {"exp", claims.expiresAt.toSecsSinceEpoch()},
        {"jti", claims.tokenId},
    };
    // The signature covers the encoded text, not the JSON, so verify() never has to reproduce key
    // order or spacing.
    const QByteArray signingInput = QJsonDocument(header).toJson(QJsonDocument::Compact).toBase64(kBase64Url) + '.'
        + QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(kBase64Url);
    QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
    crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(signingInput.constData()),
                         quint64(signingInput.size()),
                         reinterpret_cast<const unsigned char *>(m_secretKey.constData()));
    return QString::fromLatin1(signingInput + '.' + signature.toBase64(kBase64Url));
}

TokenSigner::Check TokenSigner::verify(const QString &token, const QString &expectedAudience,
                                       TokenClaims::Use expectedUse, const QDateTime &now,
                                       TokenClaims *claims) const
{
    // Bounds the work spent on a token before anything is split or decoded.
    if (token.size() > 8192)
        return Check::malformed;
    // A character outside Latin-1 becomes "?", which is not in the base64url alphabet, so its part
    // cannot decode.
    const QByteArray bytes = token.toLatin1();
    const QList<QByteArray> parts = bytes.split('.');
    if (parts.size() != 3)
        return Check::malformed;
    const auto header = decodeJson(parts[0]);
    // The algorithm is fixed here and not chosen by the token: a header with "none" or "HS256"
    // ends as malformed.
    if (!header || header->value("alg").toString() != QLatin1String("EdDSA"))
        return Check::malformed;
    const auto signature = QByteArray::fromBase64Encoding(parts[2], kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
    // The verify call takes no signature length and reads 64 bytes, so a shorter one must be
    // turned away first.
    if (!signature || signature.decoded.size() != crypto_sign_BYTES)
        return Check::malformed;
    const QByteArray signingInput = parts[0] + '.' + parts[1];
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature.decoded.constData()),
                                    reinterpret_cast<const unsigned char *>(signingInput.constData()),
                                    quint64(signingInput.size()),
                                    reinterpret_cast<const unsigned char *>(m_publicKey.constData()))
        != 0)
        return Check::badSignature;
    // The payload is parsed only once the signature matches, so none of the claims below is read
    // from an altered token.
    const auto payload = decodeJson(parts[1]);
    if (!payload)
        return Check::malformed;
    if (payload->value("iss").toString() != QLatin1String(kIssuer))
        return Check::wrongIssuer;
    // An absent "aud" reads as an empty string; without the first test it would match an empty
    // expected audience.
    if (expectedAudience.isEmpty() || payload->value("aud").toString() != expectedAudience)
        return Check::wrongAudience;
    if (payload->value("use").toString() != useName(expectedUse))
        return Check::wrongUse;
    const qint64 nowSecs = now.toSecsSinceEpoch();
    // A missing or non-numeric time reads as 0. For "exp" that means expired; for "iat" it passes
    // the test below.
    const qint64 exp = qint64(payload->value("exp").toDouble(0));
    const qint64 iat = qint64(payload->value("iat").toDouble(0));
    // The expiry second itself is already too late, and no leeway applies: with exp 1000, a token
    // holds at 999 and has expired at 1000.
    if (exp <= 0 || nowSecs >= exp)
        return Check::expired;
    // With now at 1000, an "iat" of 1005 is accepted and 1006 is not yet valid.
    if (iat > nowSecs + kLeewaySeconds)
        return Check::notYetValid;
    const QString subject = payload->value("sub").toString();
    if (subject.isEmpty())
        return Check::malformed;
    if (claims) {
        claims->issuer = payload->value("iss").toString();
        claims->subject = subject;
        claims->email = payload->value("email").toString();
        claims->audience = payload->value("aud").toString();
        claims->use = expectedUse;
        claims->issuedAt = QDateTime::fromSecsSinceEpoch(iat, Qt::UTC);
        claims->expiresAt = QDateTime::fromSecsSinceEpoch(exp, Qt::UTC);
        claims->tokenId = payload->value("jti").toString();
    }
    return Check::valid;
}

QString TokenSigner::describe(Check check)
{
    switch (check) {
    case Check::valid:
        return QStringLiteral("The token is valid.");
    case Check::malformed:
        return QStringLiteral("The token is not a platform token.");
    case Check::badSignature:
        return QStringLiteral("The token's signature does not match.");
    case Check::expired:
        return QStringLiteral("The token has expired.");
    case Check::wrongAudience:
        return QStringLiteral("The token was issued for another application.");
    case Check::wrongIssuer:
        return QStringLiteral("The token was issued by another platform.");
    case Check::wrongUse:
        return QStringLiteral("The token cannot be used for this.");
    case Check::notYetValid:
        return QStringLiteral("The token is not valid yet.");
    }
    // Reached only with a value outside the enum. Having no default label lets the compiler warn
    // when a new Check has no sentence.
    return {};
}

} // namespace tessellor
