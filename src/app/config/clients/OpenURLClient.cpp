#include "app/config/clients/OpenURLClient.h"

#include "app/config/logging/LogFunction.h"

#include <QDesktopServices>

namespace pagemoor {

bool OpenURLClient::isOpenable(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

OpenURLClient OpenURLClient::liveValue()
{
    return OpenURLClient{[](const QUrl &url) {
        if (!isOpenable(url)) {
            PM_LOG(QStringLiteral("⚠️ Refused to open an address that is not a web or mail address: ")
                   + url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
            return;
        }
        QDesktopServices::openUrl(url);
    }};
}

} // namespace pagemoor
