#pragma once

#include "app/shell/notifications/MyNotificationCategories.h"
#include "app/shell/notifications/NotificationBook.h"
#include "app/shell/notifications/NotificationContent.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace pagemoor {

// Building and posting local notifications (finished downloads, new books,
// favourites, copies). Posting goes through LocalNotifications, which knows
// whether a notification service runs and takes actions only for the
// notifications the application sent.
namespace Notifications {

// Builds a notification, logs and announces it, and posts it about a second
// later; with a book (and not for appTextMsg) its cover, reduced to 64 × 64,
// is attached once loaded. Main thread.
void showNotification(MyNotificationCategories category, const QString &title,
                      const std::optional<QString> &details,
                      const std::shared_ptr<NotificationBook> &book = nullptr);

// The content showNotification() posts, without the cover.
NotificationContent makeContent(MyNotificationCategories category, const QString &title,
                                const std::optional<QString> &details,
                                const NotificationBook *book);

// Posts after one second.
void scheduleNotification(const NotificationContent &content);
// Attaches the image and posts; a null image posts without one. The image
// travels with the notification: no file is written for it.
void attachImage(const QImage &image, NotificationContent content);
// The cover as the notification shows it: stretched to exactly 64 × 64.
QImage thumbnail(const QImage &cover);

// Where posts go; the default hands them to LocalNotifications. Tests and
// other platforms may replace it (an empty function restores the default).
using Poster = std::function<void(const NotificationContent &)>;
void setPoster(Poster poster);

} // namespace Notifications

} // namespace pagemoor
