#pragma once

#include "app/config/analytics/LocalAnalyticsService.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/logging/FatalError.h"
#include "app/config/logging/IssueReporting.h"

#include <QString>
#include <QStringList>

#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <ostream>
#include <vector>

using namespace pagemoor;

// Readable failures for Qt texts.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}

// The crash reporter and the analytics service of one test, handed to the
// container while it lives (the application's main makes the real ones).
// The reporter's buffers belong to the process: they start and end empty.
struct TestServices
{
    TestServices() { crashReporter.reset(); }
    ~TestServices() { crashReporter.reset(); }

    CrashReporter crashReporter;
    LocalAnalyticsService analyticsService;
    DependencyScope scope{[this](DependencyValues &values) {
        values.set<CrashReporterKey>(&crashReporter);
        values.set<LocalAnalyticsServiceKey>(&analyticsService);
    }};
};

// Lines written to one spdlog logger while it lives (its plain text).
class LogCapture
{
public:
    explicit LogCapture(spdlog::logger &logger)
        : m_logger(logger)
        , m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(1000))
    {
        m_sink->set_pattern("%v");
        m_logger.sinks().push_back(m_sink);
    }
    ~LogCapture()
    {
        auto &sinks = m_logger.sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
    }

    QStringList lines() const
    {
        QStringList result;
        for (const auto &line : m_sink->last_formatted())
            result.append(QString::fromStdString(line).trimmed());
        return result;
    }

private:
    spdlog::logger &m_logger;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

// Issues reported while it lives.
class IssueCollector
{
public:
    IssueCollector()
        : m_reporter([this](const Issue &issue) { m_messages.append(issue.message); })
    {
    }
    QStringList messages() const { return m_messages; }

private:
    QStringList m_messages;
    IssueReporting::ScopedReporter m_reporter;
};

// What presentFatalError() would have ended the process with.
struct FatalErrorThrown : std::runtime_error
{
    explicit FatalErrorThrown(const QString &description)
        : std::runtime_error(description.toStdString())
        , description(description)
    {
    }
    QString description;
};

// Turns the fatal-error path into an exception (and, unless asked, no alert).
class FatalErrorTrap
{
public:
    explicit FatalErrorTrap(bool showAlert = false)
    {
        FatalErrorPresenter::setShowsAlertForTesting(showAlert);
        FatalErrorPresenter::setTerminatorForTesting(
            [](const QString &description) { throw FatalErrorThrown(description); });
    }
    ~FatalErrorTrap()
    {
        FatalErrorPresenter::setTerminatorForTesting({});
        FatalErrorPresenter::setShowsAlertForTesting(true);
    }
};
