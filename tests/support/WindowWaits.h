// Waits for a window to come on the screen or take the keyboard, with the
// event loop running as the application's own does (support/Waits.h).
#pragma once

#include "support/Waits.h"

#include <QWidget>
#include <QWindow>

namespace testsupport {

// Whether `window` came on the screen within `timeout` ms.
[[nodiscard]] inline bool waitExposed(QWidget *window, int timeout = 5000)
{
    return waitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); }, timeout);
}

// Whether `window` took the keyboard within `timeout` ms.
[[nodiscard]] inline bool waitActive(QWidget *window, int timeout = 5000)
{
    return waitFor([window] { return window->windowHandle() && window->windowHandle()->isActive(); }, timeout);
}

} // namespace testsupport
