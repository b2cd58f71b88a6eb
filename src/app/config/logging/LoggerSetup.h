#pragma once

#include <QString>

#include <memory>

namespace spdlog {
class logger;
namespace sinks {
class sink;
}
} // namespace spdlog

namespace pagemoor {

// The application logger behind log(). Until initLogger() runs it has no
// sinks, so log lines reach only the crash reporter. Its level lets debug
// messages through; nothing in the application changes it.
class LoggerSetup
{
public:
    static constexpr int maxLogFiles = 2;

    static spdlog::logger &appLogger();

    // Adds the system-log sink and a file sink that starts a new file every
    // day and keeps two, written with MyCustomFormatter, then logs a row of
    // sixty "-". No console sink. The files live in `directory` (default:
    // "logs" under the application data folder), readable by the user alone.
    // Calling it again replaces the sinks.
    static void initLogger(const QString &directory = QString());

    // Where initLogger() put the log files; empty before.
    static QString logDirectory();
    // The file the file sink writes today; empty before initLogger().
    static QString currentLogFile();

    // The system-log sink every logger of the application shares.
    static std::shared_ptr<spdlog::sinks::sink> systemLogSink();
};

} // namespace pagemoor
