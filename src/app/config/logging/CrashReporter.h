#pragma once

#include "app/config/dependencies/RootServiceKey.h"

#include <QString>
#include <QStringList>

namespace pagemoor {

// The local crash reporter: the last steps of the program (breadcrumbs) in a
// ring buffer, custom keys and the user id, and a report written into its
// folder when the process dies of a fatal signal. At the next start the
// report is kept as the last crash and "crashed last run" is answered from it.
// Nothing leaves the machine.
//
// Breadcrumbs and keys may be added from any thread. The signal handler only
// copies prepared bytes into the report, so it stays safe inside a dying
// process; a breadcrumb being written at the very moment of the crash may
// appear torn.
//
// The handlers of fatal signals and what they write are the process's: the
// composition root makes one reporter and installs it in the container
// (CrashReporterKey); the log function and the analytics logger reach it there.
class CrashReporter
{
public:
    static constexpr int breadcrumbCapacity = 128;
    static constexpr int breadcrumbBytes = 512;

    // Takes over the report of a crashed previous run and installs the
    // handlers of fatal signals. The folder is made readable by the user
    // alone. An empty folder means "crashes" under the application data
    // folder. Starting again only changes the folder.
    void start(const QString &directory = QString());
    bool isStarted() const { return m_started; }
    QString directory() const { return m_directory; }
    // Whether the previous run ended in a crash report.
    bool didCrashDuringPreviousExecution() const { return m_crashedLastRun; }
    // The previous run's report, or empty.
    QString lastCrashReportPath() const;

    void log(const QString &line);
    void setCustomValue(const QString &key, const QString &value);
    void setCustomValue(const QString &key, bool value);
    void setUserID(const QString &id);
    void recordError(const QString &domain, long long code, const QString &description);

    // The breadcrumbs kept, oldest first.
    QStringList breadcrumbs() const;
    QString customValue(const QString &key) const;
    QString userID() const;
    QStringList recordedErrors() const;
    // Forgets breadcrumbs, keys, user id and errors (tests).
    void reset();

    // The text a report would hold now (signal number 0).
    QString reportText() const;

private:
    void publishKeys();

    bool m_started = false;
    bool m_crashedLastRun = false;
    QString m_directory;
};

using CrashReporterKey = RootServiceKey<CrashReporter>;

} // namespace pagemoor
