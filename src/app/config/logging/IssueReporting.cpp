#include "app/config/logging/IssueReporting.h"

#include "app/config/logging/LogFunction.h"

#include <QtGlobal>

#include <mutex>

namespace pagemoor {

namespace {

thread_local IssueReporting::Reporter t_reporter;
std::mutex g_defaultMutex;
IssueReporting::Reporter g_defaultReporter;

} // namespace

void IssueReporting::setDefaultReporter(Reporter reporter)
{
    std::lock_guard lock(g_defaultMutex);
    g_defaultReporter = std::move(reporter);
}

void IssueReporting::report(const QString &message, std::source_location location)
{
    if (t_reporter) {
        t_reporter(Issue{message, location});
        return;
    }
    Reporter fallback;
    {
        std::lock_guard lock(g_defaultMutex);
        fallback = g_defaultReporter;
    }
    if (fallback) {
        fallback(Issue{message, location});
        return;
    }
    qWarning("%s (%s:%u)", qUtf8Printable(message), location.file_name(),
             static_cast<unsigned>(location.line()));
    log(message, location.file_name(), location.function_name(), location.line());
}

IssueReporting::ScopedReporter::ScopedReporter(Reporter reporter)
    : m_previous(std::move(t_reporter))
{
    t_reporter = std::move(reporter);
}

IssueReporting::ScopedReporter::~ScopedReporter()
{
    t_reporter = std::move(m_previous);
}

} // namespace pagemoor
