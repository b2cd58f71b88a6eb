/*
 * Carries quit signals from the signal handler to the GUI thread. The handler writes a byte to a
 * socket pair, a notifier wakes readSignal(), and handleQuitEvent() ends the open sheets and
 * queues the terminate request. If that request returns, the bridge accepts quit requests again.
 */
#include "app/shell/quitting/QuitBridge.h"

#include "app/config/logging/LogFunction.h"
#include "app/shell/sheets/SheetEnding.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pagemoor {

namespace {

// Global because a signal handler receives no object; -1 means not opened yet.
int signalPipe[2] = {-1, -1};

void onQuitSignal(int number)
{
    const char byte = static_cast<char>(number);
    // Only async-signal-safe work here; the GUI thread reads the byte.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

bool openSignalPipe()
{
    if (signalPipe[0] >= 0) {
        return true;
    }
    // Non-blocking on both ends: a full buffer cannot stall the interrupted thread, and the
    // reading loop stops once the buffer is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        return false;
    }
    return true;
}

const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

QuitBridge::QuitBridge(QObject *parent)
    : QObject(parent)
{
}

QuitBridge::~QuitBridge()
{
    if (m_installed) {
        for (int number : quitSignals) {
            std::signal(number, SIG_DFL);
        }
    }
}

void QuitBridge::install()
{
    if (m_installed) {
        return;
    }
    // After a quit request the notifier already exists, so a second install() goes straight to
    // registering the handlers.
    if (!m_notifier) {
        if (!openSignalPipe()) {
            PM_LOG("QuitBridge: no signal pipe; quit signals end the process directly");
            return;
        }
        m_notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &QuitBridge::readSignal);
    }
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : quitSignals) {
        ::sigaction(number, &action, nullptr);
    }
    m_installed = true;
}

void QuitBridge::readSignal()
{
    char bytes[16];
    bool any = false;
    // Emptying the socket merges waiting signals: SIGINT and SIGTERM in quick succession make one
    // quit request.
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
        any = true;
    }
    if (any) {
        PM_LOG("quit request from a signal");
        handleQuitEvent();
    }
}

void QuitBridge::handleQuitEvent()
{
    if (m_reentering) {
        return;
    }
    endAllSheets(ModalResponse::abort);
    // Signals that arrive meanwhile are still read, and ignored while reentering.
    m_installed = false;
    m_reentering = true;
    QPointer<QuitBridge> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_terminate) {
            self->m_terminate();
        }
        // The terminate request may have deleted the bridge, so it is checked again before its
        // members are touched.
        if (!self) {
            return;
        }
        self->m_reentering = false;
        if (!self->m_mayReinstall || self->m_mayReinstall()) {
            self->install();
        }
    });
}

} // namespace pagemoor
