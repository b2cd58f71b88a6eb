#pragma once

#include <QString>

namespace spdlog {
class logger;
}

namespace pagemoor {

// The application's system-log handles, one per category, for components
// whose lines belong in the system log (journal) apart from the debug log of
// log(). Each handle is made on its first read (once, whichever thread comes
// first) and writes to the shared system-log sink as "[<category>] <text>",
// under the application's identifier. Type "default" is spdlog's info level,
// "error" its err level. The system log keeps no privacy marks: callers
// write only what may be read by anyone who reads the journal.
class Log
{
public:
    // Used when the application has no desktop-file identifier.
    static constexpr const char *fallbackSubsystem = "org.pagemoor.Pagemoor";

    // The application's identifier: its desktop-file name, else the fallback.
    static QString subsystem();

    static spdlog::logger &general();
    static spdlog::logger &preservation();
    static spdlog::logger &restoration();
    static spdlog::logger &warning();
    static spdlog::logger &error();
    static spdlog::logger &pointsOfInterest();
    static spdlog::logger &dynamicTracing();
    static spdlog::logger &contentControls();
    static spdlog::logger &explore();
    static spdlog::logger &auth();
    static spdlog::logger &reader();
    static spdlog::logger &studentHomeSearch();
    static spdlog::logger &userNotifications();
    static spdlog::logger &engagementDrivenPromptTracking();
    // The sign-in progress logger; it writes through the "auth" handle.
    static spdlog::logger &authLogger();
};

} // namespace pagemoor
