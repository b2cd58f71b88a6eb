#include "app/shell/updates/UpdateWrangler.h"

#include "app/config/logging/LogFunction.h"

#include <QUrl>

namespace pagemoor {

UpdateWrangler::UpdateWrangler() = default;
UpdateWrangler::~UpdateWrangler() = default;

void UpdateWrangler::setup(const QString &address)
{
    const QUrl feed(address, QUrl::StrictMode);
    const QString scheme = feed.scheme().toLower();
    if (!feed.isValid() || feed.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        PM_LOG(QStringLiteral("⚠️ UpdateWrangler: no update feed at that address"));
        m_updaterController.reset();
        return;
    }
    m_updaterController = std::make_unique<SoftwareUpdater>(feed.adjusted(QUrl::RemoveUserInfo));
}

} // namespace pagemoor
