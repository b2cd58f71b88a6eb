#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tessellor {
class Book;
}

namespace pagemoor {

// Book-level events posted by the book model and observed by the library:
// one signal carrying the event's name and the book.
class BookNotifications : public QObject
{
    Q_OBJECT
public:
    static BookNotifications &shared();

    static inline const QString downloadWasRequested = QStringLiteral("BookDownloadWasRequestedNotification");
    static inline const QString removedFromDevice = QStringLiteral("BookRemovedFromDeviceNotification");
    static inline const QString downloadCanceled = QStringLiteral("BookDownloadCanceledNotification");
    static inline const QString addToFavorites = QStringLiteral("AddBookToFavoritesNotification");
    static inline const QString removeFromFavorites = QStringLiteral("RemoveBookFromFavoritesNotification");

    void post(const QString &name, const std::shared_ptr<tessellor::Book> &book) { emit posted(name, book); }

signals:
    void posted(const QString &name, const std::shared_ptr<tessellor::Book> &book);
};

} // namespace pagemoor
