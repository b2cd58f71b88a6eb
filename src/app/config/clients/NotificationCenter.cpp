#include "app/config/clients/NotificationCenter.h"

namespace pagemoor {

NotificationCenter &NotificationCenter::defaultCenter()
{
    static auto *center = new NotificationCenter;
    return *center;
}

void NotificationCenter::post(const QString &name, const QVariant &object)
{
    m_posts.send({name, object});
    emit notified(name, object);
}

base::Publisher<QVariant> NotificationCenter::publisher(const QString &name) const
{
    return m_posts.publisher()
        .filter([name](const std::pair<QString, QVariant> &post) { return post.first == name; })
        .map([](const std::pair<QString, QVariant> &post) { return post.second; });
}

} // namespace pagemoor
