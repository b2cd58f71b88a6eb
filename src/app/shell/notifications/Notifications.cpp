/*
 * Builds notification content, announces it and posts it after a delay, with the book's cover
 * where there is one. showNotification() either schedules the content directly or starts
 * attachCover(), which loads and shrinks the image and then normally joins the same timer. The
 * internal post() ends both routes, giving the content to the replacement poster if one is set and
 * otherwise to the LocalNotifications found in the container.
 */
#include "app/shell/notifications/Notifications.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/settings/ConfigResources.h"
#include "app/shell/notifications/LocalNotifications.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNImage.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace pagemoor {

namespace {

// Returned by reference so that setPoster() can assign to it. Being local to the function, it is
// constructed on first use.
Notifications::Poster &customPoster()
{
    static Notifications::Poster poster;
    return poster;
}

void post(const NotificationContent &content)
{
    if (customPoster()) {
        customPoster()(content);
        return;
    }
    // Only the value is passed on: {"openbook": "b1"} becomes "b1", and the key is found again
    // from the category when the action comes back. first() needs a non-empty map, hence the test.
    const QString fqid
        = content.userInfo.isEmpty() ? QString() : content.userInfo.first().toString();
    // With no LocalNotifications in the container the notification is dropped silently.
    if (LocalNotifications *notifications = dependency<LocalNotificationsKey>())
        notifications->post(content.title, content.body, content.categoryIdentifier, fqid, content.image);
}

// Both parameters are taken by value because the coroutine can outlive its caller. Holding `book`
// also keeps alive the loadCover closure, whose captures the suspended loader still uses.
QCoro::Task<> attachCover(NotificationContent content, std::shared_ptr<NotificationBook> book)
{
    std::optional<QByteArray> cover;
    if (book->loadCover)
        cover = co_await book->loadCover();
    QImage image;
    if (!cover) {
        ConfigResources::ensureLoaded();
        image = QImage(QStringLiteral(":/images/default-cover.png"));
    } else {
        image = QImage::fromData(*cover);
        // Bytes that do not decode as an image do not get the default cover; the content is posted
        // at once, without an image or the delay.
        if (image.isNull()) {
            post(content);
            co_return;
        }
    }
    // A null image is passed on as it is, since thumbnail() would turn it into a transparent 64 ×
    // 64 square that counts as an image.
    Notifications::attachImage(image.isNull() ? image : Notifications::thumbnail(image),
                               std::move(content));
}

} // namespace

// A null book gives null, which showNotification() treats as having no book. The loader captures
// the shared pointer, so the book lives at least as long as the loader.
std::shared_ptr<NotificationBook>
NotificationBook::fromBook(const std::shared_ptr<tessellor::Book> &book)
{
    if (!book)
        return nullptr;
    auto result = std::make_shared<NotificationBook>();
    result->fqid = book->id();
    result->loadCover = [book]() -> QCoro::Task<std::optional<QByteArray>> {
        try {
            const std::shared_ptr<tessellor::QNImage> cover = co_await book->loadCover();
            if (cover)
                co_return cover->getPNGData();
        } catch (const std::exception &) {
            // An unreadable book shows the default cover.
        }
        co_return std::nullopt;
    };
    return result;
}

namespace Notifications {

// The action depends on both category and book. openBook and downloadBook need a book to get one,
// favoriteAdded gets its category either way but no userInfo, and the two text categories have
// none.
NotificationContent makeContent(MyNotificationCategories category, const QString &title,
                                const std::optional<QString> &details, const NotificationBook *book)
{
    NotificationContent content;
    content.title = title;
    content.body = details.value_or(QString());
    if (book) {
        switch (category) {
        case MyNotificationCategories::downloadBook:
            content.categoryIdentifier
                = QString::fromLatin1(LocalNotifications::downloadBookCategory);
            content.userInfo.insert(QStringLiteral("downloadbook"), book->fqid);
            break;
        case MyNotificationCategories::favoriteAdded:
            content.categoryIdentifier
                = QString::fromLatin1(LocalNotifications::showFavoritesCategory);
            break;
        case MyNotificationCategories::openBook:
            content.categoryIdentifier = QString::fromLatin1(LocalNotifications::openBookCategory);
            content.userInfo.insert(QStringLiteral("openbook"), book->fqid);
            break;
        case MyNotificationCategories::appTextMsg:
        case MyNotificationCategories::bookTextMsg:
            break;
        }
    } else if (category == MyNotificationCategories::favoriteAdded) {
        content.categoryIdentifier = QString::fromLatin1(LocalNotifications::showFavoritesCategory);
    }
    return content;
}

void showNotification(MyNotificationCategories category, const QString &title,
                      const std::optional<QString> &details,
                      const std::shared_ptr<NotificationBook> &book)
{
    NotificationContent content = makeContent(category, title, details, book.get());
    PM_LOG(QStringLiteral("Notification: ") + title + QLatin1Char(' ')
           + details.value_or(QString()));
    // Spoken at once, without waiting for the cover or the timer. "Added" with the details "Emma"
    // is announced as "Added, Emma".
    AccessibilityAnnouncer::announce(details ? title + QStringLiteral(", ") + *details : title);

    if (category == MyNotificationCategories::appTextMsg || !book) {
        scheduleNotification(content);
        return;
    }
    // The returned task is dropped on purpose of flow: a QCoro task starts immediately and runs on
    // without its handle.
    attachCover(std::move(content), book);
}

void scheduleNotification(const NotificationContent &content)
{
    // The content is copied into the callback, and the application object as context makes it run
    // on the main thread. The poster is looked up when the timer fires, so a setPoster() call
    // within that second affects waiting notifications too.
    QTimer::singleShot(1000, QCoreApplication::instance(), [content] { post(content); });
}

void attachImage(const QImage &image, NotificationContent content)
{
    content.image = image;
    scheduleNotification(content);
}

QImage thumbnail(const QImage &cover)
{
    // The aspect ratio is not kept: covers are stretched to the square.
    QImage result(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared before painting. Source mode then writes
    // the cover's own alpha instead of blending it; a 120 × 180 cover is squeezed by different
    // factors in width and height.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, 64, 64), cover, QRectF(QPointF(0, 0), QSizeF(cover.size())));
    return result;
}

void setPoster(Poster poster)
{
    customPoster() = std::move(poster);
}

} // namespace Notifications

} // namespace pagemoor
