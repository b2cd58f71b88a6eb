/*
 * Writes each analytics call as readable lines to a C stream through print(), using neither the
 * analytics service nor the crash reporter. Names and values are not cut to the AnalyticsLimits,
 * so the output shows them as passed.
 */
#include "app/config/analytics/PrintAnalyticsLogger.h"

#include "app/config/analytics/AnalyticsLimits.h"

namespace pagemoor {

// The stream is flushed after each line but never closed here, so it must outlive the logger's use
// of it.
void PrintAnalyticsLogger::print(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    // The length counts UTF-8 bytes, not characters, and an embedded null does not end the line
    // early.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), m_stream);
    std::fflush(m_stream);
}

void PrintAnalyticsLogger::setUserID(const QString &id)
{
    print(QStringLiteral("ANALYTICS: Set user ID [") + id + QLatin1Char(']'));
}

void PrintAnalyticsLogger::setUserProperty(const QString &value, const QString &name)
{
    print(QStringLiteral("ANALYTICS: Set analytics user property ") + value + QStringLiteral(" for name ") + name);
}

void PrintAnalyticsLogger::logEvent(AnalyticsEvent event, const AnalyticsParameters &parameters)
{
    print(QStringLiteral("ANALYTICS: Logging analytics event ") + name(event));
    // A QVariantMap iterates in key order, so the lines come sorted by key; an event with two
    // parameters prints three lines.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        print(QStringLiteral("   w/data: ") + it.key() + QStringLiteral(" = ") + AnalyticsLimits::describe(it.value()));
}

void PrintAnalyticsLogger::setCrashContext(const QString &value, const QString &key)
{
    print(QStringLiteral("ANALYTICS: Set crash context ") + value + QStringLiteral(" for key ") + key);
}

void PrintAnalyticsLogger::setCrashContext(bool value, const QString &key)
{
    // The QString values select the text overload. Plain string literals would convert to bool in
    // preference to QString, and this method would call itself without end.
    setCrashContext(value ? QStringLiteral("true") : QStringLiteral("false"), key);
}

void PrintAnalyticsLogger::crashLog(CrashLogMessage message)
{
    print(QStringLiteral("ANALYTICS: Crash log message: ") + name(message));
}

void PrintAnalyticsLogger::crashLog(CrashLogMessage message, const QString &detail)
{
    print(QStringLiteral("ANALYTICS: Crash log message: ") + name(message) + QStringLiteral(" - ") + detail);
}

void PrintAnalyticsLogger::logNonFatalException(const NonFatalError &error)
{
    print(QStringLiteral("ANALYTICS: Log Non-Fatal Exception: ") + error.domain + QLatin1Char(' ')
          + QString::number(error.code) + QLatin1Char(' ') + error.localizedDescription);
}

} // namespace pagemoor
