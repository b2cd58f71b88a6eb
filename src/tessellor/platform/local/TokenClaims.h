#pragma once

#include <QDateTime>
#include <QString>

namespace tessellor {

// What a platform token says: who it is for, which application may use it,
// and how long it holds.
struct TokenClaims
{
    enum class Use { access = 0, session = 1 };

    QString issuer;
    QString subject; // the account id
    QString email;
    QString audience; // the application's return address
    Use use = Use::access;
    QDateTime issuedAt;
    QDateTime expiresAt;
    QString tokenId;
};

} // namespace tessellor
