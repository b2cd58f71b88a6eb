#pragma once

#include <QString>

#include <functional>

namespace pagemoor {

// Reports a condition the application cannot go on from: logs
// "presentFatalError: <title> <description>", shows an application-modal
// critical alert (message: the title; details: the description; one "OK"
// button) and then ends the process as a fatal error with the description.
// It never returns. Main thread only.
[[noreturn]] void presentFatalError(const QString &title, const QString &description);

// Hooks for tests, which must see the alert and the end without the process
// ending.
class FatalErrorPresenter
{
public:
    // Called in place of ending the process. It must not return: a test
    // throws from it (presentFatalError aborts if it returns all the same).
    using Terminator = std::function<void(const QString &description)>;

    static void setTerminatorForTesting(Terminator terminator);
    // Whether the alert is shown (true unless a test turned it off).
    static void setShowsAlertForTesting(bool shows);
};

} // namespace pagemoor
