#include "app/config/logging/LogFunction.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/logging/LogRedaction.h"
#include "app/config/logging/LoggerSetup.h"

#include <spdlog/logger.h>

namespace pagemoor {

void log(const QString &message, const char *file, const char *function, unsigned line)
{
    const QString safe = LogRedaction::escapeControls(LogRedaction::redact(message));
    spdlog::logger &logger = LoggerSetup::appLogger();
    if (logger.should_log(spdlog::level::debug)) {
        const QByteArray text = safe.toUtf8();
        logger.log(spdlog::source_loc{file ? file : "", static_cast<int>(line), function ? function : ""},
                   spdlog::level::debug, spdlog::string_view_t(text.constData(), static_cast<size_t>(text.size())));
    }
    if (CrashReporter *reporter = dependency<CrashReporterKey>())
        reporter->log(logBreadcrumb(safe, file, function, line));
}

QString logBreadcrumb(const QString &message, const char *file, const char *function, unsigned line)
{
    const QStringList pieces = QString::fromUtf8(file ? file : "").split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString name = pieces.isEmpty() ? QString() : pieces.last();
    return name + QLatin1Char(':') + QString::number(line) + QLatin1Char(' ')
           + QString::fromUtf8(function ? function : "") + QLatin1Char(' ') + message;
}

std::string logFunctionText(const char *function)
{
    return std::string(function ? function : "") + "()";
}

} // namespace pagemoor
