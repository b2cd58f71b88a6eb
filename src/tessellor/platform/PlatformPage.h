#pragma once

#include <QByteArray>
#include <QUrl>

namespace tessellor {

// The scheme of the platform's own pages (account, sign-in, registration);
// the application's web engine serves it from Platform::handlePage().
inline constexpr const char *kPlatformPageScheme = "pagemoor-platform";

// A request for one of the platform's own pages, as the application's URL
// scheme handler receives it.
struct PlatformPageRequest
{
    QUrl url;
    QByteArray method = "GET";
    // Form data of a POST ("application/x-www-form-urlencoded"), when the web engine hands it over.
    QByteArray body;
};

// The answer: a page to show, a redirect, or an error status.
struct PlatformPageResponse
{
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
    // When valid, the browser goes there instead of showing `body`.
    QUrl redirect;
};

} // namespace tessellor
