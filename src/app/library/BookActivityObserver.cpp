/*
 * Relays two signals of the library service as streams for other code. Book ids go from the
 * service's signal into one subject, and filters on the id derive the reload streams from it.
 * Category changes are sorted by name one event-loop turn after the signal, and a match fires
 * favoritesChanged. Both connections capture this, so the destructors must cut them.
 */
#include "app/library/BookActivityObserver.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "tessellor/platform/LibraryService.h"

#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace pagemoor {

BookActivityObserver::BookActivityObserver()
{
    if (const auto library = dependency<LibraryServiceKey>()) {
        m_connection = QObject::connect(library.get(), &tessellor::LibraryService::bookActivity, library.get(),
                                        [this](const QString &fqid) { m_recentActivity.send(fqid); });
    }
}

BookActivityObserver::~BookActivityObserver()
{
    QObject::disconnect(m_connection);
}

base::Publisher<base::Unit> BookActivityObserver::recentActivityChanged() const
{
    // Empty ids are taken out before duplicates are compared, so they do not part equal ids: a,
    // empty, a, b signals once for a and once for b, while the empty one reaches the merged,
    // throttled stream.
    return m_recentActivity.publisher()
        .filter([](const QString &fqid) { return !fqid.isEmpty(); })
        .removeDuplicates()
        .map([](const QString &) { return base::Unit{}; })
        .mergeWith(unidentifiedActivityChanged());
}

base::Publisher<base::Unit> BookActivityObserver::unidentifiedActivityChanged() const
{
    return m_recentActivity.publisher()
        .filter([](const QString &fqid) { return fqid.isEmpty(); })
        .throttle(std::chrono::seconds(3), base::ThrottleKeep::latest)
        .map([](const QString &) { return base::Unit{}; });
}

FavoriteBooksObserver::FavoriteBooksObserver()
{
    startObserving();
}

FavoriteBooksObserver::~FavoriteBooksObserver()
{
    QObject::disconnect(m_connection);
}

void FavoriteBooksObserver::startObserving()
{
    const auto library = dependency<LibraryServiceKey>();
    if (!library)
        return;
    // A repeated call replaces the connection; otherwise one change would signal twice.
    QObject::disconnect(m_connection);
    // Disconnecting does not stop a timer that is already queued, so the timer tests this instead.
    std::weak_ptr<bool> alive = m_alive;
    m_connection = QObject::connect(
        library.get(), &tessellor::LibraryService::bookListCategoryChanged, library.get(),
        [this, alive](const tessellor::QNCategory &category) {
            const QString name = category.getName();
            // Handled one turn later, as a separate step of the GUI thread.
            QTimer::singleShot(0, [this, alive, name] {
                if (alive.expired())
                    return;
                if (name == QLatin1String("Favorites"))
                    favoritesChanged.send();
                else
                    std::printf("Notification for unexpected category name: %s\n", qPrintable(name));
            });
        });
}

} // namespace pagemoor
