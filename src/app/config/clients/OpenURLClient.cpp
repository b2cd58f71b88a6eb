#include "app/config/clients/OpenURLClient.h"

#include "app/config/logging/LogFunction.h"

#include <algorithm>

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrlQuery>

namespace pagemoor {

std::optional<QUrl> OpenURLClient::openable(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto")) {
        // Only who to write to, the subject and the text: a mail program may
        // take other fields (attach, cc, bcc, headers) from the address too.
        if (url.path().isEmpty() || !url.userInfo().isEmpty() || !url.host().isEmpty())
            return std::nullopt;
        // Who to write to is a list of addresses and nothing else: an encoded
        // "?" or "=" in it would be read as further fields by a mail program.
        const QString to = url.path(QUrl::FullyDecoded);
        static const QRegularExpression address(QStringLiteral(
            R"(^[\p{L}\p{N}.!#$'*+/^_`{|}~-]+@[\p{L}\p{N}](?:[\p{L}\p{N}-]*[\p{L}\p{N}])?(?:\.[\p{L}\p{N}](?:[\p{L}\p{N}-]*[\p{L}\p{N}])?)*$)"));
        const QStringList addresses = to.split(QLatin1Char(','));
        if (!std::all_of(addresses.cbegin(), addresses.cend(),
                         [](const QString &one) { return address.match(one).hasMatch(); }))
            return std::nullopt;
        QUrl mail;
        mail.setScheme(QStringLiteral("mailto"));
        mail.setPath(to);
        const QUrlQuery fields(url);
        QUrlQuery kept;
        for (const char *name : { "subject", "body" }) {
            const QString key = QString::fromLatin1(name);
            for (const auto &[field, value] : fields.queryItems(QUrl::FullyEncoded)) {
                if (field.compare(key, Qt::CaseInsensitive) == 0) {
                    kept.addQueryItem(key, value);
                    break;
                }
            }
        }
        if (!kept.isEmpty())
            mail.setQuery(kept);
        return mail;
    }
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    // An address with a user name or a password in it logs in somewhere, or
    // hides where it leads ("https://bank.example@elsewhere.example").
    if (url.host().isEmpty() || !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

OpenURLClient OpenURLClient::liveValue()
{
    return OpenURLClient{[](const QUrl &url) {
        const std::optional<QUrl> safe = openable(url);
        if (!safe) {
            PM_LOG(QStringLiteral("⚠️ Refused to open an address that is not a plain web or mail address: ")
                   + url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo));
            return;
        }
        QDesktopServices::openUrl(*safe);
    }};
}

} // namespace pagemoor
