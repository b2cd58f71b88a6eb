/*
 * Turns a parsed link back into text by rebuilding it from chosen parts, so user info, fragment
 * and other query items are left behind.
 */
#include "tessellor/platform/QNLink.h"

#include <QUrlQuery>

namespace tessellor {

QNLink::QNLink(Parts parts)
    : m_parts(std::move(parts))
{
}

QString QNLink::getIsbn(int) const
{
    return m_parts.isbn;
}

QString QNLink::toString() const
{
    if (m_parts.kind == Kind::book && m_parts.url.scheme().toLower() != QLatin1String("https")) {
        // Book ids keep their case, which a URL host would not.
        QString text = m_parts.url.scheme() + QStringLiteral("://") + m_parts.isbn;
        // The location is escaped apart from the listed marks: "ch 1" becomes "/ch%201" after the
        // id.
        if (!m_parts.location.isEmpty())
            text += QLatin1Char('/') + QString::fromUtf8(QUrl::toPercentEncoding(m_parts.location, "/!()*:;=,[]"));
        return text;
    }
    QUrl clean;
    clean.setScheme(m_parts.url.scheme());
    clean.setHost(m_parts.url.host());
    // port() gives -1 when the link names none.
    if (m_parts.url.port() != -1)
        clean.setPort(m_parts.url.port());
    clean.setPath(m_parts.url.path());
    if (m_parts.kind == Kind::search)
        clean.setQuery(QUrlQuery{{QStringLiteral("terms"), m_parts.searchTerms}});
    return clean.toString();
}

} // namespace tessellor
