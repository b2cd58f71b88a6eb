#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace pagemoor {

// Receives requests from other processes to end the application: SIGTERM,
// SIGINT and SIGHUP reach it through a self-pipe, so the request is handled
// on the GUI thread, outside the signal handler. A request that arrives
// while an earlier one is being processed is ignored.
class QuitBridge : public QObject
{
    Q_OBJECT

public:
    // Runs the terminate road; returns when termination was refused or
    // cancelled (or has been started).
    using TerminateRequest = std::function<void()>;
    // Whether the handler may be installed again after a refused quit.
    using MayReinstall = std::function<bool()>;

    explicit QuitBridge(QObject *parent = nullptr);
    ~QuitBridge() override;

    void setTerminateRequest(TerminateRequest request) { m_terminate = std::move(request); }
    void setMayReinstall(MayReinstall mayReinstall) { m_mayReinstall = std::move(mayReinstall); }

    // Registers the bridge for the quit signals unless it already is.
    void install();
    bool isInstalled() const { return m_installed; }
    bool isReentering() const { return m_reentering; }

    // A quit request from another process (what a quit signal leads to).
    void handleQuitEvent();

private:
    void readSignal();

    bool m_installed = false;
    bool m_reentering = false;
    TerminateRequest m_terminate;
    MayReinstall m_mayReinstall;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace pagemoor
