/*
 * Sends named notifications through one subject shared by all names, from which each observer's
 * publisher picks its own.
 */
#include "app/config/clients/NotificationCenter.h"

namespace pagemoor {

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    // The subject is served before the Qt signal is emitted.
    m_posts.send({name, object});
    emit notified(name, object);
}

base::Publisher<QVariant> NotificationCenter::publisher(const QString &name) const
{
    // The name is captured by value because the filter outlives this call.
    return m_posts.publisher()
        .filter([name](const std::pair<QString, QVariant> &post) { return post.first == name; })
        .map([](const std::pair<QString, QVariant> &post) { return post.second; });
}

void postNotification(NotificationCenter *center, const char *name, const QVariant &object)
{
    // Names are read as Latin-1, and matching is exact and case-sensitive.
    if (center)
        center->post(QString::fromLatin1(name), object);
}

base::Publisher<QVariant> notificationsOf(const NotificationCenter *center, const char *name)
{
    return center ? center->publisher(QString::fromLatin1(name)) : base::Publisher<QVariant>();
}

} // namespace pagemoor
