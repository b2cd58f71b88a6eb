/*
 * Turns the text of an address into a typed link, or into null when the address is not one of the
 * application's own. The constructor normalises the schemes and hosts once, and createLink then
 * compares lower-cased values against them. Web addresses are settled first, then sign-in tokens,
 * then the library, and what remains must be a book id. The order matters, because each branch
 * returns before the next is tried.
 */
#include "tessellor/platform/LinkFactory.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace tessellor {

namespace {

// Keeps the first of equal entries and drops blank ones, so an empty scheme or host can never
// match.
QStringList lowered(const QStringList &list)
{
    QStringList result;
    for (const QString &item : list) {
        const QString value = item.trimmed().toLower();
        if (!value.isEmpty() && !result.contains(value))
            result << value;
    }
    return result;
}

} // namespace

LinkFactory::LinkFactory(QStringList schemes, QStringList hosts, TokenCheck tokenCheck)
    : m_schemes(lowered(schemes << QStringLiteral("fqk")))
    , m_hosts(lowered(hosts))
    , m_tokenCheck(std::move(tokenCheck))
{
    // Removed even when configured: otherwise a file address would pass the scheme test in
    // createLink and be read as a book or library link.
    m_schemes.removeAll(QStringLiteral("http"));
    m_schemes.removeAll(QStringLiteral("https"));
    m_schemes.removeAll(QStringLiteral("file"));
}

bool LinkFactory::isValidBookId(const QString &id)
{
    // The first character must be a letter or digit, so ".." is refused as an id.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,127}$"));
    return pattern.match(id).hasMatch();
}

std::shared_ptr<QNLink> LinkFactory::createLink(const QString &text) const
{
    if (text.size() > 8192)
        return nullptr;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || !url.userInfo().isEmpty())
        return nullptr;
    const QString scheme = url.scheme().toLower();
    const QUrlQuery query(url);

    QNLink::Parts parts;
    parts.url = url;

    if (scheme == QLatin1String("https") || scheme == QLatin1String("http")) {
        // Plain http enters this branch only to be refused, even for a configured host.
        if (scheme != QLatin1String("https") || !m_hosts.contains(url.host().toLower()))
            return nullptr;
        const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (segments.size() >= 2 && segments[0] == QLatin1String("books") && isValidBookId(segments[1])) {
            parts.kind = QNLink::Kind::book;
            parts.isbn = segments[1];
            // Cuts whatever follows the id: /books/abc/page/3 becomes /books/abc, while a query or
            // fragment stays in the address.
            parts.url.setPath(QStringLiteral("/books/") + segments[1]);
        } else {
            parts.kind = QNLink::Kind::system;
        }
        return std::make_shared<QNLink>(parts);
    }

    if (!m_schemes.contains(scheme))
        return nullptr;

    const QString token = query.queryItemValue(QStringLiteral("access_token"), QUrl::FullyDecoded);
    if (!token.isEmpty()) {
        parts.kind = QNLink::Kind::signIn;
        parts.token = token;
        // A failed or absent check still yields a sign-in link, with ssoValid false, so the
        // receiver must look at that flag.
        parts.ssoValid = m_tokenCheck && m_tokenCheck(token);
        return std::make_shared<QNLink>(parts);
    }

    const QString host = url.host();
    const QString path = url.path(QUrl::FullyDecoded);
    if (host.isEmpty() || host.compare(QLatin1String("library"), Qt::CaseInsensitive) == 0) {
        if (host.isEmpty() && path.isEmpty()) {
            parts.kind = QNLink::Kind::library;
        } else if (path.isEmpty() || path == QLatin1String("/")) {
            parts.kind = QNLink::Kind::library;
        } else if (path == QLatin1String("/search")) {
            parts.kind = QNLink::Kind::search;
            parts.searchTerms = query.queryItemValue(QStringLiteral("terms"), QUrl::FullyDecoded);
        } else {
            return nullptr;
        }
        return std::make_shared<QNLink>(parts);
    }

    // QUrl lower-cases host names; book ids are case-sensitive, so take the id
    // from the original text.
    const QString afterScheme = text.trimmed().mid(scheme.size() + 3);
    const QString rawId = afterScheme.section(QLatin1Char('/'), 0, 0).section(QLatin1Char('?'), 0, 0)
                              .section(QLatin1Char('#'), 0, 0);
    const QString id = QUrl::fromPercentEncoding(rawId.toUtf8());
    if (!isValidBookId(id))
        return nullptr;
    parts.kind = QNLink::Kind::book;
    parts.isbn = id;
    parts.location = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return std::make_shared<QNLink>(parts);
}

} // namespace tessellor
