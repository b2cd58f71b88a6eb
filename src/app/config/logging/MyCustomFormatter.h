#pragma once

#include <QString>

#include <spdlog/formatter.h>

#include <chrono>

namespace pagemoor {

// Turns a log message into a line of the rolling log file:
// "2024-03-05 14:07:09 +0000 [Debug  ] WindowController.cpp:838 initLogger()  message"
// (time in UTC, the level name padded to seven characters, the file name, the
// line, the function, two blanks, the message unchanged). Keeps no state.
class MyCustomFormatter : public spdlog::formatter
{
public:
    // Message flags as the line's level names know them.
    enum Flag : int {
        errorFlag = 1,
        warningFlag = 2,
        infoFlag = 4,
        debugFlag = 8,
        verboseFlag = 16,
    };

    MyCustomFormatter() = default;

    void format(const spdlog::details::log_msg &message, spdlog::memory_buf_t &destination) override;
    std::unique_ptr<spdlog::formatter> clone() const override;

    // "Error", "Warning", "Info", "Debug" for exactly those flags, "Verbose"
    // for any other value; padded with blanks to seven characters.
    static QString levelName(int flag);
    static int flagForLevel(spdlog::level::level_enum level);
    // The line without its line end.
    static QString formatLine(std::chrono::system_clock::time_point time, int flag, const QString &fileName,
                              int line, const QString &function, const QString &message);
};

} // namespace pagemoor
