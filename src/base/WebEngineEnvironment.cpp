#include "base/WebEngineEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace base {

namespace {

// WebRTC sends over UDP only through a proxy that carries it, and the engine
// has none; forced, so no page's settings can ask for more. Last on the
// line, so that it wins over the same switch given before. The engine has no
// switch that stops TURN over TCP as well: that stays closed because no
// script of a book runs.
constexpr char webRtcUdpOff[] = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";

} // namespace

void prepareWebEngineEnvironment()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    if (!flags.endsWith(webRtcUdpOff)) {
        flags += flags.isEmpty() ? QByteArray() : QByteArray(" ");
        flags += webRtcUdpOff;
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
}

} // namespace base
