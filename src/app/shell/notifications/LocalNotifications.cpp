/*
 * Sends desktop notifications over the session bus and turns the service's answers back into Qt
 * signals. post() checks for a service if none has been found yet, sends the call without blocking
 * and, when the reply brings an id, records that id with its category and book. actionInvoked()
 * looks ids up in that record to decide what responded() carries, and notificationClosed() drops
 * them again. The category table filled by requestAuthorization() serves both directions: it
 * supplies the button sent out and the key expected back.
 */
#include "app/shell/notifications/LocalNotifications.h"

#include "app/config/logging/LogFunction.h"
#include "app/shell/notifications/NotificationImage.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QGuiApplication>

namespace pagemoor {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The icon the application's desktop entry names, installed beside it.
const QString iconName = QStringLiteral("pagemoor");
} // namespace

LocalNotifications::LocalNotifications(QObject *parent) : QObject(parent)
{
}

bool LocalNotifications::requestAuthorization()
{
    // The order of the tests matters: interface() is only asked for on a live connection, and the
    // list of startable services only when none is running. A failed query yields false or an
    // empty list, so it counts as no service.
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A service the bus starts on the first call counts as one that runs.
    const bool available = bus.isConnected() && bus.interface()
        && (bus.interface()->isServiceRegistered(service).value()
            || bus.interface()->activatableServiceNames().value().contains(service));
    if (!available) {
        PM_LOG("requestAuthorization for notifications failed: no notification service");
        return false;
    }
    m_authorized = true;
    PM_LOG("requestAuthorization for notifications success: true");
    // Inserting under an existing key replaces the entry, so calling this again leaves one entry
    // for each category.
    m_categories.insert(QString::fromLatin1(openBookCategory),
                        { QStringLiteral("openbook"), tr("Open book") });
    m_categories.insert(QString::fromLatin1(downloadBookCategory),
                        { QStringLiteral("downloadbook"), tr("Download Book") });
    m_categories.insert(QString::fromLatin1(showFavoritesCategory),
                        { QStringLiteral("showfavorites"), tr("Go to Favorites") });
    // The flag lets later calls refresh the categories without subscribing to the signals again.
    // The slot signatures are matched as text at run time, so renaming a slot or changing its
    // parameters has to be repeated in these strings.
    if (!m_connected) {
        bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                    SLOT(actionInvoked(uint, QString)));
        bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                    SLOT(notificationClosed(uint, uint)));
        m_connected = true;
    }
    return true;
}

// True means only that the call was sent. Whether the service accepted it is known later, through
// posted() or a logged error.
bool LocalNotifications::post(const QString &title, const QString &body, const QString &category,
                              const QString &fqid, const QImage &image)
{
    // A service that started after the application is taken when it is needed.
    if (!m_authorized && !requestAuthorization()) {
        PM_LOG("notification not posted: no notification service");
        return false;
    }
    // The list alternates key and label, so "OpenBookCategory" gives "openbook" followed by the
    // translated "Open book". An empty or unknown category leaves the list empty and the
    // notification without a button.
    QStringList actions;
    if (const auto found = m_categories.constFind(category); found != m_categories.constEnd()) {
        actions << found->first << found->second;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    // The desktop names the sender by its desktop entry and shows its icon.
    const QString desktopEntry = QGuiApplication::desktopFileName();
    QVariantMap hints;
    if (!desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), desktopEntry);
    if (!image.isNull()) {
        // The image goes with the notification, so no file is left behind.
        NotificationImage::registerType();
        hints.insert(QStringLiteral("image-data"),
                     QVariant::fromValue(NotificationImage::from(image)));
    }
    // The order and exact types of these arguments form the signature of Notify, hence the
    // explicit uint and int. The 0 asks for a new notification instead of replacing one, and -1
    // leaves the display time to the service.
    call << QCoreApplication::applicationName() << uint(0) << (desktopEntry.isEmpty() ? QString() : iconName)
         << title << body << actions
         << hints << int(-1);
    // Asked without waiting: a slow or stuck service never holds up the application.
    auto *watcher
        = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // Category and book are captured by value because the reply comes after post() has returned.
    // The watcher is a child of this object, so no reply is handled once it is gone.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, category, fqid](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                const QDBusPendingReply<uint> reply = *done;
                if (reply.isError()) {
                    PM_LOG("notification not posted: " + reply.error().message());
                    return;
                }
                // Recorded before posted() is emitted, so a handler of that signal already works
                // with a known id.
                m_sent.insert(reply.value(), { category, fqid });
                emit posted(reply.value());
            });
    return true;
}

// The service's signal can concern other programs' notifications too, so the id decides first. If
// id 7 was sent as "OpenBookCategory" for book "b1", the key "openbook" emits
// responded("openbook", {"openbook": "b1"}), while another key, such as "default", is passed on
// with an empty map.
void LocalNotifications::actionInvoked(uint id, const QString &actionKey)
{
    const auto found = m_sent.constFind(id);
    if (found == m_sent.constEnd()) {
        return; // not one of ours
    }
    const auto category = m_categories.constFind(found->first);
    if (category == m_categories.constEnd() || category->first != actionKey) {
        emit responded(actionKey, {}); // the default action: nothing to do
        return;
    }
    emit responded(actionKey, { { actionKey, found->second } });
}

// Keeps m_sent from growing with notifications that are gone. Removing an id that was never
// recorded does nothing, and an action arriving after the close is ignored.
void LocalNotifications::notificationClosed(uint id, uint)
{
    m_sent.remove(id);
}

} // namespace pagemoor
