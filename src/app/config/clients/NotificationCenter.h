#pragma once

#include "app/config/dependencies/RootServiceKey.h"
#include "base/Reactive.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace pagemoor {

// The application's named notifications between subsystems ("a book was
// removed from the device", "add this book to the favourites", ...): a name
// and an object, delivered at once, on the GUI thread, to every observer of
// that name. The composition root makes the application's center and
// installs it in the container (NotificationCenterKey); posters and observers
// find it there, and a test hands in its own.
class NotificationCenter : public QObject
{
    Q_OBJECT

public:
    void post(const QString &name, const QVariant &object = QVariant());
    // The objects of every later notification of that name.
    base::Publisher<QVariant> publisher(const QString &name) const;

signals:
    void notified(const QString &name, const QVariant &object);

private:
    base::PassthroughSubject<std::pair<QString, QVariant>> m_posts;
};

using NotificationCenterKey = RootServiceKey<NotificationCenter>;

// Posts on `center`; without a center (a process that made none) nothing is posted.
void postNotification(NotificationCenter *center, const char *name, const QVariant &object = QVariant());
// The objects of every later notification of that name on `center`; none without a center.
base::Publisher<QVariant> notificationsOf(const NotificationCenter *center, const char *name);

namespace notification {
// Objects: the book (std::shared_ptr<tessellor::Book>).
inline constexpr const char *bookRemovedFromDevice = "BookRemovedFromDeviceNotification";
inline constexpr const char *bookDownloadCanceled = "BookDownloadCanceledNotification";
inline constexpr const char *bookDownloadWasRequested = "BookDownloadWasRequestedNotification";
// Objects: the book's id (QString).
inline constexpr const char *addBookToFavorites = "AddBookToFavoritesNotification";
inline constexpr const char *removeBookFromFavorites = "RemoveBookFromFavoritesNotification";
// No object.
inline constexpr const char *requestUpdateLibrary = "RequestUpdateLibraryNotification";
inline constexpr const char *bookMapDidUpdate = "LibraryViewModel_V2.BookMapDidUpdate";
// Object: an ErrorMessage.
inline constexpr const char *backgroundErrorMessage = "LibraryViewModel_V2.BackgroundErrorMessage";
} // namespace notification

} // namespace pagemoor
