#pragma once

namespace base {

// Prepares the process environment for QtWebEngine. Must run before the
// QApplication is created. The engine's sandbox cannot start as root (CI and
// containers run as root), so only then is it switched off.
void prepareWebEngineEnvironment();

} // namespace base
