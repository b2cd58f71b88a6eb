#pragma once

#include "base/Reactive.h"

#include <QString>

#include <memory>

namespace pagemoor {

// Turns the library service's book activity into reload signals: one per
// book id that differs from the one before, and at most one per three
// seconds for activity without a book (an empty id).
class BookActivityObserver
{
public:
    BookActivityObserver();

    // A new stream on each call.
    base::Publisher<base::Unit> recentActivityChanged() const;
    base::Publisher<base::Unit> unidentifiedActivityChanged() const;

    // For tests and for callers without a service: feeds one id.
    void receive(const QString &fqid) { m_recentActivity.send(fqid); }

private:
    base::PassthroughSubject<QString> m_recentActivity;
    QMetaObject::Connection m_connection;

public:
    ~BookActivityObserver();
};

// Signals each change of the account's Favorites collection.
class FavoriteBooksObserver
{
public:
    FavoriteBooksObserver();
    ~FavoriteBooksObserver();

    void startObserving();
    base::PassthroughSubject<base::Unit> favoritesChanged;

private:
    QMetaObject::Connection m_connection;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pagemoor
