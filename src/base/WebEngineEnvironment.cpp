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

// A page may ask the script engine for a collection of its garbage, under a
// name of the reader's own: a page goes quiet after work that leaves much
// behind (a chapter of typeset formulas leaves tens of megabytes), and the
// engine collects only as a page allocates more. No script of a book runs to
// call it. The person's own script engine switches are left as they are.
constexpr char jsFlags[] = "--js-flags=";
constexpr char garbageCollector[] = "--js-flags=--expose-gc-as=__pagemoorCollectGarbage";

} // namespace

void prepareWebEngineEnvironment()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    const auto append = [&flags](const char *flag) {
        flags += flags.isEmpty() ? QByteArray() : QByteArray(" ");
        flags += flag;
    };
    if (flags.endsWith(webRtcUdpOff))
        flags = flags.chopped(qsizetype(sizeof webRtcUdpOff - 1)).trimmed();
    if (!flags.contains(jsFlags))
        append(garbageCollector);
    append(webRtcUdpOff);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace base
