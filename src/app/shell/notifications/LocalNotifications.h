#pragma once

#include "app/config/dependencies/RootServiceKey.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QVariantMap>

namespace pagemoor {

// Local notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus). Actions are taken
// only for notifications this application sent; where no service runs,
// posting logs a line and does nothing else, and a service that starts later
// is taken for the next notification. Each notification names the
// application's desktop entry and its icon. The composition root makes
// them, installs them in the container (LocalNotificationsKey) and hands them
// to the application's delegate, which acts on the responses.
class LocalNotifications : public QObject
{
    Q_OBJECT

public:
    explicit LocalNotifications(QObject *parent = nullptr);

    // The three categories and their one action each.
    static constexpr const char *openBookCategory = "OpenBookCategory";
    static constexpr const char *downloadBookCategory = "DownloadBookCategory";
    static constexpr const char *showFavoritesCategory = "ShowFavoritesCategory";

    // Checks for the service; with one, the categories are registered and
    // actions are listened to. Logs the outcome.
    bool requestAuthorization();
    bool isAuthorized() const { return m_authorized; }
    QStringList registeredCategories() const { return m_categories.keys(); }

    // Posts a notification of `category` about the book `fqid`, with an
    // image when one is given; false when there is no service to post to.
    // The service answers later (posted()); the notification's action counts
    // from then on.
    bool post(const QString &title, const QString &body, const QString &category,
              const QString &fqid, const QImage &image = QImage());

signals:
    // The service took a notification under this id.
    void posted(uint id);
    // A person chose `action` on one of our notifications.
    void responded(const QString &action, const QVariantMap &userInfo);

private slots:
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    bool m_authorized = false;
    bool m_connected = false;
    QHash<QString, QPair<QString, QString>> m_categories; // category -> (action, title)
    QHash<uint, QPair<QString, QString>> m_sent; // id -> (category, fqid)
};

using LocalNotificationsKey = RootServiceKey<LocalNotifications>;

} // namespace pagemoor
