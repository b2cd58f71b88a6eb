#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

namespace pagemoor {

// A notification ready to post.
struct NotificationContent
{
    QString title;
    QString body;
    // Empty for a notification without an action.
    QString categoryIdentifier;
    // At most one entry: the action identifier and the book's identifier.
    QVariantMap userInfo;
    // The image shown with the notification (the book's cover, 64 × 64),
    // handed to the service with the notification itself; null for none.
    QImage image;
};

} // namespace pagemoor
