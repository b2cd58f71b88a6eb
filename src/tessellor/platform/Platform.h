#pragma once

#include "tessellor/platform/PlatformPage.h"

#include <QString>

#include <QCoroTask>

namespace tessellor {

// The platform behind the session's services, as the application sees it:
// when its start-up work is done, its own account pages for the sign-in
// window, and the folder its library reads side-loaded books from. The
// application's composition root installs one (LocalPlatform); everything
// else reaches it through Session::platform(). Called on the GUI thread only.
class Platform
{
public:
    virtual ~Platform() = default;

    // The application's return address for sign-in: its link scheme in lower case and "://pagemoor".
    static QString returnAddressFor(const QString &urlScheme);

    // Completes when start-up work (seeding, restoring the session) has
    // finished, failed or not; at once after that.
    virtual QCoro::Task<void> whenReady() = 0;
    // One of the platform's own pages (kPlatformPageScheme addresses).
    virtual QCoro::Task<PlatformPageResponse> handlePage(PlatformPageRequest request) = 0;
    // The folder the library reads side-loaded books from.
    virtual QString sideLoadedFolder() const = 0;
};

} // namespace tessellor
