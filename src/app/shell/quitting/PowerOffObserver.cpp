/*
 * Turns the end of a session or a system shutdown into calls of two handlers. start() stores the
 * handlers and connects the sources once; both sources then queue the handler on the event loop,
 * so it runs after the notification has been dealt with.
 */
#include "app/shell/quitting/PowerOffObserver.h"

#include "app/config/logging/LogFunction.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

namespace pagemoor {

PowerOffObserver::PowerOffObserver(QObject *parent)
    : QObject(parent)
{
}

void PowerOffObserver::start(Handler powerOff, Handler cancelled)
{
    // The handlers are replaced on every call, while the connections below are made on the first
    // one; connecting again would run a handler twice.
    m_powerOff = std::move(powerOff);
    m_cancelled = std::move(cancelled);
    if (m_started) {
        return;
    }
    m_started = true;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
            // The handler is looked up when the timer fires, so one set by a later start() is
            // used.
            QTimer::singleShot(0, this, [this] {
                if (m_powerOff) {
                    m_powerOff();
                }
            });
        });
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForShutdown"),
                       this, SLOT(prepareForShutdown(bool)));
    }
}

void PowerOffObserver::prepareForShutdown(bool starting)
{
    // logind sends true before the shutdown and false when it is called off.
    const Handler &handler = starting ? m_powerOff : m_cancelled;
    if (handler) {
        QTimer::singleShot(0, this, handler);
    }
}

} // namespace pagemoor
