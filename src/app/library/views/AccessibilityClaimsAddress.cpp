/*
 * Builds the claims page's address from a base and a book's values, and judges where that page may
 * navigate. Both work on plain values, and isWeb is their shared test for a usable address. The
 * base passed to decide has to be the one given to pageAddress, or the page's own load would be
 * judged against another place.
 */
#include "app/library/views/AccessibilityClaimsAddress.h"

#include <QSettings>
#include <QUrlQuery>

namespace pagemoor::accessibilityclaims {

namespace {

bool isWeb(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

QString directoryOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Keeps the trailing slash: "/a/panel" gives "/a/", and "/panel" or an empty path gives "/".
    return slash < 0 ? QStringLiteral("/") : path.left(slash + 1);
}

} // namespace

QString builtInBaseAddress()
{
    return QSettings()
        .value(QStringLiteral("Library/AccessibilityPanelBaseUrl"),
               QStringLiteral("https://a11y-panel.pagemoor.example/panel"))
        .toString();
}

QString onlineReadingHost()
{
    return QSettings().value(QStringLiteral("Library/OnlineReadingHost"), QStringLiteral("read.pagemoor.example")).toString();
}

QString fixedBookAddress(const QString &fqid)
{
    return QStringLiteral("https://") + onlineReadingHost() + QStringLiteral("/books/")
        + QString::fromLatin1(QUrl::toPercentEncoding(fqid));
}

std::optional<QUrl> pageAddress(const QString &base, const QString &fqid, const QString &locale,
                                const QString &theme, bool dark, const QColor &background)
{
    QUrl url(base.trimmed(), QUrl::StrictMode);
    if (!isWeb(url) || fqid.isEmpty())
        return std::nullopt;
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("fqid"), fqid},
        {QStringLiteral("locale"), locale},
        {QStringLiteral("theme"), theme},
        {QStringLiteral("mode"), dark ? QStringLiteral("dark") : QStringLiteral("light")},
        {QStringLiteral("bgColor"), background.name(QColor::HexRgb).remove(QLatin1Char('#'))},
    };
    // The base's own query stays, without the keys this page sets.
    QStringList parts;
    const QUrlQuery existing(url);
    for (const auto &[key, value] : existing.queryItems(QUrl::FullyEncoded)) {
        // Keys are compared decoded, so "%66qid=1" in the base counts as "fqid" and is dropped,
        // while "v=2" stays.
        const QString decodedKey = QUrl::fromPercentEncoding(key.toUtf8());
        bool ours = false;
        for (const auto &pair : values)
            ours = ours || pair.first == decodedKey;
        if (!ours)
            parts << key + QLatin1Char('=') + value;
    }
    // A value such as "a&b=c" becomes "a%26b%3Dc" and remains one value.
    for (const auto &[key, value] : values)
        parts << key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    url.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    url.setFragment(QString());
    if (!url.isValid())
        return std::nullopt;
    return url;
}

Navigation decide(const QUrl &url, const QUrl &base, bool isMainFrame, bool userClickedLink)
{
    if (url.toString() == QLatin1String("about:blank"))
        return Navigation::allow;
    if (isWeb(url) && isWeb(base) && url.scheme() == base.scheme()
        && url.host().compare(base.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == QLatin1String("https") ? 443 : 80)
            == base.port(base.scheme() == QLatin1String("https") ? 443 : 80)
        && url.path().startsWith(directoryOf(base.path())))
        return Navigation::allow;
    // Reached only by addresses outside the service, so a clicked link within it stays in the tab.
    if (isMainFrame && userClickedLink && isWeb(url))
        return Navigation::openInBrowser;
    return Navigation::block;
}

} // namespace pagemoor::accessibilityclaims
