#pragma once

#include "tessellor/platform/local/TokenClaims.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessellor {

// Issues and checks the platform's tokens: JSON Web Tokens signed with the
// installation's Ed25519 key ("EdDSA"). A token is accepted only with a valid
// signature of this key, this issuer, the expected audience and use, and a
// time inside its validity.
class TokenSigner
{
public:
    enum class Check {
        valid = 0,
        malformed = 1,
        badSignature = 2,
        expired = 3,
        wrongAudience = 4,
        wrongIssuer = 5,
        wrongUse = 6,
        notYetValid = 7,
    };

    static constexpr const char *kIssuer = "pagemoor-platform";

    // `secretKey` is an Ed25519 secret key (64 bytes); throws std::invalid_argument otherwise.
    explicit TokenSigner(QByteArray secretKey);

    static QByteArray generateSecretKey();

    QString issue(const TokenClaims &claims) const;
    // Checks `token` at `now`; fills `claims` only when valid.
    Check verify(const QString &token, const QString &expectedAudience, TokenClaims::Use expectedUse,
                 const QDateTime &now, TokenClaims *claims = nullptr) const;

    static QString describe(Check check);

private:
    QByteArray m_secretKey;
    QByteArray m_publicKey;
};

} // namespace tessellor
