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
    QDateTime createdAt;
};

} // namespace tessellor
