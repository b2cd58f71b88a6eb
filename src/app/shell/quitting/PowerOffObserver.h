#pragma once

#include <QObject>

#include <functional>

namespace pagemoor {

// Watches for the end of the desktop session and for the system powering
// off: the session manager's request to save data, and logind's
// PrepareForShutdown signal on the system bus (when there is one). A
// shutdown that logind reports as cancelled is passed on too.
class PowerOffObserver : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    explicit PowerOffObserver(QObject *parent = nullptr);

    // Registers the observers; `powerOff` runs when the system or the
    // session is going away, `cancelled` when a shutdown was called off.
    void start(Handler powerOff, Handler cancelled = {});
    bool isStarted() const { return m_started; }

private slots:
    void prepareForShutdown(bool starting);

private:
    bool m_started = false;
    Handler m_powerOff;
    Handler m_cancelled;
};

} // namespace pagemoor
