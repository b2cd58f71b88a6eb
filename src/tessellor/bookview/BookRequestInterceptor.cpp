/*
 * Passes or blocks each request by its scheme and, for book URLs, its host too, counting what it
 * blocks; BookPage puts navigations of subframes to the same isAllowed test.
 */
#include "tessellor/bookview/BookRequestInterceptor.h"

#include "tessellor/bookview/BookScheme.h"

#include <QLoggingCategory>
#include <QWebEngineUrlRequestInfo>

Q_LOGGING_CATEGORY(lcBookRequests, "tessellor.bookview.requests")

namespace tessellor {

bool BookRequestInterceptor::isAllowed(const QUrl &url)
{
    const QString scheme = url.scheme();
    // The book scheme alone does not pass: with a host other than these two, the URL is refused.
    if (scheme == QLatin1String(BookScheme::name))
        return url.host() == QLatin1String(BookScheme::bookHost) || url.host() == QLatin1String(BookScheme::appHost);
    // Compared as a whole, so about:blank with a fragment is refused.
    return scheme == QLatin1String("data") || scheme == QLatin1String("blob") || url.toString() == QLatin1String("about:blank");
}

void BookRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (isAllowed(info.requestUrl()))
        return;
    ++m_blocked;
    // The address may carry personal data; only its scheme is logged.
    qCInfo(lcBookRequests) << "blocked a request from book content, scheme" << info.requestUrl().scheme();
    info.block(true);
}

} // namespace tessellor
