#include "app/shell/updates/SoftwareUpdater.h"

#include <QSettings>

namespace pagemoor {

SoftwareUpdater::SoftwareUpdater(QUrl feedUrl) : m_feedUrl(std::move(feedUrl)) { }

bool SoftwareUpdater::automaticallyChecksForUpdates() const
{
    return QSettings().value(QLatin1String(automaticChecksKey), false).toBool();
}

void SoftwareUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    QSettings().setValue(QLatin1String(automaticChecksKey), on);
}

bool SoftwareUpdater::automaticallyDownloadsUpdates() const
{
    return QSettings().value(QLatin1String(automaticDownloadsKey), false).toBool();
}

void SoftwareUpdater::setAutomaticallyDownloadsUpdates(bool on)
{
    QSettings().setValue(QLatin1String(automaticDownloadsKey), on);
}

} // namespace pagemoor
