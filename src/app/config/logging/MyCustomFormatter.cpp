#include "app/config/logging/MyCustomFormatter.h"

#include "app/config/logging/LogRedaction.h"

#include <spdlog/details/log_msg.h>

#include <ctime>

namespace pagemoor {

QString MyCustomFormatter::levelName(int flag)
{
    QString name;
    switch (flag) {
    case errorFlag:
        name = QStringLiteral("Error");
        break;
    case warningFlag:
        name = QStringLiteral("Warning");
        break;
    case infoFlag:
        name = QStringLiteral("Info");
        break;
    case debugFlag:
        name = QStringLiteral("Debug");
        break;
    default:
        name = QStringLiteral("Verbose");
        break;
    }
    return name.leftJustified(7, QLatin1Char(' '));
}

int MyCustomFormatter::flagForLevel(spdlog::level::level_enum level)
{
    switch (level) {
    case spdlog::level::critical:
    case spdlog::level::err:
        return errorFlag;
    case spdlog::level::warn:
        return warningFlag;
    case spdlog::level::info:
        return infoFlag;
    case spdlog::level::debug:
        return debugFlag;
    default:
        return verboseFlag;
    }
}

QString MyCustomFormatter::formatLine(std::chrono::system_clock::time_point time, int flag,
                                      const QString &fileName, int line, const QString &function,
                                      const QString &message)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return QString::fromLatin1(stamp) + QStringLiteral(" [") + levelName(flag) + QStringLiteral("] ")
           + fileName + QLatin1Char(':') + QString::number(line) + QLatin1Char(' ') + function
           + QStringLiteral("  ") + message;
}

void MyCustomFormatter::format(const spdlog::details::log_msg &message, spdlog::memory_buf_t &destination)
{
    // The file name as the logging framework gives it: the last part of the path.
    QString fileName;
    if (message.source.filename) {
        fileName = QString::fromUtf8(message.source.filename);
        fileName = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    }
    const QString function = message.source.funcname ? QString::fromUtf8(message.source.funcname) : QString();
    // One line per message, whoever logged it.
    const QString text = LogRedaction::escapeControls(
        QString::fromUtf8(message.payload.data(), static_cast<qsizetype>(message.payload.size())));
    const QByteArray line = formatLine(message.time, flagForLevel(message.level), fileName, message.source.line,
                                       function, text)
                                .toUtf8()
                            + '\n';
    destination.append(line.constData(), line.constData() + line.size());
}

std::unique_ptr<spdlog::formatter> MyCustomFormatter::clone() const
{
    return std::make_unique<MyCustomFormatter>();
}

} // namespace pagemoor
