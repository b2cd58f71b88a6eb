#pragma once

#include <QString>

#include <functional>
#include <source_location>

namespace pagemoor {

// Where a misuse found at run time (an operation of a dependency client that
// was never given a value) is reported. Reporting never stops the program.
// Without a reporter of its own the issue goes to the debug log and Qt's
// warning output; tests install one (IssueReporting::ScopedReporter) that
// turns issues into failures or collects them.
struct Issue
{
    QString message;
    std::source_location location;
};

class IssueReporting
{
public:
    using Reporter = std::function<void(const Issue &)>;

    // Sends the issue to the innermost reporter, or to the default one.
    static void report(const QString &message,
                       std::source_location location = std::source_location::current());

    // Replaces the reporter used where no scoped one is installed, on every
    // thread (a test program can turn issues into test failures with it);
    // an empty reporter restores the log-and-warn default.
    static void setDefaultReporter(Reporter reporter);

    // Installs a reporter for its lifetime; reporters nest (the innermost
    // receives the issues). Used on the thread that reports.
    class ScopedReporter
    {
    public:
        explicit ScopedReporter(Reporter reporter);
        ~ScopedReporter();
        ScopedReporter(const ScopedReporter &) = delete;
        ScopedReporter &operator=(const ScopedReporter &) = delete;

    private:
        Reporter m_previous;
    };
};

} // namespace pagemoor
