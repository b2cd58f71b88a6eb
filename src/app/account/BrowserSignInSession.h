#pragma once

#include "app/account/WebAuthenticationSession.h"

#include <QPointer>
#include <QWebEngineView>
#include <QWidget>

class QWebEngineProfile;

namespace pagemoor {

class PlatformPageSchemeHandler;

// The browser sign-in in the application's own window: the platform's pages
// in a web view of its own off-the-record profile (no cookies, cache or
// history kept, nothing shared with any other browser), attached to the
// application's window. The page may go only to the platform's pages; an
// address of the callback scheme is caught before any browser or other
// application could see it and ends the session with that address.
class BrowserSignInSession : public WebAuthenticationSession
{
    Q_OBJECT

public:
    BrowserSignInSession(const QUrl &url, const QString &callbackScheme, QWidget *anchor,
                         Completion completion, QObject *parent = nullptr);
    ~BrowserSignInSession() override;

    bool start() override;
    void cancel() override;

    // The sign-in window while the session runs, else null.
    QWidget *window() const { return m_window; }
    QWebEngineView *webView() const { return m_view; }

private:
    // Whether `url` is an address of the callback scheme; ends the session with it when it is.
    bool takeCallback(const QUrl &url);
    void finish(std::optional<QUrl> url, std::optional<Error> error);
    void closeWindow();

    QUrl m_url;
    QString m_callbackScheme;
    QPointer<QWidget> m_anchor;
    Completion m_completion;
    QPointer<QWidget> m_window;
    QPointer<QWebEngineView> m_view;
    QWebEngineProfile *m_profile = nullptr;
    bool m_finished = false;
};

} // namespace pagemoor
