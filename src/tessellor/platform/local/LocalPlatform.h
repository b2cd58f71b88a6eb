#pragma once

#include "tessellor/platform/Platform.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/local/PlatformBackend.h"

#include <QHash>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <memory>

namespace tessellor {

class CatalogueCoverPage;
class LinkFactory;
class LocalLibraryService;
class LocalUserService;
class Session;
class SignInPage;
class TessellorNetworkMonitor;

// The embedded platform: accounts, sign-in pages, library, catalogue and
// downloads on this machine. install() makes its services and hands them and
// itself to the session (Session::platform()); the application's composition
// root calls it once at start-up (tests call it with their own options).
class LocalPlatform : public Platform
{
public:
    struct Options
    {
        PlatformBackendOptions backend;
        // The side-loaded folder; empty means the configuration's.
        QString sideLoadedFolder;
        // Fill an empty catalogue from the books installed on the system.
        bool seedWhenEmpty = true;
        // Sign the stored session back in.
        bool restoreSession = true;
        // A book is handed over at the start: a first filling of the catalogue
        // for a signed-in person waits while the book is on its way to the
        // screen, until the library's content indexing is let go (its first
        // page shown), something asks for the catalogue, or this long at the most.
        bool holdFirstFill = false;
        std::chrono::milliseconds firstFillHeldAtMost = std::chrono::seconds(10);
    };

    // Installs the platform into `session` and returns it; replaces one installed before.
    static std::shared_ptr<LocalPlatform> install(Session &session);
    static std::shared_ptr<LocalPlatform> install(Session &session, Options options);

    // The defaults of the session's web locations that point at the platform's own pages.
    static QHash<QString, QString> defaultLocations();

    ~LocalPlatform() override;

    QCoro::Task<void> whenReady() override;
    // Served by its sign-in page, and the catalogue's covers by the cover page.
    QCoro::Task<PlatformPageResponse> handlePage(PlatformPageRequest request) override;
    QString sideLoadedFolder() const override;

    PlatformBackend &backend() { return *m_backend; }
    SignInPage &signInPage() { return *m_signInPage; }
    std::shared_ptr<LocalUserService> userService() const { return m_userService; }
    std::shared_ptr<LocalLibraryService> libraryService() const { return m_libraryService; }

    // The link for one of the application's own addresses, or null for any other.
    std::shared_ptr<QNLink> createLink(const QString &text) const;

private:
    LocalPlatform(Session &session, Options options);
    QCoro::Task<void> start(bool seed, bool restore);
    QCoro::Task<void> fillCatalogue();

    Session &m_session;
    Options m_options;
    std::unique_ptr<PlatformBackend> m_backend;
    std::unique_ptr<SignInPage> m_signInPage;
    std::unique_ptr<CatalogueCoverPage> m_coverPage;
    std::unique_ptr<LinkFactory> m_links;
    std::shared_ptr<LocalUserService> m_userService;
    std::shared_ptr<LocalLibraryService> m_libraryService;
    std::optional<QFuture<void>> m_ready;
    // For the held fill, which goes on after the start has ended.
    std::weak_ptr<LocalPlatform> m_self;
};

} // namespace tessellor
