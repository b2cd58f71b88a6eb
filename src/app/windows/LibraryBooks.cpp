/*
 * Holds the library's books and the favourites, and reads both again from the LibraryService when
 * the session's user or asset events, or the service itself, report a change. The lists are
 * replaced only in reload(); setFavorite() changes the collection on the service and then reloads
 * rather than editing a list. Overlapping calls of reload() share one running loop through
 * m_reloading and m_reloadAgain. book() and isFavorite() search what the last round left, so they
 * find nothing before the first.
 */
#include "app/windows/LibraryBooks.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/logging/LogFunction.h"
#include "base/NextSignal.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/QNAssetEventsMonitor.h"
#include "tessellor/core/QNUserEventsMonitor.h"
#include "tessellor/core/Session.h"
#include "tessellor/platform/LibraryService.h"

#include <qcoro/qcorotask.h>

namespace pagemoor {

namespace {

// The first collection the service returns counts as the favourites. With none, reload() leaves
// the favourites empty and setFavorite() changes nothing. The service comes by reference, so a
// caller has to keep it alive across the wait.
QCoro::Task<std::optional<tessellor::QNCategory>> favoritesCollection(tessellor::LibraryService &service)
{
    const auto collections = co_await service.getCollections(tessellor::QNCategoryKindEnum::collection);
    if (collections.empty())
        co_return std::nullopt;
    co_return collections.front();
}

} // namespace

// Only connects: the lists stay empty until a signal arrives or someone calls reload().
LibraryBooks::LibraryBooks(std::shared_ptr<tessellor::LibraryService> service, QObject *parent)
    : QObject(parent), m_service(std::move(service))
{
    tessellor::Session *session = dependency<SessionKey>();
    connect(&session->userEvents(), &tessellor::QNUserEventsMonitor::userBookListUpdated, this, [this] { reload(); });
    connect(&session->assetEvents(), &tessellor::QNAssetEventsMonitor::assetWasInstalled, this, [this] { reload(); });
    if (m_service) {
        connect(m_service.get(), &tessellor::LibraryService::bookListCategoryChanged, this, [this] { reload(); });
    }
}

std::shared_ptr<tessellor::Book> LibraryBooks::book(const QString &fqid) const
{
    for (const auto &candidate : m_books) {
        if (candidate && candidate->id() == fqid)
            return candidate;
    }
    return nullptr;
}

bool LibraryBooks::isFavorite(const QString &fqid) const
{
    for (const auto &candidate : m_favorites) {
        if (candidate && candidate->id() == fqid)
            return true;
    }
    return false;
}

QCoro::Task<> LibraryBooks::reload()
{
    if (!m_service)
        co_return;
    if (m_reloading) {
        // The running reload reads the list once more; this call ends with it.
        m_reloadAgain = true;
        co_await base::nextSignal(this, &LibraryBooks::reloadFinished);
        co_return;
    }
    m_reloading = true;
    QPointer<LibraryBooks> self(this);
    // This copy keeps the service alive through the waits, even if the object goes meanwhile.
    const auto service = m_service;
    do {
        // Cleared before reading, so a call that arrives during the read sets it again: three
        // calls during one read give one further round, not three.
        m_reloadAgain = false;
        BookList books;
        BookList favorites;
        try {
            books = co_await service->getBooks(std::nullopt, tessellor::QNLibraryFilterEnum::all,
                                               tessellor::QNLibrarySortOrderEnum::natural);
            if (const auto collection = co_await favoritesCollection(*service)) {
                favorites = co_await service->getBooks(*collection, tessellor::QNLibraryFilterEnum::all,
                                                       tessellor::QNLibrarySortOrderEnum::collectionOrder);
            }
        } catch (const std::exception &error) {
            PM_LOG(QStringLiteral("⚠️ the library's books could not be read: ") + QString::fromUtf8(error.what()));
        }
        if (!self)
            co_return;
        m_books = std::move(books);
        m_favorites = std::move(favorites);
        m_loaded = true;
        PM_LOG(QStringLiteral("library books: %1, favourites: %2").arg(m_books.size()).arg(m_favorites.size()));
        emit booksChanged();
        emit favoritesChanged();
    } while (m_reloadAgain);
    // Cleared before the signal, so a waiter that calls reload() again starts a new loop instead
    // of waiting for one that has ended.
    m_reloading = false;
    emit reloadFinished();
}

QCoro::Task<> LibraryBooks::setFavorite(QString fqid, bool favorite)
{
    if (!m_service)
        co_return;
    QPointer<LibraryBooks> self(this);
    const auto service = m_service;
    try {
        if (const auto collection = co_await favoritesCollection(*service)) {
            if (favorite)
                co_await service->addBook(fqid, *collection);
            else
                co_await service->removeBook(fqid, *collection);
        }
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("⚠️ favourites not changed: ") + QString::fromUtf8(error.what()));
    }
    // Reloads after a failed change too, so the lists follow what the service holds.
    if (self)
        co_await self->reload();
}

} // namespace pagemoor
