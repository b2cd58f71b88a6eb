#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace pagemoor {

// One sign-in on the platform's web page, shown by the application itself.
// The page ends by sending its browser to an address of the callback
// scheme; the session hands that address to its completion instead of
// letting it leave the process, and closes. Closing the window, or cancel(),
// ends it without an address.
class WebAuthenticationSession : public QObject
{
    Q_OBJECT

public:
    enum class Error { canceledLogin = 1, presentationFailed = 2 };
    using Completion = std::function<void(std::optional<QUrl> callback, std::optional<Error> error)>;

    explicit WebAuthenticationSession(QObject *parent = nullptr) : QObject(parent) { }

    // Shows the page; false when it cannot be shown (the completion then
    // never runs).
    virtual bool start() = 0;
    // Ends the session at once; the completion does not run.
    virtual void cancel() = 0;
};

// Makes the session for a page address, the callback scheme (lower case),
// the window to attach to (may be null) and the completion.
using WebAuthenticationSessionFactory = std::function<std::unique_ptr<WebAuthenticationSession>(
    const QUrl &url, const QString &callbackScheme, QWidget *anchor,
    WebAuthenticationSession::Completion completion)>;

} // namespace pagemoor
