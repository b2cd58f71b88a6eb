#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <vector>

namespace tessellor {
class Book;
class LibraryService;
} // namespace tessellor

namespace pagemoor {

// The library's books and the favourites, as the windows follow them: the
// book list resolves the histories and the open requests by id, the
// favourites fill the Favorites submenu. Reloads when the platform reports
// a changed book list or collection.
class LibraryBooks : public QObject
{
    Q_OBJECT

public:
    using BookList = std::vector<std::shared_ptr<tessellor::Book>>;

    explicit LibraryBooks(std::shared_ptr<tessellor::LibraryService> service, QObject *parent = nullptr);

    std::shared_ptr<tessellor::LibraryService> service() const { return m_service; }
    bool isLoaded() const { return m_loaded; }
    const BookList &books() const { return m_books; }
    const BookList &favorites() const { return m_favorites; }
    std::shared_ptr<tessellor::Book> book(const QString &fqid) const;
    bool isFavorite(const QString &fqid) const;

    QCoro::Task<> reload();
    QCoro::Task<> setFavorite(QString fqid, bool favorite);

signals:
    void booksChanged();
    void favoritesChanged();
    // Internal: a reload has ended.
    void reloadFinished();

private:
    std::shared_ptr<tessellor::LibraryService> m_service;
    BookList m_books;
    BookList m_favorites;
    bool m_loaded = false;
    bool m_reloading = false;
    bool m_reloadAgain = false;
};

} // namespace pagemoor
