#pragma once

namespace base {

// Prepares the process environment for QtWebEngine. Must run before the
// QApplication is created. The engine's sandbox cannot start as root (CI and
// containers run as root), so only then is it switched off. No page of the
// process sends or receives WebRTC traffic over UDP (STUN, TURN over UDP, a
// peer's media or data), whatever its scripts ask: no feature talks to a
// peer, and a book's page must never reach one. The engine's switches the
// person gave are kept, but for one that asks otherwise. A page's own script
// may ask for a collection of its garbage (`__pagemoorCollectGarbage()`),
// unless the person gave the script engine switches of their own.
void prepareWebEngineEnvironment();

} // namespace base
