#pragma once

#include <QUrl>

namespace pagemoor {

// The updater behind UpdateWrangler: where new versions are announced and
// the person's two switches, automatic checks and automatic downloads,
// kept in the application's settings. On this system the distribution's
// packages install new versions, so nothing is ever downloaded or run.
class SoftwareUpdater
{
public:
    static constexpr const char *automaticChecksKey = "AutomaticallyChecksForUpdates";
    static constexpr const char *automaticDownloadsKey = "AutomaticallyDownloadsUpdates";

    explicit SoftwareUpdater(QUrl feedUrl);

    QUrl feedUrl() const { return m_feedUrl; }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);

private:
    QUrl m_feedUrl;
};

} // namespace pagemoor
