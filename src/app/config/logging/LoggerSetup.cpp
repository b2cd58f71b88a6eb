#include "app/config/logging/LoggerSetup.h"

#include "app/config/logging/Log.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/logging/MyCustomFormatter.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <spdlog/logger.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/syslog_sink.h>

#include <syslog.h>

namespace pagemoor {

namespace {

QString g_logDirectory;
std::shared_ptr<spdlog::sinks::daily_file_sink_mt> g_fileSink;

} // namespace

spdlog::logger &LoggerSetup::appLogger()
{
    static const std::shared_ptr<spdlog::logger> logger = [] {
        auto made = std::make_shared<spdlog::logger>("Pagemoor");
        made->set_level(spdlog::level::debug);
        made->flush_on(spdlog::level::debug);
        return made;
    }();
    return *logger;
}

std::shared_ptr<spdlog::sinks::sink> LoggerSetup::systemLogSink()
{
    static const std::shared_ptr<spdlog::sinks::sink> sink = [] {
        // openlog() keeps the pointer it is given: the text must live on.
        static const std::string ident = Log::subsystem().toStdString();
        auto made = std::make_shared<spdlog::sinks::syslog_sink_mt>(ident, LOG_PID, LOG_USER, true);
        made->set_pattern("[%n] %v");
        return made;
    }();
    return sink;
}

void LoggerSetup::initLogger(const QString &directory)
{
    QString folder = directory;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    g_logDirectory = folder;

    const std::string base = QFile::encodeName(QDir(folder).filePath(QStringLiteral("Pagemoor.log"))).toStdString();
    g_fileSink = std::make_shared<spdlog::sinks::daily_file_sink_mt>(base, 0, 0, false, maxLogFiles);
    g_fileSink->set_formatter(std::make_unique<MyCustomFormatter>());

    spdlog::logger &logger = appLogger();
    logger.sinks().clear();
    logger.sinks().push_back(systemLogSink());
    logger.sinks().push_back(g_fileSink);

    PM_LOG(QString(60, QLatin1Char('-')));
}

QString LoggerSetup::logDirectory()
{
    return g_logDirectory;
}

QString LoggerSetup::currentLogFile()
{
    if (!g_fileSink)
        return QString();
    return QFile::decodeName(QByteArray::fromStdString(g_fileSink->filename()));
}

} // namespace pagemoor
