#pragma once

#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <functional>

namespace pagemoor {

// Registers the scheme of the platform's account pages with the web engine.
// Call once, early, before any web-engine object exists.
void registerPlatformPageScheme();

// Serves the installed platform's account pages (sign-in, registration,
// account) to one web-engine profile. A redirect to an address that
// `takeRedirect` accepts is handed to it here, in the process, and the page
// shows nothing more: such an address never reaches the browser.
class PlatformPageSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    using RedirectTaker = std::function<bool(const QUrl &)>;

    explicit PlatformPageSchemeHandler(RedirectTaker takeRedirect, QObject *parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    RedirectTaker m_takeRedirect;
};

} // namespace pagemoor
