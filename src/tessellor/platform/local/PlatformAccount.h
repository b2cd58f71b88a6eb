#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tessellor {

// One account of the local platform.
struct PlatformAccount
{
    QString id;
    QString email;
    QString firstName;
    QByteArray passwordHash;
    // False for an account made before sign-in forms were read one way: its
    // hash may hold "+" where a space was typed.
    bool passwordExact = true;
    QDateTime createdAt;
};

} // namespace tessellor
