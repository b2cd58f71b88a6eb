#pragma once

#include <QString>
#include <QVariantMap>

// A notification ready to post.
struct NotificationContent
{
    QString title;
    QString body;
    // Empty for a notification without an action.
    QString categoryIdentifier;
    // At most one entry: the action identifier and the book's identifier.
    QVariantMap userInfo;
    // A PNG file shown as the notification's image, or empty.
    QString attachmentPath;
};
