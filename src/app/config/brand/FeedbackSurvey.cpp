/*
 * Chooses the survey to open: address tries the platform's text and falls back to brandAddress,
 * with isWebAddress judging both.
 */
#include "app/config/brand/FeedbackSurvey.h"

#include <QUrlQuery>

namespace pagemoor::FeedbackSurvey {

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

std::optional<QUrl> brandAddress(const QString &configured)
{
    QUrl url(configured.trimmed(), QUrl::StrictMode);
    if (!isWebAddress(url))
        return std::nullopt;
    QUrlQuery query(url);
    // addQueryItem appends, so existing items go first: ?platform=mac&x=1 becomes
    // ?x=1&platform=linux.
    query.removeAllQueryItems(QStringLiteral("platform"));
    query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
    url.setQuery(query);
    return url;
}

std::optional<QUrl> address(const std::optional<QString> &platform, const QString &configured)
{
    // The platform's address is returned as given, without the platform item.
    if (platform && !platform->isEmpty()) {
        const QUrl url(*platform, QUrl::StrictMode);
        if (isWebAddress(url))
            return url;
    }
    return brandAddress(configured);
}

} // namespace pagemoor::FeedbackSurvey
