/*
 * Sends an issue to the current thread's reporter if one is set, and otherwise to qWarning and the
 * log. ScopedReporter puts the previous reporter back when destroyed, so scopes can nest but must
 * end in reverse order, on the thread that began them.
 */
#include "app/config/IssueReporting.h"

#include "app/config/LogFunction.h"

#include <QtGlobal>

namespace {

thread_local IssueReporting::Reporter t_reporter;

} // namespace

void IssueReporting::report(const QString &message, std::source_location location)
{
    if (t_reporter) {
        t_reporter(Issue{message, location});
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
